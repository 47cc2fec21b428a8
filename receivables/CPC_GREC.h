#pragma once
// Starting an income receipt ("&Entradas" > "&Recibo de Ingreso"): the
// chooser TfrmGen_Rec ("Generar - Recibo de Ingreso"), the order picker
// TfrmGen_Rec2 ("Seleccionar - Orden de Pedido", an advance on a work order
// in process) and the invoice picker TfrmGen_Rec3 ("Seleccionar - Factura", a
// cash invoice waiting to be collected). A picker appends the receipt to the
// shared DAT_REC with what the order or invoice still owes and opens the
// editor. The menu item stays off through the whole chain: a picker closed
// without a choice opens the chooser again, the chooser closed without one
// gives the item back.
//
// One unit: the two pickers are one chain with the chooser, each a few lines
// over ReceiptPicker.

#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QPushButton>
#include <memory>

namespace tallora::receivables {

class TfrmMen_CPC;
class TfrmMan_Rec2;
class TfrmGen_Rec2;
class TfrmGen_Rec3;

class TfrmGen_Rec : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmGen_Rec(TfrmMen_CPC& main, QWidget* parent = nullptr);

    bool GEN_REC = false;
    QPushButton* cmdAdelanto;
    QPushButton* cmdPago;

    TfrmGen_Rec2* cmdAdelantoClick();
    TfrmGen_Rec3* cmdPagoClick();

private:
    TfrmMen_CPC& main_;
};

// What the two pickers share: a read-only grid over their own query and
// "&Seleccionar".
class ReceiptPicker : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    ~ReceiptPicker() override;

    bool GEN_REC = false;
    tallora::ui::Grid* grdDatos;
    QPushButton* cmdSeleccionar;
    tallora::data::Dataset& list() const { return *list_; }

    // Starts the receipt for the current row; null (after the empty-list
    // message, the picker staying open) when there is none.
    TfrmMan_Rec2* cmdSeleccionarClick();

protected:
    ReceiptPicker(TfrmMen_CPC& main, const QString& caption, const QString& emptyMessage,
                  const QString& sql, const QList<tallora::data::GridColumn>& columns,
                  QWidget* parent);
    // The new receipt's values from the current row; returns what it may take.
    virtual tallora::data::Money fill(tallora::data::Dataset& rec) = 0;
    void closeEvent(QCloseEvent* event) override;

    TfrmMen_CPC& main_;

private:
    QString emptyMessage_;
    std::unique_ptr<tallora::data::Dataset> list_;
};

class TfrmGen_Rec2 : public ReceiptPicker {
    Q_OBJECT
public:
    explicit TfrmGen_Rec2(TfrmMen_CPC& main, QWidget* parent = nullptr);

protected:
    tallora::data::Money fill(tallora::data::Dataset& rec) override;
};

class TfrmGen_Rec3 : public ReceiptPicker {
    Q_OBJECT
public:
    explicit TfrmGen_Rec3(TfrmMen_CPC& main, QWidget* parent = nullptr);
    QString CCondicion;

protected:
    tallora::data::Money fill(tallora::data::Dataset& rec) override;
};

} // namespace tallora::receivables
