#pragma once
// The printed debit note (rptNTD) and order note (rptNTP) under the
// company's letterhead (DAT_CMP): the note with its customer (name and
// DCL_CLT, its RNC or cedula), salesman (and for the debit note its fiscal
// number) over its stored lines, each printing its description or, without
// one, its article's name (PRO_NTD, PRO_NTP). The engine is laid out over datasets the returned
// value owns, so keep it while printing:
//
//   NoteReport(main_, NoteKind::Debit, id).engine->preview(this);

#include "invoicing/InvoicingContext.h"

#include <memory>

namespace tallora::data {
class Dataset;
}
namespace tallora::report {
class ReportEngine;
}

namespace tallora::invoicing {

enum class NoteKind { Debit, Order };

struct PrintedNote {
    std::unique_ptr<tallora::data::Dataset> header;
    std::unique_ptr<tallora::data::Dataset> lines;
    std::unique_ptr<tallora::report::ReportEngine> engine;
    PrintedNote();
    PrintedNote(PrintedNote&&) noexcept;
    ~PrintedNote();
};

PrintedNote NoteReport(InvoicingContext main, NoteKind kind, int id);

} // namespace tallora::invoicing
