#pragma once
// TfrmMan_EEPT: the special entries' list ("Mantenimiento - Entradas
// Especiales") with its search ("Buscar - Entrada").

#include "inventory/InventoryContext.h"
#include "inventory/StockAdjustments.h"

namespace tallora::inventory {

class TfrmMan_EEPT : public SpecialDocumentList {
    Q_OBJECT
public:
    explicit TfrmMan_EEPT(InventoryContext main, QWidget* parent = nullptr);

protected:
    SpecialDocumentEditor* newEditor() override;
};

} // namespace tallora::inventory
