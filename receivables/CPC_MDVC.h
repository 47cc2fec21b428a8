#pragma once
// TfrmMan_DVC: the returned checks ("Mantenimiento - Movimientos - Cheques
// Devueltos"): edit one in TfrmMan_DVC2, delete one with its entry, ledger
// rows and twins, find one by its number (TfrmBus_DVC) and open its journal
// entry.
//
// One unit: the search by number serves only this list.

#include "common/MaintenanceWindows.h"
#include "receivables/ReceivablesContext.h"

class TfrmCon_DROG;

namespace tallora::receivables {

class TfrmMan_DVC2;

class TfrmBus_DVC : public CodeSearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_DVC(tallora::data::Dataset& checks, QWidget* parent = nullptr);
};

class TfrmMan_DVC : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_DVC(ReceivablesContext main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QAction* Buscar1;
    QAction* EntradadeDiario1;

    TfrmMan_DVC2* cmdEditarClick();
    void cmdEliminarClick();
    TfrmBus_DVC* Buscar1Click();
    TfrmCon_DROG* EntradadeDiario1Click();

private:
    ReceivablesContext main_;
};

} // namespace tallora::receivables
