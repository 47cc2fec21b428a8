#pragma once
// TfrmBus_USR: "Buscar - Usuario": moves the user list to the user with the
// id typed ("ID. Usuario:").

#include "common/MaintenanceWindows.h"

namespace tallora::administration {

class TfrmBus_USR : public CodeSearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_USR(tallora::data::Dataset& users, QWidget* parent = nullptr);

    // While a user is being added or edited it only says so.
    void cmdBuscarClick() override;

private:
    QPointer<tallora::data::Dataset> users_;
};

} // namespace tallora::administration
