#pragma once
// The printed receipt (rptREC, or rptREC12 for one with a discount) of any
// kind under the company's letterhead (DAT_CMP), its customer with DCL_CLT
// (the RNC or cedula), with "Facturas Abonadas: " in PFacturas for a payment
// on account, and
// the receipt history (rptREC2). The card number prints masked. The engine is
// laid out over datasets the returned value owns, so keep it while printing:
//
//   ReceiptReport(main_, id, discounted).engine->preview(this);

#include "receivables/ReceivablesContext.h"

#include <memory>

namespace tallora::data {
class Dataset;
}
namespace tallora::report {
class ReportEngine;
}

namespace tallora::receivables {

struct PrintedReceipt {
    std::unique_ptr<tallora::data::Dataset> DAT_REC;
    std::unique_ptr<tallora::report::ReportEngine> engine;
    PrintedReceipt();
    PrintedReceipt(PrintedReceipt&&) noexcept;
    ~PrintedReceipt();
};

// The text of PFacturas for receipt `id`: for kind 4 "Facturas Abonadas: "
// and "<invoice> - $<amount>" for each application of its entry, joined by
// ", " and ended by "."; empty for the other kinds.
QString PaidInvoicesText(tallora::data::Connection& db, int id);

PrintedReceipt ReceiptReport(ReceivablesContext main, int id, bool discounted);

// The receipt query's columns (RMD_REC the customer's name, the payment
// marks "X" or empty, NTAR_REC masked) over `where` on DAT_REC.
QString ReceiptQuery(const QString& where);

} // namespace tallora::receivables
