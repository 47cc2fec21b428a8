#pragma once
// TfrmMan_PBC: every bank loan of the database ("Mantenimiento - Movimientos
// - Prestamos"): edit whatever its state, delete one without payments (with
// its entry, ledger rows and twins), find one by its key, see its entry.

#include "bank/BankContext.h"
#include "common/MaintenanceWindows.h"

class QAction;

namespace tallora::bank {

class TfrmMan_PBC2;

class TfrmMan_PBC : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_PBC(BankContext main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QAction* EntradadeDiario1;

    TfrmMan_PBC2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();
    void EntradadeDiario1Click();

private:
    BankContext main_;
};

} // namespace tallora::bank
