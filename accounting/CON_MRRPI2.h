#pragma once
// TfrmMan_RRPI2: one line of an informal-supplier register ("Registros"):
// what was bought, the expense account (as in the minor-expense register's
// line), the unit price, the ITBIS, the total, the ITBIS retained with its
// retention type and the ISR retained. It edits the current row of the data
// module's RPI_DTA.

#include "common/MaintenanceWindows.h"

#include <memory>

class AccountPicker;

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmMan_RRPI2 : public EditWindow {
    Q_OBJECT
public:
    TfrmMan_RRPI2(TfrmMen_Con& main, int expenseClass, QWidget* parent = nullptr);
    ~TfrmMan_RRPI2() override;

    tallora::ui::LineEdit* txtDescripcion;
    AccountPicker* pckCuenta;
    tallora::ui::LineEdit* txtPrecio;
    tallora::ui::LineEdit* txtITBIS;
    tallora::ui::LineEdit* txtTotal;
    tallora::ui::LineEdit* txtRetencion;
    tallora::ui::LookupCombo* cbxTipoRetencion;
    tallora::ui::LineEdit* txtISR;

    void cmdAceptarClick() override;

private:
    std::unique_ptr<tallora::data::Dataset> accounts_;
};

} // namespace tallora::accounting
