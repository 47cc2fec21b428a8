#pragma once
// TfrmMan_RRBS22: one line of a sales register ("Cuentas - Añadir" or
// "- Modificar"): the customer's RNC or cedula and its type, the fiscal
// numbers, the invoice's date within the register's year, the ITBIS and the
// amount billed. It edits the current row of RBS2_DTA, which the register
// form put in insert or edit state; closing it cancels what was not accepted.

#include "common/MaintenanceWindows.h"

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmMan_RRBS22 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_RRBS22(TfrmMen_Con& main, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtRNC;
    tallora::ui::LineEdit* txtTipoID;
    tallora::ui::LineEdit* txtNCF;
    tallora::ui::LineEdit* txtNCFModificado;
    tallora::ui::LineEdit* txtFechaCF;
    tallora::ui::LineEdit* txtITBIS;
    tallora::ui::LineEdit* txtMonto;

    // TDC_RBS from the RNC as it stands.
    void txtRNCChange();
    void cmdAceptarClick() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TfrmMen_Con& main_;
};

} // namespace tallora::accounting
