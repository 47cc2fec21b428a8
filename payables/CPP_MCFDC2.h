#pragma once
// TfrmMan_CFDC2: one account line of a supplier invoice ("Cuentas - Añadir" /
// "Cuentas - Modificar"): the account, by name, by number ("Codigo:" and
// "Buscar") or through the account search, and the amount. Every way of
// choosing applies the 606 check: an active account assigned to the
// invoice's class, or to any class while the invoice has none (the class it
// then takes is announced by classFound). It edits the current row of the
// data module's FDC_CTA, which the invoice window put in insert or edit state;
// a return's account line (TfrmMan_CDVP2) is the same dialog on DVP_CTA.

#include "common/MaintenanceWindows.h"
#include "payables/PayablesContext.h"

#include <QToolButton>
#include <memory>

class AccountPicker;

namespace tallora::payables {

class TfrmMan_CFDC2 : public EditWindow {
    Q_OBJECT
public:
    TfrmMan_CFDC2(PayablesContext main, int invoiceClass, QWidget* parent = nullptr);
    // The dialog on another document's account lines (`lines`, with COD_CTC and VAL_CTC).
    TfrmMan_CFDC2(PayablesContext main, tallora::data::Dataset& lines, int documentClass,
                  QWidget* parent = nullptr);
    ~TfrmMan_CFDC2() override;

    AccountPicker* pckCuenta;
    QToolButton* cmdBuscarCuentas;
    tallora::ui::LineEdit* txtMonto;

    // Takes account `account` when it passes the 606 check; else the line
    // has no account and the error is shown.
    void accountChosen(int account);
    void cmdBuscarCuentasClick();
    void cmdAceptarClick() override;
    // The class the chosen account gives is written to `document`'s COD_CGC
    // while it is being edited and has none yet.
    void giveClassTo(tallora::data::Dataset& document);

signals:
    void classFound(int expenseClass);

protected:
    // The account search "Buscar" opens (the invoice's by default).
    virtual ChoiceSearchWindow* newAccountSearch();
    const PayablesContext& mainForm() const { return main_; }

private:
    PayablesContext main_;
    int class_;
    std::unique_ptr<tallora::data::Dataset> accounts_;
};

} // namespace tallora::payables
