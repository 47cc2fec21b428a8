/*
 * Puts an opening balance into the bank ledger of either book through one shared call, taking
 * account, date and amount from the current row of the dataset passed in. The first of the two
 * amounts stays zero because the whole balance goes in the second.
 */
#include "bank/OpeningBalancePosting.h"

#include "posting/InterDatCom.h"
#include "posting/Posting.h"

namespace tallora::bank {

using data::Money;

namespace {

const QString BalanceLedgerText = QStringLiteral("Balance Inicial.");

} // namespace

SettingAccount OpeningBalanceAccount(data::Connection& db, const ParameterRow&,
                                     data::Dataset& bib) {
    return BankLedgerAccount(
        db.scalar(QStringLiteral("SELECT COD_CTC FROM DAT_CBN WHERE ID_CBN = ?"),
                  {bib.field("COD_CBN").asInt()})
            .toInt());
}

void PostOpeningBalanceLedger(data::Connection& db, data::Dataset& bib, int id) {
    // The id goes in twice, as the row's document and as its reference.
    PostBankLedger(db, db.databaseName(), bib.field("COD_CBN").asInt(),
                   bib.field("FCH_BIB").asDate(), id, OpeningBalanceLedgerType, id, Money(),
                   bib.field("VAL_BIB").asMoney(), BalanceLedgerText);
}

void PostOpeningBalanceLedgerTwin(data::Connection& db, data::Dataset& bib, int id, int twin) {
    const QString mirror = db.mirrorDatabaseName();
    // The account key is translated first, because the mirror database numbers its accounts
    // separately.
    PostBankLedger(db, mirror,
                   MirrorLookup(db, mirror, QStringLiteral("DAT_CBN"), bib.field("COD_CBN").asInt(),
                                QStringLiteral("ID_CBN")),
                   bib.field("FCH_BIB").asDate(), twin, OpeningBalanceLedgerType, id, Money(),
                   bib.field("VAL_BIB").asMoney(), BalanceLedgerText);
}

} // namespace tallora::bank
