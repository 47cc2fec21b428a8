#pragma once
// TfrmMan_PMT: the parameter row DAT_PMT ("Mantenimiento - Parametros"): ITBIS
// rate, exchange rates, receipt code, documents folder and the posting
// accounts, with "&Cuentas Primas" for the second account set DAT_PMT2
// (TfrmMan_PMT2). Both rows stay in edit while the form is open; "&Aceptar"
// posts them together, each with a fresh change stamp, in this database only;
// closing otherwise cancels both.

#include "accounting/PendingChanges.h"
#include "accounting/PostingAccountPages.h"
#include "common/MaintenanceWindows.h"

#include <QPointer>

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_PMT2;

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

} // namespace tallora::accounting
