#pragma once
// TfrmMan_CLT: the customer list ("Mantenimiento - Clientes"): add, edit and
// delete customers, and find one by its id or by a part of its name from the
// pop-up "Buscar".

#include "common/MaintenanceWindows.h"
#include "receivables/ReceivablesContext.h"

namespace tallora::receivables {

class TfrmMan_CLT2;
class TfrmBus_CLT;

class TfrmMan_CLT : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_CLT(ReceivablesContext main, QWidget* parent = nullptr);

    QPushButton* cmdAgregar;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    // Each returns the customer editor it opened, or null when refused.
    TfrmMan_CLT2* cmdAgregarClick();
    TfrmMan_CLT2* cmdEditarClick();
    void cmdEliminarClick();
    TfrmBus_CLT* Buscar1Click();

private:
    ReceivablesContext main_;
};

} // namespace tallora::receivables
