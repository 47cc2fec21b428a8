#pragma once
// What the save and the delete of a check (DAT_CHQ) or a transfer (DAT_TCE)
// write below their windows. Both leave the bank account the same way: the
// entry credits the bank account's ledger account with the amount and debits
// each line's account, at the document's sell rate when the account is in
// another currency. The editor calls them inside its save's transaction, the
// list inside its delete's; each throws DataError, leaving the transaction to
// roll back.
//
//   lines = ReadCheckLines(db, CheckKind, lineKey);       // the editor's check
//   posted = PostCheckEntry(db, CheckKind, chq, lines);   // beforeHeaderPost
//   FinishBankEntry(db, posted, CheckKind.tag(id));       // postEntries
//   MirrorCheck(db, chq, id, state);                      // mirrorCopy (a transfer: PostTransfer)
//   DeleteCheck(db, id, entry);                      // the list's delete

#include "bank/BankPosting.h"
#include "data/Connection.h"
#include "data/Dataset.h"

#include <QString>
#include <vector>

namespace tallora::bank {

// What tells a check from a transfer: its tables' suffix, its name in the
// texts, its tag.
struct OutgoingKind {
    QString suffix; // CHQ: DAT_CHQ, CHQ_CTA, ID_CHQ, MNT_CHQ ...
    QString name;   // "Cheque": "... del Cheque"
    QString plural; // "Cheques"
    QString (*tag)(const QString& id);
};
extern const OutgoingKind CheckKind, TransferKind;

// One line of a check or transfer: the account debited and by how much.
struct OutgoingLine {
    int account = 0;
    tallora::data::Money value;
};
// The lines of `kind` stored under `lineKey`, in their stored order.
std::vector<OutgoingLine> ReadCheckLines(tallora::data::Connection& db, const OutgoingKind& kind,
                                         int lineKey);

// The entry of the document of `kind` whose header `document` holds, before
// the header's post (in insert or edit state; `lines` its lines as read by
// ReadCheckLines): written or replaced, COD_DRO of `document` set to it. Its
// tag and twin follow the header's post (FinishBankEntry, bank/BankPosting.h).
BankEntry PostCheckEntry(tallora::data::Connection& db, const OutgoingKind& kind,
                         tallora::data::Dataset& document, const std::vector<OutgoingLine>& lines);

// The check `chq` holds, stored as `id`: its copy into the mirror database
// and its bank-ledger rows, own and twin.
void MirrorCheck(tallora::data::Connection& db, tallora::data::Dataset& chq, int id,
                 tallora::data::DatasetState state);

// Deletes check `id` with its entry `entry` (0 none): its ledger rows, its
// twin with the twin's lines, its lines and itself.
void DeleteCheck(tallora::data::Connection& db, int id, int entry);
// The same for transfer `id` (see RemoveTransfer, bank/BankPosting.h).
void DeleteTransfer(tallora::data::Connection& db, int id, int entry);

} // namespace tallora::bank
