#pragma once
// TfrmMan_PSEPT2: a line of a special exit ("Productos - Añadir" /
// "Productos - Modificar"): the article, its exit unit, the quantity, the
// unit cost (the article's average cost) and the value, quantity times cost.
//
// The articles offered: every article but services to the administrators
// (group 1); to any other user those held in the user's warehouses, that is
// articles that DAT_MTR places in a warehouse ALM_DTA assigns to the user. A
// user with no warehouse is offered none.

#include "inventory/InventoryContext.h"
#include "inventory/StockAdjustments.h"

namespace tallora::inventory {

class TfrmMan_PSEPT2 : public SpecialLineDialog {
    Q_OBJECT
public:
    TfrmMan_PSEPT2(InventoryContext main, tallora::data::Dataset& lines, QWidget* parent = nullptr);

    tallora::ui::LineEdit *txtPrecio, *txtValor;
    QLabel* lblUnidad;

protected:
    // The code, the unit, the cost and the value (a typed value is replaced).
    void productRefresh() override;
};

// The articles a user of `group` (user `user`) may take out in a special exit.
SpecialLineDialog::Articles SpecialExitArticles(int group, int user);

} // namespace tallora::inventory
