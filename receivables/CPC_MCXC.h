#pragma once
// TfrmMan_CXC: the collections ("Mantenimiento - Cuentas por Cobrar"),
// receipts of kinds 3 to 5 of this book: edit one (undo and recompute on the
// same entry, TfrmMan_RecC), delete one with everything it applied, print
// it, search it by number (TfrmBus_CXC) and open its journal entry.
//
// One unit: the search by number serves only this list.

#include "common/MaintenanceWindows.h"
#include "receivables/ReceivablesContext.h"

class TfrmCon_DROG;

namespace tallora::receivables {

class TfrmMan_RecC;

class TfrmBus_CXC : public CodeSearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_CXC(tallora::data::Dataset& collections, QWidget* parent = nullptr);
};

class TfrmMan_CXC : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_CXC(ReceivablesContext main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QPushButton* cmdImprimir;
    QAction* EntradadeDiario1;

    TfrmMan_RecC* cmdEditarClick();
    void cmdEliminarClick();
    void cmdImprimirClick();
    TfrmBus_CXC* Buscar1Click();
    TfrmCon_DROG* EntradadeDiario1Click();

private:
    ReceivablesContext main_;
};

} // namespace tallora::receivables
