#pragma once
// TfrmMan_ACT: the asset list ("Mantenimiento - Activos Fijos"): add, edit,
// delete and take out of service fixed assets, and find one by its key from
// the pop-up "Buscar".

#include "assets/AssetsContext.h"
#include "common/MaintenanceWindows.h"

namespace tallora::assets {

class TfrmMan_ACT2;
class TfrmMan_ACT3;

class TfrmMan_ACT : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_ACT(AssetsContext main, QWidget* parent = nullptr);

    QPushButton* cmdEliminar;
    QPushButton* cmdAgregar;
    QPushButton* cmdEditar;
    QPushButton* cmdSalida;

    // Each returns the window it opened, or null when refused.
    TfrmMan_ACT2* cmdAgregarClick();
    TfrmMan_ACT2* cmdEditarClick();
    TfrmMan_ACT3* cmdSalidaClick();
    // An asset named by run lines is kept: its depreciation stays posted.
    // Otherwise its detail rows, the asset and its twin go.
    void cmdEliminarClick();
    CodeSearchWindow* BuscarClick();

private:
    AssetsContext main_;
};

} // namespace tallora::assets
