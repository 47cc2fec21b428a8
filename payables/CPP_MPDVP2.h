#pragma once
// TfrmMan_PDVP2: one product line of a return ("Productos - Añadir" /
// "Productos - Modificar"): the article by code ("Codigo:" and "Buscar"), by
// name or through the product search, the quantity in stock units, the unit
// and dollar prices, and the value, which always follows price × quantity.
// It edits the current row of the data module's DVP_DTA, which the return
// window put in insert or edit state.

#include "common/MaintenanceWindows.h"
#include "payables/PayablesContext.h"

#include <QToolButton>

namespace tallora::payables {

class TfrmMan_PDVP2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_PDVP2(PayablesContext main, QWidget* parent = nullptr);

    QLineEdit* txtCodigo;
    QToolButton* cmdBuscar;
    QToolButton* cmdBuscarAvan;
    tallora::ui::LookupCombo* cbxProducto;
    tallora::ui::LineEdit* txtCantidad;
    tallora::ui::LineEdit* txtPrcUnitario;
    tallora::ui::LineEdit* txtPrcDolares;
    tallora::ui::LineEdit* txtValor;

    // VAL_ATR := PRU_ATR × CNT_ATR, and the code box shows the article's code.
    void valor();
    // The article whose code is the one typed.
    bool cmdBuscarClick();
    void cmdBuscarAvanClick();
    void cmdAceptarClick() override;

private:
    PayablesContext main_;
};

} // namespace tallora::payables
