#pragma once
// Starting a collection ("&Entradas" > "Cuentas por &Cobrar"): the chooser
// TfrmGen_CXC ("Cuentas por Cobrar"), the three choice forms of what is paid
// (TfrmMan_CXC1 an invoice, TfrmMan_CXC2 a customer's account in one
// currency, TfrmMan_CXC3 an opening balance) with the amount and date, and
// the receipt TfrmGen_CRec ("Recibos") that completes and saves it
// (CollectionPosting.h). The menu item stays off through the chain.
//
// One unit: the chooser, the three choices (a few lines each over
// CollectionChoice) and the receipt that ends them are one chain, opened by
// nothing else; TfrmMan_RecC is the same receipt editing a stored collection,
// with its own wording.

#include "receivables/CPC_MREC2.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QPointer>
#include <QPushButton>
#include <memory>

namespace tallora::receivables {

class TfrmMen_CPC;
class CollectionChoice;

class TfrmGen_CXC : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmGen_CXC(TfrmMen_CPC& main, QWidget* parent = nullptr);

    bool GEN_CXC = false;
    QPushButton* cmdPago;
    QPushButton* cmdAbono;
    QPushButton* cmdAbnBalanceIni;

    // Each returns the choice form, or null when its list is empty (it said so and closed).
    CollectionChoice* cmdPagoClick();
    CollectionChoice* cmdAbonoClick();
    CollectionChoice* cmdAbnBalanceIniClick();

private:
    CollectionChoice* choose(CollectionChoice* choice);
    TfrmMen_CPC& main_;
};

class TfrmGen_CRec;

// A choice form: the list of what can be paid, with its balance, and the
// scratch "Monto:" and "Fecha:" of a CXC_ABN row never posted.
class CollectionChoice : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    ~CollectionChoice() override;

    bool Guar = false; // the receipt was saved
    QString CCondicion;
    tallora::ui::Grid* grdDatos;
    tallora::ui::LineEdit* txtMonto;
    tallora::ui::LineEdit* txtFecha;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    tallora::data::Dataset& list() const { return *list_; }
    tallora::data::Dataset& CXC_ABN() const { return *scratch_; }

    // Opens the list; false (after the empty-list message, closed) when empty.
    bool inicio();
    // Opens the receipt for the chosen row, date and amount; null when refused.
    TfrmGen_CRec* cmdAceptarClick();

protected:
    CollectionChoice(TfrmMen_CPC& main, int kind, const QString& caption, const QString& listLabel,
                     const QString& emptyMessage, const QList<tallora::data::GridColumn>& columns,
                     QWidget* parent);
    virtual QString listSql() const = 0;
    // COD_DOC, COD_CLT and CCT_REC of the receipt for the current row.
    virtual int document() const = 0;
    virtual QString conceptText() const = 0;
    void closeEvent(QCloseEvent* event) override;

    TfrmMen_CPC& main_;
    int kind_;

    // What the current row owes to the cent: what "Monto:" proposes and bounds.
    virtual tallora::data::Money owed() const;

private:
    QString emptyMessage_;
    QList<tallora::data::GridColumn> columns_;
    std::unique_ptr<tallora::data::Dataset> list_;
    std::unique_ptr<tallora::data::Dataset> scratch_;
};

class TfrmMan_CXC1 : public CollectionChoice {
    Q_OBJECT
public:
    explicit TfrmMan_CXC1(TfrmMen_CPC& main, QWidget* parent = nullptr);

protected:
    QString listSql() const override;
    int document() const override;
    QString conceptText() const override;
};

class TfrmMan_CXC2 : public CollectionChoice {
    Q_OBJECT
public:
    explicit TfrmMan_CXC2(TfrmMen_CPC& main, QWidget* parent = nullptr);

protected:
    QString listSql() const override;
    int document() const override;
    QString conceptText() const override;
    // The cents each open invoice owes, added up, as the save spreads them.
    tallora::data::Money owed() const override;
};

class TfrmMan_CXC3 : public CollectionChoice {
    Q_OBJECT
public:
    explicit TfrmMan_CXC3(TfrmMen_CPC& main, QWidget* parent = nullptr);

protected:
    QString listSql() const override;
    int document() const override;
    QString conceptText() const override;
};

// The collection receipt, new (from a choice form) or stored (from the
// collection list, TfrmMan_RecC below). `debtCurrency`: the currency of the
// invoices a payment on account spreads over.
class TfrmGen_CRec : public TfrmMan_Rec2 {
    Q_OBJECT
public:
    TfrmGen_CRec(ReceivablesContext main, tallora::data::Dataset& receipts, int debtCurrency,
                 tallora::data::Money maximum, QWidget* parent = nullptr);

    int debtCurrency;
    QPointer<CollectionChoice> choice; // the form that opened it, closed once saved

protected:
    bool amountRefused(tallora::data::Money amount, tallora::data::Money received) const override;
    QString amountMessage() const override;
    QString conceptMessage() const override;
    void beforeHeaderPost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    void afterSave(int id) override;
};

// A stored collection edited: its amount up to the maximum, worded as the
// collections' edit words it.
class TfrmMan_RecC : public TfrmGen_CRec {
    Q_OBJECT
public:
    using TfrmGen_CRec::TfrmGen_CRec;

protected:
    bool amountRefused(tallora::data::Money amount, tallora::data::Money received) const override;
    QString amountMessage() const override;
    QString conceptMessage() const override;
};

} // namespace tallora::receivables
