#pragma once
// TfrmBus_FDC: "Buscar - Fac. de Compras y Gastos": moves the invoice list to
// the invoice with the key typed, unless an invoice is being edited.

#include "common/MaintenanceWindows.h"

namespace tallora::payables {

class TfrmBus_FDC : public CodeSearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_FDC(tallora::data::Dataset& invoices, QWidget* parent = nullptr);
};

} // namespace tallora::payables
