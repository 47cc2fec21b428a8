#pragma once
// TfrmMan_FPMT ("Mantenimiento - Parametros"): the invoicing parameters'
// one row DAT_FPMT, the last "Codigo B" invoice number given ("Cod.
// Facturas:") and the deductible article ("Producto (Deducible):"). Only
// administrators open and save it (the group read again at each); a save
// writes the user-log row "Modificacion de los Parametros Generales.".

#include "common/MaintenanceWindows.h"
#include "invoicing/InvoicingContext.h"

namespace tallora::data {
class Connection;
}

namespace tallora::invoicing {

// "Solo un Administrador puede Modificar los Parametros".
extern const QString ParametersRefusal;

// Whether user `user` is, now, in group 1 (DAT_USR.COD_USG).
bool IsAdministrator(tallora::data::Connection& db, int user);

class TfrmMan_FPMT : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_FPMT(InvoicingContext main, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtCodFacturas;
    tallora::ui::LookupCombo* cbxProducto;

protected:
    bool checkRecord() override;
    std::optional<UserLogRow> logRow(int key, tallora::data::DatasetState state) const override;

private:
    InvoicingContext main_;
};

} // namespace tallora::invoicing
