/*
 * Reads one stored invoice and builds its printed report. InvoiceReport() first fetches the
 * amounts to work out the net deductible. It then opens one dataset for the header and two for the
 * lines, and lays a report engine out over all three. The deductible decides which layout is used.
 * Datasets and engine travel together in PrintedInvoice, because the engine keeps working on
 * datasets it is only given pointers to.
 */
#include "invoicing/InvoiceReports.h"

#include "data/Command.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/InvoiceTotals.h"
#include "report/ReportEngine.h"

namespace tallora::invoicing {

using data::Dataset;
using data::Money;

// The special members are defined here because the header only forward-declares Dataset and
// ReportEngine, and a unique_ptr needs the complete type to destroy what it holds.
PrintedInvoice::PrintedInvoice() = default;
// Moving hands over the pointers and leaves the datasets where they are on the heap, so the
// addresses the engine was given stay valid.
PrintedInvoice::PrintedInvoice(PrintedInvoice&&) noexcept = default;
PrintedInvoice::~PrintedInvoice() {
    // The engine goes before the datasets it was laid out over. Its place as the last member gives
    // the same order; the explicit reset keeps it if the members are ever rearranged.
    engine.reset();
}

QString InvoiceReportName(Money deductible) {
    return deductible.isZero() ? QStringLiteral("rptFAC12") : QStringLiteral("rptFAC");
}

namespace {

// NULL reads as 0. That covers a computed column too: in SQL one NULL operand makes the whole sum
// NULL.
Money MoneyOf(const QVariant& value) {
    return value.isNull() ? Money() : Money::parse(value.toString());
}

// The condition is pasted into the SQL text, so pass only fixed text, as both callers do; the
// invoice key is the one bound parameter. Lines of the same class come in no defined order.
QString LinesQuery(const char* condition) {
    // ART_FAC is what the line prints: its description, or without one its
    // article's name (the lines taken from a work order or added by article).
    return QStringLiteral("SELECT FAC_DTA.COD_FAC, FAC_DTA.CTD_FAC, FAC_DTA.COD_TIP, "
                          "FAC_DTA.COD_ATR, TRIM(FAC_DTA.DSC_ATR) AS DSC_FAC, "
                          "COALESCE(NULLIF(TRIM(FAC_DTA.DSC_ATR), ''), DAT_ATR.NOM_ATR, '') AS "
                          "ART_FAC, FAC_DTA.PRE_FAC, FAC_DTA.VAL_FAC, FAC_DTA.COD_CLF, "
                          "DAT_ATR.NOM_ATR FROM FAC_DTA LEFT JOIN DAT_ATR ON DAT_ATR.ID_ATR = "
                          "FAC_DTA.COD_ATR WHERE FAC_DTA.COD_FAC = ? AND ") +
           QString::fromLatin1(condition) + QStringLiteral(" ORDER BY FAC_DTA.COD_CLF");
}

} // namespace

PrintedInvoice InvoiceReport(InvoicingContext main, int id, InvoiceFiscalType fiscalType) {
    data::Connection& db = main.connection();
    // The deductible without its ITBIS worked out as the totals work it out.
    data::Command amounts(db, QStringLiteral("SELECT DDC_FAC, IMP_FAC, STOT1_FAC + STOT2_FAC - "
                                             "DES2_FAC - DES22_FAC FROM DAT_FAC WHERE ID_FAC = ?"));
    // When the key finds no invoice the three amounts stay 0, so the layout without deductible is
    // chosen over empty datasets.
    amounts.bind(id).exec();
    Money deductible, net, sale;
    if (amounts.next()) {
        deductible = MoneyOf(amounts.value(0));
        net = NetDeductible(deductible, amounts.value(1).toInt());
        sale = MoneyOf(amounts.value(2));
    }
    // Without a number the series gives no type: 0.
    const QString type = fiscalType == InvoiceFiscalType::FromSeries
                             ? QStringLiteral("COALESCE(DAT_NCF.COD_TIP, 0)")
                             : QStringLiteral("COALESCE(CLT.NCTP_CLT, 0)");
    PrintedInvoice printed;
    printed.DAT_FAC = std::make_unique<Dataset>(db);
    // The same type expression is both selected and joined on, so DSC_TNCF describes the type
    // NCTP_CLT shows. The parameters follow the placeholders: the three amounts in the select
    // list, then the key. With a sale of 1000.00 and a deductible of 116.00 at 16 %, net is 100.00
    // and they are 900.00, 100.00 and 16.00.
    printed.DAT_FAC->openQuery(
        QStringLiteral("SELECT DAT_FAC.*, CLT.NOM_CLT AS CLT_FAC, CLT.DCL_CLT, CLT2.NOM_CLT AS "
                       "CLT2_FAC, "
                       "DAT_VHC.PLC_VHC AS VHC_FAC, DAT_CND.DSC_CND AS CND_FAC, "
                       "NCF_CTL.NCF_NCF AS NCCL_FAC, ? AS STOT3_FAC, ? AS DDC2_FAC, ? AS "
                       "DDC3_FAC, ") +
            type +
            QStringLiteral(" AS NCTP_CLT, NCF_TIP.DSC_TNCF FROM DAT_FAC LEFT JOIN DAT_CLT "
                           "CLT ON CLT.ID_CLT = DAT_FAC.COD_CLT LEFT JOIN DAT_CLT CLT2 ON "
                           "CLT2.ID_CLT = DAT_FAC.COD_CLT2 LEFT JOIN DAT_VHC ON "
                           "DAT_VHC.ID_VHC = DAT_FAC.COD_VHC LEFT JOIN DAT_CND ON "
                           "DAT_CND.ID_CND = DAT_FAC.COD_CND LEFT JOIN NCF_CTL ON "
                           "NCF_CTL.ID_NCCL = DAT_FAC.COD_NCCL LEFT JOIN DAT_NCF ON "
                           "DAT_NCF.ID_NCF = NCF_CTL.COD_NCF LEFT JOIN NCF_TIP ON "
                           "NCF_TIP.ID_TNCF = ") +
            type + QStringLiteral(" WHERE DAT_FAC.ID_FAC = ?"),
        {.params = {QVariant::fromValue(sale - net), QVariant::fromValue(net),
                    QVariant::fromValue(deductible - net), id}});
    printed.FAC_DTA = std::make_unique<Dataset>(db);
    printed.FAC_DTA->openQuery(LinesQuery("FAC_DTA.COD_CLF <> 3"), {.params = {id}});
    printed.FAC_DTA2 = std::make_unique<Dataset>(db);
    printed.FAC_DTA2->openQuery(LinesQuery("FAC_DTA.COD_CLF = 3"), {.params = {id}});
    printed.engine = main.report(InvoiceReportName(deductible),
                                 {{QStringLiteral("DAT_FAC"), printed.DAT_FAC.get()},
                                  {QStringLiteral("FAC_DTA"), printed.FAC_DTA.get()},
                                  {QStringLiteral("FAC_DTA2"), printed.FAC_DTA2.get()}},
                                 main.data().DAT_CMP.get());
    return printed;
}

} // namespace tallora::invoicing
