#pragma once
// The journal entry as the mirror copy sees it: the DAT_DRO header keyed by
// ID_DRO, with its DRO_CTA lines (COD_DRO) filed under the header's twin and
// their accounts (COD_CTC) turned into the accounts' twins (DAT_CTC.ID_CTC).
// Shared by every window that saves or deletes an entry:
//
//   Transaction tx(db);
//   const int entry = JournalEntry(tag, date, detail).add(...).add(...).post(db);
//   MirrorSave(db, JournalEntryMirror, entry, DatasetState::Insert);
//   tx.commit();
//
//   RemoveJournalEntry(db, entry);   // in the delete's transaction: twins, lines, header

#include "posting/InterDatCom.h"

inline const DocumentMirror JournalEntryMirror{
    QStringLiteral("DAT_DRO"),
    QStringLiteral("ID_DRO"),
    {},
    {{QStringLiteral("DRO_CTA"),
      QStringLiteral("COD_DRO"),
      {{QStringLiteral("COD_CTC"), QStringLiteral("DAT_CTC"), QString(), QStringLiteral("ID_CTC")}},
      MirrorMode::LinesUnderTwin}},
};

// Removes journal entry `entry` in the caller's transaction (one of its own
// when there is none): the twin's lines and the twin in the mirror database
// (MirrorRemove of `mirror`: JournalEntryMirror, or a description with the
// entry's further line sets), then its DRO_CTA lines and its DAT_DRO header.
// An entry 0 or less (a document that posted none) removes nothing.
void RemoveJournalEntry(tallora::data::Connection& db, int entry,
                        const DocumentMirror& mirror = JournalEntryMirror);
