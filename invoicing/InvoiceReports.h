#pragma once
// The printed invoice: rptFAC for an invoice with a deductible, rptFAC12
// without, under the company's letterhead (DAT_CMP). The lines not of class 3
// go to FAC_DTA, the spare parts (class 3) to FAC_DTA2, both with the
// description trimmed (DSC_FAC) and the text the line prints (ART_FAC: the
// description, or the article's name when it has none); DAT_FAC is the
// invoice with its billed party (name and DCL_CLT, its RNC or cedula) and the
// computed columns
//   STOT3_FAC = STOT1 + STOT2 − DES2 − DES22 − DDC / (1 + IMP / 100),
//   DDC2_FAC = DDC / (1 + IMP / 100), DDC3_FAC = DDC − DDC2_FAC,
// and NCTP_CLT: the fiscal type of the number's series for the save's and
// the list's print, the billed party's for the reprint; 0 for an invoice
// without a number printed from the series. The engine is laid out over
// datasets the returned value owns, so keep it while printing:
//
//   InvoiceReport(main_, id).engine->preview(this);

#include "data/Money.h"
#include "invoicing/InvoicingContext.h"

#include <QString>
#include <memory>

namespace tallora::data {
class Dataset;
}
namespace tallora::report {
class ReportEngine;
}

namespace tallora::invoicing {

enum class InvoiceFiscalType {
    FromSeries,      // the save and the list
    FromBilledParty, // the reprint
};

struct PrintedInvoice {
    std::unique_ptr<tallora::data::Dataset> DAT_FAC, FAC_DTA, FAC_DTA2;
    std::unique_ptr<tallora::report::ReportEngine> engine;
    PrintedInvoice();
    PrintedInvoice(PrintedInvoice&&) noexcept;
    ~PrintedInvoice();
};

// "rptFAC" when `deductible` is not 0, else "rptFAC12".
QString InvoiceReportName(tallora::data::Money deductible);

PrintedInvoice InvoiceReport(InvoicingContext main, int id,
                             InvoiceFiscalType fiscalType = InvoiceFiscalType::FromSeries);

} // namespace tallora::invoicing
