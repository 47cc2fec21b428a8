/*
 * Builds a printable note by reading it from the database by its number, so what prints is the
 * stored note and not edits still pending in an editor. One query fetches the header with its
 * names, a second the lines, and the report engine is then laid out over both result sets and the
 * company's data. The returned value owns all three parts and has to be kept for as long as the
 * engine is used.
 */
#include "invoicing/NoteReports.h"

#include "data/Dataset.h"
#include "invoicing/DAT_FCT.h"
#include "report/ReportEngine.h"

namespace tallora::invoicing {

using namespace tallora;
using data::Dataset;

// Defaulted here and not in the header, where Dataset and ReportEngine are only declared:
// unique_ptr needs the complete types to delete them.
PrintedNote::PrintedNote() = default;
PrintedNote::PrintedNote(PrintedNote&&) noexcept = default;
PrintedNote::~PrintedNote() = default;

PrintedNote NoteReport(InvoicingContext main, NoteKind kind, int id) {
    data::Connection& db = main.connection();
    const bool debit = kind == NoteKind::Debit;
    const QString s = debit ? QStringLiteral("NTD") : QStringLiteral("NTP");
    PrintedNote printed;
    printed.header = std::make_unique<Dataset>(db);
    printed.header->openQuery(
        QStringLiteral("SELECT n.*, c.NOM_CLT AS CLT_%1, c.DCL_CLT, v.NOM_VND AS VND_%1, "
                       "m.DSC_MND AS MND_%1, %2 FROM DAT_%1 n LEFT JOIN DAT_CLT c ON c.ID_CLT = "
                       "n.COD_CLT "
                       "LEFT JOIN DAT_VND v ON v.ID_VND = n.COD_VND LEFT JOIN DAT_MND m ON "
                       "m.ID_MND = n.COD_MND %3 WHERE n.ID_%1 = ?")
            .arg(s,
                 debit ? QStringLiteral("COALESCE(f.NCF_NCF, '') AS NCCL_NTD")
                       : QStringLiteral("COALESCE(d.DSC_CND, '') AS CND_NTP"),
                 debit ? QStringLiteral("LEFT JOIN NCF_CTL f ON f.ID_NCCL = n.COD_NCCL")
                       : QStringLiteral("LEFT JOIN DAT_CND d ON d.ID_CND = n.COD_CND")),
        {.params = {id}});
    printed.lines = std::make_unique<Dataset>(db);
    // StoredLineDescription saves a blank description as one space; TRIM and NULLIF turn that into
    // null, so COALESCE falls through to the article's name.
    printed.lines->openQuery(
        // A line prints its description, or without one its article's name.
        QStringLiteral("SELECT l.*, a.IDN_ATR, COALESCE(NULLIF(TRIM(l.DSC_ATR), ''), a.NOM_ATR) AS "
                       "PRO_%1 FROM %1_DTA l LEFT JOIN DAT_ATR a ON a.ID_ATR = l.COD_ATR WHERE "
                       "l.COD_%1 = ? ORDER BY %2")
            .arg(s, debit ? QStringLiteral("a.NOM_ATR, l.CTD_NTD") : QStringLiteral("l.ID_NDT")),
        {.params = {id}});
    // The engine gets plain pointers to the datasets. Moving the PrintedNote keeps them valid,
    // since the datasets stay where they are on the heap, and the engine, declared last, is
    // destroyed first.
    printed.engine = main.report(QStringLiteral("rpt") + s,
                                 {{QStringLiteral("DAT_") + s, printed.header.get()},
                                  {s + QStringLiteral("_DTA"), printed.lines.get()}},
                                 main.data().DAT_CMP.get());
    return printed;
}

} // namespace tallora::invoicing
