#pragma once
// TfrmMan_BIP: the suppliers' opening balances ("Mantenimiento - Proveedores -
// Balance Inicial CXC"): add and edit a balance in its window, delete it with
// its entry and twins, and find a supplier's first balance.

#include "common/MaintenanceWindows.h"
#include "payables/PayablesContext.h"
#include "posting/InterDatCom.h"

namespace tallora::payables {

class TfrmMan_BIP2;

// An opening balance as the mirror copy sees it: its supplier and entry are the twins'.
extern const DocumentMirror OpeningBalanceMirror;

class TfrmMan_BIP : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_BIP(PayablesContext main, QWidget* parent = nullptr);

    QPushButton* cmdAgregar;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    // Each returns the balance window it opened, or null when refused.
    TfrmMan_BIP2* cmdAgregarClick();
    TfrmMan_BIP2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();

private:
    PayablesContext main_;
};

} // namespace tallora::payables
