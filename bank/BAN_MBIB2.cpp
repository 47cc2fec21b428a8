/*
 * Configures OpeningBalanceEditor for bank accounts; the class itself adds no code. The definition
 * lists the input boxes, the column that names the account, where its currency is found, how the
 * journal entry is tagged and described, and the mirror. Two functions are handed over as the
 * steps after the entry and after its twin, and these write the bank-ledger rows.
 */
#include "bank/BAN_MBIB2.h"

#include "bank/BAN_MBIB.h"
#include "bank/DAT_BAN.h"
#include "bank/OpeningBalancePosting.h"
#include "data/Dataset.h"
#include "posting/JournalTags.h"

namespace tallora::bank {

using namespace tallora;

// Name and number are two lookups on the same COD_CBN, so choosing in either one selects the
// account for both. The detailBox text must equal the object name given to the second lookup. The
// mirror is passed by address, which works because it is a namespace-scope object that lives as
// long as the program.
TfrmMan_BIB2::TfrmMan_BIB2(BankContext main, QWidget* parent)
    : OpeningBalanceEditor(
          *main.data().CBN_BIB,
          {.suffix = QStringLiteral("BIB"),
           .caption = QStringLiteral("Cuentas"),
           .size = {460, 320},
           .boxes = {Code(), Date(),
                     Lookup(QStringLiteral("cbxNombreCta"), QStringLiteral("Nombre Cta.:"),
                            QStringLiteral("COD_CBN"), *main.data().DAT_CBN,
                            QStringLiteral("ID_CBN"), QStringLiteral("NOM_CBN")),
                     Lookup(QStringLiteral("cbxNoCuenta"), QStringLiteral("No. Cuenta:"),
                            QStringLiteral("COD_CBN"), *main.data().DAT_CBN,
                            QStringLiteral("ID_CBN"), QStringLiteral("CTA_CBN")),
                     Value(), Rate(), Notes()},
           .partyColumn = QStringLiteral("COD_CBN"),
           // An account in another currency at rate 0 would post an entry of
           // zeros beside a ledger row of the whole balance.
           .currency = {QStringLiteral("COD_MND"), QStringLiteral("DAT_CBN"),
                        QStringLiteral("ID_CBN")},
           .tag = JournalTag::BankOpeningBalance,
           .detail = QStringLiteral("Balance Inicial de la Cuenta: "),
           .detailBox = QStringLiteral("cbxNoCuenta"),
           .partyAccount = OpeningBalanceAccount,
           .partyDebit = true,
           // The bank's line stays exactly the bank's amount.
           .keepPartyExact = true,
           .mirror = &BankOpeningBalanceMirror,
           .afterEntry = PostOpeningBalanceLedger,
           .afterTwin = PostOpeningBalanceLedgerTwin},
          parent) {}

} // namespace tallora::bank
