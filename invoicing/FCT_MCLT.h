#pragma once
// TfrmMan_CLT31 ("Mantenimiento - Clientes"): invoicing's customer list on
// the data module's DAT_CLT: add and edit customers in TfrmMan_CLT32, delete
// one that nothing names (services/customers), and find one from the
// pop-up "Buscar" (TfrmBus_CLT3).

#include "common/MaintenanceWindows.h"
#include "invoicing/InvoicingContext.h"

namespace tallora::invoicing {

class TfrmMan_CLT32;
class TfrmBus_CLT3;

// The values a new customer row starts with; `insured` ticks "Seguro"
// (the owner step of a new invoice leaves it unticked).
void StartCustomerRow(tallora::data::Dataset& clt, bool insured);

class TfrmMan_CLT31 : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_CLT31(InvoicingContext main, QWidget* parent = nullptr);

    QPushButton* cmdAgregar;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    // Each returns the customer form it opened, or null when refused.
    TfrmMan_CLT32* cmdAgregarClick();
    TfrmMan_CLT32* cmdEditarClick();
    void cmdEliminarClick();
    TfrmBus_CLT3* BuscarClick();

private:
    InvoicingContext main_;
};

} // namespace tallora::invoicing
