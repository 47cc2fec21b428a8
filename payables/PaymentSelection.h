#pragma once
// PaymentSelection: what a payment or discount is made on, picked from a
// read-only list (open invoices, suppliers with debt, opening balances) with
// the date and amount boxes of a scratch CXP_ABN row that is never posted.
// Moving in the list puts the row's balance in the amount box; "&Aceptar"
// refuses an amount not above 0 or above that balance, then opens the window
// that records the payment or discount (the form's openRegister), which keeps
// this one disabled while it is open.
//
// A form fills in its list, its texts and openRegister(); inicio() opens the
// list and, when it is empty, says so and closes the form.
//
// On ChildWindow: it is itself the base of the selections, the list with the amount and date under
// it.

#include "services/debts/SupplierDebt.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QPushButton>
#include <memory>

namespace tallora::payables {

class TfrmMen_CPP;

class PaymentSelection : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    ~PaymentSelection() override;

    // Set once a payment was saved or a choice made: closing then just closes.
    bool GEN_CPP = false;
    // The parameter row's book condition on IDC_DOC.
    QString CCondicion;

    tallora::ui::Grid* grdDatos;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtMonto;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    tallora::data::Dataset& list() const { return *list_; }
    // The scratch CXP_ABN row: FCH_ABN and MNT_ABN are the two boxes.
    tallora::data::Dataset& CXP_ABN() const { return *scratch_; }

    // Opens the list; false (after the form's empty-list message, the form
    // closed) when it has no rows.
    bool inicio();
    void cmdAceptarClick();

protected:
    struct Texts {
        QString caption;
        QString emptyMessage;
    };
    PaymentSelection(TfrmMen_CPP& main, Texts texts, QWidget* parent);

    // The list's statement (CCondicion spliced after IDC_DOC) and its columns;
    // BAL_FDC is the balance the amount may not exceed.
    virtual DebtStatement listSql() const = 0;
    virtual QList<tallora::data::GridColumn> columns() const = 0;
    // The scratch row's COD_CXP for the current list row.
    virtual int payableKey() const = 0;
    // The window that records the payment or discount, for the chosen date and amount.
    virtual void openRegister(const QDate& date, tallora::data::Money amount) = 0;
    // Closed before a payment was saved, the payment forms go back to the
    // chooser ("Cuentas por Pagar").
    bool returnToChooser_ = false;

    void closeEvent(QCloseEvent* event) override;

    TfrmMen_CPP& main_;

private:
    Texts texts_;
    std::unique_ptr<tallora::data::Dataset> list_;
    std::unique_ptr<tallora::data::Dataset> scratch_;
};

// The open invoices (credit invoices in 'PC' with their payable's balance,
// in every currency), as the invoice payment and the discount pick them.
DebtStatement OpenInvoicesSql(const QString& condition);
QList<tallora::data::GridColumn> OpenInvoicesColumns();

} // namespace tallora::payables
