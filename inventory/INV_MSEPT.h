#pragma once
// TfrmMan_SEPT: the special exits' list ("Mantenimiento - Salidas
// Especiales") with its search ("Buscar - Salida").

#include "inventory/InventoryContext.h"
#include "inventory/StockAdjustments.h"

namespace tallora::inventory {

class TfrmMan_SEPT : public SpecialDocumentList {
    Q_OBJECT
public:
    explicit TfrmMan_SEPT(InventoryContext main, QWidget* parent = nullptr);

protected:
    SpecialDocumentEditor* newEditor() override;
};

} // namespace tallora::inventory
