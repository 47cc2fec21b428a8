#pragma once
// TfrmMan_DCJ: the petty-cash disbursements ("Mantenimiento - Movimientos -
// Desembolsos"). Disbursements made by other documents (SIS_DCJ 1) are
// neither edited nor deleted here.

#include "common/MaintenanceWindows.h"

class TfrmCon_DROG;

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_DCJ2;

class TfrmMan_DCJ : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_DCJ(TfrmMen_Con& main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QAction* EntradadeDiario1;

    TfrmMan_DCJ2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();
    TfrmCon_DROG* EntradadeDiario1Click();

private:
    TfrmMen_Con& main_;
};

} // namespace tallora::accounting
