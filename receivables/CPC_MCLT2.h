#pragma once
// TfrmMan_CLT2: adds or edits one customer ("Clientes - Creacion/Edicion") on
// two pages: "&Datos Generales" and "&Cartera de Productos", the products kept
// for the customer, staged until "&Aceptar".
//
// The save posts the customer, moves its products under its id, and copies
// the customer to the mirror database whatever the mirror switches say, and
// its products under the twin when the switches allow it; all in one
// transaction. It leaves the range and the insurer mark (RNG_CLT, SEG_CLT),
// which the invoicing program keeps, as stored.

#include "common/DocumentEditor.h"
#include "receivables/ReceivablesContext.h"

class QCheckBox;
class QTabWidget;
class QToolButton;

namespace tallora::receivables {

class TfrmMan_PCLT2;

class TfrmMan_CLT2 : public DocumentEditor {
    Q_OBJECT
public:
    explicit TfrmMan_CLT2(ReceivablesContext main, QWidget* parent = nullptr);

    QTabWidget* pctClientes;
    // "&Datos Generales"
    tallora::ui::LineEdit* txtNombre;
    tallora::ui::LineEdit* txtRNCoCedula;
    tallora::ui::LookupCombo* cbxTipo;
    tallora::ui::LookupCombo* cbxPreCliente;
    tallora::ui::LineEdit* txtLimitedeCredito;
    tallora::ui::LookupCombo* cbxVendedor;
    tallora::ui::LookupCombo* cbxCondiciones;
    tallora::ui::LineEdit* txtDireccion;
    tallora::ui::LineEdit* txtTelefono1;
    tallora::ui::LineEdit* txtTelefono2;
    tallora::ui::LineEdit* txtFax;
    tallora::ui::LineEdit* txtEMail;
    tallora::ui::Memo* memObservaciones;
    QCheckBox* chxPagITBIS; // not bound: moved to and from IMP_CLT
    QLabel* lblClasificacion;
    QLabel* imgClasificacion[4]; // never shown
    // "&Cartera de Productos"
    tallora::ui::Grid* grdProductos;
    QToolButton* cmdAnadir;
    QToolButton* cmdRemover;
    QToolButton* cmdModificar;

    // Each returns the product dialog it opened, or null.
    TfrmMan_PCLT2* cmdAnadirClick();
    TfrmMan_PCLT2* cmdModificarClick();
    void cmdRemoverClick();

protected:
    bool checkDocument() override;
    void beforeHeaderPost(tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    void afterSave(int id) override;

private:
    // The customer's id as stored; 0 for a new one.
    int storedCustomer() const;

    ReceivablesContext main_;
};

} // namespace tallora::receivables
