/*
 * Lists the depreciation runs of the shared DAT_ADA dataset, opens the editor on the current one
 * and deletes runs. A delete reads the run's key and its journal entry's key from the row first,
 * then passes them to callbacks that clear the lines, the entry and the mirror copy.
 */
#include "assets/CDA_MADA.h"

#include "assets/CDA_MADA2.h"
#include "assets/CDA_MEN.h"
#include "assets/DAT_CDA.h"
#include "common/DocumentDelete.h"
#include "posting/JournalMirror.h"
#include "ui/Dialogs.h"

namespace tallora::assets {

using namespace tallora;

// Takes the main window itself, not just the data context, because the run editor needs its menu
// actions and window area to disable them while a run is open. It is held by reference, so it must
// outlive this list.
TfrmMan_ADA::TfrmMan_ADA(TfrmMen_CDA& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Depreciaciones"), *main.data().DAT_ADA,
                 {{"ID_ADA", "ID#", 50},
                  {"FCH_ADA", "Fecha", 90, data::DisplayFormat::Date},
                  {"NOT_ADA", "Notas", 300}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_ADA"));
    setClientSize(520, 360);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule();
}

TfrmMan_ADA2* TfrmMan_ADA::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::error(QStringLiteral("No hay Depreciaciones para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Depreciaciones - Edicion"),
                          [this] { return new TfrmMan_ADA2(main_); });
}

void TfrmMan_ADA::cmdEliminarClick() {
    data::Dataset& run = dataset();
    const bool empty = run.isEmpty();
    const int id = empty ? 0 : run.field("ID_ADA").asInt();
    // COD_DRO is the key of the journal entry that saving the run posted. It is copied now because
    // the removals receive just a connection, not the row.
    const int entry = empty ? 0 : run.field("COD_DRO").asInt();
    DeleteCurrentDocument(
        *this,
        {
            .refusals = {{[empty] { return empty; },
                          QStringLiteral("No hay Depreciaciones para ELIMINAR"),
                          DocumentDelete::Shown::AsError}},
            .question = QStringLiteral("Esta seguro que quiere eleminar esta Depreciacion?"),
            .removals =
                [id, entry](data::Connection& db) {
                    // Removes the lines by the run's key; the run's own row is not among the
                    // removals listed here.
                    db.exec(QStringLiteral("DELETE FROM ADA_DTA WHERE COD_ADA = ?"), {id});
                    // Without this the charges would stay posted in the journal after their run
                    // was gone.
                    RemoveJournalEntry(db, entry);
                },
            .mirrorRemovals = [id](data::Connection& db) { MirrorRemove(db, RunMirror, id); },
        });
}

CodeSearchWindow* TfrmMan_ADA::BuscarClick() {
    auto* search = new CodeSearchWindow(QStringLiteral("Buscar - Depreciaciones"),
                                        QStringLiteral("ID. Depreciacion:"), dataset(),
                                        QStringLiteral("ID_ADA"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_ADA"));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    openChild(search);
    return search;
}

} // namespace tallora::assets
