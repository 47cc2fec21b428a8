/*
 * Describes special entries to the shared special-document forms and keeps their stock moves in
 * step with their lines. On a save, postEntries stamps the entry's key and has
 * SaveSpecialEntryStock rebuild the moves from EEPT_DTA. DeleteSpecialEntry, which the shared code
 * reaches through SpecialEntries, removes moves, lines and header together.
 */
#include "inventory/INV_MEEPT2.h"

#include "data/Command.h"
#include "data/Transaction.h"
#include "inventory/DAT_INV.h"
#include "inventory/INV_MPEEPT2.h"
#include "services/stock/DocumentStock.h"
#include "services/stock/EntryStock.h"

namespace tallora::inventory {

using namespace tallora;

// The values are positional and mostly strings, so two of them swapped would still compile; their
// order must follow the declaration of SpecialKind.
const SpecialKind SpecialEntries{
    QStringLiteral("DAT_EEPT"),
    QStringLiteral("ID_EEPT"),
    QStringLiteral("FCH_EEPT"),
    QStringLiteral("NOT_EEPT"),
    QStringLiteral("EEPT_DTA"),
    QStringLiteral("COD_EEPT"),
    QStringLiteral("RZN_EEPT"),
    QStringLiteral("Entradas Especiales"),
    QStringLiteral("Entrada Especial"),
    QStringLiteral("Buscar - Entrada"),
    QStringLiteral("ID. Entrada:"),
    InventoryAction::GenerarEntradasEspeciales,
    InventoryAction::MantenimientoEntradasEspeciales,
    &DeleteSpecialEntry,
};

namespace {

// One book and one id serve both databases, because the entry has no separate twin key in the
// mirror.
void DeleteSpecialEntryMoves(data::Connection& db, int id) {
    const int book = stock::Book(db);
    for (const QString& database : {db.databaseName(), db.mirrorDatabaseName()})
        stock::DeleteMoves(db, database, book, SpecialEntryMove, id);
}

} // namespace

void SaveSpecialEntryStock(data::Connection& db, int id) {
    if (id <= 0)
        return;
    data::Transaction tx(db);
    const QDate date =
        db.scalar(QStringLiteral("SELECT FCH_EEPT FROM DAT_EEPT WHERE ID_EEPT = ?"), {id}).toDate();
    // The old moves go first, so saving again does not add to them: a line changed from 10 to 12
    // leaves one move of 12, not 22 in total.
    DeleteSpecialEntryMoves(db, id);
    const int book = stock::Book(db);
    stock::InsertMoves(db, {QStringLiteral("EEPT_DTA"), QStringLiteral("COD_EEPT")}, id,
                       SpecialEntryMove, date, book, book, id);
    tx.commit();
}

void DeleteSpecialEntry(data::Connection& db, int id) {
    // Key 0 or below is no saved entry: lines being typed are their form's.
    if (id <= 0)
        return;
    data::Transaction tx(db);
    DeleteSpecialEntryMoves(db, id);
    // Lines go before the header that COD_EEPT points to, so no step leaves lines without their
    // entry.
    db.exec(QStringLiteral("DELETE FROM EEPT_DTA WHERE COD_EEPT = ?"), {id});
    db.exec(QStringLiteral("DELETE FROM DAT_EEPT WHERE ID_EEPT = ?"), {id});
    tx.commit();
}

TfrmMan_EEPT2::TfrmMan_EEPT2(InventoryContext main, QWidget* parent)
    : SpecialDocumentEditor(main, SpecialEntries, *main.data().DAT_EEPT, *main.data().EEPT_DTA,
                            parent) {
    openLines({{QStringLiteral("IDN_ATR"), QStringLiteral("Codigo"), 80},
               {QStringLiteral("NOM_ATR"), QStringLiteral("Producto"), 240},
               {QStringLiteral("CNT_ATR"), QStringLiteral("Cantidad"), 70},
               {QStringLiteral("RZN_EEPT"), QStringLiteral("Razon"), 200}});
}

ui::ChildWindow* TfrmMan_EEPT2::newLineDialog(const QString& caption) {
    auto* dialog = new TfrmMan_PEEPT2(lines());
    dialog->setWindowTitle(caption);
    return dialog;
}

// The state is ignored because new and modified entries take the same path: the moves are replaced
// either way.
void TfrmMan_EEPT2::postEntries(int id, data::DatasetState) {
    // The entry is its own twin: it is never copied, and keeps its key.
    connection().exec(QStringLiteral("UPDATE DAT_EEPT SET IDC_DOC = ? WHERE ID_EEPT = ?"),
                      {id, id});
    SaveSpecialEntryStock(connection(), id);
}

} // namespace tallora::inventory
