#pragma once
// TfrmMan_PDP: every loan payment of the database ("Mantenimiento - Pagos"):
// edit, delete (with its check, entry, twins, and the loan's state set
// again), find one by its key, see its entry.

#include "bank/BankContext.h"
#include "common/MaintenanceWindows.h"

class QAction;

namespace tallora::bank {

class TfrmMan_PDP2;

class TfrmMan_PDP : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_PDP(BankContext main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QAction* EntradadeDiario1;

    TfrmMan_PDP2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();
    void EntradadeDiario1Click();

private:
    BankContext main_;
};

} // namespace tallora::bank
