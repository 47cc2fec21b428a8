#pragma once
// TfrmBus_REC: "Buscar - Recibo": finds receipts by number ("ID. Recibo"),
// by customer ("Cliente") or by salesman ("Socio"), and moves the receipt
// list to the one chosen from the results.

#include "common/MaintenanceWindows.h"
#include "receivables/ReceivablesContext.h"

namespace tallora::receivables {

class TfrmBus_REC : public PartySearchWindow {
    Q_OBJECT
public:
    TfrmBus_REC(ReceivablesContext main, tallora::data::Dataset& receipts,
                QWidget* parent = nullptr);

    enum Mode { ByNumber, ByCustomer, BySalesman };

    QLineEdit* txtIDRecibo;
    tallora::ui::Grid* grdClientes;
    tallora::ui::Grid* grdVendedores;

    tallora::data::Dataset& customers() const { return party(0); }
    tallora::data::Dataset& salesmen() const { return party(1); }
};

} // namespace tallora::receivables
