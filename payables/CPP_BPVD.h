#pragma once
// TfrmBus_PVD: "Buscar - Proveedor": moves the supplier list to the supplier
// with the key typed ("ID. Proveedor:").

#include "common/MaintenanceWindows.h"

namespace tallora::payables {

class TfrmBus_PVD : public CodeSearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_PVD(tallora::data::Dataset& suppliers, QWidget* parent = nullptr);

    // While a supplier is being added or edited it only says so.
    void cmdBuscarClick() override;

private:
    QPointer<tallora::data::Dataset> suppliers_;
};

} // namespace tallora::payables
