#include "services/openingbalances/OpeningBalanceEntry.h"

#include "data/Dataset.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"

using tallora::data::Money;

int PostOpeningBalanceEntry(tallora::data::Connection& db, const OpeningBalanceEntry& e) {
    JournalEntry entry = e.stored > 0 ? JournalEntry::replacing(e.stored, e.tag, e.date, e.detail)
                                      : JournalEntry(e.tag, e.date, e.detail);
    const Money none;
    entry.add(e.party, e.partyDebit ? e.value : none, e.partyDebit ? none : e.value, e.rate,
              e.foreign);
    if (e.keepPartyExact)
        entry.keepExact();
    entry.add(e.adjustments, e.partyDebit ? none : e.value, e.partyDebit ? e.value : none, e.rate,
              e.foreign);
    const int dro = entry.post(db);
    MirrorSave(db, JournalEntryMirror, dro,
               e.stored > 0 ? tallora::data::DatasetState::Edit
                            : tallora::data::DatasetState::Insert);
    return dro;
}
