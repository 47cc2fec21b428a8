#pragma once
// TfrmBus_FAC ("Buscar - Factura"): finds invoices by their number ("ID.
// Factura"), their work order ("ID. Orden"), their owner ("Propietario") or
// their billed party ("Facturado a"), and moves the invoice list to the one
// chosen from the results (not while an invoice is being worked on).

#include "common/MaintenanceWindows.h"

namespace tallora::invoicing {

class TfrmMen_FCT;

class TfrmBus_FAC : public PartySearchWindow {
    Q_OBJECT
public:
    TfrmBus_FAC(TfrmMen_FCT& main, tallora::data::Dataset& invoices, QWidget* parent = nullptr);

    enum Mode { ByInvoice, ByOrder, ByOwner, ByBilledParty };

    QLineEdit* txtNumero;
    tallora::ui::Grid* grdClientes;

    tallora::data::Dataset& customers() const { return party(0); }
};

} // namespace tallora::invoicing
