#pragma once
// TfrmMan_RRBS2: one line of the purchase register 606 ("Cuentas - Añadir" or
// "Cuentas - Modificar"): the supplier's RNC or cedula and its type, the 606
// class, the fiscal numbers, the days of the receipt and of the payment in
// the register's period, and the amounts. It edits the current row of the
// data module's RBS_DTA, which the register put in insert or edit state.

#include "common/MaintenanceWindows.h"

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmMan_RRBS2 : public EditWindow {
    Q_OBJECT
public:
    // `period`: the register's PRD_RBS, shown before each day.
    TfrmMan_RRBS2(TfrmMen_Con& main, const QString& period, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtRNC;
    QLineEdit* txtTipoID;
    tallora::ui::LookupCombo* cbxClase;
    tallora::ui::LineEdit* txtNCF1;
    tallora::ui::LineEdit* txtNCF2;
    tallora::ui::SpinEdit* txtFCF;
    tallora::ui::SpinEdit* txtFPG;
    tallora::ui::LineEdit* txtIMP1;
    tallora::ui::LineEdit* txtIMP2;
    tallora::ui::LineEdit* txtMFC;

    // TDC_RBS from the trimmed length of DCL_RBS (entering or leaving the field).
    void txtRNCChange();
    void cmdAceptarClick() override;
};

} // namespace tallora::accounting
