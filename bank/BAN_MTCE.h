#pragma once
// TfrmMan_TCE: every transfer of the database ("Mantenimiento - Movimientos -
// Transferencias"): edit and delete the bank's own, find one by its key, see
// its journal entry. Transfers another program made (SIS_TCE 1) are listed,
// never edited or deleted here.

#include "bank/BankContext.h"
#include "common/MaintenanceWindows.h"

class QAction;

namespace tallora::bank {

class TfrmMan_TCE2;

class TfrmMan_TCE : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_TCE(BankContext main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QAction* EntradadeDiario1;

    // The editor it opened, or null when refused.
    TfrmMan_TCE2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();
    void EntradadeDiario1Click();

private:
    BankContext main_;
};

} // namespace tallora::bank
