#include "posting/InterDatCom.h"

#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/DataSources.h"
#include "data/Transaction.h"

#include <algorithm>
#include <utility>

using tallora::data::ColumnInfo;
using tallora::data::Command;
using tallora::data::Connection;
using tallora::data::DataError;
using tallora::data::DatasetState;
using tallora::data::TableInfo;
using tallora::data::Transaction;

namespace {

const QString LinkColumn = QStringLiteral("IDC_DOC");

// EBD_PMT of the first parameter row of `database`: whether documents go to the mirror.
bool sendsToMirror(Connection& connection, const QString& database) {
    return ParameterRow(connection, database).value("EBD_PMT").toInt() == 1;
}

// Names given by the callers are our own constants; anything else is refused
// before it can reach the metadata lookup or a statement.
QString checkedName(const QString& name, const char* what) {
    return tallora::data::checkedIdentifier(name, QLatin1String(what));
}

const TableInfo& tableOf(Connection& connection, const QString& database, const QString& table) {
    return connection.tableInfo(checkedName(table, "tabla"), database);
}

// The column as the table defines it; throws when the table has none of that name.
const ColumnInfo& columnOf(const TableInfo& table, const QString& column) {
    return table.column(checkedName(column, "columna"));
}

bool hasColumn(const TableInfo& table, const QString& column) {
    return table.indexOf(column) >= 0;
}

QString col(const QString& alias, const ColumnInfo& column) {
    return alias + QLatin1Char('.') + Connection::quoted(column.name);
}

// The outermost transaction of the connection in which a twin's insert found
// the switches of a database on. That insert read the parameter row with a
// shared lock, held until the transaction ends, so the switches stay as it
// found them: later saves in the transaction act as forced, without reading
// them again (a document's entry, header and payable each had the row joined).
struct SwitchesFoundOn {
    mutable quint64 transaction = 0;

    // The twins the outermost transaction `twinsTransaction` inserted, each
    // with the line tables copied under it since: a later copy of lines alone
    // finds its twin here, and nothing to delete under it in a table not
    // copied there yet.
    struct NewTwin {
        QString table;
        int id = 0;
        int twin = 0;
        QStringList lines;
    };
    mutable quint64 twinsTransaction = 0;
    mutable std::vector<NewTwin> twins;

    std::vector<NewTwin>& newTwins(Connection& connection) const {
        if (twinsTransaction != connection.transactionNumber()) {
            twins.clear();
            twinsTransaction = connection.transactionNumber();
        }
        return twins;
    }
};

const SwitchesFoundOn& switchesFoundOn(Connection& connection, const QString& database) {
    return connection.keptWithTableInfo<SwitchesFoundOn>(
        QStringLiteral("MirrorSave|switches|") + database, [] { return SwitchesFoundOn{}; });
}

// What the switches and the twin link say about document Id.
struct Situation {
    bool run = false;
    int sourceLink = 0;    // the header's IDC_DOC in `database`
    int twinKey = 0;       // the key of the header's first twin in `mirror`, 0 none
    bool newTwins = false; // a document without link nor twin would get one
};

// The first parameter row's switches of `database`, as select items.
QString switchItem(const QString& database, const char* column) {
    return QStringLiteral("(SELECT p.%1 FROM %2 AS p ORDER BY p.ID_PMT LIMIT 1)")
        .arg(QLatin1String(column), Connection::qualified(database, QStringLiteral("DAT_PMT")));
}

// The statement that reads the switches of `database`, the header's link and
// its twin; empty when nothing needs reading (forced, and the header has no
// link column).
struct SituationSql {
    QString sql;
    bool linked = false; // binds the header's key twice
};

SituationSql situationSql(const QString& database, const QString& mirror, const TableInfo& header,
                          const ColumnInfo& key, bool force) {
    const bool linked = hasColumn(header, LinkColumn);
    if (force && !linked)
        return {};
    QStringList items;
    if (force)
        items << QStringLiteral("1") << QStringLiteral("0");
    else
        items << switchItem(database, "EBD_PMT") << switchItem(database, "CGM_PMT");
    if (linked) {
        items << QStringLiteral("(SELECT s.IDC_DOC FROM %1 AS s WHERE %2 = ? LIMIT 1)")
                     .arg(Connection::qualified(database, header.name),
                          col(QStringLiteral("s"), key))
              << QStringLiteral(
                     "(SELECT t.%1 FROM %2 AS t WHERE t.IDC_DOC = ? ORDER BY t.%1 LIMIT 1)")
                     .arg(Connection::quoted(key.name), Connection::qualified(mirror, header.name));
    } else {
        items << QStringLiteral("0") << QStringLiteral("0");
    }
    return {QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")), linked};
}

// One round trip (none for an empty statement): what the switches and the
// twin link say.
Situation readSituation(Connection& connection, const SituationSql& sql, int id, bool force) {
    Situation s;
    if (sql.sql.isEmpty()) {
        s.run = s.newTwins = true;
        return s;
    }
    Command q(connection, sql.sql);
    if (sql.linked)
        q.bind(id).bind(id);
    q.exec();
    if (!q.next())
        return s;
    const bool send = q.value(0).toInt() == 1;
    const bool createTwins = q.value(1).toInt() == 1;
    s.sourceLink = q.value(2).toInt();
    s.twinKey = q.value(3).toInt();
    s.run = force || (send && (createTwins || s.sourceLink >= 1 || s.twinKey != 0));
    s.newTwins = force || (send && createTwins);
    return s;
}

Situation situationOf(Connection& connection, const QString& database, const QString& mirror,
                      const TableInfo& header, const ColumnInfo& key, int id, bool force) {
    return readSituation(connection, situationSql(database, mirror, header, key, force), id, force);
}

// The copy of one row set: the mirror's columns and the matching select items
// over the source table (alias s). A foreign key listed in `campos` that
// refers to its table's whole primary key is translated by a left join (at
// most one row matches, so no copied row is multiplied or lost); any other is
// looked up on its own (a scalar subquery), so a referenced key that is not
// unique never multiplies the copied rows. A referenced table may appear any
// number of times, the copied table itself included.
struct CopyColumns {
    QStringList targets;
    QStringList items;
    QString from;
};

CopyColumns copyColumns(Connection& connection, const QString& database, const TableInfo& source,
                        const QStringList& leftOut, const std::vector<TCampos>& campos) {
    if (campos.size() > size_t(MaxCampos))
        throw DataError(QStringLiteral("La copia espejo admite hasta %1 claves foráneas (%2 dadas)")
                            .arg(MaxCampos)
                            .arg(campos.size()));
    struct ForeignKey {
        const ColumnInfo* column;
        QString twinKey; // the select item
    };
    std::vector<ForeignKey> keys;
    keys.reserve(campos.size());
    QString joins;
    for (const TCampos& c : campos) {
        const ColumnInfo& column = columnOf(source, c.Campo1);
        const TableInfo& referenced = tableOf(connection, database, c.Tabla);
        const ColumnInfo& key = columnOf(referenced, c.Campo2);
        columnOf(referenced, LinkColumn);
        const bool unique =
            referenced.primaryKey.size() == 1 &&
            referenced.primaryKey.first().compare(key.name, Qt::CaseInsensitive) == 0;
        if (unique) {
            const QString alias = QStringLiteral("r%1").arg(keys.size());
            joins += QStringLiteral(" LEFT JOIN %1 AS %2 ON %3 = %4")
                         .arg(Connection::qualified(database, referenced.name), alias,
                              col(alias, key), col(QStringLiteral("s"), column));
            keys.push_back(
                {&column, QStringLiteral("COALESCE(GREATEST(%1.IDC_DOC, 0), 0)").arg(alias)});
        } else {
            keys.push_back(
                {&column,
                 QStringLiteral("COALESCE((SELECT GREATEST(r.IDC_DOC, 0) FROM %1 AS r WHERE %2 = "
                                "%3 LIMIT 1), 0)")
                     .arg(Connection::qualified(database, referenced.name),
                          col(QStringLiteral("r"), key), col(QStringLiteral("s"), column))});
        }
    }

    CopyColumns copy;
    for (const ColumnInfo& column : source.columns) {
        if (column.generated || column.autoIncrement ||
            leftOut.contains(column.name, Qt::CaseInsensitive))
            continue;
        copy.targets << Connection::quoted(column.name);
        auto key = std::find_if(keys.begin(), keys.end(), [&](const ForeignKey& k) {
            return k.column->name.compare(column.name, Qt::CaseInsensitive) == 0;
        });
        copy.items << (key == keys.end() ? col(QStringLiteral("s"), column) : key->twinKey);
    }
    copy.from =
        QStringLiteral(" FROM %1 AS s").arg(Connection::qualified(database, source.name)) + joins;
    return copy;
}

QString joinedAfterComma(const QStringList& items) {
    return items.isEmpty() ? QString() : QStringLiteral(", ") + items.join(QStringLiteral(", "));
}

// Every twin of the header row takes the source row's columns (values: the
// header's key twice); empty when there is no column to copy.
QString updateTwinsSql(const QString& mirror, const TableInfo& header, const ColumnInfo& key,
                       const CopyColumns& copy) {
    if (copy.targets.isEmpty())
        return {};
    QStringList items, assignments;
    for (qsizetype i = 0; i < copy.targets.size(); ++i) {
        items << copy.items[i] + QStringLiteral(" AS ") + copy.targets[i];
        assignments << QStringLiteral("t.%1 = src.%1").arg(copy.targets[i]);
    }
    return QStringLiteral("UPDATE %1 AS t INNER JOIN (SELECT %2%3 WHERE %4 = ?) AS src "
                          "SET %5 WHERE t.IDC_DOC = ?")
        .arg(Connection::qualified(mirror, header.name), items.join(QStringLiteral(", ")),
             copy.from, col(QStringLiteral("s"), key), assignments.join(QStringLiteral(", ")));
}

void updateTwins(Connection& connection, const QString& sql, int id) {
    if (!sql.isEmpty())
        connection.exec(sql, {id, id});
}

// A new twin of the header row (value: the header's key), with `condition`
// added to the source row's WHERE.
QString insertTwinSql(const QString& mirror, const TableInfo& header, const ColumnInfo& key,
                      const CopyColumns& copy, const QString& condition = {}) {
    return QStringLiteral("INSERT INTO %1 (IDC_DOC%2) SELECT %3%4%5 WHERE %3 = ?%6")
        .arg(Connection::qualified(mirror, header.name), joinedAfterComma(copy.targets),
             col(QStringLiteral("s"), key), joinedAfterComma(copy.items), copy.from, condition);
}

// The key of the header's first twin (value: the header's key).
QString firstTwinSql(const QString& mirror, const TableInfo& header, const ColumnInfo& key) {
    return QStringLiteral("SELECT t.%1 FROM %2 AS t WHERE t.IDC_DOC = ? ORDER BY t.%1 LIMIT 1")
        .arg(Connection::quoted(key.name), Connection::qualified(mirror, header.name));
}

// The key of the twin `insert` just inserted for the header row `id`.
int insertedTwin(Connection& connection, const Command& insert, bool autoIncrement,
                 const QString& firstTwin, int id) {
    if (autoIncrement) {
        const qlonglong newKey = insert.lastInsertId();
        if (newKey != 0)
            return int(newKey);
    }
    return connection.scalar(firstTwin, {id}).toInt();
}

// A new twin of the header row; returns its key (0 when the source row is gone).
int insertTwin(Connection& connection, const QString& mirror, const TableInfo& header,
               const ColumnInfo& key, const CopyColumns& copy, int id) {
    Command insert(connection, insertTwinSql(mirror, header, key, copy));
    insert.bind(id);
    if (insert.exec() == 0)
        return 0;
    return insertedTwin(connection, insert, key.autoIncrement, firstTwinSql(mirror, header, key),
                        id);
}

// The mirror's lines under a key (value: the key).
QString deleteLinesSql(const QString& mirror, const TableInfo& lines, const ColumnInfo& lineKey) {
    return QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
        .arg(Connection::qualified(mirror, lines.name), Connection::quoted(lineKey.name));
}

// Copies of the source lines filed in the mirror under a key (values: that
// key, the source header's key).
QString copyLinesSql(const QString& mirror, const TableInfo& lines, const ColumnInfo& lineKey,
                     const CopyColumns& copy) {
    return QStringLiteral("INSERT INTO %1 (%2%3) SELECT ?%4%5 WHERE %6 = ?")
        .arg(Connection::qualified(mirror, lines.name), Connection::quoted(lineKey.name),
             joinedAfterComma(copy.targets), joinedAfterComma(copy.items), copy.from,
             col(QStringLiteral("s"), lineKey));
}

// The copies of the source lines under `id` filed under `target` in the
// mirror; with `deleteFirst` the mirror's lines under `target` go first. The
// caller holds the transaction.
void copyLines(Connection& connection, const QString& mirror, const TableInfo& lines,
               const ColumnInfo& lineKey, const CopyColumns& copy, int id, int target,
               bool deleteFirst) {
    if (deleteFirst)
        connection.exec(deleteLinesSql(mirror, lines, lineKey), {target});
    connection.exec(copyLinesSql(mirror, lines, lineKey, copy), {target, id});
}

// The mirror's line set under `target` replaced by the source lines under `id`.
void replaceLines(Connection& connection, const QString& database, const QString& mirror,
                  const TableInfo& lines, const ColumnInfo& lineKey,
                  const std::vector<TCampos>& campos, int id, int target) {
    const CopyColumns copy = copyColumns(connection, database, lines, {lineKey.name}, campos);
    Transaction tx(connection);
    copyLines(connection, mirror, lines, lineKey, copy, id, target, true);
    tx.commit();
}

void checkDistinct(const QString& database, const QString& mirror) {
    if (tallora::data::checkedDatabaseName(database).compare(
            tallora::data::checkedDatabaseName(mirror), Qt::CaseInsensitive) == 0)
        throw DataError(
            QStringLiteral("La base de datos espejo debe ser distinta de la principal (%1)")
                .arg(database));
}

} // namespace

int MirrorLookup(Connection& connection, const QString& database, const QString& table, int id,
                 const QString& column) {
    const TableInfo& info = tableOf(connection, database, table);
    const ColumnInfo& wanted = columnOf(info, column);
    columnOf(info, LinkColumn);
    if (id == 0)
        return 0;
    QString order;
    if (!info.primaryKey.isEmpty())
        order = QStringLiteral(" ORDER BY s.") + Connection::quoted(info.primaryKey.first());
    const QVariant value =
        connection.scalar(QStringLiteral("SELECT %1 FROM %2 AS s WHERE s.IDC_DOC = ?%3 LIMIT 1")
                              .arg(col(QStringLiteral("s"), wanted),
                                   Connection::qualified(database, info.name), order),
                          {id});
    if (!value.isValid())
        return id < 0 ? id : 0;
    return value.toInt();
}

int MirrorDocument(Connection& connection, const QString& database, const QString& mirror,
                   const QString& table, const QString& lineTable, int id, const QString& keyColumn,
                   const QString& lineKeyColumn, const std::vector<TCampos>& campos,
                   MirrorMode mode, DatasetState state, bool force) {
    // The path no longer depends on the state: a twin that exists is updated,
    // so saving a row as new never makes a second twin.
    Q_UNUSED(state);
    checkDistinct(database, mirror);
    const TableInfo& header = tableOf(connection, database, table);
    const ColumnInfo& key = columnOf(header, keyColumn);
    if (mode != MirrorMode::LinesSameKey)
        columnOf(header, LinkColumn);

    const Situation s = situationOf(connection, database, mirror, header, key, id, force);
    if (!s.run)
        return mode == MirrorMode::LinesSameKey ? 0 : s.sourceLink;

    switch (mode) {
    case MirrorMode::Header: {
        const CopyColumns copy =
            copyColumns(connection, database, header, {key.name, LinkColumn}, campos);
        if (s.twinKey != 0) {
            updateTwins(connection, updateTwinsSql(mirror, header, key, copy), id);
            return s.twinKey;
        }
        return insertTwin(connection, mirror, header, key, copy, id);
    }
    case MirrorMode::LinesSameKey: {
        const TableInfo& lines = tableOf(connection, database, lineTable);
        replaceLines(connection, database, mirror, lines, columnOf(lines, lineKeyColumn), campos,
                     id, id);
        return 0;
    }
    case MirrorMode::LinesUnderTwin: {
        const TableInfo& lines = tableOf(connection, database, lineTable);
        const ColumnInfo& lineKey = columnOf(lines, lineKeyColumn);
        // Without the header's twin there is no key to file the lines under;
        // key 0 would mix them with other documents' lines.
        if (s.twinKey == 0)
            return 0;
        replaceLines(connection, database, mirror, lines, lineKey, campos, id, s.twinKey);
        return s.twinKey;
    }
    }
    throw DataError(QStringLiteral("Modo de copia espejo desconocido: %1").arg(int(mode)));
}

void MirrorDelete(Connection& connection, const QString& database, const QString& mirror,
                  const QString& table, const QString& lineTable, int id, const QString& keyColumn,
                  const QString& lineKeyColumn, MirrorDeleteMode mode, bool force) {
    checkDistinct(database, mirror);
    const TableInfo& header = tableOf(connection, database, table);
    const ColumnInfo& key = columnOf(header, keyColumn);
    columnOf(header, LinkColumn);
    const TableInfo* lines = nullptr;
    const ColumnInfo* lineKey = nullptr;
    if (mode == MirrorDeleteMode::LinesOfTwin) {
        lines = &tableOf(connection, database, lineTable);
        lineKey = &columnOf(*lines, lineKeyColumn);
    }
    // IDC_DOC 0 marks every row without a twin: a document that was never
    // saved has no twins to delete.
    if (id <= 0)
        return;
    if (!force && !sendsToMirror(connection, database))
        return;
    switchesFoundOn(connection, database).newTwins(connection).clear();

    switch (mode) {
    case MirrorDeleteMode::Header:
        connection.exec(QStringLiteral("DELETE FROM %1 WHERE IDC_DOC = ?")
                            .arg(Connection::qualified(mirror, header.name)),
                        {id});
        return;
    case MirrorDeleteMode::LinesOfTwin:
        connection.exec(QStringLiteral("DELETE l FROM %1 AS l INNER JOIN %2 AS t ON %3 = %4 "
                                       "WHERE t.IDC_DOC = ?")
                            .arg(Connection::qualified(mirror, lines->name),
                                 Connection::qualified(mirror, header.name),
                                 col(QStringLiteral("l"), *lineKey), col(QStringLiteral("t"), key)),
                        {id});
        return;
    }
}

namespace {

// The connection's two databases, checked and distinct.
std::pair<QString, QString> databasesOf(Connection& connection) {
    const QString database = connection.databaseName();
    const QString mirror = connection.mirrorDatabaseName();
    if (mirror.isEmpty())
        throw DataError(
            QStringLiteral("La conexion con %1 no tiene base de datos espejo").arg(database));
    checkDistinct(database, mirror);
    return {database, mirror};
}

// A DocumentMirror checked against the tables' metadata, with the copies of
// the header and of each line set built: nothing is written before this.
struct ResolvedLines {
    const TableInfo* table;
    const ColumnInfo* key;
    MirrorMode mode;
    CopyColumns copy;
};

struct ResolvedDocument {
    const TableInfo* header;
    const ColumnInfo* key;
    CopyColumns copy;
    std::vector<ResolvedLines> lines;
};

ResolvedDocument resolve(Connection& connection, const QString& database,
                         const DocumentMirror& document) {
    ResolvedDocument r;
    r.header = &tableOf(connection, database, document.table);
    r.key = &columnOf(*r.header, document.keyColumn);
    columnOf(*r.header, LinkColumn);
    r.copy = copyColumns(connection, database, *r.header, {r.key->name, LinkColumn},
                         document.foreignKeys);
    for (const MirrorLineSet& set : document.lines) {
        if (set.mode != MirrorMode::LinesUnderTwin && set.mode != MirrorMode::LinesSameKey)
            throw DataError(
                QStringLiteral("Modo de copia espejo no valido para las lineas de %1: %2")
                    .arg(set.table)
                    .arg(int(set.mode)));
        const TableInfo& lines = tableOf(connection, database, set.table);
        const ColumnInfo& lineKey = columnOf(lines, set.headerKeyColumn);
        r.lines.push_back(
            {&lines, &lineKey, set.mode,
             copyColumns(connection, database, lines, {lineKey.name}, set.foreignKeys)});
    }
    return r;
}

} // namespace

namespace {

// The statements of MirrorSave for one description, built once per
// connection and kept with its tables' metadata.
struct SaveStatements {
    QString headerName;
    bool keyAutoIncrement = false;
    SituationSql situation, forcedSituation;
    QString insertTwin;
    // A twin only when the document has none and the switches let a new one
    // be made (values: the header's key twice).
    QString insertNewTwin, forcedInsertNewTwin;
    QString firstTwin;
    QString updateTwins;
    struct Lines {
        QString table;
        QString remove;
        QString copy;
        bool underTwin = false;
    };
    std::vector<Lines> lines;
    QString link; // the header's IDC_DOC (values: twin, header's key)
    // What the last reading of the switches said: new documents got no twin
    // (the mirror is off), so the next new one reads before it writes. It
    // chooses the order of the statements only, never what they do.
    mutable bool newDocumentsGotNoTwin = false;
};

SaveStatements saveStatements(Connection& connection, const QString& database,
                              const QString& mirror, const DocumentMirror& document) {
    const ResolvedDocument r = resolve(connection, database, document);
    SaveStatements m;
    m.headerName = r.header->name;
    m.keyAutoIncrement = r.key->autoIncrement;
    m.situation = situationSql(database, mirror, *r.header, *r.key, false);
    m.forcedSituation = situationSql(database, mirror, *r.header, *r.key, true);
    m.insertTwin = insertTwinSql(mirror, *r.header, *r.key, r.copy);
    const QString noTwin = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM %1 AS t WHERE "
                                          "t.IDC_DOC = ?)")
                               .arg(Connection::qualified(mirror, r.header->name));
    m.forcedInsertNewTwin = insertTwinSql(mirror, *r.header, *r.key, r.copy, noTwin);
    // The switches come from the first parameter row joined by its key (the
    // lowest key is found in the index alone), not from a subquery each.
    CopyColumns switched = r.copy;
    switched.from += QStringLiteral(" INNER JOIN %1 AS sw ON sw.ID_PMT = (SELECT MIN(p.ID_PMT) "
                                    "FROM %1 AS p)")
                         .arg(Connection::qualified(database, QStringLiteral("DAT_PMT")));
    // Both switches on, whatever the row's link: a twin it inserts tells the
    // switches are on (a row with a link and CGM_PMT 0 takes the reading path).
    m.insertNewTwin =
        insertTwinSql(mirror, *r.header, *r.key, switched,
                      QStringLiteral(" AND sw.EBD_PMT = 1 AND sw.CGM_PMT = 1") + noTwin);
    m.firstTwin = firstTwinSql(mirror, *r.header, *r.key);
    m.updateTwins = updateTwinsSql(mirror, *r.header, *r.key, r.copy);
    for (const ResolvedLines& set : r.lines)
        m.lines.push_back({set.table->name, deleteLinesSql(mirror, *set.table, *set.key),
                           copyLinesSql(mirror, *set.table, *set.key, set.copy),
                           set.mode == MirrorMode::LinesUnderTwin});
    m.link =
        QStringLiteral("UPDATE %1 SET IDC_DOC = ? WHERE %2 = ?")
            .arg(Connection::qualified(database, r.header->name), Connection::quoted(r.key->name));
    return m;
}

// What names a description's statements: its databases, tables and columns.
QString descriptionKey(const QString& database, const QString& mirror,
                       const DocumentMirror& document) {
    QString key = QStringLiteral("MirrorSave|") + database + QLatin1Char('|') + mirror +
                  QLatin1Char('|') + document.table + QLatin1Char('|') + document.keyColumn;
    const auto addKeys = [&key](const std::vector<TCampos>& campos) {
        for (const TCampos& c : campos)
            key += QLatin1Char('|') + c.Campo1 + QLatin1Char(',') + c.Tabla + QLatin1Char(',') +
                   c.Campo2;
    };
    addKeys(document.foreignKeys);
    for (const MirrorLineSet& set : document.lines) {
        key += QStringLiteral("|L%1,").arg(int(set.mode)) + set.table + QLatin1Char(',') +
               set.headerKeyColumn;
        addKeys(set.foreignKeys);
    }
    return key;
}

// What a copy of document `id` works with: its statements, the switches as
// this transaction found them, and whether they count as on (forced, or
// found on earlier in this transaction).
struct SaveCall {
    const SaveStatements& statements;
    const SwitchesFoundOn& found;
    bool inTransaction;
    bool on;
};

SaveCall saveCall(Connection& connection, const DocumentMirror& document, int id, bool force) {
    const auto [database, mirror] = databasesOf(connection);
    const SaveStatements& m = connection.keptWithTableInfo<SaveStatements>(
        descriptionKey(database, mirror, document),
        [&] { return saveStatements(connection, database, mirror, document); });
    if (id <= 0)
        throw DataError(QStringLiteral("La copia espejo de %1 necesita un documento guardado (%2)")
                            .arg(m.headerName)
                            .arg(id));
    const SwitchesFoundOn& found = switchesFoundOn(connection, database);
    const bool inTransaction = connection.transactionDepth() > 0;
    return {m, found, inTransaction,
            force || (inTransaction && found.transaction == connection.transactionNumber())};
}

} // namespace

int MirrorSave(Connection& connection, const DocumentMirror& document, int id, DatasetState state,
               bool force) {
    const SaveCall call = saveCall(connection, document, id, force);
    const SaveStatements& m = call.statements;
    const SwitchesFoundOn& found = call.found;
    const bool inTransaction = call.inTransaction;
    const bool on = call.on;

    // A document posted as new has no twin yet, as a rule: its twin is
    // inserted by the statement that checks the switches and that no twin
    // exists, with nothing read first. Otherwise (or when that inserted
    // nothing) the path is the same whatever the state: an existing twin is
    // updated, never a second one made.
    int twin = 0;
    bool insertedFirst = false;
    if (state == DatasetState::Insert && inTransaction && (on || !m.newDocumentsGotNoTwin)) {
        Command insert(connection, on ? m.forcedInsertNewTwin : m.insertNewTwin);
        insert.bind(id).bind(id);
        if (insert.exec() != 0) {
            if (!on)
                found.transaction = connection.transactionNumber();
            twin = insertedTwin(connection, insert, m.keyAutoIncrement, m.firstTwin, id);
            insertedFirst = true;
            if (twin == 0)
                throw DataError(QStringLiteral("La copia espejo no encuentra el documento %1 de %2")
                                    .arg(id)
                                    .arg(m.headerName));
        }
    }
    bool newTwin = insertedFirst;
    Situation s;
    if (!insertedFirst) {
        s = readSituation(connection, on ? m.forcedSituation : m.situation, id, on);
        if (!force)
            m.newDocumentsGotNoTwin = !s.newTwins;
        if (!s.run)
            return s.sourceLink;
    }
    Transaction tx(connection);
    if (!insertedFirst) {
        twin = s.twinKey;
        newTwin = twin == 0;
        if (newTwin) {
            Command insert(connection, m.insertTwin);
            insert.bind(id);
            if (insert.exec() != 0)
                twin = insertedTwin(connection, insert, m.keyAutoIncrement, m.firstTwin, id);
            if (twin == 0)
                throw DataError(QStringLiteral("La copia espejo no encuentra el documento %1 de %2")
                                    .arg(id)
                                    .arg(m.headerName));
        } else {
            updateTwins(connection, m.updateTwins, id);
        }
    }
    for (const SaveStatements::Lines& set : m.lines) {
        // No delete under a twin inserted by this very call: it has no lines yet.
        if (!(set.underTwin && newTwin))
            connection.exec(set.remove, {set.underTwin ? twin : id});
        connection.exec(set.copy, {set.underTwin ? twin : id, id});
    }
    // The header's link as read, or unknown when nothing was read.
    if (insertedFirst || s.sourceLink != twin)
        connection.exec(m.link, {twin, id});
    if (newTwin && inTransaction) {
        SwitchesFoundOn::NewTwin made{m.headerName, id, twin, {}};
        for (const SaveStatements::Lines& set : m.lines)
            if (set.underTwin)
                made.lines << set.table;
        found.newTwins(connection).push_back(std::move(made));
    }
    tx.commit();
    return twin;
}

int MirrorSaveLines(Connection& connection, const DocumentMirror& document, int id, bool force) {
    const SaveCall call = saveCall(connection, document, id, force);
    const SaveStatements& m = call.statements;
    const SwitchesFoundOn& found = call.found;
    const bool inTransaction = call.inTransaction;
    const bool on = call.on;
    // A twin this transaction inserted, the switches found on: nothing to read.
    SwitchesFoundOn::NewTwin* made = nullptr;
    if (on && inTransaction)
        for (SwitchesFoundOn::NewTwin& t : found.newTwins(connection))
            if (t.table == m.headerName && t.id == id)
                made = &t;
    int twin = 0;
    if (made) {
        twin = made->twin;
    } else {
        const Situation s = readSituation(connection, on ? m.forcedSituation : m.situation, id, on);
        if (!s.run)
            return s.sourceLink;
        twin = s.twinKey;
    }
    Transaction tx(connection);
    for (const SaveStatements::Lines& set : m.lines) {
        // Without the header's twin there is no key to file the lines under.
        if (set.underTwin && twin == 0)
            continue;
        const int under = set.underTwin ? twin : id;
        if (!(set.underTwin && made && !made->lines.contains(set.table)))
            connection.exec(set.remove, {under});
        connection.exec(set.copy, {under, id});
        if (set.underTwin && made && !made->lines.contains(set.table))
            made->lines << set.table;
    }
    tx.commit();
    return twin;
}

void MirrorRemove(Connection& connection, const DocumentMirror& document, int id, bool force) {
    const auto [database, mirror] = databasesOf(connection);
    // The whole description is checked, foreign keys included, though only
    // the tables and keys are used here.
    const ResolvedDocument r = resolve(connection, database, document);
    // IDC_DOC 0 marks every row without a twin: no saved document, nothing to delete.
    if (id <= 0)
        return;
    if (!force && !sendsToMirror(connection, database))
        return;
    switchesFoundOn(connection, database).newTwins(connection).clear();
    Transaction tx(connection);
    const QString twins = Connection::qualified(mirror, r.header->name);
    for (const ResolvedLines& set : r.lines) {
        const QString lines = Connection::qualified(mirror, set.table->name);
        if (set.mode == MirrorMode::LinesUnderTwin)
            connection.exec(QStringLiteral("DELETE l FROM %1 AS l INNER JOIN %2 AS t ON %3 = %4 "
                                           "WHERE t.IDC_DOC = ?")
                                .arg(lines, twins, col(QStringLiteral("l"), *set.key),
                                     col(QStringLiteral("t"), *r.key)),
                            {id});
        else
            connection.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                .arg(lines, Connection::quoted(set.key->name)),
                            {id});
    }
    connection.exec(QStringLiteral("DELETE FROM %1 WHERE IDC_DOC = ?").arg(twins), {id});
    tx.commit();
}
