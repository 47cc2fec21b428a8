#include "common/DocumentLines.h"

#include "common/SIS_TMP.h"
#include "common/WorkingSets.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/DataSources.h"
#include "data/Transaction.h"

using tallora::data::checkedIdentifier;
using tallora::data::ColumnInfo;
using tallora::data::Connection;
using tallora::data::DataError;
using tallora::data::Money;
using tallora::data::TableInfo;
using tallora::data::Transaction;

DocumentLines::DocumentLines(Connection& connection, QString table, QString keyColumn)
    : connection_(connection) {
    // Only the metadata's names reach the SQL.
    const TableInfo& info = connection.tableInfo(checkedIdentifier(table, QStringLiteral("tabla")));
    table_ = info.name;
    keyColumn_ = info.column(keyColumn).name;
    qualifiedTable_ = Connection::quoted(table_);
}

QString StoredOnly(const QString& keyColumn) {
    QStringList parts = keyColumn.split(QLatin1Char('.'));
    if (parts.size() > 2)
        throw DataError(
            QStringLiteral("Nombre de columna no válido: \"%1\"").arg(keyColumn.left(80)));
    for (QString& part : parts)
        part = Connection::quoted(checkedIdentifier(part, QStringLiteral("columna")));
    return parts.join(QLatin1Char('.')) + QStringLiteral(" > 0");
}

DocumentLines::~DocumentLines() {
    // A working set that cannot be deleted now stays under its negative key,
    // which no stored document has, and its record lets a later start-up
    // remove it once this program is gone.
    try {
        close();
    } catch (const std::exception&) {
    }
}

QString DocumentLines::filter() const {
    return Connection::quoted(keyColumn_) + QStringLiteral(" = ?");
}

void DocumentLines::checkOpen(const char* action) const {
    if (!isOpen())
        throw DataError(QStringLiteral("Las lineas de %1 no estan abiertas (%2)")
                            .arg(table_, QLatin1String(action)));
}

int DocumentLines::open(int documentKey, std::optional<int> temporaryKey) {
    close();
    // The key, its record and the copy of the stored lines are one unit of
    // work: a failure leaves no working set, nor its record, and a deadlock
    // with another program's save starts it over.
    const int key = Transaction::retrying(connection_, [&] {
        const int key = temporaryKey ? *temporaryKey : NewTemporaryKey(connection_);
        if (key >= 0)
            throw DataError(QStringLiteral("Una clave temporal debe ser negativa (%1)").arg(key));
        // Recorded with the lines written under the key: a program killed from
        // here on leaves nothing the next start-up cannot find.
        RecordWorkingSet(connection_, key, table_, keyColumn_);
        if (documentKey > 0)
            copyStoredLines(key, documentKey);
        return key;
    });
    temporaryKey_ = key;
    documentKey_ = std::max(documentKey, 0);
    return key;
}

void DocumentLines::copyStoredLines(int temporaryKey, int documentKey) {
    // The stored lines are copied, so every change stays in the copy until the save.
    const TableInfo& info = connection_.tableInfo(table_);
    QStringList targets, items;
    for (const ColumnInfo& column : info.columns) {
        if (column.generated || column.autoIncrement)
            continue;
        targets << Connection::quoted(column.name);
        items << (column.name == keyColumn_ ? QStringLiteral("?")
                                            : Connection::quoted(column.name));
    }
    connection_.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 = ?")
                         .arg(qualifiedTable_, targets.join(QStringLiteral(", ")),
                              items.join(QStringLiteral(", ")), Connection::quoted(keyColumn_)),
                     {temporaryKey, documentKey});
}

int DocumentLines::count() const {
    checkOpen("contar");
    return connection_
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(qualifiedTable_, filter()),
                filterParams())
        .toInt();
}

Money DocumentLines::sumOf(const QString& column) const {
    checkOpen("sumar");
    const QString name = connection_.tableInfo(table_).column(column).name;
    const QVariant sum =
        connection_.scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE %3")
                               .arg(Connection::quoted(name), qualifiedTable_, filter()),
                           filterParams());
    return Money::parse(sum.toString());
}

DocumentLines::Totals DocumentLines::totals(const QStringList& columns) const {
    checkOpen("sumar");
    const TableInfo& info = connection_.tableInfo(table_);
    QStringList items{QStringLiteral("COUNT(*)")};
    for (const QString& column : columns)
        items << QStringLiteral("COALESCE(SUM(%1), 0)")
                     .arg(Connection::quoted(info.column(column).name));
    tallora::data::Command read(
        connection_, QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                         .arg(items.join(QStringLiteral(", ")), qualifiedTable_, filter()));
    read.bindAll(filterParams()).exec();
    Totals totals;
    if (read.next()) {
        totals.count = read.value(0).toInt();
        for (qsizetype i = 0; i < columns.size(); ++i)
            totals.sums.push_back(Money::parse(read.value(int(i) + 1).toString()));
    }
    totals.sums.resize(size_t(columns.size()));
    return totals;
}

void DocumentLines::save(int documentKey, bool isNew) {
    checkOpen("guardar");
    if (documentKey <= 0)
        throw DataError(QStringLiteral("Las lineas de %1 necesitan la clave del documento (%2)")
                            .arg(table_)
                            .arg(documentKey));
    if (connection_.transactionDepth() == 0)
        throw DataError(
            QStringLiteral("Las lineas de %1 se guardan dentro de la transaccion del documento")
                .arg(table_));
    const QString key = Connection::quoted(keyColumn_);
    if (!isNew)
        connection_.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(qualifiedTable_, key),
                         {documentKey});
    connection_.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(qualifiedTable_, key),
                     {documentKey, temporaryKey_});
    // The record goes with the lines it stood for, in the same transaction:
    // once it commits, closing has nothing to delete. A rollback puts both
    // back, and closing deletes them then.
    ForgetWorkingSet(connection_, temporaryKey_, table_);
    emptied_ = true;
    connection_.addRollbackRestore(&rollbackGuard_, [this] { emptied_ = false; });
    documentKey_ = documentKey;
}

void DocumentLines::close() {
    if (!isOpen())
        return;
    if (!emptied_)
        Transaction::retrying(connection_, [this] {
            connection_.exec(
                QStringLiteral("DELETE FROM %1 WHERE %2").arg(qualifiedTable_, filter()),
                filterParams());
            ForgetWorkingSet(connection_, temporaryKey_, table_);
        });
    temporaryKey_ = 0;
    emptied_ = false;
}
