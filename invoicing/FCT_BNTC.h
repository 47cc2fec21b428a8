#pragma once
// TfrmBus_NTC: "Buscar - Nota de Credito": finds credit notes by number
// ("ID. Factura" chosen: the note's own key), by customer or by salesman, and
// moves the credit-note list to the one chosen from the results. The list's
// pop-up item that opens it is disabled, as it always was.

#include "common/MaintenanceWindows.h"
#include "invoicing/InvoicingContext.h"

namespace tallora::invoicing {

class TfrmBus_NTC : public PartySearchWindow {
    Q_OBJECT
public:
    TfrmBus_NTC(InvoicingContext main, tallora::data::Dataset& notes, QWidget* parent = nullptr);

    enum Mode { ByNumber, ByCustomer, BySalesman };

    QLineEdit* speIDNotadeCredito;
    tallora::ui::Grid* grdClientes;
    tallora::ui::Grid* grdVendedores;

    tallora::data::Dataset& customers() const { return party(0); }
    tallora::data::Dataset& salesmen() const { return party(1); }
};

} // namespace tallora::invoicing
