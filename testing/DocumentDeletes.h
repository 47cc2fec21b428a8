#pragma once
// A posted document deleted from its list while the mirror database refuses
// one of the delete's removals: first the entry's twin, then the document's
// own. Each failed delete must leave both databases exactly as they were (the
// entry, the document and their lines, in both) and the list on the document;
// the delete asked again, with the mirror willing, removes the document, its
// lines, its entry and every twin.
//
//   CheckDeleteRollsBack({.name = "payment", .table = "DAT_RPP", .key = "ID_RPP",
//                         .store = [&] { return storedPayment(); },
//                         .open = [&]() -> ListWindow* { return p->CuentasporPagar2Click(); },
//                         .remove = [&] { list()->cmdEliminarClick(); },
//                         .question = "Esta seguro que desea eliminar este Abono"},
//                        dialogs);
//
// CheckDeleteSeesADocumentSavedMeanwhile (below): a master deleted while
// another program saves a document naming it, during the delete's question.
//
// Header-only: it needs the list windows (common/), which only the test
// binaries of the programs link.

#include "common/MaintenanceWindows.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace tallora::testing {

struct DocumentDeleteCase {
    const char* name;
    QString table; // the document's header, with COD_DRO and IDC_DOC
    QString key;
    QString lineTable = {}; // its lines, when it has some
    QString lineKey = {};
    std::function<int()> store;        // the document with its entry and twins; its key
    std::function<ListWindow*()> open; // its list, open
    std::function<void()> remove;      // the list's "E&liminar"
    QString question;                  // the delete's question, answered Yes
};

namespace detail {
inline int countOf(const QString& table, const QString& column, int value) {
    return TestInstallation::get()
        .connection()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, column), {value})
        .toInt();
}
inline int valueOf(const QString& column, const QString& table, const QString& key, int id) {
    return TestInstallation::get()
        .connection()
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, key), {id})
        .toInt();
}
} // namespace detail

inline void CheckDeleteRollsBack(const DocumentDeleteCase& c, ui::ScriptedDialogs& dialogs) {
    SCOPED_TRACE(c.name);
    const bool isEntry = c.table == QLatin1String("DAT_DRO");
    const int id = c.store();
    const int entry = isEntry ? id : detail::valueOf("COD_DRO", c.table, c.key, id);
    const int twin = detail::valueOf("IDC_DOC", c.table, c.key, id);
    const int entryTwin = detail::valueOf("IDC_DOC", "DAT_DRO", "ID_DRO", entry);
    ASSERT_GT(entry, 0);
    ASSERT_GT(twin, 0);
    ASSERT_GT(entryTwin, 0);
    QStringList tables{QStringLiteral("DAT_DRO"), QStringLiteral("DRO_CTA"), c.table};
    if (!c.lineTable.isEmpty())
        tables << c.lineTable;
    tables.removeDuplicates();
    const auto everything = [&] {
        QStringList all;
        for (const QString& t : tables)
            all << WholeRows(t, QStringLiteral("1, 2, 3"))
                << WholeRows(MirrorTable(t), QStringLiteral("1, 2, 3"));
        return all.join(QLatin1Char('\n'));
    };
    const QString before = everything();

    ListWindow* list = c.open();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->dataset().locate(c.key, id));
    QStringList refused{QStringLiteral("DAT_DRO"), c.table};
    refused.removeDuplicates();
    for (const QString& table : refused) {
        SCOPED_TRACE(table.toStdString());
        {
            RefusedWrite refusal(MirrorTable(table), "DELETE");
            dialogs.expectConfirm(c.question, true).expectError(QStringLiteral("Falla de prueba"));
            EXPECT_FALSE(ui::runReportingErrors(c.remove));
            dialogs.verify();
        }
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(list->dataset().field(c.key).asInt(), id) << "the list stays on it";
    }

    dialogs.expectConfirm(c.question, true);
    c.remove();
    dialogs.verify();
    EXPECT_EQ(detail::countOf(c.table, c.key, id), 0);
    EXPECT_EQ(detail::countOf(MirrorTable(c.table), c.key, twin), 0);
    EXPECT_EQ(detail::countOf("DAT_DRO", "ID_DRO", entry) +
                  detail::countOf("DRO_CTA", "COD_DRO", entry),
              0);
    EXPECT_EQ(detail::countOf(MirrorTable("DAT_DRO"), "ID_DRO", entryTwin) +
                  detail::countOf(MirrorTable("DRO_CTA"), "COD_DRO", entryTwin),
              0);
    if (!c.lineTable.isEmpty()) {
        EXPECT_EQ(detail::countOf(c.lineTable, c.lineKey, id) +
                      detail::countOf(MirrorTable(c.lineTable), c.lineKey, twin),
                  0);
    }
    list->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A master (a customer, a supplier, an article, a box...) deleted from its
// list while another program saves a document naming it, between the
// delete's question and its answer: the delete reads its references again
// with the master locked, refuses with its text and leaves the master.
//
//   CheckDeleteSeesADocumentSavedMeanwhile(
//       {.name = "supplier", .table = "DAT_PVD", .key = "ID_PVD",
//        .store = [&] { return AddSupplier(); },
//        .open = [&]() -> ListWindow* { return p->Proveedores1Click(); },
//        .remove = [&] { list()->cmdEliminarClick(); },
//        .question = "Esta seguro que quiere eleminar este Proveedor?\r\n...",
//        .refusal = "Este Proveedor no se puede eliminar, porque\r\n...",
//        .nameIt = [](data::Connection& other, int id) {
//            other.exec("INSERT INTO DAT_FDC (COD_PVD) VALUES (?)", {id}); }});
struct MasterDeleteCase {
    const char* name;
    QString table; // the master's table and key
    QString key;
    std::function<int()> store;        // the master's row, named by nothing yet; its key
    std::function<ListWindow*()> open; // its list, open
    std::function<void()> remove;      // the list's "E&liminar"
    QString question;                  // the delete's question, answered Yes
    QString refusal;                   // the delete's refusal once the document is there
    // Another program's save of a document naming master `id`, on its own
    // connection, inside its own transaction.
    std::function<void(data::Connection& other, int id)> nameIt;
};

// Scripted dialogs that run `duringQuestion` once, when the next
// confirmation is asked, before it is answered.
class DialogsWithAnInterruption : public ui::ScriptedDialogs {
public:
    std::function<void()> duringQuestion;
    bool confirm(const QString& text, QWidget* parent) override {
        if (std::function<void()> work = std::exchange(duringQuestion, {}))
            work();
        return ui::ScriptedDialogs::confirm(text, parent);
    }
};

inline void CheckDeleteSeesADocumentSavedMeanwhile(const MasterDeleteCase& c) {
    SCOPED_TRACE(c.name);
    const int id = c.store();
    ListWindow* list = c.open();
    ASSERT_NE(list, nullptr);
    list->dataset().requery();
    ASSERT_TRUE(list->dataset().locate(c.key, id));
    {
        DialogsWithAnInterruption dialogs;
        dialogs.duringQuestion = [&] {
            auto other = TestInstallation::get().connect();
            data::Transaction tx(*other);
            c.nameIt(*other, id);
            tx.commit();
        };
        dialogs.expectConfirm(c.question, true).expectError(c.refusal);
        EXPECT_FALSE(ui::runReportingErrors(c.remove));
        dialogs.verify();
    }
    EXPECT_EQ(detail::countOf(c.table, c.key, id), 1) << "the master stays";
    list->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace tallora::testing
