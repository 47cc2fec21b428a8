#include "inventory/ExitStock.h"

#include "data/Command.h"
#include "data/Transaction.h"
#include "inventory/EntryStock.h"
#include "inventory/LedgerStock.h"

using tallora::data::Command;
using tallora::data::Connection;
using tallora::data::Transaction;

namespace stock {

namespace {

QString In(const QString& database, const char* table) {
    return Connection::qualified(database, QString::fromLatin1(table));
}

void DeleteMoves(Connection& db, const QString& database, int book, int document) {
    db.exec(QStringLiteral("DELETE FROM %1 WHERE COD_CON = ? AND COD_TIP = ? AND COD_DOC = ?")
                .arg(In(database, "ATR_EXT")),
            {book, ExitMove, document});
}

// Both key rules' moves of the exit in the mirror.
void DeleteMirrorMoves(Connection& db, int book, int exit, int twin) {
    DeleteMoves(db, db.mirrorDatabaseName(), book, exit);
    if (twin > 0)
        DeleteMoves(db, db.mirrorDatabaseName(), OtherBook(book), twin);
}

} // namespace

int OtherBook(int book) {
    return book == 1 ? 2 : 1;
}

void SaveExitStock(Connection& db, int exit) {
    if (exit <= 0)
        return;
    Transaction tx(db);
    Command header(db, QStringLiteral("SELECT FCH_SPT, IDC_DOC FROM DAT_SPT WHERE ID_SPT = ?"));
    header.bind(exit).exec();
    if (!header.next())
        return;
    const QDate date = header.value(0).toDate();
    const int twin = header.value(1).toInt();
    const int book = Book(db);
    const int mirrorBook = twin > 0 ? OtherBook(book) : book;
    const int mirrorKey = twin > 0 ? twin : exit;

    DeleteMoves(db, db.databaseName(), book, exit);
    DeleteMirrorMoves(db, book, exit, twin);
    const QString insert = QStringLiteral(
        "INSERT INTO %1 (COD_CON, COD_TIP, COD_DOC, FCH_EXT, CNT_EXT, COD_ATR, COD_EDM) "
        "VALUES (?, ?, ?, ?, ?, ?, 0)");
    Command lines(db, QStringLiteral("SELECT l.COD_ATR, l.CNT_ATR, COALESCE(a.IDC_DOC, 0) FROM "
                                     "SPT_DTA l LEFT JOIN DAT_ATR a ON a.ID_ATR = l.COD_ATR "
                                     "WHERE l.COD_SPT = ?"));
    lines.bind(exit).exec();
    while (lines.next()) {
        const int article = lines.value(0).toInt();
        const double quantity = lines.value(1).toDouble();
        db.exec(insert.arg(In(db.databaseName(), "ATR_EXT")),
                {book, ExitMove, exit, date, quantity, article});
        db.exec(insert.arg(In(db.mirrorDatabaseName(), "ATR_EXT")),
                {mirrorBook, ExitMove, mirrorKey, date, quantity, lines.value(2).toInt()});
    }
    tx.commit();
}

void RemoveExitStock(Connection& db, int exit, int twin) {
    if (exit <= 0)
        return;
    Transaction tx(db);
    const int book = Book(db);
    DeleteMoves(db, db.databaseName(), book, exit);
    DeleteMirrorMoves(db, book, exit, twin);
    tx.commit();
}

std::optional<QString> ExitShortage(Connection& db, int exit, int typing, const QDate& date) {
    Command lines(db, QStringLiteral(
                          "SELECT l.COD_ATR, a.NOM_ATR, SUM(l.CNT_ATR) FROM SPT_DTA l JOIN "
                          "DAT_ATR a ON a.ID_ATR = l.COD_ATR WHERE (l.COD_SPT = ? OR "
                          "l.COD_SPT = ?) AND a.VEX_ATR = 1 GROUP BY l.COD_ATR, a.NOM_ATR "
                          "ORDER BY MIN(l.COD_ATR)"));
    // A key of 0 or below matches no saved exit's lines.
    lines.bind(exit > 0 ? exit : typing).bind(typing).exec();
    const DocumentMoves own{ExitMove, exit, Book(db)};
    while (lines.next()) {
        const double wanted = lines.value(2).toDouble();
        const double onHand = LedgerStock(db, lines.value(0).toInt(), date, own);
        // Quantities carry three decimals: a difference below that is no shortage.
        if (wanted - onHand > 0.0005)
            return QStringLiteral("No hay Existencia suficiente del Producto \"%1\" (Existencia: "
                                  "%2, Cantidad: %3)")
                .arg(lines.value(1).toString(), QString::number(onHand, 'f', 3),
                     QString::number(wanted, 'f', 3));
    }
    return std::nullopt;
}

} // namespace stock
