#pragma once
// TfrmMan_CMP ("Mantenimiento - Datos de la Compañia"): the company's one
// row DAT_CMP, printed as the letterhead of reports. It opens on the first
// row in edit (an empty table gets its first row); "&Aceptar" saves it,
// closing otherwise cancels.

#include "common/MaintenanceWindows.h"
#include "invoicing/InvoicingContext.h"

namespace tallora::invoicing {

class TfrmMan_CMP : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_CMP(InvoicingContext main, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtNombre;
    tallora::ui::LineEdit* txtRNC;
    tallora::ui::LineEdit* txtDireccion;
    tallora::ui::LineEdit* txtTelefono1;
    tallora::ui::LineEdit* txtTelefono2;
    tallora::ui::LineEdit* txtFax;
    tallora::ui::LineEdit* txtEMail;
    tallora::ui::LineEdit* txtWeb;
};

} // namespace tallora::invoicing
