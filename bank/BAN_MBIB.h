#pragma once
// TfrmMan_BIB: the opening balances of the bank accounts ("Mantenimiento -
// Cuentas - Balance Inicial Banco"): add and edit a balance in its window,
// delete it with its entry, ledger rows and twins, and find an account's
// first balance ("Buscar - Cuenta").

#include "bank/BankContext.h"
#include "bank/OpeningBalancePosting.h"
#include "common/MaintenanceWindows.h"
#include "posting/InterDatCom.h"

namespace tallora::bank {

class TfrmMan_BIB2;

// An opening balance as the mirror copy sees it: its account and entry are the twins'.
extern const DocumentMirror BankOpeningBalanceMirror;

class TfrmMan_BIB : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_BIB(BankContext main, QWidget* parent = nullptr);

    QPushButton* cmdAgregar;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    // Each returns the balance window it opened, or null when refused.
    TfrmMan_BIB2* cmdAgregarClick();
    TfrmMan_BIB2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();

private:
    BankContext main_;
};

} // namespace tallora::bank
