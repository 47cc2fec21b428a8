#pragma once
// TfrmMan_CLT32 ("Clientes - Creacion/Edicion"): one customer as invoicing
// keeps it: name, RNC or cedula, fiscal type, price level, credit limit,
// address, phones, e-mail, range, notes and whether it is an insurer
// ("Seguro"). The save refuses an empty name and, to a user outside the
// administrators, price level 1; it posts the customer and makes or
// refreshes its twin in the mirror database whatever the mirror switches
// say, in one unit of work. Opened by the customer list (COD_ORG 0) or by the
// owner step of a blank invoice (COD_ORG 31), which then takes the saved
// customer as the invoice's owner (DAT_FAC.COD_CLT2).

#include "common/MaintenanceWindows.h"
#include "invoicing/InvoicingContext.h"

#include <QCheckBox>
#include <QTabWidget>

namespace tallora::invoicing {

class TfrmMan_CLT32 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_CLT32(InvoicingContext main, int origin = 0, QWidget* parent = nullptr);

    // 0: opened by the list; 31: by the owner step of a blank invoice.
    const int COD_ORG;

    QTabWidget* pgcDatos;
    tallora::ui::LineEdit* txtNombre;
    tallora::ui::LineEdit* txtRNCoCedula;
    tallora::ui::LookupCombo* cbxTipo;
    tallora::ui::LookupCombo* cbxPreCliente;
    tallora::ui::LineEdit* txtLimitedeCredito;
    tallora::ui::LineEdit* txtDireccion;
    tallora::ui::LineEdit* txtTelefono1;
    tallora::ui::LineEdit* txtTelefono2;
    tallora::ui::LineEdit* txtFax;
    tallora::ui::LineEdit* txtEMail;
    tallora::ui::LineEdit* txtRango;
    tallora::ui::Memo* memObservaciones;
    QCheckBox* chkSeguro;

protected:
    bool checkRecord() override;
    void beforePost(tallora::data::DatasetState state) override;
    void mirrorCopy(int key, tallora::data::DatasetState state) override;
    void afterSave(int key) override;

private:
    InvoicingContext main_;
};

} // namespace tallora::invoicing
