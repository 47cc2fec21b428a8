// Deleting a posted document from its list: the journal entry, the petty-cash
// disbursement and replenishment and both registers, each stored with its
// entry and both twins. While the mirror database refuses one of the delete's
// removals (the entry's twin, then the document's) the delete fails, both
// databases are left exactly as they were and the list still shows the
// document; asked again, with the mirror willing, it goes with its entry and
// every twin.

#include "accounting/CON_MDCJ.h"
#include "accounting/CON_MDRO.h"
#include "accounting/CON_MRCJ.h"
#include "accounting/CON_MRCJ2.h"
#include "accounting/CON_MRGM.h"
#include "accounting/CON_MRGM2.h"
#include "accounting/CON_MRPI.h"
#include "accounting/CON_MRPI2.h"
#include "accounting/tests/AccountingProgram.h"
#include "common/Program.h"
#include "data/Transaction.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "posting/PaymentDocuments.h"
#include "testing/DocumentDeletes.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <functional>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

// Builds one delete case for each of five kinds of posted document and hands them, with the
// scripted dialogs, to CheckDeleteRollsBack. A case is a set of names and callbacks: `store` puts
// the document with its entry and twins into both databases, `open` brings up its list through the
// menu, and `remove` presses the list's delete button. postedEntry and postedDocument do the
// storing, in that order, because a document row carries its entry's id. All cases share one
// logged-in program, so its main window must outlive the callbacks.
data::Connection& db() {
    return TestInstallation::get().connection();
}

class DocumentDeleteTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"DAT_DRO", "DRO_CTA", "DAT_DCJ", "DAT_RCJ", "CJS_MOV",
                                             "DAT_CHQ", "CHQ_CTA", "CBN_LBN", "DAT_RGM", "RGM_DTA",
                                             "DAT_RPI", "RPI_DTA", "DAT_BDT", "DAT_SMOD"});
        ClearAccounts();
        // The entries and register lines use accounts of this chart, so it is rebuilt after
        // ClearAccounts and before a document is stored.
        chart = AddSmallChart();
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
        // An empty handler stands in for ending the program, so that a request to end it during a
        // test does not stop the test run. TearDown takes it out again.
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        SetEndProgramHandler({});
        // Closed windows wait for a deferred delete that needs an event loop to run it. Sending
        // the events here destroys them before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A balanced entry with its twin, as a document's save posts it.
    int postedEntry(const QString& ref) {
        // Entry and twin are written in one transaction, so the test never starts from an entry
        // without its copy. The two lines carry 150 on opposite sides, cash and bank, which keeps
        // the entry balanced.
        return data::Transaction::retrying(db(), [&] {
            const int entry = JournalEntry(ref, QDate(2026, 3, 2), QStringLiteral("Prueba"))
                                  .add(chart.cash, Money::parse("150"), Money())
                                  .add(chart.bank, Money(), Money::parse("150"))
                                  .post(db());
            MirrorSave(db(), JournalEntryMirror, entry, data::DatasetState::Insert);
            return entry;
        });
    }

    // Row `table` carrying `entry` in COD_DRO, copied to the mirror with `mirror`.
    int postedDocument(const QString& table, const QString& key, const DocumentMirror& mirror,
                       const QString& columns, const QVariantList& values, int entry) {
        // One placeholder stands for the entry and one is added for each value: three values give
        // (?, ?, ?, ?). `columns` must name as many columns as `values` holds, in the same order.
        // Table and column names go into the text itself, so they have to be fixed names from the
        // test.
        db().exec(QStringLiteral("INSERT INTO %1 (COD_DRO, %2) VALUES (?%3)")
                      .arg(table, columns, QStringLiteral(", ?").repeated(values.size())),
                  QVariantList{entry} + values);
        // Takes the highest key as the new row's, which holds while keys rise and nobody else
        // inserts into the table. The row must exist before MirrorSave copies it by this id.
        const int id =
            db().scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table)).toInt();
        MirrorSave(db(), mirror, id, data::DatasetState::Insert);
        return id;
    }

    SmallChart chart{};
    ui::ScriptedDialogs dialogs;
};

TEST_F(DocumentDeleteTest, AMirrorRemovalThatFailsLeavesBothDatabasesAsTheyWere) {
    auto a = StartAccounting();
    a.login("ADMIN", TestInstallation::AdminPassword);
    // The list `List` the menu item `open` opens, and its "E&liminar".
    const auto open = [&]<class List>(void (TfrmMen_Con::*item)()) {
        // `item` is captured by value because it is a parameter of the outer lambda and is gone
        // once that returns; a reference to it would dangle. The program `a` is captured by
        // reference and lives to the end of the test.
        return [&, item]() -> ListWindow* {
            (a.main.get()->*item)();
            return a->mdiArea()->findChild<List*>();
        };
    };
    const auto remove = [&]<class List>() {
        // Looks the list up at each press and keeps no pointer, so the same callback works for the
        // refused attempts and the final one. The list must be open, since the result is used
        // without a null check.
        return [&] { a->mdiArea()->findChild<List*>()->cmdEliminarClick(); };
    };
    // The values travel in a QVariantList, and Money needs an explicit wrap to go into one.
    const auto money = [](const char* amount) { return QVariant::fromValue(Money::parse(amount)); };
    const QDate date(2026, 3, 2);
    const std::vector<DocumentDeleteCase> cases{
        {.name = "journal entry",
         .table = "DAT_DRO",
         .key = "ID_DRO",
         .lineTable = "DRO_CTA",
         .lineKey = "COD_DRO",
         .store =
             [&] {
                 const int entry = postedEntry(QStringLiteral("MANUAL"));
                 // Here the document is the entry itself, so there is no postedDocument call, and
                 // DRO_CTA holds its lines. The update comes after posting and mirroring, and only
                 // this case changes SIS_DRO; the entries behind the other documents keep what
                 // post gave them.
                 db().exec("UPDATE DAT_DRO SET SIS_DRO = 0 WHERE ID_DRO = ?", {entry});
                 return entry;
             },
         .open = open.operator()<TfrmMan_DRO>(&TfrmMen_Con::Diario2Click),
         .remove = remove.operator()<TfrmMan_DRO>(),
         .question = "Esta seguro que quiere eleminar esta Entrada de Diario?\r\nCod. de Ref.: "
                     "MANUAL"},
        {.name = "petty-cash disbursement",
         .table = "DAT_DCJ",
         .key = "ID_DCJ",
         .store =
             [&] {
                 return postedDocument("DAT_DCJ", "ID_DCJ", DisbursementMirror,
                                       "FCH_DCJ, BNF_DCJ, MNT_DCJ", {date, "Juan", money("150")},
                                       postedEntry(QStringLiteral("DCJ")));
             },
         .open = open.operator()<TfrmMan_DCJ>(&TfrmMen_Con::DesembolsosCJS2Click),
         .remove = remove.operator()<TfrmMan_DCJ>(),
         .question = "Esta seguro que quiere eleminar esta Desembolso de Caja?"},
        {.name = "petty-cash replenishment",
         .table = "DAT_RCJ",
         .key = "ID_RCJ",
         .store =
             [&] {
                 return postedDocument("DAT_RCJ", "ID_RCJ", ReplenishmentMirror, "FCH_RCJ, MNT_RCJ",
                                       {date, money("150")}, postedEntry(QStringLiteral("RCJ")));
             },
         .open = open.operator()<TfrmMan_RCJ>(&TfrmMen_Con::ReposicionesCJS2Click),
         .remove = remove.operator()<TfrmMan_RCJ>(),
         .question = "Esta seguro que quiere eleminar esta Reposicion de Caja?"},
        {.name = "minor-expense register",
         .table = "DAT_RGM",
         .key = "ID_RGM",
         .lineTable = "RGM_DTA",
         .lineKey = "COD_RGM",
         .store =
             [&] {
                 // postedEntry is evaluated as an argument, so the entry exists before the
                 // register row that refers to it.
                 const int id = postedDocument("DAT_RGM", "ID_RGM", MinorExpenseRegisterMirror,
                                               "FCH_RGM, TOT_RGM", {date, money("150")},
                                               postedEntry(QStringLiteral("RGM")));
                 // The line needs the register's id and so comes after the first mirror copy. The
                 // register is therefore mirrored a second time, now as an edit because its twin
                 // already exists.
                 db().exec("INSERT INTO RGM_DTA (COD_RGM, COD_CTC, MNT_CTC) VALUES (?, ?, 150)",
                           {id, chart.cash});
                 MirrorSave(db(), MinorExpenseRegisterMirror, id, data::DatasetState::Edit);
                 return id;
             },
         .open = open.operator()<TfrmMan_RGM>(&TfrmMen_Con::GastosMenores2Click),
         .remove = remove.operator()<TfrmMan_RGM>(),
         .question = "Esta seguro que quiere eleminar este Registros de Gastos Menores?"},
        {.name = "informal-supplier register",
         .table = "DAT_RPI",
         .key = "ID_RPI",
         .lineTable = "RPI_DTA",
         .lineKey = "COD_RPI",
         .store =
             [&] {
                 const int id = postedDocument("DAT_RPI", "ID_RPI", InformalSupplierRegisterMirror,
                                               "FCH_RPI, TOT_RPI", {date, money("150")},
                                               postedEntry(QStringLiteral("RPI")));
                 db().exec("INSERT INTO RPI_DTA (COD_RPI, COD_CTC, MNT_RPI) VALUES (?, ?, 150)",
                           {id, chart.cash});
                 // Runs after the line is inserted; without it the mirror would have been saved
                 // only before that line existed.
                 MirrorSave(db(), InformalSupplierRegisterMirror, id, data::DatasetState::Edit);
                 return id;
             },
         .open = open.operator()<TfrmMan_RPI>(&TfrmMen_Con::ProveedoresInformales2Click),
         .remove = remove.operator()<TfrmMan_RPI>(),
         .question = "Esta seguro que quiere eleminar este Registro de Proveedores Informales?"},
    };
    // The cases run one after another in the same session, each storing its own document.
    for (const DocumentDeleteCase& c : cases)
        CheckDeleteRollsBack(c, dialogs);
}

} // namespace
