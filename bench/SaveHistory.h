#pragma once
// A document family's save on a small and a large history of documents of
// its kind (History.h): the history is the first document the save wrote,
// copied by the server n times with every part of the family (RawSave.h), in
// both databases, each copy under keys of its own and dated back over the
// ten years before the first one, its twins and lines linked as the save
// links them. Columns a unique key holds get a value of each copy's own
// (`distinct`: column, SQL over the copy's number `seq`); a fiscal number
// (COD_NCCL) none.
//
//   bench::SaveOverHistory(state, db, mirror, receiptFamily(),
//                          [&](auto* took) { return f.saved(state, took); },
//                          "customer receipt save");

#include "bench/History.h"
#include "bench/RawSave.h"

#include <QSet>
#include <chrono>
#include <functional>
#include <map>

namespace tallora::bench {

namespace history {

// The copies' keys: from here on in the own database, and their twins' in the mirror.
constexpr int OwnKeys = 10000000;
constexpr int MirrorKeys = 20000000;

// Whether other parts hang on the part's key, or it has twins: its copies
// then take keys of their own numbering, which the others name.
inline bool Numbered(const raw::Family& f, const raw::Part& p) {
    if (p.key.isEmpty())
        return false;
    if (p.mirror == raw::Mirror::Twin)
        return true;
    for (const raw::Part& other : f.parts) {
        if (other.owner == p.table)
            return true;
        for (const auto& [column, part] : other.links)
            if (part == p.table)
                return true;
    }
    return false;
}

inline QSet<QString> DateColumns(data::Connection& db, const QString& table) {
    QSet<QString> columns;
    data::Command q(db, "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                        "DATABASE() AND TABLE_NAME = ? AND DATA_TYPE = 'date'");
    q.bind(table).exec();
    while (q.next())
        columns << q.value(0).toString();
    return columns;
}

class Copies {
public:
    Copies(data::Connection& db, QString mirror, const raw::Family& family, int first,
           std::map<QString, QString> distinct)
        : db_(db), mirror_(std::move(mirror)), family_(family), first_(first),
          distinct_(std::move(distinct)) {}

    // The history made `n` documents long (the first document aside).
    void fill(int n) {
        remove();
        for (const raw::Part& p : family_.parts) {
            if (p.existing || (p.owner.isEmpty() && !Numbered(family_, p)))
                continue;
            copy(p, false, n);
            if (p.mirror != raw::Mirror::None)
                copy(p, true, n);
        }
        for (const raw::Part& p : family_.parts)
            for (const QString& in : {QString(), mirror_})
                db_.exec(QStringLiteral("ANALYZE TABLE %1").arg(table(p, in)));
    }

private:
    QString table(const raw::Part& p, const QString& in) const {
        return in.isEmpty() ? p.table : data::Connection::qualified(in, p.table);
    }

    // The key a copy's column names: of the own copies or of their twins.
    static QString copyKey(bool twin) {
        return QStringLiteral("%1 + seq").arg(twin ? MirrorKeys : OwnKeys);
    }

    // Every copy's rows and their twins' rows, in the mirror (`inMirror`) or here.
    void remove() {
        for (auto p = family_.parts.rbegin(); p != family_.parts.rend(); ++p) {
            if (p->existing)
                continue;
            for (const bool inMirror : {false, true}) {
                if (inMirror && p->mirror == raw::Mirror::None)
                    continue;
                QString where;
                int from = inMirror ? MirrorKeys : OwnKeys;
                if (Numbered(family_, *p) && (!inMirror || p->mirror == raw::Mirror::Twin))
                    where = QStringLiteral("%1 >= %2").arg(p->key).arg(from);
                else if (!p->owner.isEmpty()) {
                    if (inMirror && p->mirror == raw::Mirror::ValuesUnderKey)
                        from = OwnKeys;
                    where = QStringLiteral("%1 >= %2").arg(p->ownerColumn).arg(from);
                } else
                    continue;
                if (!p->filter.isEmpty())
                    where = QStringLiteral("(%1) AND %2").arg(where, p->filter);
                db_.exec(QStringLiteral("DELETE FROM %1 WHERE %2")
                             .arg(table(*p, inMirror ? mirror_ : QString()), where));
            }
        }
    }

    // The first document's rows of `p` copied n times (its twins' in the mirror).
    void copy(const raw::Part& p, bool inMirror, int n) {
        QStringList columns, values;
        if (Numbered(family_, p) && (!inMirror || p.mirror == raw::Mirror::Twin)) {
            columns << p.key;
            values << copyKey(inMirror);
        }
        const QSet<QString> dates = DateColumns(db_, p.table);
        for (const QString& c : raw::writtenColumns(db_, p.table)) {
            columns << c;
            if (c == QLatin1String("IDC_DOC") && p.mirror == raw::Mirror::Twin)
                values << copyKey(!inMirror);
            else if (!p.owner.isEmpty() && c == p.ownerColumn)
                values << copyKey(inMirror && p.mirror != raw::Mirror::ValuesUnderKey);
            else if (const auto link = p.links.find(c); link != p.links.end())
                values << copyKey(inMirror && p.translated.contains(c));
            else if (const auto d = distinct_.find(c); d != distinct_.end())
                values << d->second;
            else if (dates.contains(c))
                values
                    << QStringLiteral("%1 - INTERVAL ((%2 - seq) * 3650 DIV %2) DAY").arg(c).arg(n);
            else
                values << c;
        }
        const QString where = raw::whereOf(family_, p, inMirror ? mirror_ : QString());
        db_.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 JOIN seq_1_to_%4 WHERE %5")
                     .arg(table(p, inMirror ? mirror_ : QString()),
                          columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")))
                     .arg(n)
                     .arg(where),
                 QVariantList(where.count(QLatin1Char('?')), first_));
    }

    data::Connection& db_;
    QString mirror_;
    const raw::Family& family_;
    int first_;
    std::map<QString, QString> distinct_;
};

} // namespace history

// `saved` (the document's key, 0 when not saved, the save timed into its
// argument) on a small and a large history of copies of its first document;
// the large history's median over the small one's.
inline void SaveOverHistory(benchmark::State& state, data::Connection& db, const QString& mirror,
                            const raw::Family& family,
                            const std::function<int(std::chrono::steady_clock::duration*)>& saved,
                            const char* label, std::map<QString, QString> distinct = {}) {
    const int first = saved(nullptr);
    if (first == 0)
        return;
    // A fiscal number is once in its table: the copies have none.
    distinct.try_emplace(QStringLiteral("COD_NCCL"), QStringLiteral("0"));
    history::Copies copies(db, mirror, family, first, std::move(distinct));
    LargeOverSmall(
        state, {}, [&](int n) { copies.fill(n); },
        [&] {
            std::chrono::steady_clock::duration took{};
            if (saved(&took) == 0)
                return -1.0;
            return std::chrono::duration<double, std::milli>(took).count();
        },
        20, 1.2, label, "the document was not saved");
}

} // namespace tallora::bench
