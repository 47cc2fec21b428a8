#pragma once
// TfrmMan_NCB / TfrmMan_NDB: every credit or debit note of the database
// ("Mantenimiento - Notas de Credito", "... de Debito"): edit, delete, find
// one by its key, see its journal entry.

#include "bank/BankContext.h"
#include "common/MaintenanceWindows.h"

class QAction;

namespace tallora::bank {

struct BankNoteKind;
class TfrmMan_NCB2;

class TfrmMan_NCB : public ListWindow {
    Q_OBJECT
public:
    TfrmMan_NCB(BankContext main, const BankNoteKind& kind, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QAction* EntradadeDiario1;

    // The editor it opened, or null when refused.
    TfrmMan_NCB2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();
    void EntradadeDiario1Click();

private:
    BankContext main_;
    const BankNoteKind& kind_;
};

} // namespace tallora::bank
