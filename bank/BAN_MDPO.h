#pragma once
// TfrmMan_DPO: every deposit of the database ("Mantenimiento - Movimientos -
// Depositos"): edit and delete the bank's own, find one by its key, see its
// journal entry. Deposits another document wrote (SIS_DPO 1, a card deposit's)
// belong to it: listed, never edited or deleted here.

#include "bank/BankContext.h"
#include "common/MaintenanceWindows.h"

class QAction;

namespace tallora::bank {

class TfrmMan_DPO2;

class TfrmMan_DPO : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_DPO(BankContext main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QAction* EntradadeDiario1;

    // The editor it opened, or null when refused.
    TfrmMan_DPO2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();
    void EntradadeDiario1Click();

private:
    BankContext main_;
};

} // namespace tallora::bank
