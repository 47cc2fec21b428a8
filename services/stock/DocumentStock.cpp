#include "services/stock/DocumentStock.h"

#include "data/Command.h"

using tallora::data::Command;
using tallora::data::Connection;

namespace stock {

namespace {

QString In(const QString& database, const char* table) {
    return Connection::qualified(database, QString::fromLatin1(table));
}

} // namespace

void DeleteMoves(Connection& db, const QString& database, int book, int type, int document) {
    db.exec(QStringLiteral("DELETE FROM %1 WHERE COD_CON = ? AND COD_TIP = ? AND COD_DOC = ?")
                .arg(In(database, "ATR_EXT")),
            {book, type, document});
}

void InsertMoves(Connection& db, const LineTable& lines, int document, int type, const QDate& date,
                 int book, int mirrorBook, int mirrorKey) {
    const QString insert = QStringLiteral(
        "INSERT INTO %1 (COD_CON, COD_TIP, COD_DOC, FCH_EXT, CNT_EXT, COD_ATR, COD_EDM) "
        "VALUES (?, ?, ?, ?, ?, ?, 0)");
    Command rows(db,
                 QStringLiteral("SELECT l.COD_ATR, l.CNT_ATR, COALESCE(a.IDC_DOC, 0) FROM %1 "
                                "l LEFT JOIN DAT_ATR a ON a.ID_ATR = l.COD_ATR WHERE l.%2 = ?")
                     .arg(Connection::quoted(lines.table), Connection::quoted(lines.keyColumn)));
    rows.bind(document).exec();
    while (rows.next()) {
        const double quantity = rows.value(1).toDouble();
        db.exec(insert.arg(In(db.databaseName(), "ATR_EXT")),
                {book, type, document, date, quantity, rows.value(0).toInt()});
        db.exec(insert.arg(In(db.mirrorDatabaseName(), "ATR_EXT")),
                {mirrorBook, type, mirrorKey, date, quantity, rows.value(2).toInt()});
    }
}

void InsertReturnMoves(Connection& db, const LineTable& lines, const QString& quantityColumn,
                       int document, int type, const QDate& date, int book, int mirrorBook,
                       int mirrorKey) {
    const QString insert = QStringLiteral(
        "INSERT INTO %1 (COD_CON, COD_TIP, COD_DOC, FCH_EXT, CNT_EXT, COD_ATR, COD_EDM) "
        "VALUES (?, ?, ?, ?, ?, ?, 0)");
    Command rows(db, QStringLiteral("SELECT l.COD_ATR, l.%3, a.IDC_DOC FROM %1 l JOIN DAT_ATR a "
                                    "ON a.ID_ATR = l.COD_ATR WHERE l.%2 = ? AND a.COD_CSA <> 2")
                         .arg(Connection::quoted(lines.table), Connection::quoted(lines.keyColumn),
                              Connection::quoted(quantityColumn)));
    rows.bind(document).exec();
    while (rows.next()) {
        const double quantity = rows.value(1).toDouble();
        db.exec(insert.arg(In(db.databaseName(), "ATR_EXT")),
                {book, type, document, date, quantity, rows.value(0).toInt()});
        if (rows.value(2).toInt() > 0)
            db.exec(insert.arg(In(db.mirrorDatabaseName(), "ATR_EXT")),
                    {mirrorBook, type, mirrorKey, date, quantity, rows.value(2).toInt()});
    }
}

std::optional<QString> LinesShortage(Connection& db, const LineTable& lines, const QList<int>& keys,
                                     const QDate& date,
                                     const std::optional<DocumentMoves>& leftOut) {
    if (keys.isEmpty())
        return std::nullopt;
    QStringList marks;
    QVariantList params;
    for (int key : keys) {
        marks << QStringLiteral("?");
        params << key;
    }
    Command sums(db, QStringLiteral("SELECT l.COD_ATR, a.NOM_ATR, SUM(l.CNT_ATR) FROM %1 l JOIN "
                                    "DAT_ATR a ON a.ID_ATR = l.COD_ATR WHERE l.%2 IN (%3) AND "
                                    "a.VEX_ATR = 1 GROUP BY l.COD_ATR, a.NOM_ATR ORDER BY "
                                    "MIN(l.COD_ATR)")
                         .arg(Connection::quoted(lines.table), Connection::quoted(lines.keyColumn),
                              marks.join(QStringLiteral(", "))));
    // The articles stay locked from this check to the save's commit: another
    // document taking the same stock waits, and then sees what this one took.
    Command articles(db,
                     QStringLiteral("SELECT DISTINCT COD_ATR FROM %1 WHERE %2 IN (%3)")
                         .arg(Connection::quoted(lines.table), Connection::quoted(lines.keyColumn),
                              marks.join(QStringLiteral(", "))));
    articles.bindAll(params).exec();
    QList<int> locked;
    while (articles.next())
        locked << articles.value(0).toInt();
    LockArticles(db, locked);
    sums.bindAll(params).exec();
    while (sums.next()) {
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
