#pragma once
// TfrmMan_CHQ: every check of the database ("Mantenimiento - Movimientos -
// Cheques"), both books', whoever wrote it: edit and delete the bank's own,
// find one by its key, see its journal entry. Checks a paying document wrote
// (SIS_CHQ 1) and the accounting program's petty-cash replenishment checks
// belong to their documents: listed, never edited or deleted here.

#include "bank/BankContext.h"
#include "common/MaintenanceWindows.h"

class QAction;

namespace tallora::bank {

class TfrmMan_CHQ2;

class TfrmMan_CHQ : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_CHQ(BankContext main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QAction* EntradadeDiario1;

    // The editor it opened, or null when refused.
    TfrmMan_CHQ2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();
    void EntradadeDiario1Click();

    // Whether the current check belongs to another document.
    bool isSystemCheck();

private:
    BankContext main_;
};

} // namespace tallora::bank
