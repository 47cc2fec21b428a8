#pragma once
// TfrmMan_BIC: the customers' opening balances ("Mantenimiento - Clientes -
// Balance Inicial CXC"): add and edit a balance in its window, delete it with
// its entry and twins while no collection pays it, and find a customer's first balance.

#include "common/MaintenanceWindows.h"
#include "posting/InterDatCom.h"
#include "receivables/ReceivablesContext.h"

namespace tallora::receivables {

class TfrmMan_BIC2;

// An opening balance as the mirror copy sees it: its customer and entry are the twins'.
extern const DocumentMirror CustomerOpeningBalanceMirror;

class TfrmMan_BIC : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_BIC(ReceivablesContext main, QWidget* parent = nullptr);

    QPushButton* cmdAgregar;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    // Each returns the balance window it opened, or null when refused.
    TfrmMan_BIC2* cmdAgregarClick();
    TfrmMan_BIC2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();

private:
    ReceivablesContext main_;
};

} // namespace tallora::receivables
