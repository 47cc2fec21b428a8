// Petty cash: boxes with their opening row and movements query, disbursements
// and replenishments with their entries, checks, ledger rows and twins, and
// their reports.

#include "accounting/CON_CCFE.h"
#include "accounting/CON_CMCJ.h"
#include "accounting/CON_MCJS.h"
#include "accounting/CON_MCJS2.h"
#include "accounting/CON_MDCJ.h"
#include "accounting/CON_MDCJ2.h"
#include "accounting/CON_MEN.h"
#include "accounting/CON_MNCF.h"
#include "accounting/CON_MNCF2.h"
#include "accounting/CON_MRCJ.h"
#include "accounting/CON_MRCJ2.h"
#include "accounting/DAT_CON.h"
#include "accounting/tests/AccountingProgram.h"
#include "common/Program.h"
#include "data/Command.h"
#include "posting/Posting.h"
#include "report/ReportEngine.h"
#include "services/accounts/AccountPicker.h"
#include "services/fiscal/FiscalNumbers.h"
#include "testing/DeadlockSweep.h"
#include "testing/DocumentDeletes.h"
#include "testing/Fixtures.h"
#include "testing/RecordSaveFailure.h"
#include "testing/ReferenceFile.h"
#include "testing/TestInstallation.h"
#include "testing/UnsetAccounts.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

using namespace tallora::accounting;

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// Gives the table's name qualified with the mirror database, ready to be put into a statement, so
// one connection reads both books.
QString mirrorTable(const char* table) {
    return data::Connection::qualified(TestInstallation::get().mirrorDatabase(),
                                       QString::fromLatin1(table));
}

// Runs any statement giving one number, not just a COUNT(*): the tests also fetch keys with it,
// such as a document's COD_DRO or the IDC_DOC that leads to its twin.
int count(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params).toInt();
}

QString text(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params).toString();
}

// The tables a petty-cash document writes, in both databases.
const QStringList Written{"DAT_CJS", "DAT_DCJ", "DAT_RCJ", "CJS_MOV", "DAT_DRO", "DRO_CTA",
                          "DAT_CHQ", "CHQ_CTA", "CBN_LBN", "DAT_NCF", "NCF_CTL", "USR_BTR"};

// A picture of both databases as one text, to compare before and after an action. The tables have
// different keys, so the rows are ordered by their first four columns by position; without a fixed
// order, equal contents could give different texts. USR_BTR is included, so an undone action must
// take its log row back as well.
QString everything() {
    QStringList all;
    for (const QString& table : Written) {
        const QString order = QStringLiteral("1, 2, 3, 4");
        all << WholeRows(table, order)
            << WholeRows(mirrorTable(table.toLatin1().constData()), order);
    }
    return all.join(QLatin1Char('\n'));
}

// A row of `table` in the mirror database linked to `id` both ways.
int MakeTwin(const char* table, const char* key, int id, const QString& columns = {},
             const QVariantList& values = {}) {
    // Returns the twin's own key. The two databases number their rows separately, so mirror rows
    // have to be checked against this value and not against `id`.
    return AddTwin(QString::fromLatin1(table), QString::fromLatin1(key), id, columns, values);
}

// Common ground of the petty-cash tests: a small chart, a bank account with its twin and the
// parameter row's accounts, all written by SQL. The tests then drive the program's windows and
// compare the tables of both databases. Keys change from test to test, so they are kept in the
// members.
class PettyCashTest : public ::testing::Test {
protected:
    // Runs once for each suite, the derived fixtures' suites included, before their first test.
    static void SetUpTestSuite() { InstallReports({"rptCJS_MOV", "rptNCF_EXT"}); }

    void SetUp() override {
        TestInstallation::get().clearTables(
            {"DAT_CJS", "DAT_DCJ", "DAT_RCJ", "CJS_MOV", "DAT_DRO", "DRO_CTA", "DAT_CHQ", "CHQ_CTA",
             "CBN_LBN", "DAT_CBN", "CGC_DTA", "USR_BTR", "DAT_SMOD", "DAT_NCF", "NCF_CTL"});
        // The accounts are built anew for each test, so keys taken from an earlier chart are
        // worthless and each member below is assigned again.
        ClearAccounts();
        chart = AddSmallChart();
        pettyCash =
            AddAccount({.code = 1103, .name = "Caja Chica", .superior = chart.currentAssets});
        expenses = AddAccount({.code = 61, .name = "Gastos", .accountClass = 5});
        // This account and the next have the same superior and differ in one thing, the CGC_DTA
        // row added below. It makes 6101 acceptable for a disbursement and leaves 6102 to be
        // refused.
        expense = AddAccount({.code = 6101, .name = "Gastos de Oficina", .superior = expenses});
        unclassed = AddAccount({.code = 6102, .name = "Otros Gastos", .superior = expenses});
        db().exec("INSERT INTO CGC_DTA (COD_CGC, COD_CTC) VALUES (2, ?)", {expense});
        // CCC_CTC is the account that disbursements credit and replenishments debit. The rate 58.5
        // comes back as the one a new disbursement starts with.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, CCC_CTC = ?, TDC_PMT = 58.5, "
                  "TDC2_PMT = 59",
                  {pettyCash});
        bankAccount = AddBankAccount({.account = chart.bank});
        bankTwin = MakeTwin("DAT_CBN", "ID_CBN", bankAccount, "NOM_CBN, COD_CTC",
                            {QStringLiteral("Cuenta Corriente"), 0});
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        SetEndProgramHandler({});
        // Destroys windows closed but not yet deleted, so that none of them lives on into the next
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Two boxes, each with its twin, as the box form saves them.
    void addBoxes() {
        // Adds "Caja Taller" and then "Caja Oficina", so boxes[0] is the first, and twinBoxes
        // holds the twins in the same order. No opening movement is written. SetUp leaves this
        // call to the tests, because the first one needs DAT_CJS empty to read its new box without
        // a key.
        for (const char* name : {"Caja Taller", "Caja Oficina"}) {
            db().exec("INSERT INTO DAT_CJS (FCH_CJS, NOM_CJS, VAL_CJS) VALUES ('2026-03-01', ?, 0)",
                      {QString::fromLatin1(name)});
            // The row just inserted has the highest key, as nothing else adds boxes while the
            // fixture does.
            const int box = db().scalar("SELECT MAX(ID_CJS) FROM DAT_CJS").toInt();
            boxes << box;
            twinBoxes << MakeTwin("DAT_CJS", "ID_CJS", box, "NOM_CJS", {QString::fromLatin1(name)});
        }
    }

    // Destroys the windows an accept or cancel has closed; without a running event loop their
    // deletion would stay pending.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    SmallChart chart{};
    int pettyCash = 0, expenses = 0, expense = 0, unclassed = 0, bankAccount = 0, bankTwin = 0;
    QList<int> boxes, twinBoxes;
    ui::ScriptedDialogs dialogs;
};

TEST_F(PettyCashTest, ABoxOpensWithOneCreditInBothBooksAndAnEditReplacesIt) {
    auto a = StartAccounting();
    a.login("ADMIN", TestInstallation::AdminPassword);
    a->ListadoCJSClick();
    auto* list = a->mdiArea()->findChild<TfrmMan_CJS*>();
    ASSERT_NE(list, nullptr);
    data::Dataset& cjs = *a.data->DAT_CJS;
    TfrmMan_CJS2* form = list->cmdAgregarClick();
    ASSERT_NE(form, nullptr);
    // The form stays open after this refusal, and the same form is filled and accepted further
    // down.
    dialogs.expectError("Tiene que especificar un Nombre");
    form->cmdAceptarClick();
    dialogs.verify();
    // No search while the box is being written.
    list->BuscarClick();
    auto* search = a->mdiArea()->findChild<CodeSearchWindow*>("frmBus_CJS");
    ASSERT_NE(search, nullptr);
    search->txtValor->setText("1");
    dialogs.expectInfo("En este momento no se puede realizar la Busqueda");
    search->cmdBuscarClick();
    dialogs.verify();
    search->close();
    cjs.setValue("NOM_CJS", "Caja Taller");
    cjs.setValue("FCH_CJS", QDate(2026, 3, 1));
    cjs.setValue("VAL_CJS", Money::parse("5000"));
    form->cmdAceptarClick();
    settle();
    const int box = db().scalar("SELECT ID_CJS FROM DAT_CJS").toInt();
    // IDC_DOC holds the key of the box's twin in the mirror database; 0 would mean that none was
    // linked.
    const int twin = db().scalar("SELECT IDC_DOC FROM DAT_CJS").toInt();
    ASSERT_NE(twin, 0);
    // Puts the facts of the opening row into one text. COD_TIP 1 marks it and its COD_DOC is the
    // box's own key: box 7 opened with 5,000 gives "1 7 5000.0000 0.0000 2026-03-01". The leading
    // count shows a second opening row, should an edit add one instead of replacing it.
    const QString opening = "SELECT CONCAT(COUNT(*), ' ', MIN(COD_DOC), ' ', SUM(CR_MOV), ' ', "
                            "SUM(DR_MOV), ' ', MIN(FCH_MOV)) FROM %1 WHERE COD_CJS = ? AND "
                            "COD_TIP = 1";
    EXPECT_EQ(text(opening.arg("CJS_MOV"), {box}),
              QStringLiteral("1 %1 5000.0000 0.0000 2026-03-01").arg(box));
    EXPECT_EQ(text(opening.arg(mirrorTable("CJS_MOV")), {twin}),
              QStringLiteral("1 %1 5000.0000 0.0000 2026-03-01").arg(twin));
    EXPECT_EQ(count("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR = ?",
                    {QStringLiteral("Creacion de la Caja, con el ID: %1.").arg(box)}),
              1);

    // The movements of March: nothing before, 5,000.00 at the end.
    a->MovimientosCJSClick();
    auto* query = a->mdiArea()->findChild<TfrmCon_MCJ*>();
    ASSERT_NE(query, nullptr);
    query->caja().setKey(box);
    // The limits go in reversed, from 31 March to 1 March, and the result must still be that of
    // March, so the filter has to put them in order.
    query->dtpDesde->setValue(QDate(2026, 3, 31));
    query->dtpHasta->setValue(QDate(2026, 3, 1));
    query->cmdFiltrarClick();
    EXPECT_EQ(query->txtBalanceInicial->text(), "0.00");
    EXPECT_EQ(query->txtBalanceFinal->text(), "5,000.00");
    EXPECT_EQ(query->DAT_MCJ().recordCount(), 1);

    // Editing works on the dataset's current row, so the box is located first.
    cjs.locate("ID_CJS", box);
    form = list->cmdEditarClick();
    ASSERT_NE(form, nullptr);
    cjs.setValue("VAL_CJS", Money::parse("6000"));
    form->cmdAceptarClick();
    settle();
    EXPECT_EQ(text(opening.arg("CJS_MOV"), {box}),
              QStringLiteral("1 %1 6000.0000 0.0000 2026-03-01").arg(box));
    EXPECT_EQ(text(opening.arg(mirrorTable("CJS_MOV")), {twin}),
              QStringLiteral("1 %1 6000.0000 0.0000 2026-03-01").arg(twin));
    EXPECT_EQ(count("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR = ?",
                    {QStringLiteral("Modificacion de la Caja, con el ID: %1.").arg(box)}),
              1);

    // One day: the account up to that day, from nothing.
    db().exec("INSERT INTO CJS_MOV (COD_CJS, FCH_MOV, COD_TIP, COD_DOC, DR_MOV) "
              "VALUES (?, '2026-03-10', 3, 99, 250)",
              {box});
    // Equal limits mean everything up to that day: it starts from 0.00 and lists both movements,
    // the opening of 6,000 and the debit of 250, which give 5,750.00. Credits raise a box's
    // balance and debits lower it.
    query->dtpDesde->setValue(QDate(2026, 3, 15));
    query->dtpHasta->setValue(QDate(2026, 3, 15));
    query->cmdFiltrarClick();
    EXPECT_EQ(query->txtBalanceInicial->text(), "0.00");
    EXPECT_EQ(query->txtBalanceFinal->text(), "5,750.00");
    EXPECT_EQ(query->DAT_MCJ().recordCount(), 2);
    // With two different limits, earlier movements go into the opening balance instead: 6,000 -
    // 250 = 5,750.00 before 11 March, and no rows of its own.
    query->dtpDesde->setValue(QDate(2026, 3, 11));
    query->dtpHasta->setValue(QDate(2026, 3, 31));
    query->cmdFiltrarClick();
    EXPECT_EQ(query->txtBalanceInicial->text(), "5,750.00");
    EXPECT_EQ(query->DAT_MCJ().recordCount(), 0);
    // No box chosen: nothing.
    query->caja().setKey(0);
    query->cmdFiltrarClick();
    EXPECT_EQ(query->txtBalanceFinal->text(), "0.00");
    EXPECT_EQ(query->DAT_MCJ().recordCount(), 0);
}

TEST_F(PettyCashTest, ABoxInUseIsNotDeletedAnUnusedOneGoesWithItsTwinAndOpening) {
    addBoxes();
    const int box = boxes[0];
    const int twin = twinBoxes[0];
    // The box's own opening row, in this book and below in the other: type 1, with the box itself
    // as its document. It must not count as use, or no box saved by the form could be deleted.
    PostPettyCash(db(), db().databaseName(), box, QDate(2026, 3, 1), box, 1, Money(),
                  Money::parse("100"));
    PostPettyCash(db(), TestInstallation::get().mirrorDatabase(), twin, QDate(2026, 3, 1), twin, 1,
                  Money(), Money::parse("100"));
    struct Use {
        const char* what;
        const char* insert;
    };
    // One row for each way a box can be in use. The last is of type 1 like an opening, but its
    // document is 0 and not the box, so it must still block the delete.
    const Use uses[] = {
        {"disbursement", "INSERT INTO DAT_DCJ (COD_CJS) VALUES (?)"},
        {"replenishment", "INSERT INTO DAT_RCJ (COD_CJS) VALUES (?)"},
        {"movement", "INSERT INTO CJS_MOV (COD_CJS, COD_TIP, COD_DOC) VALUES (?, 3, 5)"},
        {"another box's opening",
         "INSERT INTO CJS_MOV (COD_CJS, COD_TIP, COD_DOC) VALUES (?, 1, 0)"},
    };
    auto a = StartAccounting();
    a.login("ADMIN", TestInstallation::AdminPassword);
    a->ListadoCJSClick();
    auto* list = a->mdiArea()->findChild<TfrmMan_CJS*>();
    ASSERT_NE(list, nullptr);
    data::Dataset& cjs = *a.data->DAT_CJS;
    for (const Use& use : uses) {
        db().exec(QString::fromLatin1(use.insert), {box});
        cjs.locate("ID_CJS", box);
        // Only the error is expected here: a box in use is refused without the question being
        // asked.
        dialogs.expectError(
            "Esta Caja no se puede eliminar, porque\r\ntiene Articulos relacionadas");
        list->cmdEliminarClick();
        dialogs.verify();
        EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_CJS WHERE ID_CJS = ?", {box}), 1) << use.what;
        // Takes this case's row away again, so that the next case is refused on its own account.
        // The second statement spares the box's opening row, whose COD_DOC equals its COD_CJS.
        TestInstallation::get().clearTables({"DAT_DCJ", "DAT_RCJ"});
        db().exec("DELETE FROM CJS_MOV WHERE NOT (COD_TIP = 1 AND COD_DOC = COD_CJS)");
    }
    cjs.locate("ID_CJS", box);
    dialogs.expectConfirm("Esta seguro que quiere eleminar esta Caja?\r\nCaja Taller", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_CJS WHERE ID_CJS = ?", {box}), 0);
    EXPECT_EQ(
        count(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_CJS = ?").arg(mirrorTable("DAT_CJS")),
            {twin}),
        0);
    // The tables held just the two opening rows by now, so empty tables show that the delete took
    // the opening from both books.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CJS_MOV"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirrorTable("CJS_MOV"))), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_CJS"), 1) << "the other box stays";
}

// Another user saves a disbursement from the box between its delete's
// question and its answer: the delete sees it and keeps the box.
TEST_F(PettyCashTest, ABoxDeleteSeesADisbursementSavedDuringItsQuestion) {
    addBoxes();
    auto a = StartAccounting();
    a.login("ADMIN", TestInstallation::AdminPassword);
    // Set by the open step and used by the remove step, both of which hold it by reference; the
    // list does not exist until the window is opened.
    TfrmMan_CJS* list = nullptr;
    CheckDeleteSeesADocumentSavedMeanwhile(
        {.name = "box",
         .table = "DAT_CJS",
         .key = "ID_CJS",
         .store = [&] { return boxes[0]; },
         .open = [&]() -> ListWindow* {
             a->ListadoCJSClick();
             return list = a->mdiArea()->findChild<TfrmMan_CJS*>();
         },
         .remove = [&] { list->cmdEliminarClick(); },
         .question = "Esta seguro que quiere eleminar esta Caja?\r\nCaja Taller",
         .refusal = "Esta Caja no se puede eliminar, porque\r\ntiene Articulos relacionadas",
         .nameIt = [](data::Connection& other,
                      int id) { other.exec("INSERT INTO DAT_DCJ (COD_CJS) VALUES (?)", {id}); }});
}

// Adds what disbursement tests share: opening the form, filling it and reading an entry's lines as
// text. ReplenishmentTest builds on it, since a replenishment posts an entry too and some tests
// use both documents.
class DisbursementTest : public PettyCashTest {
protected:
    TfrmMan_DCJ2* newDisbursement(AccountingProgram& a) {
        a->DesembolsosCJS1Click();
        return a->mdiArea()->findChild<TfrmMan_DCJ2*>();
    }
    // Fills the record through the dataset, but picks the account through the form's picker so
    // that its check takes part. That check may raise a message at once, so a caller expecting a
    // refusal has to queue it before calling this. A null `account` leaves the field unset.
    void fill(AccountingProgram& a, int box, const char* amount, const char* account) {
        data::Dataset& dcj = *a.data->DAT_DCJ;
        dcj.setValue("COD_CJS", box);
        dcj.setValue("FCH_DCJ", QDate(2026, 3, 6));
        dcj.setValue("BNF_DCJ", "Pedro Almonte");
        dcj.setValue("MNT_DCJ", Money::parse(QString::fromLatin1(amount)));
        dcj.setValue("CCT_DCJ", "Materiales de limpieza");
        auto* form = a->mdiArea()->findChild<TfrmMan_DCJ2*>();
        if (form && account) {
            form->pckCuenta->txtCodigo->setText(QString::fromLatin1(account));
            form->pckCuenta->cmdBuscarClick();
        }
    }
    // Gives the entry's lines as account:debit/credit, ordered by debit, so the credit line comes
    // first: accounts 12 and 15 with 250 give "12:0.0000/250.0000,15:250.0000/0.0000". `table` can
    // name the mirror's table.
    QString lines(int entry, const char* table = "DRO_CTA") {
        return text(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(COD_CTC, ':', DR_CTA, '/', CR_CTA) "
                                   "ORDER BY DR_CTA) FROM %1 WHERE COD_DRO = ?")
                        .arg(QString::fromLatin1(table)),
                    {entry});
    }
};

TEST_F(DisbursementTest, ASaveWritesEntryLedgerAndTwinsAndAnEditReplacesThem) {
    addBoxes();
    // The second box is used, so a twin linked to just any box of the mirror would not pass.
    const int box = boxes[1];
    auto a = StartAccounting();
    a.login("ADMIN", TestInstallation::AdminPassword);
    TfrmMan_DCJ2* form = newDisbursement(a);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Movimientos - Desembolsos - Creacion");
    EXPECT_EQ(a.data->DAT_DCJ->field("TDC_DCJ").asDouble(), 58.5);
    fill(a, box, "250", "6101");
    form->cmdAceptarClick();
    settle();
    // With a single row certain, the statements below can read its keys without a condition.
    ASSERT_EQ(count("SELECT COUNT(*) FROM DAT_DCJ"), 1);
    const int id = count("SELECT ID_DCJ FROM DAT_DCJ");
    const int entry = count("SELECT COD_DRO FROM DAT_DCJ");
    const int twin = count("SELECT IDC_DOC FROM DAT_DCJ");
    ASSERT_NE(entry, 0);
    ASSERT_NE(twin, 0);
    // The entry's reference names the document it comes from: disbursement 4 gives "[DCJ][4]".
    EXPECT_EQ(text("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}),
              QStringLiteral("[DCJ][%1]").arg(id));
    EXPECT_EQ(text("SELECT DTA_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}),
              QStringLiteral("Desembolso de Caja No.:%1, de Fecha:06/03/2026, de Monto:250.00, "
                             "con Pedro Almonte como Beneficiario")
                  .arg(id));
    EXPECT_EQ(count("SELECT SIS_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}), 1);
    // A disbursement credits petty cash and debits the chosen expense, both for the full amount.
    EXPECT_EQ(lines(entry),
              QStringLiteral("%1:0.0000/250.0000,%2:250.0000/0.0000").arg(pettyCash).arg(expense));
    // COD_TIP 3 marks the movements of disbursements. The amount is a debit, so it lowers the
    // box's balance, and the mirror's row must name the twin box and the twin document.
    const QString ledger = "SELECT CONCAT(COD_CJS, ' ', COD_DOC, ' ', DR_MOV, ' ', CR_MOV) FROM %1 "
                           "WHERE COD_TIP = 3";
    EXPECT_EQ(text(ledger.arg("CJS_MOV")),
              QStringLiteral("%1 %2 250.0000 0.0000").arg(box).arg(id));
    EXPECT_EQ(text(ledger.arg(mirrorTable("CJS_MOV"))),
              QStringLiteral("%1 %2 250.0000 0.0000").arg(twinBoxes[1]).arg(twin));
    // The twin disbursement points at the twin entry and the twin box.
    const int twinEntry = count("SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?", {entry});
    EXPECT_EQ(text(QStringLiteral("SELECT CONCAT(COD_DRO, ' ', COD_CJS) FROM %1 WHERE ID_DCJ = ?")
                       .arg(mirrorTable("DAT_DCJ")),
                   {twin}),
              QStringLiteral("%1 %2").arg(twinEntry).arg(twinBoxes[1]));
    EXPECT_EQ(
        count(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_DRO = ?").arg(mirrorTable("DRO_CTA")),
            {twinEntry}),
        2);

    // Edited to 300.00: the same entry and rows, rewritten.
    a->DesembolsosCJS2Click();
    auto* list = a->mdiArea()->findChild<TfrmMan_DCJ*>();
    ASSERT_NE(list, nullptr);
    form = list->cmdEditarClick();
    ASSERT_NE(form, nullptr);
    // The edit must rewrite what the first save posted. An entry or movement added beside the old
    // one would count 250 and 300 together.
    a.data->DAT_DCJ->setValue("MNT_DCJ", Money::parse("300"));
    form->cmdAceptarClick();
    settle();
    EXPECT_EQ(count("SELECT COD_DRO FROM DAT_DCJ"), entry);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO"), 1);
    EXPECT_EQ(lines(entry),
              QStringLiteral("%1:0.0000/300.0000,%2:300.0000/0.0000").arg(pettyCash).arg(expense));
    EXPECT_EQ(text(ledger.arg("CJS_MOV")),
              QStringLiteral("%1 %2 300.0000 0.0000").arg(box).arg(id));
    EXPECT_EQ(text(ledger.arg(mirrorTable("CJS_MOV"))),
              QStringLiteral("%1 %2 300.0000 0.0000").arg(twinBoxes[1]).arg(twin));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirrorTable("DAT_DRO"))), 1);

    // Its entry, as the list shows it.
    EXPECT_NE(list->EntradadeDiario1Click(), nullptr);
    settle();

    // Deleted: no trace in either database.
    dialogs.expectConfirm("Esta seguro que quiere eleminar esta Desembolso de Caja?", true);
    list->cmdEliminarClick();
    dialogs.verify();
    // The delete has to follow the links into both books; a line left in DRO_CTA would belong to
    // an entry that no longer exists.
    for (const char* table : {"DAT_DCJ", "DAT_DRO", "DRO_CTA"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))),
                  0)
            << table;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirrorTable(table))), 0)
            << table;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM CJS_MOV WHERE COD_TIP = 3"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_TIP = 3")
                        .arg(mirrorTable("CJS_MOV"))),
              0);
}

// The tables a disbursement or a replenishment posts to. Both unset-account tests hand the list to
// their checks that a refused save wrote nothing.
const QStringList PettyCashPostingTables{"DAT_DCJ", "CJS_MOV", "DAT_RCJ", "DAT_CHQ",
                                         "CHQ_CTA", "CBN_LBN", "DAT_DRO", "DRO_CTA"};

// A disbursement whose petty-cash account the parameters leave unset refuses
// its save naming it, and nothing is written.
TEST_F(DisbursementTest, AnUnsetAccountRefusesTheSave) {
    addBoxes();
    auto a = StartAccounting();
    a.login("ADMIN", TestInstallation::AdminPassword);
    TfrmMan_DCJ2* form = newDisbursement(a);
    ASSERT_NE(form, nullptr);
    fill(a, boxes[0], "250", "6101");
    // The form is filled once and accepted again while the account is unset, so each refusal has
    // to leave it open with its values.
    ForEachUnsetParameter({"CCC_CTC"}, PettyCashPostingTables, [&](const QString& message) {
        ExpectUnsetAccount([&] { form->cmdAceptarClick(); }, message);
    });
    form->cmdCancelarClick();
    settle();
}

TEST_F(DisbursementTest, RefusalsWriteNothing) {
    addBoxes();
    struct Case {
        const char* what;
        int box;
        const char* amount;
        const char* account;
        QStringList messages;
    };
    const QString classMessage =
        "No se encontro la Cuenta en el Catalogo y/o la cuenta no esta\r\nclasificada dentro "
        "de la Clasificacion 606.";
    // Each case breaks a single condition, so its message is known. The unclassified account gives
    // two: the picker refuses 6102 while the form is being filled, which leaves the field empty,
    // and accepting then asks for an account.
    const Case cases[] = {
        {"amount 0", boxes[0], "0", "6101", {"Tiene que especificar el Monto"}},
        {"negative amount", boxes[0], "-5", "6101", {"Tiene que especificar el Monto"}},
        {"no box", 0, "250", "6101", {"Tiene que seleccionar una Caja"}},
        {"no account", boxes[0], "250", nullptr, {"Tiene que seleccionar una Cuenta"}},
        {"unclassified account",
         boxes[0],
         "250",
         "6102",
         {classMessage, "Tiene que seleccionar una Cuenta"}},
    };
    auto a = StartAccounting();
    a.login("ADMIN", TestInstallation::AdminPassword);
    // Taken after the login, so a log row written on signing in does not count as a change made by
    // a refused save.
    const QString before = everything();
    for (const Case& c : cases) {
        TfrmMan_DCJ2* form = newDisbursement(a);
        ASSERT_NE(form, nullptr);
        // Queued before the form is filled, because the picker's refusal already comes during
        // fill().
        for (const QString& message : c.messages)
            dialogs.expectError(message);
        fill(a, c.box, c.amount, c.account);
        form->cmdAceptarClick();
        dialogs.verify();
        // Ends the pending record and destroys the window, so the next case starts from a new
        // form.
        form->cmdCancelarClick();
        settle();
        EXPECT_EQ(everything(), before) << c.what;
    }
    // An unclassified account picked by its name is refused as one typed.
    TfrmMan_DCJ2* form = newDisbursement(a);
    ASSERT_NE(form, nullptr);
    dialogs.expectError(classMessage);
    // The second way to choose an account: the key is set and the signal of a user's pick is sent
    // by hand. The class check must hold here too and leave COD_CTC at 0.
    form->pckCuenta->cbxCuenta->setCurrentKey(unclassed);
    emit form->pckCuenta->cbxCuenta->keyChosen(unclassed);
    dialogs.verify();
    EXPECT_EQ(a.data->DAT_DCJ->field("COD_CTC").asInt(), 0);
    form->cmdCancelarClick();
    settle();

    // One made by another document is neither edited nor deleted here.
    db().exec("INSERT INTO DAT_DCJ (COD_CJS, MNT_DCJ, SIS_DCJ) VALUES (?, 10, 1)", {boxes[0]});
    a->DesembolsosCJS2Click();
    auto* list = a->mdiArea()->findChild<TfrmMan_DCJ*>();
    ASSERT_NE(list, nullptr);
    // The row was inserted behind the program's back, so the dataset has to be read again before
    // the list can work on it.
    a.data->DAT_DCJ->requery();
    // SIS_DCJ = 1 stops both actions, the edit with an error and the delete with a notice. No
    // confirmation is queued, so the delete must stop before its question.
    dialogs.expectError("Este es un Desembolsos de Caja del Sistema no se Puede EDITAR")
        .expectInfo("No se puede eliminar un Desembolso del Sistema");
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DCJ"), 1);
}

// Adds the replenishment form, which writes a check along with the replenishment. Tests that need
// disbursements too use the helpers inherited from DisbursementTest.
class ReplenishmentTest : public DisbursementTest {
protected:
    // Opens and fills the form, or gives null if no form opened. Just the box goes into DAT_RCJ;
    // bank, date, number and amount belong to the check, and the replenishment takes its amount
    // from there on saving.
    TfrmMan_RCJ2* newReplenishment(AccountingProgram& a) {
        a->ReposicionesCJS1Click();
        auto* form = a->mdiArea()->findChild<TfrmMan_RCJ2*>();
        if (!form)
            return nullptr;
        a.data->DAT_RCJ->setValue("COD_CJS", boxes[0]);
        // The check is held in a dataset of the form itself, not in the program's data module, so
        // it has to be reached through the form.
        data::Dataset& chq = form->DAT_CHQ();
        chq.setValue("COD_CBN", bankAccount);
        chq.setValue("FCH_CHQ", QDate(2026, 3, 9));
        chq.setValue("NUM_CHQ", 1045);
        chq.setValue("BNF_CHQ", "Caja Taller");
        chq.setValue("MNT_CHQ", Money::parse("2000"));
        chq.setValue("CCT_CHQ", "Reposicion de marzo");
        return form;
    }
};

// A replenishment whose accounts (the parameters' petty cash, the bank
// account's) are unset refuses its save naming them, and nothing is written.
TEST_F(ReplenishmentTest, EachUnsetAccountRefusesTheSave) {
    addBoxes();
    auto a = StartAccounting();
    a.login("ADMIN", TestInstallation::AdminPassword);
    TfrmMan_RCJ2* form = newReplenishment(a);
    ASSERT_NE(form, nullptr);
    ForEachUnsetParameter({"CCC_CTC"}, PettyCashPostingTables, [&](const QString& message) {
        ExpectUnsetAccount([&] { form->cmdAceptarClick(); }, message);
    });
    // The second account a replenishment needs is the bank account's, kept in DAT_CBN and not in
    // the parameters. It is therefore unset by row, and its refusal is expected as an error
    // dialog.
    WithUnsetAccountOf("DAT_CBN", "COD_CTC", "ID_CBN", bankAccount, UnsetBankLedgerMessage(),
                       PettyCashPostingTables, [&](const QString& message) {
                           dialogs.expectError(message);
                           form->cmdAceptarClick();
                           dialogs.verify();
                       });
    form->cmdCancelarClick();
    settle();
}

TEST_F(ReplenishmentTest, ASaveWritesCheckEntryLedgersAndTwinsAndAnEditKeepsTheKeys) {
    addBoxes();
    auto a = StartAccounting();
    a.login("ADMIN", TestInstallation::AdminPassword);
    TfrmMan_RCJ2* form = newReplenishment(a);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Movimientos - Reposicones - Creacion");
    form->cmdAceptarClick();
    settle();
    ASSERT_EQ(count("SELECT COUNT(*) FROM DAT_RCJ"), 1);
    const int id = count("SELECT ID_RCJ FROM DAT_RCJ");
    const int entry = count("SELECT COD_DRO FROM DAT_RCJ");
    const int cheque = count("SELECT ID_CHQ FROM DAT_CHQ");
    const int chequeTwin = count("SELECT IDC_DOC FROM DAT_CHQ");
    const int twin = count("SELECT IDC_DOC FROM DAT_RCJ");
    ASSERT_NE(entry, 0);
    ASSERT_NE(chequeTwin, 0);
    ASSERT_NE(twin, 0);
    // Check and replenishment share one entry; two entries would post the amount twice.
    EXPECT_EQ(count("SELECT COD_DRO FROM DAT_CHQ"), entry);
    EXPECT_EQ(count("SELECT SIS_CHQ FROM DAT_CHQ"), 0);
    // The entry refers to the check and not to the replenishment, unlike a disbursement's entry,
    // which names its own document.
    EXPECT_EQ(text("SELECT REF_DRO FROM DAT_DRO"), QStringLiteral("[CHQ][%1]").arg(cheque));
    EXPECT_EQ(text("SELECT DTA_DRO FROM DAT_DRO"),
              "Emicion del Cheque No.:1045, de Fecha:09/03/2026, de Monto:2,000.00, con Caja "
              "Taller como Beneficiario");
    // A replenishment credits the bank's account and debits petty cash, the opposite side from a
    // disbursement.
    EXPECT_EQ(
        lines(entry),
        QStringLiteral("%1:0.0000/2000.0000,%2:2000.0000/0.0000").arg(chart.bank).arg(pettyCash));
    // The bank book's row carries the check's key in COD_DOC and its number, 1045, in COD_REF. In
    // the mirror the bank account and the check are the twins, while number and text stay the
    // same.
    const QString bank = "SELECT CONCAT(COD_CBN, ' ', COD_DOC, ' ', COD_REF, ' ', DR_LBN, ' ', "
                         "CR_LBN, ' ', DSC_LBN) FROM %1 WHERE COD_TIP = 3";
    EXPECT_EQ(text(bank.arg("CBN_LBN")),
              QStringLiteral("%1 %2 1045 2000.0000 0.0000 Reposicion Caja Chica: Reposicion de "
                             "marzo")
                  .arg(bankAccount)
                  .arg(cheque));
    EXPECT_EQ(text(bank.arg(mirrorTable("CBN_LBN"))),
              QStringLiteral("%1 %2 1045 2000.0000 0.0000 Reposicion Caja Chica: Reposicion de "
                             "marzo")
                  .arg(bankTwin)
                  .arg(chequeTwin));
    const QString checkLines = "SELECT GROUP_CONCAT(CONCAT(COD_CHQ, ':', COD_CTC, ':', VAL_CTC)) "
                               "FROM %1";
    EXPECT_EQ(text(checkLines.arg("CHQ_CTA")),
              QStringLiteral("%1:%2:2000.0000").arg(cheque).arg(pettyCash));
    // The mirror has its own chart, so the check's line there must name the twin of the petty-cash
    // account, found through IDC_DOC.
    const int twinPettyCash = count("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {pettyCash});
    EXPECT_EQ(text(checkLines.arg(mirrorTable("CHQ_CTA"))),
              QStringLiteral("%1:%2:2000.0000").arg(chequeTwin).arg(twinPettyCash));
    // COD_TIP 2 marks replenishments in the box's ledger. The amount is a credit, so it raises the
    // balance, and the document is the replenishment, not the check.
    const QString box = "SELECT CONCAT(COD_CJS, ' ', COD_DOC, ' ', DR_MOV, ' ', CR_MOV) FROM %1 "
                        "WHERE COD_TIP = 2";
    EXPECT_EQ(text(box.arg("CJS_MOV")),
              QStringLiteral("%1 %2 0.0000 2000.0000").arg(boxes[0]).arg(id));
    EXPECT_EQ(text(box.arg(mirrorTable("CJS_MOV"))),
              QStringLiteral("%1 %2 0.0000 2000.0000").arg(twinBoxes[0]).arg(twin));

    // Edited: the check and entry keep their keys, every row follows the amount.
    a->ReposicionesCJS2Click();
    auto* list = a->mdiArea()->findChild<TfrmMan_RCJ*>();
    ASSERT_NE(list, nullptr);
    form = list->cmdEditarClick();
    ASSERT_NE(form, nullptr);
    // Only the check's amount is changed. MNT_RCJ, the entry, the bank book and the box's ledger
    // have to follow it to 1,500 in both books.
    form->DAT_CHQ().setValue("MNT_CHQ", Money::parse("1500"));
    form->cmdAceptarClick();
    settle();
    EXPECT_EQ(count("SELECT ID_CHQ FROM DAT_CHQ"), cheque);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_CHQ"), 1);
    EXPECT_EQ(count("SELECT COD_DRO FROM DAT_RCJ"), entry);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO"), 1);
    EXPECT_EQ(
        lines(entry),
        QStringLiteral("%1:0.0000/1500.0000,%2:1500.0000/0.0000").arg(chart.bank).arg(pettyCash));
    EXPECT_EQ(text("SELECT MNT_RCJ FROM DAT_RCJ"), "1500.0000");
    EXPECT_EQ(text(checkLines.arg("CHQ_CTA")),
              QStringLiteral("%1:%2:1500.0000").arg(cheque).arg(pettyCash));
    // One line must remain: the edit replaces the check's line in the mirror and does not add a
    // second.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirrorTable("CHQ_CTA"))), 1);
    EXPECT_EQ(text(box.arg(mirrorTable("CJS_MOV"))),
              QStringLiteral("%1 %2 0.0000 1500.0000").arg(twinBoxes[0]).arg(twin));
    EXPECT_EQ(count("SELECT COUNT(*) FROM CBN_LBN WHERE DR_LBN = 1500"), 1);

    // Deleted with everything it wrote, in both databases.
    dialogs.expectConfirm("Esta seguro que quiere eleminar esta Reposicion de Caja?", true);
    list->cmdEliminarClick();
    dialogs.verify();
    for (const QString& table : Written) {
        // The boxes themselves stay, and the log keeps its record of what was done; the other
        // tables must be empty again.
        if (table == "DAT_CJS" || table == "USR_BTR")
            continue;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0)
            << table.toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1")
                            .arg(mirrorTable(table.toLatin1().constData()))),
                  0)
            << table.toStdString();
    }
}

// Every save and delete of these windows, a write of the mirror database
// refused: nothing of it stays in either database, and the same action done
// again afterwards goes through.
TEST_F(ReplenishmentTest, AFailureInTheOtherBookUndoesEverySaveAndDelete) {
    addBoxes();
    auto a = StartAccounting();
    a.login("ADMIN", TestInstallation::AdminPassword);
    TCon_Dat& data = *a.data;
    // Set by a case's prepare step and used by `accept`. Being a QPointer it turns null once the
    // window is destroyed, so accepting a window already gone fails the test and does not crash
    // it.
    QPointer<EditWindow> window;
    auto accept = [&] {
        ASSERT_FALSE(window.isNull());
        window->cmdAceptarClick();
    };
    // Calls a menu handler of the main window through a member pointer, so each case can name the
    // menu item it opens.
    auto open = [&](void (TfrmMen_Con::*item)()) { (a.main.get()->*item)(); };
    struct Case {
        const char* what;
        const char* table; // of the mirror database
        const char* event;
        std::function<void()> prepare; // opens the window and fills it
        std::function<void()> act;     // the save or delete
        QString question = {};         // the delete's confirmation, answered Yes
    };
    // The order matters, as the cases build on each other: the edits change the documents the
    // first ones saved, and the deletes remove them. The disbursement, replenishment, series and
    // box deletes use list windows that earlier cases left open. An edit fails on an INSERT into
    // CJS_MOV because it writes its movement anew.
    const std::vector<Case> cases{
        {"new box", "CJS_MOV", "INSERT",
         [&] {
             open(&TfrmMen_Con::ListadoCJSClick);
             window = a->mdiArea()->findChild<TfrmMan_CJS*>()->cmdAgregarClick();
             data.DAT_CJS->setValue("NOM_CJS", "Caja Nueva");
             data.DAT_CJS->setValue("VAL_CJS", Money::parse("700"));
         },
         accept},
        {"new series", "NCF_CTL", "INSERT",
         [&] {
             open(&TfrmMen_Con::NumerodeComprobanteFiscal1Click);
             window = a->mdiArea()->findChild<TfrmMan_NCF*>()->cmdAgregarClick();
             data.DAT_NCF->setValue("INC_NCF", "A010010010100000001");
             data.DAT_NCF->setValue("CNT_NCF", 120);
             data.DAT_NCF->setValue("MIN_NCF", 5);
             data.DAT_NCF->setValue("COD_TIP", 8);
         },
         accept},
        {"new disbursement", "CJS_MOV", "INSERT",
         [&] {
             window = newDisbursement(a);
             fill(a, boxes[0], "250", "6101");
         },
         accept},
        {"new replenishment", "CJS_MOV", "INSERT", [&] { window = newReplenishment(a); }, accept},
        {"edited disbursement", "CJS_MOV", "INSERT",
         [&] {
             open(&TfrmMen_Con::DesembolsosCJS2Click);
             window = a->mdiArea()->findChild<TfrmMan_DCJ*>()->cmdEditarClick();
             data.DAT_DCJ->setValue("MNT_DCJ", Money::parse("99"));
         },
         accept},
        {"edited replenishment", "CJS_MOV", "INSERT",
         [&] {
             open(&TfrmMen_Con::ReposicionesCJS2Click);
             TfrmMan_RCJ2* form = a->mdiArea()->findChild<TfrmMan_RCJ*>()->cmdEditarClick();
             window = form;
             ASSERT_NE(form, nullptr);
             form->DAT_CHQ().setValue("MNT_CHQ", Money::parse("99"));
         },
         accept},
        {"deleted disbursement", "DAT_DCJ", "DELETE", [] {},
         [&] { a->mdiArea()->findChild<TfrmMan_DCJ*>()->cmdEliminarClick(); },
         "Esta seguro que quiere eleminar esta Desembolso de Caja?"},
        {"deleted replenishment", "DAT_RCJ", "DELETE", [] {},
         [&] { a->mdiArea()->findChild<TfrmMan_RCJ*>()->cmdEliminarClick(); },
         "Esta seguro que quiere eleminar esta Reposicion de Caja?"},
        {"deleted series", "NCF_CTL", "DELETE", [] {},
         [&] { a->mdiArea()->findChild<TfrmMan_NCF*>()->cmdEliminarClick(); },
         "Esta seguro que quiere eleminar este Numero de Comprobante "
         "Fiscal?\r\nA010010010100000001"},
        {"deleted box", "DAT_CJS", "DELETE", [&] { data.DAT_CJS->locate("NOM_CJS", "Caja Nueva"); },
         [&] { a->mdiArea()->findChild<TfrmMan_CJS*>()->cmdEliminarClick(); },
         "Esta seguro que quiere eleminar esta Caja?\r\nCaja Nueva"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // Taken once the form is filled, so the comparison covers the save or delete alone.
        const QString before = everything();
        {
            // The refusal lasts as long as this object, so the block has to end before the action
            // is tried again.
            RefusedWrite refused(mirrorTable(c.table), c.event);
            if (!c.question.isEmpty())
                dialogs.expectConfirm(c.question, true);
            dialogs.expectError("Falla de prueba");
            // Runs the action as the user interface does: the error is shown in a dialog and the
            // call gives false. For a delete the confirmation comes first, hence the order in
            // which the dialogs are queued.
            EXPECT_FALSE(ui::runReportingErrors(c.act));
            dialogs.verify();
        }
        EXPECT_EQ(everything(), before);
        // As it was typed: accepted or confirmed again, it goes through.
        if (!c.question.isEmpty())
            dialogs.expectConfirm(c.question, true);
        // Called directly this time, so an error would escape and fail the test. The window must
        // have kept its values, since nothing is filled in again.
        c.act();
        dialogs.verify();
        settle();
        EXPECT_NE(everything(), before);
    }
    // Each document was saved, edited and deleted; the series and the new box too.
    for (const char* table : {"DAT_DCJ", "DAT_RCJ", "DAT_DRO", "DAT_CHQ", "DAT_NCF", "NCF_CTL"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))),
                  0)
            << table;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirrorTable(table))), 0)
            << table;
    }
    // Two boxes from addBoxes() and "Caja Nueva", which the last case deleted: 3 - 1 = 2.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_CJS"), 2);
}

TEST_F(ReplenishmentTest, ReportsShowTheBoxMovementsAndTheFiscalStock) {
    addBoxes();
    // Posts an opening of 5,000, a disbursement of 1,250.50 and a replenishment of 2,000. With the
    // range from 2 March the opening falls before its start, so the balance goes from 5,000.00 to
    // 5,000 - 1,250.50 + 2,000 = 5,749.50.
    PostPettyCash(db(), db().databaseName(), boxes[0], QDate(2026, 3, 1), boxes[0], 1, Money(),
                  Money::parse("5000"));
    PostPettyCash(db(), db().databaseName(), boxes[0], QDate(2026, 3, 6), 7, 3,
                  Money::parse("1250.5"), Money());
    PostPettyCash(db(), db().databaseName(), boxes[0], QDate(2026, 3, 9), 3, 2, Money(),
                  Money::parse("2000"));
    db().exec("INSERT INTO DAT_NCF (ID_NCF, INC_NCF, COD_TIP, CNT_NCF, MIN_NCF) VALUES "
              "(1, 'A010010010100000001', 1, 3, 1), (2, 'B010010010100000001', 8, 0, 0)");
    // Writes the numbers of the first series only; the second, with a count of 0, gets none here.
    WriteSeriesNumbers(db(), 1);
    auto a = StartAccounting();
    a.login("ADMIN", TestInstallation::AdminPassword);
    a->MovimientosCJSClick();
    auto* movements = a->mdiArea()->findChild<TfrmCon_MCJ*>();
    ASSERT_NE(movements, nullptr);
    movements->cbxCaja->setCurrentKey(boxes[0]);
    movements->caja().setKey(boxes[0]);
    movements->dtpDesde->setValue(QDate(2026, 3, 2));
    movements->dtpHasta->setValue(QDate(2026, 3, 31));
    movements->cmdFiltrarClick();
    // The report is laid out and compared as text with a stored reference, so a change to its
    // layout or wording fails here until the reference is changed too.
    EXPECT_TRUE(MatchesReference(report::renderText(movements->report()->layOut()),
                                 TALLORA_TEST_DATA "/rptCJS_MOV.txt"));
    a->ComprobantesFiscalesExistencia1Click();
    auto* stock = a->mdiArea()->findChild<TfrmCon_CFE*>();
    ASSERT_NE(stock, nullptr);
    stock->cmdFiltrarClick();
    EXPECT_TRUE(MatchesReference(report::renderText(stock->report()->layOut()),
                                 TALLORA_TEST_DATA "/rptNCF_EXT.txt"));
}

// The box, series, disbursement and replenishment editors save through the
// record editor's steps: a failed mirror copy leaves the form as typed, the
// list on its row and both books as they were, and the save then goes through.
TEST_F(ReplenishmentTest, ARecordSaveWhoseMirrorCopyFailsKeepsTheFormTheRowAndBothBooks) {
    addBoxes();
    auto a = StartAccounting();
    a.login("ADMIN", TestInstallation::AdminPassword);
    TCon_Dat& data = *a.data;
    const QStringList& tables = Written;
    // Each case opens its form and types the values; the loop below then does the same with all of
    // them, which is why the forms are handled as plain EditWindow.
    struct Case {
        const char* what;
        std::function<EditWindow*()> open; // from its list, with the user's values typed
    };
    const std::vector<Case> cases{
        {"edited box",
         [&]() -> EditWindow* {
             a->ListadoCJSClick();
             auto* list = a->mdiArea()->findChild<TfrmMan_CJS*>();
             // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
             // that returns nothing, and this one returns the form.
             EXPECT_TRUE(list->dataset().locate("ID_CJS", boxes[1]));
             EditWindow* form = list->cmdEditarClick();
             data.DAT_CJS->setValue("NOM_CJS", "Caja Taller Norte");
             data.DAT_CJS->setValue("VAL_CJS", Money::parse("800"));
             return form;
         }},
        {"new series",
         [&]() -> EditWindow* {
             a->NumerodeComprobanteFiscal1Click();
             EditWindow* form = a->mdiArea()->findChild<TfrmMan_NCF*>()->cmdAgregarClick();
             data.DAT_NCF->setValue("INC_NCF", "A010010010100000001");
             data.DAT_NCF->setValue("CNT_NCF", 120);
             data.DAT_NCF->setValue("MIN_NCF", 5);
             data.DAT_NCF->setValue("COD_TIP", 8);
             return form;
         }},
        {"new disbursement",
         [&]() -> EditWindow* {
             EditWindow* form = newDisbursement(a);
             fill(a, boxes[0], "250", "6101");
             return form;
         }},
        {"new replenishment", [&]() -> EditWindow* { return newReplenishment(a); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QPointer<EditWindow> form = c.open();
        ExpectMirrorFailureKeepsForm(form, tables);
        ASSERT_FALSE(form.isNull());
        // Read after the failed attempt, so the difference found below can come only from the
        // second save.
        const QStringList before = RowsOfBothDatabases(db(), tables);
        form->cmdAceptarClick();
        settle();
        EXPECT_TRUE(form.isNull()) << "saved, the form closes";
        EXPECT_NE(RowsOfBothDatabases(db(), tables), before);
    }
    // The name was typed once, before the failure. Finding it stored shows that the form kept what
    // the user entered.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_CJS WHERE NOM_CJS = 'Caja Taller Norte'"), 1);
    // Two attempts were made and one log row is left, so the failed one took its log row back with
    // the rest.
    EXPECT_EQ(count("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR = ?",
                    {QStringLiteral("Modificacion de la Caja, con el ID: %1.").arg(boxes[1])}),
              1)
        << "the box's one log row";
}

// A box, disbursement or replenishment save that met a deadlock at any of its
// statements and ran again writes what one clean run writes.
TEST_F(ReplenishmentTest, ARecordSaveRetriedAfterADeadlockWritesWhatOneRunWrites) {
    // Held by pointer because each run needs a new program. Mind the two arrows: a-> reaches the
    // AccountingProgram and its data, (*a)-> goes on to the main window.
    std::unique_ptr<AccountingProgram> a;
    QPointer<EditWindow> form;
    // Brings database and program back to the same start before a run, so that a run hit by a
    // deadlock can be compared with a clean one. Windows are closed and destroyed before their
    // program, and the program goes before the tables are emptied. The first call finds no program
    // yet.
    auto reset = [&] {
        if (a)
            for (QMdiSubWindow* w : (*a)->mdiArea()->subWindowList())
                w->close();
        settle();
        a.reset();
        // The fixture's own steps are called by hand, since the test framework runs them once per
        // test and a sweep needs them before each run.
        TearDown();
        SetUp();
        // SetUp does not empty these lists and addBoxes() appends to them: without this, boxes[0]
        // would still be the key of a box already cleared away.
        boxes.clear();
        twinBoxes.clear();
        addBoxes();
        a = std::make_unique<AccountingProgram>(StartAccounting());
        a->login("ADMIN", TestInstallation::AdminPassword);
    };
    // Asks for the connection at each call, because reset() replaces the program and a reference
    // kept from an earlier one would dangle.
    auto connection = [&]() -> data::Connection& { return (*a)->connection(); };
    auto save = [&] {
        form->cmdAceptarClick();
        settle();
    };
    // Each case gives the sweep its steps: reset, fill the form, save, and the connection the save
    // runs on. The forms are filled with fixed values, so differences between runs come from the
    // retry and not from the input.
    const std::vector<DeadlockSweepCase> cases{
        {"caja nueva", reset,
         [&] {
             (*a)->ListadoCJSClick();
             form = (*a)->mdiArea()->findChild<TfrmMan_CJS*>()->cmdAgregarClick();
             a->data->DAT_CJS->setValue("NOM_CJS", "Caja Nueva");
             a->data->DAT_CJS->setValue("VAL_CJS", Money::parse("700"));
         },
         save, connection},
        {"caja editada", reset,
         [&] {
             (*a)->ListadoCJSClick();
             auto* list = (*a)->mdiArea()->findChild<TfrmMan_CJS*>();
             // Both boxes are in the list, so the one to edit is located first and each run edits
             // the same row.
             list->dataset().locate("ID_CJS", boxes[0]);
             form = list->cmdEditarClick();
             a->data->DAT_CJS->setValue("VAL_CJS", Money::parse("900"));
         },
         save, connection},
        {"desembolso nuevo", reset,
         [&] {
             form = newDisbursement(*a);
             fill(*a, boxes[0], "250", "6101");
         },
         save, connection},
        {"reposicion nueva", reset, [&] { form = newReplenishment(*a); }, save, connection},
    };
    for (const DeadlockSweepCase& c : cases)
        SweepDeadlocks(c);
    // Clears what the last sweep wrote and closes its windows, so the test ends on a newly set-up
    // state.
    reset();
}

} // namespace
