/*
 * Builds, copies and deletes the accounting side of two kinds of document that take money out of a
 * bank account. An OutgoingKind supplies the table suffix, the Spanish wording and the tag
 * function, so one line reader and one entry builder serve both kinds. The lines are read first
 * and go into an entry posted ahead of the header; the mirror copy needs the document's key and so
 * comes after. No function here opens a transaction: the steps hold together only inside the
 * caller's.
 */
#include "bank/CheckPosting.h"

#include "bank/BankPosting.h"
#include "data/Command.h"
#include "data/Formats.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/JournalTags.h"
#include "posting/PaymentDocuments.h"

namespace tallora::bank {

using namespace tallora;
using data::Money;

// The extern declaration in the header gives these constants external linkage; without it a const
// at namespace scope would stay private to this file.
const OutgoingKind CheckKind{QStringLiteral("CHQ"), QStringLiteral("Cheque"),
                             QStringLiteral("Cheques"), &JournalTag::Check};
const OutgoingKind TransferKind{QStringLiteral("TCE"), QStringLiteral("Transferencia"),
                                QStringLiteral("Transferencias"), &JournalTag::Transfer};

std::vector<OutgoingLine> ReadCheckLines(data::Connection& db, const OutgoingKind& kind,
                                         int lineKey) {
    // Table and column names cannot be bound, so the suffix is spliced in and only the key is a
    // parameter. For CHQ the text selects from CHQ_CTA where COD_CHQ matches.
    data::Command read(
        db,
        QStringLiteral("SELECT COD_CTC, VAL_CTC FROM %1_CTA WHERE COD_%1 = ?").arg(kind.suffix));
    read.bind(lineKey).exec();
    std::vector<OutgoingLine> lines;
    while (read.next())
        lines.push_back({read.value(0).toInt(), Money::parse(read.value(1).toString())});
    return lines;
}

BankEntry PostCheckEntry(data::Connection& db, const OutgoingKind& kind, data::Dataset& document,
                         const std::vector<OutgoingLine>& lines) {
    // The prefix keeps its underscore: column("MNT_") is MNT_CHQ for a check and MNT_TCE for a
    // transfer.
    auto column = [&](const char* prefix) { return QString::fromLatin1(prefix) + kind.suffix; };
    const BankAccountPosting bank = ReadBankAccountPosting(db, document.field("COD_CBN").asInt());
    const SettingAccount ledgerAccount = bank.ledger;
    const bool foreign = bank.foreign;

    const Money amount = document.field(column("MNT_")).asMoney();
    const double rate = document.field(column("TDC2_")).asDouble();
    const QDate date = document.field(column("FCH_")).asDate();
    // A new document has no key for its tag yet.
    const bool stored = document.state() == data::DatasetState::Edit;
    // On insert the tag is built on key 0 and holds only until FinishBankEntry, which runs once
    // the header has its key.
    const QString tag =
        kind.tag(QString::number(stored ? document.field(column("ID_")).asInt() : 0));
    // The number fills %1 first; the last call then fills %2 to %5 in one pass, so a percent sign
    // in the beneficiary's name is not taken for a marker. The kind's name comes last but fills
    // %5, near the start of the text.
    const QString detail = QStringLiteral("Emicion del %5 No.:%1, de Fecha:%2, de Monto:%3, "
                                          "con %4 como Beneficiario")
                               .arg(document.field(column("NUM_")).asInt())
                               .arg(data::formatDate(date), amount.format(),
                                    document.field(column("BNF_")).asString(), kind.name);
    JournalEntry entry = BankDocumentEntry(document, tag, date, detail);
    // The bank's line is the amount exactly; a conversion remainder lands on
    // one of the lines, all at the one rate of the document.
    entry.add(ledgerAccount, Money(), amount, rate, foreign).keepExact();
    // The lines are the debit side: a check of 100.00 with lines of 60.00 and 40.00 credits the
    // bank 100.00 and debits the two accounts 60.00 and 40.00.
    for (const OutgoingLine& line : lines)
        entry.add(SettingAccount{line.account,
                                 QStringLiteral("la Cuenta de cada linea del ") + kind.name},
                  line.value, Money(), rate, foreign);
    return PostBankEntryBeforeHeader(db, entry, document, stored);
}

void MirrorCheck(data::Connection& db, data::Dataset& chq, int id, data::DatasetState state) {
    // The check as just posted: its row need not be read again.
    PostCheck(
        db,
        {.account = chq.field("COD_CBN").asInt(),
         .date = chq.field("FCH_CHQ").asDate(),
         .document = id,
         .type = CheckLedgerType,
         .reference = chq.field("NUM_CHQ").asInt(),
         .debit = chq.field("MNT_CHQ").asMoney(),
         .description = QStringLiteral("Registo de Cheques: ") + chq.field("CCT_CHQ").asString()},
        state);
}

// The entry's key arrives as an argument, so the check's row need not be read for it. If the
// second step throws, only the caller's transaction can bring the entry back.
void DeleteCheck(data::Connection& db, int id, int entry) {
    RemoveJournalEntry(db, entry);
    RemoveCheck(db, id);
}

void DeleteTransfer(data::Connection& db, int id, int entry) {
    RemoveJournalEntry(db, entry);
    RemoveTransfer(db, id);
}

} // namespace tallora::bank
