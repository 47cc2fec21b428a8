/*
 * Reads one receipt joined to its customer and lays a report engine out over that dataset.
 * ReceiptReport takes the row from ReceiptQuery and the list of paid invoices from
 * PaidInvoicesText, and returns engine and dataset together in a PrintedReceipt. The engine keeps
 * a pointer into the dataset, so the two live and die as a pair.
 */
#include "receivables/ReceiptReports.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "receivables/DAT_CPC.h"
#include "report/ReportEngine.h"

namespace tallora::receivables {

using data::Dataset;
using data::Money;

// These members are defined here because the header merely forward-declares Dataset and
// ReportEngine, and unique_ptr needs the complete types to destroy what it owns.
PrintedReceipt::PrintedReceipt() = default;
PrintedReceipt::PrintedReceipt(PrintedReceipt&&) noexcept = default;
PrintedReceipt::~PrintedReceipt() {
    // The engine goes first because it was laid out over DAT_REC; the explicit reset keeps that
    // order even if the two members are declared the other way round.
    engine.reset();
}

// `where` is spliced in as SQL text, so values belong in it as ? and are bound by the caller. The
// LEFT JOIN keeps a receipt whose customer row is missing, with a null name.
QString ReceiptQuery(const QString& where) {
    const auto mark = [](const char* flag, const char* as) {
        return QStringLiteral("IF(DAT_REC.%1 = 1, 'X', '') AS %2")
            .arg(QString::fromLatin1(flag), QString::fromLatin1(as));
    };
    return QStringLiteral("SELECT DAT_REC.ID_REC, DAT_REC.IDN_REC, DAT_REC.TIP_REC, "
                          "DAT_REC.COD_DOC, DAT_REC.FCH_REC, DAT_REC.SUM_REC, DAT_REC.MNT_REC, "
                          "DAT_REC.MNT_RPD, DAT_REC.COD_TIMP, DAT_REC.COD_MND, DAT_REC.TDC_REC, "
                          "DAT_REC.COD_CLT, DAT_REC.CCT_REC, DAT_REC.COD_VND, DAT_REC.COD_DRO, "
                          "DAT_REC.IDC_DOC, DAT_CLT.NOM_CLT AS RMD_REC, DAT_CLT.DCL_CLT, ") +
           mark("PEFE_REC", "PEFE_EST") + QStringLiteral(", ") + mark("PCHQ_REC", "PCHQ_EST") +
           QStringLiteral(", ") + mark("PTAR_REC", "PTAR_EST") + QStringLiteral(", ") +
           mark("PACH_REC", "PACH_EST") +
           QStringLiteral(", DAT_REC.NCHQ_REC, IF(DAT_REC.NTAR_REC = '', '', "
                          "CONCAT('************', RIGHT(DAT_REC.NTAR_REC, 4))) AS NTAR_REC, "
                          "DAT_REC.NACH_REC FROM DAT_REC LEFT JOIN DAT_CLT ON DAT_CLT.ID_CLT = "
                          "DAT_REC.COD_CLT WHERE ") +
           where;
}

QString PaidInvoicesText(data::Connection& db, int id) {
    if (db.scalar(QStringLiteral("SELECT TIP_REC FROM DAT_REC WHERE ID_REC = ?"), {id}).toInt() !=
        4)
        return {};
    Dataset lines(db);
    // Receipt and applications meet through the journal entry they share. COD_DRO > 0 keeps out
    // rows that carry no real entry key.
    lines.openQuery(QStringLiteral("SELECT FAC_CXC.COD_FAC, CXC_ABN.MNT_ABN FROM CXC_ABN INNER "
                                   "JOIN FAC_CXC ON FAC_CXC.ID_CXC = CXC_ABN.COD_CXC INNER JOIN "
                                   "DAT_REC ON DAT_REC.COD_DRO = CXC_ABN.COD_DRO WHERE "
                                   "DAT_REC.ID_REC = ? AND CXC_ABN.COD_DRO > 0 ORDER BY "
                                   "FAC_CXC.COD_FAC"),
                    {.params = {id}});
    QStringList paid;
    // The SQL text has four decimals, so after rounding to cents the last two are zeros and can be
    // cut: 300.0000 becomes 300.00.
    for (lines.first(); !lines.eof(); lines.next())
        paid << lines.field("COD_FAC").asString() + QStringLiteral(" - $") +
                    lines.field("MNT_ABN").asMoney().roundedToCents().toSqlText().chopped(2);
    return QStringLiteral("Facturas Abonadas: ") + paid.join(QStringLiteral(", ")) +
           QStringLiteral(".");
}

PrintedReceipt ReceiptReport(ReceivablesContext main, int id, bool discounted) {
    data::Connection& db = main.connection();
    PrintedReceipt printed;
    printed.DAT_REC = std::make_unique<Dataset>(db);
    printed.DAT_REC->openQuery(ReceiptQuery(QStringLiteral("DAT_REC.ID_REC = ?")),
                               {.params = {id}});
    printed.engine = main.report(discounted ? QStringLiteral("rptREC12") : QStringLiteral("rptREC"),
                                 {{QStringLiteral("DAT_REC"), printed.DAT_REC.get()}},
                                 main.data().DAT_CMP.get());
    printed.engine->setParameter(QStringLiteral("PFacturas"), PaidInvoicesText(db, id));
    return printed;
}

} // namespace tallora::receivables
