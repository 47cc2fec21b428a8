#pragma once
// A record editor's save whose copy into the mirror database fails must leave
// everything as the user had it: the failure comes out of "&Aceptar" (the
// window boundary shows it), the form stays open with what was typed, the
// list's dataset stays on the row it was on, and neither database changed.
//
//   ExpectMirrorFailureKeepsForm(editor, {"DAT_PVD", "DAT_SMOD"});
//
// `editor` is open from its list with the user's values typed in. The first
// statement of the save that names the mirror database fails
// (Connection::setStatementHook); the check fails too when the save names it
// in none. The editor is left open for the caller.

#include "common/MaintenanceWindows.h"
#include "data/Command.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Dataset.h"

#include <QPointer>
#include <QStringList>
#include <gtest/gtest.h>

namespace tallora::testing {

// Every row of `tables` in the connection's two databases, as text, sorted.
inline QStringList RowsOfBothDatabases(data::Connection& db, const QStringList& tables) {
    QStringList all;
    for (const QString& database : {db.databaseName(), db.mirrorDatabaseName()}) {
        for (const QString& table : tables) {
            data::Command q(db, QStringLiteral("SELECT * FROM %1")
                                    .arg(data::Connection::qualified(database, table)));
            q.exec();
            QStringList rows;
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.columnCount(); ++i)
                    cells << q.value(i).toString();
                rows << database + QLatin1Char('.') + table + QLatin1Char(':') +
                            cells.join(QLatin1Char('|'));
            }
            rows.sort();
            all << rows;
        }
    }
    return all;
}

inline void ExpectMirrorFailureKeepsForm(EditWindow* editor, const QStringList& tables) {
    ASSERT_NE(editor, nullptr);
    QPointer<EditWindow> form(editor);
    data::Dataset& dataset = editor->dataset();
    data::Connection& db = dataset.connection();
    const QStringList before = RowsOfBothDatabases(db, tables);
    const data::DatasetState state = dataset.state();
    const int row = dataset.position();
    QVariantList typed;
    for (int i = 0; i < dataset.fieldCount(); ++i)
        typed << dataset.value(dataset.fieldName(i));

    bool closed = false;
    QObject watcher;
    QObject::connect(editor, &ui::ChildWindow::closed, &watcher, [&closed] { closed = true; });

    const QString mirror = db.mirrorDatabaseName();
    QString failed;
    db.setStatementHook([&](const QString& sql) {
        if (failed.isEmpty() && db.transactionDepth() > 0 && sql.contains(mirror)) {
            failed = sql;
            throw data::DataError(QStringLiteral("Falla de prueba en la copia al espejo"));
        }
    });
    EXPECT_THROW(editor->cmdAceptarClick(), data::DataError);
    db.setStatementHook({});
    EXPECT_FALSE(failed.isEmpty()) << "the save wrote nothing to the mirror database";

    EXPECT_FALSE(closed) << "the form stays open";
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(dataset.state(), state);
    EXPECT_EQ(dataset.position(), row) << "the list stays on its row";
    for (int i = 0; i < dataset.fieldCount(); ++i)
        EXPECT_EQ(dataset.value(dataset.fieldName(i)), typed.value(i))
            << dataset.fieldName(i).toStdString();
    EXPECT_EQ(RowsOfBothDatabases(db, tables), before);
}

} // namespace tallora::testing
