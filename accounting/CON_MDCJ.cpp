/*
 * Shows the petty-cash disbursements in a list and starts the work on the current row: edit,
 * delete, search by number, and view of its journal entry. The constructor hands the list the
 * shared DAT_DCJ dataset, so buttons, popup items and the editor act on the same current row.
 * Editing is passed to TfrmMan_DCJ2. Deleting is described to DeleteCurrentDocument as a set of
 * refusals, a question and the removals to run in both books.
 */
#include "accounting/CON_MDCJ.h"

#include "accounting/CON_MDCJ2.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "common/DocumentDelete.h"
#include "posting/JournalMirror.h"
#include "posting/Posting.h"
#include "services/journalview/GEN_CDRO.h"
#include "ui/Dialogs.h"

#include <QMenu>

namespace tallora::accounting {

using namespace tallora;

TfrmMan_DCJ::TfrmMan_DCJ(TfrmMen_Con& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Movimientos - Desembolsos"), *main.data().DAT_DCJ,
                 {{"ID_DCJ", "ID#", 50},
                  {"FCH_DCJ", "Fecha", 80},
                  {"BNF_DCJ", "Beneficiario", 180},
                  {"MNT_DCJ", "Monto", 100},
                  {"CCT_DCJ", "Concepto", 250}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_DCJ"));
    setClientSize(700, 360);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, [this] { EntradadeDiario1Click(); });
}

// Returns the editor, or null when the row is refused. The empty list is tested first, because
// SIS_DCJ means something only when there is a current row.
TfrmMan_DCJ2* TfrmMan_DCJ::cmdEditarClick() {
    data::Dataset& dcj = dataset();
    if (dcj.isEmpty()) {
        ui::info(QStringLiteral("No hay Desembolsos para EDITAR"), this);
        return nullptr;
    }
    if (dcj.field("SIS_DCJ").asInt() == 1) {
        ui::error(QStringLiteral("Este es un Desembolsos de Caja del Sistema no se Puede EDITAR"),
                  this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Movimientos - Desembolsos - Edicion"),
                          [this] { return new TfrmMan_DCJ2(main_); });
}

void TfrmMan_DCJ::cmdEliminarClick() {
    data::Dataset& dcj = dataset();
    // The keys are copied into plain integers now, because the removals below work by number and
    // must not depend on which row is current by the time they run. The two removal lambdas
    // capture by value for the same reason, while the refusals look at the live dataset.
    const int id = dcj.field("ID_DCJ").asInt();
    const int twin = dcj.field("IDC_DOC").asInt();
    const int entry = dcj.field("COD_DRO").asInt();
    // Ledger rows, entry, twins and the disbursement: all of it or nothing.
    DeleteCurrentDocument(
        *this,
        {.refusals = {{[&] { return dcj.isEmpty(); },
                       QStringLiteral("No hay Desembolsos para ELIMINAR"),
                       DocumentDelete::Shown::AsInformation},
                      {[&] { return dcj.field("SIS_DCJ").asInt() == 1; },
                       QStringLiteral("No se puede eliminar un Desembolso del Sistema"),
                       DocumentDelete::Shown::AsInformation}},
         .question = QStringLiteral("Esta seguro que quiere eleminar esta Desembolso de Caja?"),
         .removals =
             [=](data::Connection& db) {
                 DeletePettyCash(db, db.databaseName(), id, 3);
                 // An IDC_DOC of 0 means the disbursement has no twin, so there are no petty-cash
                 // moves to delete in the mirror database. With id 12 and twin 40, the deletion
                 // runs for 12 in the main database and for 40 in the mirror one.
                 if (twin != 0)
                     DeletePettyCash(db, db.mirrorDatabaseName(), twin, 3);
                 RemoveJournalEntry(db, entry);
             },
         .mirrorRemovals =
             [=](data::Connection& db) { MirrorRemove(db, DisbursementMirror, id); }});
}

void TfrmMan_DCJ::BuscarClick() {
    // The search takes the key ID_DCJ, the number shown in the ID# column, not the number of the
    // journal entry.
    auto* search = new CodeSearchWindow(QStringLiteral("Buscar - Desembolso"),
                                        QStringLiteral("ID. Desembolso:"), dataset(),
                                        QStringLiteral("ID_DCJ"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_DCJ"));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    openChild(search);
}

TfrmCon_DROG* TfrmMan_DCJ::EntradadeDiario1Click() {
    // The three texts are, in order, the refusal for an empty list, the refusal for a disbursement
    // without an entry, and the label put before the disbursement's number.
    return OpenJournalEntryView(*this, dataset(), QStringLiteral("ID_DCJ"), EntradadeDiario1,
                                {QStringLiteral("No hay Desembolsos para Ver su Entrada de Diario"),
                                 QStringLiteral("Este Desembolso no tiene Entrada de Diario"),
                                 QStringLiteral("Desembolso ID#: ")},
                                main_.Wdir);
}

} // namespace tallora::accounting
