#pragma once
// TfrmMan_CJS: the petty-cash boxes ("Mantenimiento - Cajas").

#include "common/MaintenanceWindows.h"

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_CJS2;

class TfrmMan_CJS : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_CJS(TfrmMen_Con& main, QWidget* parent = nullptr);

    QPushButton* cmdAgregar;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    TfrmMan_CJS2* cmdAgregarClick();
    TfrmMan_CJS2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();

private:
    TfrmMen_Con& main_;
};

// Whether box `box` is used by a disbursement, a replenishment or a movement
// other than its own opening amount.
bool BoxInUse(tallora::data::Connection& db, int box);

} // namespace tallora::accounting
