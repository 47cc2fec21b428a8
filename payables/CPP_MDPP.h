#pragma once
// TfrmMan_DPP: the discounts on supplier invoices ("Mantenimiento -
// Descuentos Cuentas por Pagar"): edit one (not its amount) and re-post it,
// delete it with its entry and application, search, and open its journal
// entry. Discounts made by other programs (SIS_DPP 1) are neither edited nor
// deleted here; "&Imprimir" prints nothing and stays disabled.

#include "common/MaintenanceWindows.h"
#include "payables/PayablesContext.h"

class TfrmCon_DROG;

namespace tallora::payables {

class TfrmMan_DPP2;
class TfrmBus_DPP;

class TfrmMan_DPP : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_DPP(PayablesContext main, QWidget* parent = nullptr);

    QPushButton* cmdImprimir;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QAction* EntradadeDiario1;

    TfrmMan_DPP2* cmdEditarClick();
    void cmdEliminarClick();
    TfrmBus_DPP* BuscarClick();
    TfrmCon_DROG* EntradadeDiario1Click();

private:
    PayablesContext main_;
};

} // namespace tallora::payables
