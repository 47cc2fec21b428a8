#pragma once
// TfrmMan_PCLT2: one product kept for a customer ("Productos - Añadir" /
// "Productos - Modificar"), written into the customer editor's working set.
// The article is found by its code or chosen by name; either way the price
// becomes the article's price at the stored customer's level.

#include "common/MaintenanceWindows.h"
#include "receivables/ReceivablesContext.h"

class QToolButton;

namespace tallora::receivables {

class TfrmMan_PCLT2 : public EditWindow {
    Q_OBJECT
public:
    // `customer` is the customer's stored id; 0 while it is not yet stored.
    TfrmMan_PCLT2(ReceivablesContext main, int customer, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtCantidad;
    QLineEdit* txtCodigo; // unbound: the article's code
    QToolButton* cmdBuscar;
    tallora::ui::LookupCombo* cbxProducto;
    tallora::ui::LineEdit* txtDescripcion;
    tallora::ui::LineEdit* txtPrecio;

    // "Buscar" or Enter in "Codigo:": the article with that code.
    bool cmdBuscarClick();
    // A product chosen by name.
    void cbxProductoClick();
    // The checks in their order, then the line posted into the working set.
    void cmdAceptarClick() override;

private:
    // The article's price at the stored customer's level; any other level,
    // or a customer not yet stored, leaves the price as it is.
    void priceByLevel(int article);
    void showCode();

    ReceivablesContext main_;
    int customer_;
    int ATR_Ant = 0; // the article shown when the form opened or last found
};

} // namespace tallora::receivables
