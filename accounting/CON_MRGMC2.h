#pragma once
// TfrmMan_RGMC2: one line of a minor-expense register ("Cuentas"): the
// expense account (active and in the register's 606 class, any class while
// the register has none), the amount, the retained ITBIS with its retention
// type, and the concept. It edits the current row of the data module's
// RGM_DTA, which the register put in insert or edit state.

#include "common/MaintenanceWindows.h"

#include <memory>

class AccountPicker;

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmMan_RGMC2 : public EditWindow {
    Q_OBJECT
public:
    // `expenseClass`: the register's COD_CGC (0: not set yet).
    TfrmMan_RGMC2(TfrmMen_Con& main, int expenseClass, QWidget* parent = nullptr);
    ~TfrmMan_RGMC2() override;

    AccountPicker* pckCuenta;
    tallora::ui::LineEdit* txtImporte;
    tallora::ui::LineEdit* txtRetencion;
    tallora::ui::LookupCombo* cbxTipoRetencion;
    tallora::ui::Memo* memConcepto;

    void cmdAceptarClick() override;

private:
    TfrmMen_Con& main_;
    std::unique_ptr<tallora::data::Dataset> accounts_;
};

// The account picker of a register's line dialog: by code or by name, only
// active accounts of class `expenseClass` (any class when 0); anything else is
// refused with AccountNotClassedMessage and leaves the line without account.
AccountPicker* RegisterAccountPicker(tallora::data::Dataset& accounts, tallora::data::Dataset& line,
                                     int expenseClass, QWidget* owner);
// The checks of a register's line dialog: an account, an amount above 0, no
// negative amount and no group of `deductions` above the amount. The money
// fields are rounded to cents first. False after the refusal.
bool CheckRegisterLine(tallora::data::Dataset& line, const QString& amountField,
                       const QStringList& moneyFields, const QList<QStringList>& deductions,
                       QWidget* owner);

} // namespace tallora::accounting
