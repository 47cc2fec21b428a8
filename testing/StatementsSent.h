#pragma once
// What a piece of work asks the server: the statements it sends on a
// connection, and those among them that read a set from its top (an OFFSET
// the server walks) or count the whole set. A window that reaches any row of
// years of documents sends none of the latter.
//
//   const QStringList sent = StatementsSentBy(list.connection(), [&] { list.last(); });
//   EXPECT_EQ(ReadingFromTheTop(sent), "");

#include "data/Connection.h"

#include <QStringList>
#include <functional>
#include <string>

namespace tallora::testing {

inline QStringList StatementsSentBy(data::Connection& connection,
                                    const std::function<void()>& work) {
    QStringList sent;
    connection.setStatementHook([&](const QString& sql) { sent << sql; });
    work();
    connection.setStatementHook({});
    return sent;
}

// The statements of `sent` that walk an offset or count a query's whole set
// (a dataset counts a query as a derived table it names tallora_q).
inline std::string ReadingFromTheTop(const QStringList& sent) {
    QStringList found;
    for (const QString& sql : sent)
        if (sql.contains(QLatin1String("OFFSET")) || (sql.contains(QLatin1String("COUNT(*)")) &&
                                                      sql.endsWith(QLatin1String("AS tallora_q"))))
            found << sql;
    return found.join(QLatin1Char('\n')).toStdString();
}

} // namespace tallora::testing
