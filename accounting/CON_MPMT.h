#pragma once
// TfrmMan_PMT: the parameter row DAT_PMT ("Mantenimiento - Parametros"): ITBIS
// rate, exchange rates, receipt code, documents folder and the posting
// accounts, with "&Cuentas Primas" for the second account set DAT_PMT2
// (TfrmMan_PMT2). Both rows stay in edit while the form is open; "&Aceptar"
// posts them together, each with a fresh change stamp, in this database only;
// closing otherwise cancels both.

#include "common/MaintenanceWindows.h"
#include "posting/SettingAccounts.h"

#include <QHash>
#include <QPointer>
#include <QTabWidget>
#include <span>

class AccountPicker;

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_PMT2;

// One posting account of DAT_PMT and DAT_PMT2: the page that shows it, its
// label and its column.
using PostingAccount = ParameterAccountLabel;

// Every posting account, in the order of the pages and of the rows on each.
std::span<const PostingAccount> PostingAccounts();

// The account pages of the parameter forms: one tab per page of
// PostingAccounts(), one AccountPicker per account, bound to `row`.
class PostingAccountPages : public QTabWidget {
    Q_OBJECT
public:
    PostingAccountPages(tallora::data::Dataset& row, tallora::data::Dataset& accounts,
                        QWidget* parent = nullptr);
    // The picker of a column (CCC_CTC, ...); nullptr for another name.
    AccountPicker* picker(const QString& column) const { return pickers_.value(column); }

private:
    QHash<QString, AccountPicker*> pickers_;
};

// The fields assigned in a row since it was put in edit, to give them back
// after the row was cancelled ("Cuentas Primas" dropping one visit's changes).
class PendingChanges {
public:
    explicit PendingChanges(tallora::data::Dataset& row);
    // Puts the row in edit again (read anew from the database when it no
    // longer is) holding these changes.
    void reapply() const;

private:
    tallora::data::Dataset& row_;
    QList<std::pair<QString, QVariant>> changes_;
};

class TfrmMan_PMT : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_PMT(TfrmMen_Con& main, QWidget* parent = nullptr);
    ~TfrmMan_PMT() override;

    tallora::ui::LineEdit* txtImpuesto;
    tallora::ui::LineEdit* txtTasaCompra;
    tallora::ui::LineEdit* txtTasaVenta;
    tallora::ui::LineEdit* txtCodigoRecibos;
    tallora::ui::LineEdit* txtDirectorio;
    QPushButton* cmdBuscarDir;
    QPushButton* cmdIraDirectorio;
    QPushButton* cmdCtsPrimas;
    PostingAccountPages* pgcCuentas;

    // The "Cuentas Primas" window while it is open.
    TfrmMan_PMT2* frmMan_PMT2() const;

    void cmdBuscarDirClick();
    void cmdIraDirectorioClick();
    void cmdCtsPrimasClick();

protected:
    void closeEvent(QCloseEvent* event) override; // FormClose
    bool checkRecord() override;
    int saveRecord() override;

private:
    TfrmMen_Con& main_;
    std::unique_ptr<tallora::data::Dataset> accounts_;
    QPointer<TfrmMan_PMT2> frmMan_PMT2_;
};

// Puts `row` (one of the parameter rows) in edit as it stands in the database now.
void StartEditingParameterRow(tallora::data::Dataset& row);

} // namespace tallora::accounting
