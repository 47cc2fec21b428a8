/*
 * Deletes a list's current row in two phases: refusals and the master's references are tested
 * before the question, with nothing locked, then the references are tested again under the row
 * lock, ahead of the removals.
 */
#include "common/DocumentDelete.h"

#include "common/NamedMasters.h"
#include "data/DataError.h"
#include "ui/Dialogs.h"

using namespace tallora;

void CheckMasterUnderLock(data::Connection& db, const DocumentDelete::Master& master) {
    // Saves that name the row lock it too: one saved meanwhile has committed
    // by now, and one still to come waits for this delete.
    LockMasterRow(db, master.table, master.key, master.id);
    // Read only after the lock: read before it, a save could commit in between, and an empty
    // answer would let the delete go on.
    const QString referenced = master.referenced(db);
    if (!referenced.isEmpty())
        throw data::DataError(referenced);
}

bool DeleteCurrentDocument(ListWindow& list, const DocumentDelete& steps) {
    for (const DocumentDelete::Refusal& refusal : steps.refusals) {
        // Later refusals run only when the earlier ones did not apply, so an empty-list refusal
        // placed first shields those that read the current row.
        if (!refusal.applies())
            continue;
        if (refusal.shown == DocumentDelete::Shown::AsInformation)
            ui::info(refusal.text, &list);
        else
            ui::error(refusal.text, &list);
        return false;
    }
    if (steps.master) {
        const QString referenced = steps.master->referenced(list.dataset().connection());
        if (!referenced.isEmpty()) {
            ui::error(referenced, &list);
            return false;
        }
    }
    return list.deleteCurrentRow(
        steps.question,
        [&](data::Connection& db) {
            if (steps.master)
                CheckMasterUnderLock(db, *steps.master);
            // An unset step is skipped, since calling an empty std::function throws.
            for (const DocumentDelete::Step* step :
                 {&steps.removals, &steps.mirrorRemovals, &steps.logRow})
                if (*step)
                    (*step)(db);
        },
        steps.removalsDeleteRow ? ListWindow::RowRemoval::ByRemovals
                                : ListWindow::RowRemoval::ByDataset);
}
