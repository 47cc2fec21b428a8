#pragma once
// TfrmMan_PVD2: adds or edits one supplier ("Proveedores - Creacion/Edicion").
// The save posts the supplier and makes or refreshes its twin in the mirror
// database whatever the mirror switches say.

#include "common/MaintenanceWindows.h"
#include "payables/PayablesContext.h"
#include "posting/InterDatCom.h"

#include <memory>

class AccountPicker;

namespace tallora::payables {

// A supplier's twin; its default account is the account's twin.
extern const DocumentMirror SupplierMirror;

class TfrmMan_PVD2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_PVD2(PayablesContext main, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtNombre;
    tallora::ui::LineEdit* txtRNCoCedula;
    tallora::ui::LookupCombo* cbxTipo;
    tallora::ui::LineEdit* txtDireccion;
    tallora::ui::LineEdit* txtTelefono1;
    tallora::ui::LineEdit* txtTelefono2;
    tallora::ui::LineEdit* txtFax;
    tallora::ui::LineEdit* txtEMail;
    tallora::ui::CheckBox* chkEntradaAutomatica;
    AccountPicker* pckCuenta; // "Codigo:", "Buscar" and the account by name
    tallora::ui::Memo* memObservaciones;

protected:
    bool checkRecord() override;
    void mirrorCopy(int key, tallora::data::DatasetState state) override;
};

} // namespace tallora::payables
