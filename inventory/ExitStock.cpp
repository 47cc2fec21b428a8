#include "inventory/ExitStock.h"

#include "data/Command.h"
#include "data/Transaction.h"
#include "services/stock/DocumentStock.h"
#include "services/stock/EntryStock.h"

namespace tallora::inventory {

using tallora::data::Command;
using tallora::data::Connection;
using tallora::data::Transaction;
// The shared routines an exit's stock is built on.
using namespace ::stock;

namespace {

const LineTable ExitLines{QStringLiteral("SPT_DTA"), QStringLiteral("COD_SPT")};

void DeleteExitMoves(Connection& db, const QString& database, int book, int document) {
    DeleteMoves(db, database, book, ExitMove, document);
}

// Both key rules' moves of the exit in the mirror.
void DeleteMirrorMoves(Connection& db, int book, int exit, int twin) {
    DeleteExitMoves(db, db.mirrorDatabaseName(), book, exit);
    if (twin > 0)
        DeleteExitMoves(db, db.mirrorDatabaseName(), OtherBook(book), twin);
}

} // namespace

int OtherBook(int book) {
    return book == 1 ? 2 : 1;
}

void SaveExitStock(Connection& db, int exit, bool isNew) {
    if (exit <= 0)
        return;
    Transaction tx(db);
    Command header(db, QStringLiteral("SELECT FCH_SPT, IDC_DOC FROM DAT_SPT WHERE ID_SPT = ?"));
    header.bind(exit).exec();
    if (!header.next())
        return;
    SaveExitStock(db, exit, isNew, header.value(0).toDate(), header.value(1).toInt());
    tx.commit();
}

void SaveExitStock(Connection& db, int exit, bool isNew, const QDate& date, int twin) {
    if (exit <= 0)
        return;
    Transaction tx(db);
    const int book = Book(db);
    const int mirrorBook = twin > 0 ? OtherBook(book) : book;
    const int mirrorKey = twin > 0 ? twin : exit;

    // A new exit's key has no moves yet to replace, here or in the mirror.
    if (!isNew) {
        DeleteExitMoves(db, db.databaseName(), book, exit);
        DeleteMirrorMoves(db, book, exit, twin);
    }
    InsertMoves(db, ExitLines, exit, ExitMove, date, book, mirrorBook, mirrorKey);
    tx.commit();
}

void RemoveExitStock(Connection& db, int exit, int twin) {
    if (exit <= 0)
        return;
    Transaction tx(db);
    const int book = Book(db);
    DeleteExitMoves(db, db.databaseName(), book, exit);
    DeleteMirrorMoves(db, book, exit, twin);
    tx.commit();
}

std::optional<QString> ExitShortage(Connection& db, int exit, int typing, const QDate& date,
                                    bool isNew) {
    // A key of 0 or below matches no saved exit's lines; a new exit has no
    // moves of its own to leave out.
    const QList<int> keys{exit > 0 ? exit : typing, typing};
    if (isNew)
        return LinesShortage(db, ExitLines, keys, date);
    return LinesShortage(db, ExitLines, keys, date, DocumentMoves{ExitMove, exit, Book(db)});
}

} // namespace tallora::inventory
