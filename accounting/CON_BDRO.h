#pragma once
// TfrmBus_DRO: finds a journal entry by its key ("Buscar - Diario").

#include "common/MaintenanceWindows.h"

class TfrmBus_DRO : public SearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_DRO(tallora::data::Dataset& entries, QWidget* parent = nullptr);
    void cmdBuscarClick() override;

private:
    tallora::data::Dataset& entries_;
};
