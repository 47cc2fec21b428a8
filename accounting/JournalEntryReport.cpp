/*
 * Reads one journal entry and its lines by the entry's key and binds both datasets to rptDRO. The
 * constructor does all of this, so engine() can be used as soon as the object exists.
 */
#include "accounting/JournalEntryReport.h"

#include "common/DocumentLines.h"

namespace tallora::accounting {

using namespace tallora;

JournalEntryReport::JournalEntryReport(data::Connection& connection, const QString& programFolder,
                                       int entry)
    : DAT_DRO_(connection), DRO_CTA_(connection), engine_(programFolder) {
    DAT_DRO_.openQuery(QStringLiteral("SELECT * FROM DAT_DRO WHERE (ID_DRO = ?)"),
                       {.params = {entry}});
    // The lines with the code and name of their account, as the editor shows them.
    DRO_CTA_.openQuery(
        QStringLiteral(
            "SELECT DRO_CTA.*, CAST(DAT_CTC.IDN_CTC AS CHAR) AS IDN_CTA, DAT_CTC.NOM_CTC AS "
            "CTA_DRO FROM DRO_CTA LEFT JOIN DAT_CTC ON DRO_CTA.COD_CTC = DAT_CTC.ID_CTC "
            "WHERE (DRO_CTA.COD_DRO = ?) AND ") +
            StoredOnly(QStringLiteral("DRO_CTA.COD_DRO")),
        {.params = {entry}});
    engine_.open(QStringLiteral("rptDRO"));
    // The datasets are declared before engine_, so they are destroyed after it; keep that order in
    // the class.
    engine_.bind(QStringLiteral("DAT_DRO"), DAT_DRO_);
    engine_.bind(QStringLiteral("DRO_CTA"), DRO_CTA_);
}

} // namespace tallora::accounting
