#pragma once
// DocumentDelete: how a list deletes its current posted document (an entry,
// a disbursement, an invoice...), the counterpart of DocumentEditor's save.
// A list declares its steps and DeleteCurrentDocument runs them in this
// order, always:
//
//  refusals  before anything is asked, in their order: the first that applies
//            is shown with the window's text (information or error) and
//            nothing is deleted. The empty list is one of them.
//  master    for a row other rows name (a master, common/NamedMasters.h; a
//            loan its payments name): its `referenced` refusal, after the
//            others.
//  question  Yes/No; No deletes nothing.
//  then one Transaction::retrying (so each step must be safe to run again):
//    the master's row locked and `referenced` read again: a row saved since
//                    the refusals (during the question, or by a save that
//                    held the row) refuses the delete, shown as an error
//    removals        the document's own rows: ledger rows, payment documents,
//                    its journal entry (RemoveJournalEntry, posting/JournalMirror.h)
//    mirrorRemovals  its twins (MirrorRemove of its DocumentMirror)
//    logRow          the user log's row, for a document that keeps one
//    the row         removed from the list's dataset, its change stamp checked;
//                    or, when `removalsDeleteRow`, deleted by the removals and
//                    the list read again after the commit.
//  failure   everything is rolled back in both databases, the list is read
//            again and the error goes on to the window boundary.
//
//   DeleteCurrentDocument(*this, {
//       .refusals = {{[&] { return dataset().isEmpty(); },
//                     QStringLiteral("No hay Desembolsos para ELIMINAR"), Shown::AsInformation}},
//       .question = QStringLiteral("Esta seguro que quiere eleminar esta Desembolso de Caja?"),
//       .removals = [=](data::Connection& db) { RemoveJournalEntry(db, entry); },
//       .mirrorRemovals = [=](data::Connection& db) { MirrorRemove(db, DisbursementMirror, id); },
//   });

#include "common/MaintenanceWindows.h"

#include <functional>
#include <optional>
#include <vector>

struct DocumentDelete {
    enum class Shown { AsInformation, AsError };
    struct Refusal {
        std::function<bool()> applies = {};
        QString text = {};
        Shown shown = Shown::AsError;
    };
    using Step = std::function<void(tallora::data::Connection&)>;
    // The row the delete takes, which rows of other tables name: `table`.`key`
    // = `id`, locked first inside the delete; `referenced` gives the refusal
    // of a row that names it, empty when none.
    struct Master {
        QString table;
        QString key;
        int id = 0;
        std::function<QString(tallora::data::Connection&)> referenced;
    };

    std::vector<Refusal> refusals = {};
    std::optional<Master> master = {};
    QString question = {};
    Step removals = {};
    Step mirrorRemovals = {};
    Step logRow = {};
    bool removalsDeleteRow = false;
};

// The master's step of the delete's transaction: its row locked, then its
// `referenced` read again; throws DataError with the refusal when a row names it.
void CheckMasterUnderLock(tallora::data::Connection& db, const DocumentDelete::Master& master);

// Runs `steps` on the current row of `list`; returns whether it was deleted.
bool DeleteCurrentDocument(ListWindow& list, const DocumentDelete& steps);
