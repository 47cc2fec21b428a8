/*
 * Lists the petty-cash replenishments and starts the work on the selected one: edit, delete,
 * search and view its journal entry. The list and the edit window share the data module's DAT_RCJ
 * dataset, and so its current row. Deletion reads the row's keys first, then removes the dependent
 * rows by key, here and in the mirror database.
 */
#include "accounting/CON_MRCJ.h"

#include "accounting/CON_MEN.h"
#include "accounting/CON_MRCJ2.h"
#include "accounting/DAT_CON.h"
#include "common/DocumentDelete.h"
#include "data/Command.h"
#include "posting/JournalMirror.h"
#include "posting/PaymentDocuments.h"
#include "posting/Posting.h"
#include "services/journalview/GEN_CDRO.h"
#include "ui/Dialogs.h"

#include <QMenu>

namespace tallora::accounting {

using namespace tallora;

TfrmMan_RCJ::TfrmMan_RCJ(TfrmMen_Con& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Movimientos - Reposiciones"), *main.data().DAT_RCJ,
                 {{"ID_RCJ", "ID#", 50},
                  {"FCH_RCJ", "Fecha", 80},
                  {"MNT_RCJ", "Monto", 110},
                  {"CCT_RCJ", "Concepto", 300}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_RCJ"));
    setClientSize(620, 360);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    Buscar1 = addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, [this] { EntradadeDiario1Click(); });
}

// Returns the edit window, or null after a message when the list is empty. The window is passed on
// as a factory because its constructor needs the current row already in edit state.
TfrmMan_RCJ2* TfrmMan_RCJ::cmdEditarClick() {
    data::Dataset& rcj = dataset();
    if (rcj.isEmpty()) {
        ui::info(QStringLiteral("No hay Reposiciones para EDITAR"), this);
        return nullptr;
    }
    auto* editor = editCurrentRow(QStringLiteral("Movimientos - Reposiciones - Edicion"),
                                  [this] { return new TfrmMan_RCJ2(main_); });
    // The check lives in the editor's own dataset, and checkRecord refuses a save while that
    // dataset is not editing. Without a check row there is nothing to put into edit state.
    if (!editor->DAT_CHQ().isEmpty())
        editor->DAT_CHQ().edit();
    return editor;
}

void TfrmMan_RCJ::cmdEliminarClick() {
    data::Dataset& rcj = dataset();
    // The removals capture these keys by value, so they do not depend on the dataset's current row
    // when they run.
    const int id = rcj.field("ID_RCJ").asInt();
    const int twin = rcj.field("IDC_DOC").asInt();
    const int entry = rcj.field("COD_DRO").asInt();
    // The petty-cash rows, the check with its lines and bank rows, the entry,
    // every twin and the replenishment: one unit of work.
    DeleteCurrentDocument(
        *this,
        {.refusals = {{[&] { return rcj.isEmpty(); },
                       QStringLiteral("No hay Reposiciones para ELIMINAR"),
                       DocumentDelete::Shown::AsInformation}},
         .question = QStringLiteral("Esta seguro que quiere eleminar esta Reposicion de Caja?"),
         .removals =
             [=](data::Connection& db) {
                 // The 2 is the number mirrorCopy passes to PostPettyCash for the same rows; both
                 // places must change together.
                 DeletePettyCash(db, db.databaseName(), id, 2);
                 // Rows in the mirror database are filed under the twin's own id; 0 means there is
                 // no twin.
                 if (twin != 0)
                     DeletePettyCash(db, db.mirrorDatabaseName(), twin, 2);
                 // appendCheck starts a check with COD_DRO 0, so a removal by entry 0 could reach
                 // checks that belong to no entry.
                 if (entry > 0)
                     RemoveChecksOfEntry(db, entry);
                 RemoveJournalEntry(db, entry);
             },
         .mirrorRemovals =
             [=](data::Connection& db) { MirrorRemove(db, ReplenishmentMirror, id); }});
}

void TfrmMan_RCJ::BuscarClick() {
    auto* search =
        new CodeSearchWindow(QStringLiteral("Buscar - Deposito"), QStringLiteral("ID. Deposito:"),
                             dataset(), QStringLiteral("ID_RCJ"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_RCJ"));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    // Nine digits reach 999999999 at most, which fits the 32-bit search key (up to 2147483647).
    search->txtValor->setMaxLength(9);
    search->disableWhileOpen(Buscar1);
    openChild(search);
}

TfrmCon_DROG* TfrmMan_RCJ::EntradadeDiario1Click() {
    return OpenJournalEntryView(*this, dataset(), QStringLiteral("ID_RCJ"), EntradadeDiario1,
                                {QStringLiteral("No hay Depositos para Ver su Entrada de Diario"),
                                 QStringLiteral("Este Deposito no tiene Entrada de Diario"),
                                 QStringLiteral("Reposicion ID#: ")},
                                main_.Wdir);
}

} // namespace tallora::accounting
