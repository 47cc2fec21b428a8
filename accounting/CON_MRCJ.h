#pragma once
// TfrmMan_RCJ: the petty-cash replenishments ("Mantenimiento - Movimientos -
// Reposiciones"); deleting one takes its check, entry and ledger rows with it.

#include "common/MaintenanceWindows.h"

class TfrmCon_DROG;

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_RCJ2;

class TfrmMan_RCJ : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_RCJ(TfrmMen_Con& main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QAction* Buscar1;
    QAction* EntradadeDiario1;

    TfrmMan_RCJ2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();
    TfrmCon_DROG* EntradadeDiario1Click();

private:
    TfrmMen_Con& main_;
};

} // namespace tallora::accounting
