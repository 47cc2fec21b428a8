#pragma once
// TfrmMan_DCTC: one line of a manual journal entry ("Cuentas"): the account,
// chosen by name among every account or by code among the active ones, the
// side (debit or credit) and the amount. It edits the current row of the data module's
// DRO_CTA, which the entry editor put in insert or edit state; closing it
// cancels what was not accepted.

#include "common/MaintenanceWindows.h"
#include "data/Dataset.h"

#include <QToolButton>

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmMan_DCTC : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_DCTC(TfrmMen_Con& main, QWidget* parent = nullptr);

    tallora::ui::LookupCombo* cbxCuenta;
    tallora::ui::SpinEdit* speCodigo;
    QToolButton* cmdBuscar;
    tallora::ui::RadioGroup* rgpAccion; // 0 "Debitar", 1 "Acreditar"
    tallora::ui::LineEdit* txtMonto;

    void cbxCuentaClick();
    bool cmdBuscarClick();
    void rgpAccionClick();
    void cmdAceptarClick() override;

    // The accounts the combo offers: every one, inactive ones too, in chart order.
    tallora::data::Dataset& accounts() { return accounts_; }

private:
    void showCode();

    TfrmMen_Con& main_;
    tallora::data::Dataset accounts_;
};

} // namespace tallora::accounting
