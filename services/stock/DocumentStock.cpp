/*
 * Keeps the stock moves (ATR_EXT) and each article's running total (ATR_EXA) in step, and checks
 * document lines against stock. InsertMoves and InsertReturnMoves turn lines into an own and a
 * mirror list and hand each to WriteMoves; WriteMoves and DeleteMoves pass their net change per
 * article to AddToRunningStock. Replacing a document's moves means DeleteMoves first, then
 * WriteMoves. Nothing here opens a transaction, so the caller must hold one for rows, totals and
 * locks to stand together.
 */
#include "services/stock/DocumentStock.h"

#include "data/Command.h"
#include "schema/StockMoves.h"

#include <QMap>

using tallora::data::Command;
using tallora::data::Connection;

namespace stock {

namespace {

QString In(const QString& database, const char* table) {
    return Connection::qualified(database, QString::fromLatin1(table));
}

// Rows a multi-row INSERT writes at most (its values stay far below the
// server's limit on placeholders).
constexpr int RowsAStatement = 500;

// Adds `change` (article -> quantity) to the running stock of `database`, in
// article order so that two saves meet the rows in the same order.
void AddToRunningStock(Connection& db, const QString& database, const QMap<int, double>& change) {
    QStringList rows;
    QVariantList values;
    const auto write = [&] {
        // The closing call finds nothing pending when every change was zero or the last batch was
        // exactly full; an INSERT without rows would be a syntax error.
        if (rows.isEmpty())
            return;
        // The first change of an article creates its row and later ones add to it: a change of -3
        // turns 10 into 7, or inserts -3 where there was no row. This relies on COD_ATR being a
        // unique key of ATR_EXA.
        db.exec(QStringLiteral("INSERT INTO %1 (COD_ATR, CNT_EXA) VALUES %2 ON DUPLICATE KEY "
                               "UPDATE CNT_EXA = CNT_EXA + VALUES(CNT_EXA)")
                    .arg(In(database, "ATR_EXA"), rows.join(QStringLiteral(", "))),
                values);
        rows.clear();
        values.clear();
    };
    for (auto it = change.cbegin(); it != change.cend(); ++it) {
        if (it.value() == 0)
            continue;
        rows << QStringLiteral("(?, ?)");
        values << it.key() << it.value();
        if (rows.size() == RowsAStatement)
            write();
    }
    write();
}

// Moves that fail this test are still written to ATR_EXT but stay out of the running stock.
// DeleteMoves applies the same rule through its document test and FCH_EXT IS NOT NULL; the two
// must agree, or a delete would take back what was never added.
bool Counted(int document, const QDate& date) {
    return document > 0 && date.isValid();
}

} // namespace

void DeleteMoves(Connection& db, const QString& database, int book, int type, int document) {
    const int sign = tallora::schema::StockMoveSign(type);
    QMap<int, double> taken;
    if (sign != 0 && document > 0) {
        // The rows about to go, read as the delete will find them.
        Command moves(db, QStringLiteral("SELECT COD_ATR, CNT_EXT FROM %1 WHERE COD_CON = ? AND "
                                         "COD_TIP = ? AND COD_DOC = ? AND FCH_EXT IS NOT NULL "
                                         "FOR UPDATE")
                              .arg(In(database, "ATR_EXT")));
        moves.bindAll({book, type, document}).exec();
        // The sign is reversed because the moves are being undone: rows of 5 and 3 with sign 1
        // give -8, with sign -1 they give 8.
        while (moves.next())
            taken[moves.value(0).toInt()] -= sign * moves.value(1).toDouble();
    }
    // Runs whatever the sign, and without the date condition, so undated and uncounted rows go
    // too.
    db.exec(QStringLiteral("DELETE FROM %1 WHERE COD_CON = ? AND COD_TIP = ? AND COD_DOC = ?")
                .arg(In(database, "ATR_EXT")),
            {book, type, document});
    AddToRunningStock(db, database, taken);
}

void WriteMoves(Connection& db, const QString& database, int book, int type, int document,
                const QDate& date, const QList<Move>& moves) {
    if (moves.isEmpty())
        return;
    QStringList rows;
    QVariantList values;
    QMap<int, double> added;
    // Zero leaves the running stock alone, while the rows below are written all the same.
    const int sign = Counted(document, date) ? tallora::schema::StockMoveSign(type) : 0;
    // Has no check for an empty batch, so its callers must make sure that rows holds something.
    const auto write = [&] {
        db.exec(QStringLiteral("INSERT INTO %1 (COD_CON, COD_TIP, COD_DOC, FCH_EXT, CNT_EXT, "
                               "COD_ATR, COD_EDM) VALUES %2")
                    .arg(In(database, "ATR_EXT"), rows.join(QStringLiteral(", "))),
                values);
        rows.clear();
        values.clear();
    };
    for (const Move& m : moves) {
        rows << QStringLiteral("(?, ?, ?, ?, ?, ?, 0)");
        // Six values per row, in the order of the column list, with quantity before article;
        // COD_EDM is the literal 0. A full batch binds 500 x 6 = 3000 values, and 1200 moves go
        // out as 500, 500 and 200.
        values << book << type << document << date << m.quantity << m.article;
        // The row keeps the quantity as given and only the total takes the sign. Lines of one
        // article add up: 2 and 3 with sign -1 change its stock once, by -5.
        if (sign != 0)
            added[m.article] += sign * m.quantity;
        if (rows.size() == RowsAStatement)
            write();
    }
    if (!rows.isEmpty())
        write();
    AddToRunningStock(db, database, added);
}

void InsertMoves(Connection& db, const LineTable& lines, int document, int type, const QDate& date,
                 int book, int mirrorBook, int mirrorKey) {
    // The LEFT JOIN keeps a line even when its article has no row in DAT_ATR, so both lists get
    // one move per line.
    Command rows(db,
                 QStringLiteral("SELECT l.COD_ATR, l.CNT_ATR, COALESCE(a.IDC_DOC, 0) FROM %1 "
                                "l LEFT JOIN DAT_ATR a ON a.ID_ATR = l.COD_ATR WHERE l.%2 = ?")
                     .arg(Connection::quoted(lines.table), Connection::quoted(lines.keyColumn)));
    rows.bind(document).exec();
    QList<Move> own, mirror;
    while (rows.next()) {
        const double quantity = rows.value(1).toDouble();
        own << Move{rows.value(0).toInt(), quantity};
        mirror << Move{rows.value(2).toInt(), quantity};
    }
    WriteMoves(db, db.databaseName(), book, type, document, date, own);
    WriteMoves(db, db.mirrorDatabaseName(), mirrorBook, type, mirrorKey, date, mirror);
}

void InsertReturnMoves(Connection& db, const LineTable& lines, const QString& quantityColumn,
                       int document, int type, const QDate& date, int book, int mirrorBook,
                       int mirrorKey) {
    // The document's lines first, by its key, then their articles: with the
    // articles first the server would read every line of each article.
    Command rows(db, QStringLiteral("SELECT l.COD_ATR, l.%3, a.IDC_DOC FROM %1 l STRAIGHT_JOIN "
                                    "DAT_ATR a ON a.ID_ATR = l.COD_ATR WHERE l.%2 = ? AND "
                                    "a.COD_CSA <> 2")
                         .arg(Connection::quoted(lines.table), Connection::quoted(lines.keyColumn),
                              Connection::quoted(quantityColumn)));
    // The inner join drops lines whose article is missing, and a null COD_CSA fails the <> 2
    // comparison, so those lines are left out as well.
    rows.bind(document).exec();
    QList<Move> own, mirror;
    while (rows.next()) {
        const double quantity = rows.value(1).toDouble();
        own << Move{rows.value(0).toInt(), quantity};
        // A null IDC_DOC reads as 0, so the line moves stock in the own database only.
        if (rows.value(2).toInt() > 0)
            mirror << Move{rows.value(2).toInt(), quantity};
    }
    WriteMoves(db, db.databaseName(), book, type, document, date, own);
    WriteMoves(db, db.mirrorDatabaseName(), mirrorBook, type, mirrorKey, date, mirror);
}

std::optional<QString> LinesShortage(Connection& db, const LineTable& lines, const QList<int>& keys,
                                     const QDate& date,
                                     const std::optional<DocumentMoves>& leftOut) {
    // Without keys there are no lines to check, and IN () would not be valid SQL.
    if (keys.isEmpty())
        return std::nullopt;
    QStringList marks;
    QVariantList params;
    for (int key : keys) {
        marks << QStringLiteral("?");
        params << key;
    }
    // The lines first, as for the return moves.
    Command sums(db, QStringLiteral("SELECT l.COD_ATR, a.NOM_ATR, SUM(l.CNT_ATR) FROM %1 l "
                                    "STRAIGHT_JOIN DAT_ATR a ON a.ID_ATR = l.COD_ATR WHERE l.%2 IN "
                                    "(%3) AND a.VEX_ATR = 1 GROUP BY l.COD_ATR, a.NOM_ATR ORDER BY "
                                    "MIN(l.COD_ATR)")
                         .arg(Connection::quoted(lines.table), Connection::quoted(lines.keyColumn),
                              marks.join(QStringLiteral(", "))));
    // The articles stay locked from this check to the save's commit: another
    // document taking the same stock waits, and then sees what this one took.
    Command articles(db,
                     QStringLiteral("SELECT DISTINCT COD_ATR FROM %1 WHERE %2 IN (%3)")
                         .arg(Connection::quoted(lines.table), Connection::quoted(lines.keyColumn),
                              marks.join(QStringLiteral(", "))));
    // This list has no VEX_ATR condition, so the articles that are not checked get locked too.
    articles.bindAll(params).exec();
    QList<int> locked;
    while (articles.next())
        locked << articles.value(0).toInt();
    LockArticles(db, locked);
    // Built above but run only now: reading before the locks would let two saves see the same
    // stock and both pass.
    sums.bindAll(params).exec();
    // Rows come in article order, so the shortage reported is the one with the lowest article key,
    // not the first line of the document.
    while (sums.next()) {
        // Summed over all the keys: two lines of 6 against a stock of 10 want 12 and fall short,
        // though each would fit alone. Against a stock of 5, wanting 5.0004 passes and 5.001 does
        // not.
        const double wanted = sums.value(2).toDouble();
        const double onHand = LedgerStock(db, sums.value(0).toInt(), date, leftOut);
        // Quantities carry three decimals: a difference below that is no shortage.
        if (wanted - onHand > 0.0005)
            return QStringLiteral("No hay Existencia suficiente del Producto \"%1\" (Existencia: "
                                  "%2, Cantidad: %3)")
                .arg(sums.value(1).toString(), QString::number(onHand, 'f', 3),
                     QString::number(wanted, 'f', 3));
    }
    return std::nullopt;
}

} // namespace stock
