#pragma once
// TfrmMan_PEEPT2: a line of a special entry ("Productos - Añadir" /
// "Productos - Modificar"): any article, its quantity and the reason.

#include "inventory/StockAdjustments.h"

namespace tallora::inventory {

class TfrmMan_PEEPT2 : public SpecialLineDialog {
    Q_OBJECT
public:
    explicit TfrmMan_PEEPT2(tallora::data::Dataset& lines, QWidget* parent = nullptr);
};

} // namespace tallora::inventory
