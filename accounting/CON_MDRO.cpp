/*
 * Lists the journal entries and starts printing, editing or deleting the current one. Each action
 * reads the shared DAT_DRO dataset, and editing and deleting first test the lock period and the
 * origin of the entry. Editing goes on in TfrmMan_DRO2, which this list also consults when it is
 * created, so that it starts disabled while an entry is being written. PrintJournalEntry is a free
 * function because the editor uses it too, after a save.
 */
#include "accounting/CON_MDRO.h"

#include "accounting/CON_MDRO2.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "accounting/JournalEntryReport.h"
#include "accounting/ValidGen.h"
#include "common/DocumentDelete.h"
#include "common/DocumentLines.h"
#include "posting/JournalMirror.h"
#include "ui/Dialogs.h"

namespace tallora::accounting {

using namespace tallora;

// Builds the report for one entry by its key, so it does not depend on the row current in the
// list.
void PrintJournalEntry(TfrmMen_Con& main, int entry, QWidget* parent) {
    JournalEntryReport(main.connection(), main.Wdir, entry).engine().preview(parent);
}

TfrmMan_DRO::TfrmMan_DRO(TfrmMen_Con& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Diario"), *main.data().DAT_DRO,
                 {{"ID_DRO", "ID#", 60},
                  {"REF_DRO", "Cod. de Referencia", 150},
                  {"FCH_DRO", "Fecha", 80},
                  {"DTA_DRO", "Detalle", 330}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_DRO"));
    setClientSize(640, 380);
    cmdImprimir = addButton(QStringLiteral("&Imprimir"), [this] { cmdImprimirClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    // An entry being written in an editor is not to be left by moving here.
    TfrmMan_DRO2::holdWhileEditing(main, this);
}

void TfrmMan_DRO::cmdImprimirClick() {
    if (dataset().isEmpty())
        return;
    // The preview is opened over the main window, not over this list.
    PrintJournalEntry(main_, dataset().field("ID_DRO").asInt(), &main_);
}

void TfrmMan_DRO::cmdEditarClick() {
    data::Dataset& dro = dataset();
    // This tests the stored date. The editor tests the typed date again when saving, so an entry
    // can neither be changed inside a locked period nor be moved into one.
    if (IsDateLocked(main_.connection(), dro.field("FCH_DRO").asDate()) == 1) {
        ui::error(QStringLiteral("Esta Entrada de Diario esta Bloqueada para EDITAR"), this);
        return;
    }
    if (dro.isEmpty()) {
        ui::info(QStringLiteral("No hay Entradas de Diario para EDITAR"), this);
        return;
    }
    // An entry made by a document is changed through that document. For example, saving a
    // disbursement replaces its entry, which would overwrite anything edited here.
    if (dro.field("SIS_DRO").asInt() == 1) {
        ui::error(QStringLiteral("Esta es una Entrada de Diario del Sistema no se Puede EDITAR"),
                  this);
        return;
    }
    editCurrentRow(QStringLiteral("Entrada - Diario"), [this] { return new TfrmMan_DRO2(main_); });
}

void TfrmMan_DRO::cmdEliminarClick() {
    data::Dataset& dro = dataset();
    // The key is taken before the deletion and captured by value. The dataset is captured by
    // reference, because the removal has to act on the list's own current row.
    const int id = dro.field("ID_DRO").asInt();
    // The header, the lines and the twins go together or not at all.
    DeleteCurrentDocument(
        *this,
        {.refusals =
             {{[&] { return IsDateLocked(main_.connection(), dro.field("FCH_DRO").asDate()) == 1; },
               QStringLiteral("Esta Entrada de Diario esta Bloqueada para ELIMINAR")},
              {[&] { return dro.isEmpty(); },
               QStringLiteral("No hay Entradas de Diario para ELIMINAR"),
               DocumentDelete::Shown::AsInformation},
              {[&] { return dro.field("SIS_DRO").asInt() == 1; },
               QStringLiteral("Esta es una Entrada de Diario del Sistema no se Puede ELIMINAR")}},
         .question =
             QStringLiteral(
                 "Esta seguro que quiere eleminar esta Entrada de Diario?\r\nCod. de Ref.: ") +
             dro.field("REF_DRO").asString(),
         // The header through the list, so that one another user changed
         // meanwhile is refused; then its lines and twins.
         .removals =
             [&dro, id](data::Connection& db) {
                 // Here the removal itself deletes the list's row, unlike the disbursement list,
                 // whose removals work by number only. This is what removalsDeleteRow declares to
                 // the helper.
                 dro.remove();
                 // Works from the saved key, since after the removal the current row of the list
                 // is no longer this entry.
                 RemoveJournalEntry(db, id);
             },
         .removalsDeleteRow = true});
}

void TfrmMan_DRO::BuscarClick() {
    // The number to type is the entry's key ID_DRO, not the reference code shown beside it in the
    // list.
    auto* search =
        new CodeSearchWindow(QStringLiteral("Buscar - Diario"), QStringLiteral("ID. Diario:"),
                             dataset(), QStringLiteral("ID_DRO"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_DRO"));
    openChild(search);
}

} // namespace tallora::accounting
