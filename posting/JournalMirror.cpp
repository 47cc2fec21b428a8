#include "posting/JournalMirror.h"

#include "data/Transaction.h"

using tallora::data::Connection;

void RemoveJournalEntry(Connection& db, int entry, const DocumentMirror& mirror) {
    if (entry <= 0)
        return;
    tallora::data::Transaction tx(db);
    // The twin's lines are found through the twin: they go first.
    MirrorRemove(db, mirror, entry);
    db.exec(QStringLiteral("DELETE FROM DRO_CTA WHERE COD_DRO = ?"), {entry});
    db.exec(QStringLiteral("DELETE FROM DAT_DRO WHERE ID_DRO = ?"), {entry});
    tx.commit();
}
