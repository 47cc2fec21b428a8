#pragma once
// TfrmMan_DVP2: a return to a supplier ("Devoluciones"), against one of its
// purchase or expense invoices: on "&Datos Generales" the supplier, the
// invoice's and the credit note's numbers, classification, how the value was
// given back, origin, currency, amounts, notes and the account lines; on
// "&Productos" the goods given back. Lines of both pages are one working set
// until "&Aceptar"; the accept rebuilds the account lines from the header,
// runs the checks in their order and saves through SaveSupplierReturn
// (payables/returns), all of it or nothing.
//
// Opened new by the invoice choice (TfrmGen_DVP) on a DAT_DVP row it
// appended, or in edit by the return list (TfrmMan_DVP, or OpenReturnInEdit).

#include "common/DocumentEditor.h"

#include <QToolButton>

class QTabWidget;

namespace tallora::payables {

class TfrmMen_CPP;

class TfrmMan_DVP2 : public DocumentEditor {
    Q_OBJECT
public:
    // On the data module's DAT_DVP row, in insert or edit state.
    explicit TfrmMan_DVP2(TfrmMen_CPP& main, QWidget* parent = nullptr);
    ~TfrmMan_DVP2() override;

    // The working key of both line tables.
    int DTA_COD = 0;

    QTabWidget* pgcDatos;
    QLineEdit* txtCodigo;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LookupCombo* cbxProveedor;
    QToolButton* cmdBuscarPVD;
    tallora::ui::LineEdit* txtNumFactura;
    tallora::ui::LineEdit* txtNumerodeCF;
    tallora::ui::LineEdit* txtNumerodeCF2;
    tallora::ui::LookupCombo* cbxClasificacion;
    tallora::ui::LookupCombo* cbxTipodePago;
    tallora::ui::LookupCombo* cbxOrigen;
    tallora::ui::LookupCombo* cbxMoneda;
    tallora::ui::LineEdit* txtSubTotal;
    tallora::ui::LineEdit* txtITBIS;
    tallora::ui::LineEdit* txtITBISRetenido;
    tallora::ui::LineEdit* txtTotal;
    tallora::ui::Memo* memNotas;
    tallora::ui::Grid* grdCuentas;
    QToolButton *cmdAnadirCTC, *cmdRemoverCTC, *cmdModificarCTC;
    tallora::ui::Grid* grdProductos;
    QToolButton *cmdAnadir, *cmdRemover, *cmdModificar;
    tallora::ui::LineEdit* txtInventario;

    void totales() override;
    // Rebuilds the account lines from the header (payment type, origin, amounts).
    void cbxOrigenClick();
    void cmdAnadirClick();
    void cmdModificarClick();
    void cmdRemoverClick();
    void cmdAnadirCTCClick();
    void cmdModificarCTCClick();
    void cmdRemoverCTCClick();
    void cmdBuscarPVDClick();

protected:
    bool checkDocument() override;
    void routeSave() override;
    int saveDocument() override;
    void afterSave(int id) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int invoiceTerms() const;
    void openProduct(const QString& caption);
    void openAccount(const QString& caption);

    TfrmMen_CPP& main_;
};

} // namespace tallora::payables
