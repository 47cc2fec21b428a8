#include "common/DocumentDelete.h"

#include "ui/Dialogs.h"

using namespace tallora;

bool DeleteCurrentDocument(ListWindow& list, const DocumentDelete& steps) {
    for (const DocumentDelete::Refusal& refusal : steps.refusals) {
        if (!refusal.applies())
            continue;
        if (refusal.shown == DocumentDelete::Shown::AsInformation)
            ui::info(refusal.text, &list);
        else
            ui::error(refusal.text, &list);
        return false;
    }
    return list.deleteCurrentRow(
        steps.question,
        [&](data::Connection& db) {
            for (const DocumentDelete::Step* step :
                 {&steps.removals, &steps.mirrorRemovals, &steps.logRow})
                if (*step)
                    (*step)(db);
        },
        steps.removalsDeleteRow ? ListWindow::RowRemoval::ByRemovals
                                : ListWindow::RowRemoval::ByDataset);
}
