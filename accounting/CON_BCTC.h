#pragma once
// TfrmBus_CTC: finds an account of the chart by its code ("Buscar - Catalogo de Cuentas").

#include "common/MaintenanceWindows.h"

class TfrmBus_CTC : public SearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_CTC(tallora::data::Dataset& accounts, QWidget* parent = nullptr);
    void cmdBuscarClick() override;

private:
    tallora::data::Dataset& accounts_;
};
