/*
 * Collects a month's purchases from five kinds of documents into the lines of a register, and
 * prepares the printed report of such a register. The two halves meet only in the RBS_DTA table:
 * RegeneratePurchaseLines inserts rows under a key, and PurchaseRegisterReport reads them back,
 * one by one or summed by class. Each document kind is one entry in a table of queries with the
 * same ten columns, so a single loop can treat them alike.
 */
#include "accounting/tax/PurchaseRegister.h"

#include "accounting/tax/TaxIds.h"
#include "common/DocumentLines.h"
#include "data/ChangeStamp.h"
#include "data/Command.h"

#include <QDate>

namespace tallora::accounting {

using namespace tallora;
using data::Command;
using data::Money;

namespace {

// One source of the register: what it reads, in the columns every source
// gives: key, supplier, RNC or cedula, class, NCF, modified NCF, date, ITBIS
// billed, ITBIS retained, amount billed. Two `?`: the period's first day and
// the next month's. Invoices and returns give their own modified NCF (an
// invoice an empty one); the other sources are written with 19 blanks.
struct Source {
    // The document keys come from different tables and may coincide, so a line points to its
    // document only by this type together with COD_DOC.
    int type; // COD_TIP
    const char* sql;
};

// The loop reads the columns by position, so a new source must give all ten in the same order.
// Testing for less than the next month's first day keeps documents of the last day even if the
// column holds a time. The supplier column is 0 for minor expenses and the negated bank key for
// debit notes: bank 5 is stored as -5, apart from supplier 5.
const Source Sources[] = {
    {1, "SELECT DAT_FDC.ID_FDC, DAT_FDC.COD_PVD, DAT_PVD.DCL_PVD, DAT_FDC.COD_CGC, "
        "DAT_FDC.NCF_FDC, '', DAT_FDC.FCH_FDC, DAT_FDC.IMP_FDC, DAT_FDC.IMP2_FDC, "
        "DAT_FDC.STOT_FDC FROM DAT_FDC INNER JOIN DAT_PVD ON DAT_FDC.COD_PVD = DAT_PVD.ID_PVD "
        "WHERE DAT_FDC.FCH_FDC >= ? AND DAT_FDC.FCH_FDC < ? AND DAT_FDC.COD_ORG = 1 "
        "ORDER BY DAT_FDC.FCH_FDC, DAT_FDC.ID_FDC"},
    {12, "SELECT DAT_DVP.ID_DVP, DAT_DVP.COD_PVD, DAT_PVD.DCL_PVD, DAT_DVP.COD_CGC, "
         "DAT_DVP.NCF_DVP, DAT_DVP.NCF2_DVP, DAT_DVP.FCH_DVP, DAT_DVP.IMP_DVP, DAT_DVP.IMP2_DVP, "
         "DAT_DVP.STOT_DVP FROM DAT_DVP INNER JOIN DAT_PVD ON DAT_DVP.COD_PVD = DAT_PVD.ID_PVD "
         "WHERE DAT_DVP.FCH_DVP >= ? AND DAT_DVP.FCH_DVP < ? AND DAT_DVP.COD_ORG = 1 "
         "ORDER BY DAT_DVP.FCH_DVP, DAT_DVP.ID_DVP"},
    // The ITBIS a minor-expense register retains is the ITBIS paid its entry
    // debits: billed as much as retained, as the books have it.
    {2, "SELECT DAT_RGM.ID_RGM, 0, (SELECT RNC_CMP FROM DAT_CMP LIMIT 1), DAT_RGM.COD_CGC, "
        "NCF_CTL.NCF_NCF, '', DAT_RGM.FCH_RGM, DAT_RGM.IMP2_RGM, DAT_RGM.IMP2_RGM, "
        "DAT_RGM.TOT_RGM FROM DAT_RGM "
        "INNER JOIN NCF_CTL ON DAT_RGM.COD_NCCL = NCF_CTL.ID_NCCL "
        "WHERE DAT_RGM.FCH_RGM >= ? AND DAT_RGM.FCH_RGM < ? "
        "ORDER BY DAT_RGM.FCH_RGM, DAT_RGM.ID_RGM"},
    {3, "SELECT DAT_RPI.ID_RPI, DAT_RPI.COD_PVD, DAT_PVD.DCL_PVD, DAT_RPI.COD_CGC, "
        "NCF_CTL.NCF_NCF, '', DAT_RPI.FCH_RPI, DAT_RPI.IMP_RPI, DAT_RPI.IMP2_RPI, "
        "DAT_RPI.TOT_RPI FROM DAT_RPI INNER JOIN DAT_PVD ON DAT_RPI.COD_PVD = DAT_PVD.ID_PVD "
        "INNER JOIN NCF_CTL ON DAT_RPI.COD_NCCL = NCF_CTL.ID_NCCL "
        "WHERE DAT_RPI.FCH_RPI >= ? AND DAT_RPI.FCH_RPI < ? "
        "ORDER BY DAT_RPI.FCH_RPI, DAT_RPI.ID_RPI"},
    // A debit note without a fiscal number is no purchase the 606 can report.
    // One on an account in another currency counts at its own rate, the local
    // amount its entry credits the bank account.
    {4, "SELECT DAT_NDB.ID_NDB, -DAT_CBN.COD_BAN, DAT_BAN.DCL_BAN, 7, DAT_NDB.NCF_NDB, '', "
        "DAT_NDB.FCH_NDB, 0, 0, CASE WHEN DAT_CBN.COD_MND <> 0 THEN ROUND(DAT_NDB.TOT_NDB * "
        "CAST(DAT_NDB.TDC2_NDB AS DECIMAL(19,6)), 4) ELSE DAT_NDB.TOT_NDB END FROM DAT_NDB "
        "INNER JOIN DAT_CBN ON DAT_NDB.COD_CBN = DAT_CBN.ID_CBN "
        "INNER JOIN DAT_BAN ON DAT_CBN.COD_BAN = DAT_BAN.ID_BAN "
        "WHERE DAT_NDB.FCH_NDB >= ? AND DAT_NDB.FCH_NDB < ? AND TRIM(DAT_NDB.NCF_NDB) <> '' "
        "ORDER BY DAT_NDB.FCH_NDB, DAT_NDB.ID_NDB"},
};

// A NULL amount in a document counts as zero.
Money money(const QVariant& value) {
    return value.isNull() ? Money() : Money::parse(value.toString());
}

} // namespace

// Only inserts: rows already stored under linesKey stay, so a caller that regenerates has to
// remove them first. Returns the number of lines added.
int RegeneratePurchaseLines(data::Connection& db, int linesKey, int year, int month) {
    // A month such as 0 or 13 gives an invalid date, and the function ends before any query has
    // run.
    const QDate from(year, month, 1);
    if (!from.isValid())
        return 0;
    // Date arithmetic carries over the year's end: for December 2012 the range runs from
    // 2012-12-01 up to, but without, 2013-01-01.
    const QDate to = from.addMonths(1);
    const QString blankNcf(19, u' ');
    int added = 0;
    // Carried across all sources, so that each new stamp is asked for with the previous one at
    // hand.
    int stamp = 0;
    // There are 14 placeholders for 15 columns. FPG_RBS, the payment day, is the literal 0, which
    // the 606 file writes as blanks.
    const QString insertLine = QStringLiteral(
        "INSERT INTO RBS_DTA (COD_RBS, COD_TIP, COD_DOC, COD_PVD, DCL_RBS, TDC_RBS, COD_CGC, "
        "NCF1_RBS, NCF2_RBS, FCF_RBS, FPG_RBS, IMP1_RBS, IMP2_RBS, MFC_RBS, COD_EDM) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,0,?,?,?,?)");
    for (const Source& source : Sources) {
        Command documents(db, QString::fromLatin1(source.sql));
        documents.bind(from).bind(to).exec();
        while (documents.next()) {
            const QString taxId = RegisterTaxId(documents.value(2).toString());
            const int type = TaxIdType(taxId);
            // A tax number whose type is 0 leaves its document out of both the register and the
            // count, so the result can be lower than the number of documents in the month.
            if (type == 0)
                continue;
            // Types 2, 3 and 4 select an empty text here, and blankNcf is stored in its place.
            const QString modified = documents.value(5).toString();
            stamp = data::NewChangeStamp(stamp);
            Command insert(db, insertLine);
            // The binds follow the column order of insertLine. Only the day of the date is kept,
            // since year and month belong to the register: 5 March 2012 is stored as 5.
            insert.bind(linesKey)
                .bind(source.type)
                .bind(documents.value(0).toInt())
                .bind(documents.value(1).toInt())
                .bind(taxId)
                .bind(type)
                .bind(documents.value(3).toInt())
                .bind(documents.value(4).toString())
                .bind(source.type == 1 || source.type == 12 ? modified : blankNcf)
                .bind(documents.value(6).toDate().day())
                .bind(money(documents.value(7)))
                .bind(money(documents.value(8)))
                .bind(money(documents.value(9)))
                .bind(stamp)
                .exec();
            ++added;
        }
    }
    return added;
}

// The two data sets are members because the engine is bound to them and they have to outlast this
// constructor.
PurchaseRegisterReport::PurchaseRegisterReport(data::Connection& db, const QString& programFolder,
                                               int id, Kind kind)
    : DAT_RBS_(db), RBS_DTA_(db), engine_(programFolder) {
    // The left joins keep the header row even when the month or the company has no match. The
    // company has no key in common with the register, so its single row is attached with 1 = 1.
    DAT_RBS_.openQuery(
        QStringLiteral("SELECT DAT_RBS.*, DAT_MES.DSC_MES AS MES_RBS, DAT_CMP.NOM_CMP, "
                       "DAT_CMP.RNC_CMP FROM DAT_RBS LEFT JOIN DAT_MES ON DAT_MES.ID_MES = "
                       "DAT_RBS.COD_MES LEFT JOIN (SELECT * FROM DAT_CMP LIMIT 1) DAT_CMP ON 1 = 1 "
                       "WHERE DAT_RBS.ID_RBS = ?"),
        {.params = {id}});
    if (kind == Kind::Detail) {
        RBS_DTA_.openQuery(
            QStringLiteral("SELECT RBS_DTA.*, DAT_CGC.DSC_CGC AS CGC_RBS FROM RBS_DTA LEFT JOIN "
                           "DAT_CGC ON DAT_CGC.ID_CGC = RBS_DTA.COD_CGC WHERE RBS_DTA.COD_RBS = ? "
                           "AND ") +
                StoredOnly(QStringLiteral("RBS_DTA.COD_RBS")) +
                QStringLiteral(" ORDER BY RBS_DTA.COD_CGC, RBS_DTA.DCL_RBS, RBS_DTA.NCF1_RBS, "
                               "RBS_DTA.NCF2_RBS, RBS_DTA.FCF_RBS, RBS_DTA.FPG_RBS"),
            {.params = {id}});
    } else {
        // A line that modifies another document's NCF (a return) takes away.
        const QString sign = QStringLiteral("IF(TRIM(RBS_DTA.NCF2_RBS) = '', 1, -1)");
        // A purchase of 1000 and a return of 200 in one class add up to 800. TRIM lets an empty
        // text and 19 blanks both count as no modified NCF. The single arg() fills all three %1.
        RBS_DTA_.openQuery(
            QStringLiteral("SELECT RBS_DTA.COD_RBS, RBS_DTA.COD_CGC, DAT_CGC.DSC_CGC AS CGC_RBS, "
                           "SUM(%1 * RBS_DTA.IMP1_RBS) AS TIMP1_RBS, "
                           "SUM(%1 * RBS_DTA.IMP2_RBS) AS TIMP2_RBS, "
                           "SUM(%1 * RBS_DTA.MFC_RBS) AS TMFC_RBS FROM RBS_DTA LEFT JOIN DAT_CGC "
                           "ON DAT_CGC.ID_CGC = RBS_DTA.COD_CGC WHERE RBS_DTA.COD_RBS = ? AND ")
                    .arg(sign) +
                StoredOnly(QStringLiteral("RBS_DTA.COD_RBS")) +
                QStringLiteral(" GROUP BY RBS_DTA.COD_RBS, RBS_DTA.COD_CGC, DAT_CGC.DSC_CGC "
                               "ORDER BY RBS_DTA.COD_CGC"),
            {.params = {id}});
    }
    // Both kinds bind their lines under the same name, so the layout has to be chosen by the same
    // test as the query above.
    engine_.open(kind == Kind::Detail ? QStringLiteral("rptRBS") : QStringLiteral("rptRBS2"));
    engine_.bind(QStringLiteral("DAT_RBS"), DAT_RBS_);
    engine_.bind(QStringLiteral("RBS_DTA"), RBS_DTA_);
}

} // namespace tallora::accounting
