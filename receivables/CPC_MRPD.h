#pragma once
// TfrmMan_RPD: the customer discounts ("Mantenimiento - Decuentos Cuentas por
// Cobrar"): edit one (its amount kept, TfrmMan_RPD2), delete one with its
// application, entry and twins, search them (TfrmBus_RPD) and open a
// discount's journal entry. Discounts are not printed.

#include "common/MaintenanceWindows.h"

class TfrmCon_DROG;

namespace tallora::receivables {

class TfrmMen_CPC;
class TfrmMan_RPD2;
class TfrmBus_RPD;

class TfrmMan_RPD : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_RPD(TfrmMen_CPC& main, QWidget* parent = nullptr);

    QPushButton* cmdImprimir;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QAction* Buscar1;
    QAction* EntradadeDiario1;

    TfrmMan_RPD2* cmdEditarClick();
    void cmdEliminarClick();
    TfrmBus_RPD* Buscar1Click();
    TfrmCon_DROG* EntradadeDiario1Click();

private:
    TfrmMen_CPC& main_;
};

} // namespace tallora::receivables
