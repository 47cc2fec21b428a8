#pragma once
// The equal-work raw path of a document save, for any document family. A
// family is data: its parts (tables) in the order the raw path writes them,
// how each part's rows hang on another part's key, and how each is copied to
// the mirror. From the rows the real save wrote for one document, RawPath
// makes plain statements that write the same rows (every column, the first
// document's values, keys aside): every part inserted, then every mirror copy
// made on the server with its foreign keys translated to the twins' keys and
// each twin's link written back. A family may also name rows the save
// changes but does not make (`existing`: compared, written by `afterInserts`)
// and rows made for each document beforehand (`prepare`, not timed). documentRows gives the rows of
// a saved document in both databases, so a benchmark checks first that both paths write the same
// rows; saveVersusRaw then alternates the two and reports the medians.
//
//   const raw::Family journal{"DAT_DRO", {{.table = "DAT_DRO", .key = "ID_DRO", ...}, ...}};
//   raw::saveVersusRaw(state, db, mirror, journal, [&](auto* took) { return save(took); },
//                      "journal entry save against raw");

#include "data/Command.h"
#include "data/Connection.h"
#include "data/Transaction.h"

#include <QStringList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tallora::bench::raw {

using data::Command;
using data::Connection;

// How a part reaches the mirror.
enum class Mirror {
    None,
    Twin,           // one twin per row, IDC_DOC the row's key, the row's IDC_DOC the twin's key
    LinesUnderTwin, // copies filed under the owner's twin key
    RowsUnderTwin,  // written by value under the owner's twin key (no key of their own to copy)
    // Rows the mirror holds apart from twins (keys already the mirror's, as
    // stock moves name the articles' twins), written by value as the mirror
    // has them: under the owner's twin key, or under its own key.
    ValuesUnderTwin,
    ValuesUnderKey,
};

struct Part {
    QString table{};
    QString key{};         // its auto-increment key; empty for rows without one
    QString owner{};       // the part whose key the rows carry; empty for the root
    QString ownerColumn{}; // the column that carries it
    QString find{};        // without an owner: the rows of the document whose root key is ?
    QString filter{};      // what else its rows meet beside their owner (e.g. a move type)
    std::map<QString, QString> links{}; // other columns holding an earlier part's key: column, part
    Mirror mirror = Mirror::None;
    // column, referenced table: DAT_<X> (key ID_<X>), or TABLE.KEY for another key
    std::map<QString, QString> translated{};
    // Rows that exist before the save, which changes them: compared in both
    // databases (with `mirror`), neither inserted nor copied by the raw path.
    bool existing = false;
};

// Rows outside the document the save sets columns of (an article's average
// cost), in the own database and, `mirrored`, their twins (IDC_DOC) in the
// mirror. The raw path sets them by value, one statement a row.
struct Update {
    QString table{};
    QString key{};
    QStringList columns{};
    QString find{}; // the rows of the document whose root key is ?
    bool mirrored = false;
};

struct Family {
    QString root{}; // the saved document's table, found by its key
    std::vector<Part> parts{};
    std::vector<Update> updates{}; // set last, after the mirror copies
    // Columns whose values hold a document's key in text (a tag): left out of
    // the comparison, set by `afterInserts` in the raw path.
    QStringList varying{};
    // Run after the parts are inserted: new keys by table (the prepared ones too).
    std::function<void(Connection&, const std::map<QString, int>&)> afterInserts{};
    // Run before each raw save, not timed: keys of rows made for the document
    // (by table), which `links` and `afterInserts` may name as parts' keys.
    std::function<std::map<QString, int>(Connection&)> prepare{};
};

// The journal entry a document posted (found by the document's COD_DRO) and
// the entry's lines, mirrored as every posted entry is, ahead of `rest`: how
// most families begin.
inline std::vector<Part> postedEntryThen(const QString& root, std::vector<Part> rest) {
    std::vector<Part> parts{
        {.table = QStringLiteral("DAT_DRO"),
         .key = QStringLiteral("ID_DRO"),
         .find = QStringLiteral("ID_DRO IN (SELECT COD_DRO FROM %1 WHERE %2 = ?)")
                     .arg(root, QStringLiteral("ID_") + root.section(QLatin1Char('_'), 1)),
         .mirror = Mirror::Twin},
        {.table = QStringLiteral("DRO_CTA"),
         .owner = QStringLiteral("DAT_DRO"),
         .ownerColumn = QStringLiteral("COD_DRO"),
         .mirror = Mirror::LinesUnderTwin,
         .translated = {{QStringLiteral("COD_CTC"), QStringLiteral("DAT_CTC")}}}};
    parts.insert(parts.end(), std::make_move_iterator(rest.begin()),
                 std::make_move_iterator(rest.end()));
    return parts;
}

// A purchase invoice (`find` its rows) posted to the entry, with its account
// lines: the parts every family that saves one begins with.
inline std::vector<Part> purchaseInvoiceParts(const QString& find) {
    return {{.table = QStringLiteral("DAT_FDC"),
             .key = QStringLiteral("ID_FDC"),
             .find = find,
             .links = {{QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO")}},
             .mirror = Mirror::Twin,
             .translated = {{QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO")},
                            {QStringLiteral("COD_PVD"), QStringLiteral("DAT_PVD")},
                            {QStringLiteral("COD_CTC"), QStringLiteral("DAT_CTC")},
                            {QStringLiteral("COD_CTC2"), QStringLiteral("DAT_CTC")}}},
            {.table = QStringLiteral("FDC_CTA"),
             .owner = QStringLiteral("DAT_FDC"),
             .ownerColumn = QStringLiteral("COD_FDC"),
             .mirror = Mirror::LinesUnderTwin,
             .translated = {{QStringLiteral("COD_CTC"), QStringLiteral("DAT_CTC")}}}};
}

// A bank deposit (`find` its rows) posted to the entry, with its bank-ledger row.
inline std::vector<Part> depositParts(const QString& find) {
    return {{.table = QStringLiteral("DAT_DPO"),
             .key = QStringLiteral("ID_DPO"),
             .find = find,
             .links = {{QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO")}},
             .mirror = Mirror::Twin,
             .translated = {{QStringLiteral("COD_DRO"), QStringLiteral("DAT_DRO")},
                            {QStringLiteral("COD_CBN"), QStringLiteral("DAT_CBN")},
                            {QStringLiteral("COD_CTC"), QStringLiteral("DAT_CTC")}}},
            {.table = QStringLiteral("CBN_LBN"),
             .owner = QStringLiteral("DAT_DPO"),
             .ownerColumn = QStringLiteral("COD_DOC"),
             .filter = QStringLiteral("COD_TIP = 2"),
             .mirror = Mirror::ValuesUnderTwin}};
}

// `parts` and then `more`.
inline std::vector<Part> joined(std::vector<Part> parts, std::vector<Part> more) {
    parts.insert(parts.end(), std::make_move_iterator(more.begin()),
                 std::make_move_iterator(more.end()));
    return parts;
}

// Writes the tag of the posted entry (`tag` with the key of `part` in place
// of %1) once the document has its key, as the saves do.
inline void tagEntry(Connection& db, const std::map<QString, int>& keys, const QString& tag,
                     const QString& part) {
    db.exec(QStringLiteral("UPDATE DAT_DRO SET REF_DRO = ? WHERE ID_DRO = ?"),
            {tag.arg(keys.at(part)), keys.at(QStringLiteral("DAT_DRO"))});
}

// Raises the change flags of `tables` in DAT_SMOD, one statement as a save's
// data-module posts raise them before its commit.
inline void raiseChangeFlags(Connection& db, const QStringList& tables) {
    QStringList sets, clear;
    for (const QString& t : tables) {
        sets << t + QStringLiteral(" = TRUE");
        clear << t + QStringLiteral(" = FALSE");
    }
    db.exec(QStringLiteral("UPDATE DAT_SMOD SET %1 WHERE %2")
                .arg(sets.join(QStringLiteral(", ")), clear.join(QStringLiteral(" OR "))));
}

// Adds `quantity` of each of `articles` to their running stock in `database`
// (the own one when empty), one statement as every save of moves does.
inline void addToRunningStock(Connection& db, const QString& database,
                              const std::vector<int>& articles, double quantity) {
    QStringList rows;
    QVariantList values;
    for (int article : articles) {
        rows << QStringLiteral("(?, ?)");
        values << article << quantity;
    }
    db.exec(QStringLiteral("INSERT INTO %1 (COD_ATR, CNT_EXA) VALUES %2 ON DUPLICATE KEY UPDATE "
                           "CNT_EXA = CNT_EXA + VALUES(CNT_EXA)")
                .arg(database.isEmpty()
                         ? QStringLiteral("ATR_EXA")
                         : Connection::qualified(database, QStringLiteral("ATR_EXA")),
                     rows.join(QStringLiteral(", "))),
            values);
}

// The key column of a DAT_<X> table.
inline QString keyOf(const QString& table) {
    return QStringLiteral("ID_") + table.section(QLatin1Char('_'), 1);
}

// A translated column's referenced table and key: DAT_<X> (key ID_<X>) or TABLE.KEY.
inline std::pair<QString, QString> referenced(const QString& reference) {
    if (reference.contains(QLatin1Char('.')))
        return {reference.section(QLatin1Char('.'), 0, 0), reference.section(QLatin1Char('.'), 1)};
    return {reference, keyOf(reference)};
}

inline const Part& partOf(const Family& f, const QString& table) {
    for (const Part& p : f.parts)
        if (p.table == table)
            return p;
    throw std::logic_error("no such part: " + table.toStdString());
}

// The rows of `p` in the document whose root key is ?; in the mirror, its
// copies there.
inline QString whereOf(const Family& f, const Part& p, const QString& mirror = {}) {
    if (!mirror.isEmpty() && p.mirror == Mirror::Twin)
        return QStringLiteral("IDC_DOC IN (SELECT %1 FROM %2 WHERE %3)")
            .arg(p.key, p.table, whereOf(f, p));
    QString where = p.find;
    if (!p.owner.isEmpty()) {
        const Part& owner = partOf(f, p.owner);
        // Mirror rows under the owner's own key hang on the owner's row here.
        const QString in = p.mirror == Mirror::ValuesUnderKey ? QString() : mirror;
        const QString table = in.isEmpty() ? owner.table : Connection::qualified(in, owner.table);
        where = QStringLiteral("%1 IN (SELECT %2 FROM %3 WHERE %4)")
                    .arg(p.ownerColumn, owner.key, table, whereOf(f, owner, in));
    }
    if (!p.filter.isEmpty())
        where = QStringLiteral("(%1) AND %2").arg(where, p.filter);
    return where;
}

// The rows an update sets, in the own database or (`mirror`) their twins there.
inline QString rowsOf(const Update& u, const QString& mirror = {}) {
    if (mirror.isEmpty())
        return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 ORDER BY 1")
            .arg(u.key, u.columns.join(QStringLiteral(", ")), u.table, u.find);
    return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (SELECT IDC_DOC FROM %4 WHERE %5) "
                          "ORDER BY 1")
        .arg(u.key, u.columns.join(QStringLiteral(", ")), Connection::qualified(mirror, u.table),
             u.table, u.find);
}

// The rows `sql` reads with every ? the root key, each row's values.
inline std::vector<QVariantList> valuesOf(Connection& db, const QString& sql, int root) {
    Command q(db, sql);
    q.bindAll(QVariantList(sql.count(QLatin1Char('?')), root)).exec();
    std::vector<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.columnCount(); ++i)
            row << q.value(i);
        rows.push_back(row);
    }
    return rows;
}

// The columns of a table that a statement writes (all but the auto-increment
// key and the columns the server computes).
inline QStringList writtenColumns(Connection& db, const QString& table) {
    QStringList columns;
    Command q(db, "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                  "DATABASE() AND TABLE_NAME = ? AND EXTRA NOT LIKE '%auto_increment%' "
                  "AND IS_GENERATED = 'NEVER' ORDER BY ORDINAL_POSITION");
    q.bind(table).exec();
    while (q.next())
        columns << q.value(0).toString();
    return columns;
}

// Rows of `p` as text, sorted, without the columns that hold a key of the
// document (its own keys, twins' keys and the links between its parts differ
// from one saved document to the next).
inline QStringList rowsOf(Connection& db, const Family& f, const Part& p, const QString& table,
                          const QString& where, int root) {
    QStringList compared;
    for (const QString& column : writtenColumns(db, p.table))
        if (!column.startsWith(QLatin1String("ID_")) && column != QLatin1String("IDC_DOC") &&
            column != QLatin1String("COD_EDM") && column != p.ownerColumn &&
            !p.links.contains(column) && !f.varying.contains(column))
            compared << column;
    Command q(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(compared.join(QStringLiteral(", ")), table, where));
    q.bindAll(QVariantList(where.count(QLatin1Char('?')), root)).exec();
    QStringList rows;
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < compared.size(); ++i)
            row << compared[i] + QLatin1Char('=') + q.value(i).toString();
        rows << row.join(QStringLiteral(" "));
    }
    rows.sort();
    return rows;
}

// Every row a saved document made, in both databases, as text, and how many
// of its twins are linked both ways.
inline QStringList documentRows(Connection& db, const QString& mirror, const Family& f, int root) {
    QStringList all;
    const auto add = [&](const QString& what, const QStringList& rows) {
        all << what + QStringLiteral(": %1 rows").arg(rows.size());
        for (const QString& row : rows)
            all << QStringLiteral("  ") + row;
    };
    for (const Part& p : f.parts) {
        add(p.table, rowsOf(db, f, p, p.table, whereOf(f, p), root));
        if (p.mirror != Mirror::None)
            add(QStringLiteral("mirror ") + p.table,
                rowsOf(db, f, p, Connection::qualified(mirror, p.table), whereOf(f, p, mirror),
                       root));
        if (p.mirror == Mirror::Twin) {
            // Linked both ways, and a translated link to another part names
            // that part's twin.
            QString joins;
            int n = 0;
            for (const auto& [column, part] : p.links)
                if (p.translated.contains(column))
                    joins += QStringLiteral(" JOIN %1 e%2 ON e%2.%3 = t.%4 AND e%2.IDC_DOC = s.%4")
                                 .arg(Connection::qualified(mirror, part))
                                 .arg(n++)
                                 .arg(partOf(f, part).key, column);
            const QString where = whereOf(f, p);
            all << QStringLiteral("%1 twins linked: %2")
                       .arg(p.table)
                       .arg(db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 s JOIN %2 t ON "
                                                     "t.IDC_DOC = s.%3 AND s.IDC_DOC = t.%3%4 "
                                                     "WHERE s.%5")
                                          .arg(p.table, Connection::qualified(mirror, p.table),
                                               p.key, joins, where),
                                      QVariantList(where.count(QLatin1Char('?')), root))
                                .toInt());
        }
    }
    for (const Update& u : f.updates)
        for (const QString& in :
             u.mirrored ? QStringList{QString(), mirror} : QStringList{QString()}) {
            const std::vector<QVariantList> rows = valuesOf(db, rowsOf(u, in), root);
            all << QStringLiteral("%1%2 set: %3 rows")
                       .arg(in.isEmpty() ? QString() : QStringLiteral("mirror "), u.table)
                       .arg(rows.size());
            for (const QVariantList& row : rows) {
                QStringList text;
                for (const QVariant& v : row)
                    text << v.toString();
                all << QStringLiteral("  ") + text.join(QLatin1Char(' '));
            }
        }
    return all;
}

// `values` with the named columns replaced.
inline QVariantList with(const QStringList& columns, QVariantList values,
                         const std::map<QString, QVariant>& replaced) {
    for (const auto& [column, value] : replaced)
        if (const qsizetype i = columns.indexOf(column); i >= 0)
            values[i] = value;
    return values;
}

inline QString marks(qsizetype n) {
    QStringList m;
    for (qsizetype i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return QLatin1Char('(') + m.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The raw path's statements, made once from the first document the save wrote.
class RawPath {
public:
    RawPath(Connection& db, QString mirror, const Family& family, int root)
        : db_(db), mirror_(std::move(mirror)), family_(family) {
        for (const Part& p : family.parts) {
            Rows r;
            if (p.existing) {
                rows_.push_back(std::move(r));
                continue;
            }
            r.columns = writtenColumns(db, p.table);
            const QString where = whereOf(family, p);
            Command q(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY 1")
                              .arg(r.columns.join(QStringLiteral(", ")), p.table, where));
            q.bindAll(QVariantList(where.count(QLatin1Char('?')), root)).exec();
            while (q.next()) {
                QVariantList row;
                for (int i = 0; i < r.columns.size(); ++i)
                    row << q.value(i);
                r.rows.push_back(row);
            }
            if (p.mirror == Mirror::ValuesUnderTwin || p.mirror == Mirror::ValuesUnderKey)
                r.mirrorRows = valuesOf(db,
                                        QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY 1")
                                            .arg(r.columns.join(QStringLiteral(", ")),
                                                 Connection::qualified(mirror_, p.table),
                                                 whereOf(family, p, mirror_)),
                                        root);
            rows_.push_back(std::move(r));
        }
        for (const Update& u : family.updates)
            for (const QString& in :
                 u.mirrored ? QStringList{QString(), mirror_} : QStringList{QString()})
                for (const QVariantList& row : valuesOf(db, rowsOf(u, in), root))
                    updates_.push_back({&u, in, row});
    }

    // The rows made for the next save, when the family makes any (not timed).
    void prepare() {
        if (family_.prepare && !prepared_)
            prepared_ = family_.prepare(db_);
    }

    // The same rows, statement after statement, in one transaction. Returns the root's key.
    int save() {
        prepare();
        std::map<QString, int> keys = prepared_.value_or(std::map<QString, int>{}), twins;
        prepared_.reset();
        data::Transaction tx(db_);
        for (size_t i = 0; i < family_.parts.size(); ++i) {
            const Part& p = family_.parts[i];
            const Rows& r = rows_[i];
            if (p.existing)
                continue;
            std::map<QString, QVariant> replaced{{QStringLiteral("IDC_DOC"), 0}};
            if (!p.owner.isEmpty())
                replaced[p.ownerColumn] = keys.at(p.owner);
            for (const auto& [column, part] : p.links)
                replaced[column] = keys.at(part);
            if (r.rows.empty())
                continue;
            QStringList tuples;
            QVariantList values;
            for (const QVariantList& row : r.rows) {
                tuples << marks(r.columns.size());
                values << with(r.columns, row, replaced);
            }
            Command insert(db_, QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                    .arg(p.table, r.columns.join(QStringLiteral(", ")),
                                         tuples.join(QStringLiteral(", "))));
            insert.bindAll(values).exec();
            if (!p.key.isEmpty())
                keys[p.table] = int(insert.lastInsertId());
        }
        if (family_.afterInserts)
            family_.afterInserts(db_, keys);
        for (size_t i = 0; i < family_.parts.size(); ++i) {
            const Part& p = family_.parts[i];
            const Rows& r = rows_[i];
            if (p.existing)
                continue;
            switch (p.mirror) {
            case Mirror::None:
                break;
            case Mirror::Twin: {
                QStringList columns{QStringLiteral("IDC_DOC")};
                for (const QString& c : r.columns)
                    if (c != QLatin1String("IDC_DOC"))
                        columns << c;
                const int twin = copy(p, columns, {}, QStringLiteral("s.%1 = ?").arg(p.key),
                                      {keys.at(p.table)}, true);
                db_.exec(
                    QStringLiteral("UPDATE %1 SET IDC_DOC = ? WHERE %2 = ?").arg(p.table, p.key),
                    {twin, keys.at(p.table)});
                twins[p.table] = twin;
                break;
            }
            case Mirror::LinesUnderTwin:
                copy(p, r.columns, {p.ownerColumn}, QStringLiteral("s.%1 = ?").arg(p.ownerColumn),
                     {twins.at(p.owner), keys.at(p.owner)}, false);
                break;
            case Mirror::ValuesUnderTwin:
            case Mirror::ValuesUnderKey: {
                if (r.mirrorRows.empty())
                    break;
                const int owner =
                    p.mirror == Mirror::ValuesUnderTwin ? twins.at(p.owner) : keys.at(p.owner);
                QStringList tuples;
                QVariantList values;
                for (const QVariantList& row : r.mirrorRows) {
                    tuples << marks(r.columns.size());
                    values << with(r.columns, row, {{p.ownerColumn, owner}});
                }
                db_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                             .arg(Connection::qualified(mirror_, p.table),
                                  r.columns.join(QStringLiteral(", ")),
                                  tuples.join(QStringLiteral(", "))),
                         values);
                break;
            }
            case Mirror::RowsUnderTwin:
                for (const QVariantList& row : r.rows) {
                    db_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                 .arg(Connection::qualified(mirror_, p.table),
                                      r.columns.join(QStringLiteral(", ")),
                                      marks(r.columns.size())),
                             with(r.columns, row, {{p.ownerColumn, twins.at(p.owner)}}));
                }
                break;
            }
        }
        for (const Updated& u : updates_) {
            QStringList set;
            for (const QString& c : u.update->columns)
                set << c + QStringLiteral(" = ?");
            db_.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                         .arg(u.mirror.isEmpty() ? u.update->table
                                                 : Connection::qualified(u.mirror, u.update->table),
                              set.join(QStringLiteral(", ")), u.update->key),
                     u.row.mid(1) << u.row.first());
        }
        tx.commit();
        return keys.at(family_.root);
    }

    Connection& connection() { return db_; }

private:
    struct Rows {
        QStringList columns;
        std::vector<QVariantList> rows;
        std::vector<QVariantList> mirrorRows; // as the mirror holds them
    };
    struct Updated {
        const Update* update;
        QString mirror;   // empty: the own database
        QVariantList row; // its key, then the columns' values
    };

    // The mirror copy of the rows of `p` made on the server: translated keys
    // written as the referenced rows' twin keys, `set` columns bound first; a
    // twin has the source row's key in IDC_DOC. Returns the new key.
    int copy(const Part& p, const QStringList& columns, const QStringList& set,
             const QString& where, const QVariantList& values, bool twin) {
        QStringList items, joins;
        int n = 0;
        for (const QString& column : columns) {
            if (twin && column == QLatin1String("IDC_DOC")) {
                items << QStringLiteral("s.") + p.key;
            } else if (set.contains(column)) {
                items << QStringLiteral("?");
            } else if (auto k = p.translated.find(column); k != p.translated.end()) {
                const QString alias = QStringLiteral("r%1").arg(n++);
                const auto [table, key] = referenced(k->second);
                joins << QStringLiteral("LEFT JOIN %1 %2 ON %2.%3 = s.%4")
                             .arg(table, alias, key, column);
                items << QStringLiteral("COALESCE(GREATEST(%1.IDC_DOC, 0), 0)").arg(alias);
            } else {
                items << QStringLiteral("s.") + column;
            }
        }
        Command insert(db_, QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 s %5 WHERE %6")
                                .arg(Connection::qualified(mirror_, p.table),
                                     columns.join(QStringLiteral(", ")),
                                     items.join(QStringLiteral(", ")), p.table,
                                     joins.join(QLatin1Char(' ')), where));
        insert.bindAll(values).exec();
        return int(insert.lastInsertId());
    }

    Connection& db_;
    QString mirror_;
    const Family& family_;
    std::vector<Updated> updates_;
    std::vector<Rows> rows_;
    std::optional<std::map<QString, int>> prepared_;
};

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The raw path from the first document the save wrote; none when the two
// paths do not write the same rows (`difference` says where they differ).
struct Checked {
    std::optional<RawPath> path;
    std::string difference;
};

inline Checked checkedPath(Connection& db, const QString& mirror, const Family& f, int first) {
    Checked c;
    RawPath path(db, mirror, f, first);
    const QStringList unit = documentRows(db, mirror, f, first);
    // What the save set goes back to its default, so the check sees the raw
    // path set it too.
    for (const Update& u : f.updates) {
        QStringList set;
        for (const QString& c : u.columns)
            set << c + QStringLiteral(" = DEFAULT");
        const int marks = int(u.find.count(QLatin1Char('?')));
        db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                    .arg(u.table, set.join(QStringLiteral(", ")), u.find),
                QVariantList(marks, first));
        if (u.mirrored)
            db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 IN (SELECT IDC_DOC FROM %4 WHERE %5)")
                        .arg(Connection::qualified(mirror, u.table), set.join(QStringLiteral(", ")),
                             u.key, u.table, u.find),
                    QVariantList(marks, first));
    }
    const QStringList raw = documentRows(db, mirror, f, path.save());
    if (unit != raw) {
        for (qsizetype i = 0; i < std::max(unit.size(), raw.size()); ++i)
            if (unit.value(i) != raw.value(i)) {
                c.difference = QStringLiteral("the raw path writes other rows: save '%1', raw '%2'")
                                   .arg(unit.value(i), raw.value(i))
                                   .toStdString();
                break;
            }
        return c;
    }
    c.path.emplace(std::move(path));
    return c;
}

// The statements sent on the connection of a RawPath while saveVersusRaw
// runs, and how many the last save timed with `timed` sent.
inline int& sentStatements() {
    static int n = 0;
    return n;
}
inline int& programStatements() {
    static int n = -1;
    return n;
}

// Runs `save`, its time into `took` and its statements counted as the
// program's (for a save callback of saveVersusRaw that sets things up first).
template <class Save> auto timed(std::chrono::steady_clock::duration* took, Save&& save) {
    const int before = sentStatements();
    const auto start = std::chrono::steady_clock::now();
    auto result = save();
    if (took)
        *took = std::chrono::steady_clock::now() - start;
    programStatements() = sentStatements() - before;
    return result;
}

// The save (`save` times itself into its argument and returns the root key)
// and the raw path, alternated (which goes first alternates too), each sample
// timed on its own; ratio is the raw path's median time over the save's (1.0:
// as fast as raw). A goal of 0 reports the figures with no bound. The
// statements each sends are reported too (the save's when it is timed with
// `timed`).
inline void saveVersusRaw(benchmark::State& state, Checked& checked,
                          const std::function<bool(std::chrono::steady_clock::duration*)>& save,
                          double goal, const char* label) {
    using Clock = std::chrono::steady_clock;
    if (!checked.path) {
        state.SkipWithError(checked.difference.c_str());
        return;
    }
    Connection& db = checked.path->connection();
    db.setStatementHook([](const QString&) { ++sentStatements(); });
    programStatements() = -1;
    std::vector<double> unit, raw;
    int rawStatements = 0;
    bool rawFirst = false;
    for (auto _ : state) {
        Clock::duration took{};
        const auto timedRaw = [&] {
            checked.path->prepare();
            const int before = sentStatements();
            const auto start = Clock::now();
            checked.path->save();
            raw.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            rawStatements = sentStatements() - before;
        };
        if (rawFirst)
            timedRaw();
        if (!save(&took)) {
            db.setStatementHook({});
            return;
        }
        unit.push_back(std::chrono::duration<double, std::milli>(took).count());
        if (!rawFirst)
            timedRaw();
        rawFirst = !rawFirst;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
    }
    db.setStatementHook({});
    const double u = median(unit), r = median(raw);
    state.counters["program_ms"] = u;
    state.counters["baseline_ms"] = r;
    state.counters["ratio"] = u > 0 ? r / u : 0;
    state.counters["baseline_statements"] = rawStatements;
    if (programStatements() >= 0)
        state.counters["program_statements"] = programStatements();
    if (goal > 0)
        state.counters["goal_at_least"] = goal;
    state.SetLabel(label);
}

} // namespace tallora::bench::raw
