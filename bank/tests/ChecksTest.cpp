// Checks written in the bank: the editor's refusals in their order, the save
// with its entry, lines, ledger rows and twins in one transaction, the edit
// and its cancel, the lines, the entry's balance at a foreign rate, the
// checks other documents wrote, the delete, and the query with its report.

#include "bank/BAN_CCHQ.h"
#include "bank/BAN_MCHQ.h"
#include "bank/BAN_MCHQ2.h"
#include "bank/tests/BankProgram.h"
#include "data/Dataset.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "services/accounts/ExpenseClassCheck.h"
#include "services/journalview/GEN_CDRO.h"
#include "testing/DeadlockSweep.h"
#include "testing/DocumentDeletes.h"
#include "testing/Fixtures.h"
#include "testing/RecordSaveFailure.h"
#include "testing/ReferenceFile.h"
#include "testing/UnsetAccounts.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// A check's save writes these tables: the check, its lines, the bank ledger row, the journal entry
// and the entry's lines. SetUp empties them and their mirrors, everything() snapshots them, and
// the failure helpers receive them, so a table newly written by the save has to be added here or
// the before-and-after comparisons will not see it.
const QStringList CheckTables{"DAT_CHQ", "CHQ_CTA", "CBN_LBN", "DAT_DRO", "DRO_CTA"};

// Each test starts from empty check tables in both databases, a small chart and one bank account
// on that chart's bank ledger account. The tests drive the program p through its windows and
// datasets, then read the outcome with direct SQL; dialogs holds the messages each step is
// expected to raise.
class ChecksTest : public WithBank<::testing::Test> {
protected:
    // The rows have to exist before WithBank::SetUp, because p is only used after it. The mirrors
    // get their own DELETE loop since clearTables is given just the plain table names.
    void SetUp() override {
        const QStringList tables = CheckTables + QStringList{"DAT_CBN", "DAT_BAN", "DAT_RCJ"};
        TestInstallation::get().clearTables(QStringList{"USR_BTR", "DAT_SMOD"} + tables);
        for (const QString& t : tables)
            db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(t)));
        ClearAccounts();
        chart = AddSmallChart();
        bankAccount = AddBankAccount({.account = chart.bank});
        // The account's twin must point at the twin of its ledger account, so COD_CTC takes the
        // IDC_DOC stored on the chart row and not chart.bank itself.
        AddTwin("DAT_CBN", "ID_CBN", bankAccount, "COD_CTC",
                {db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {chart.bank})});
        // Both settings are on for every test in this fixture; TearDown puts them back to 0 so
        // that they do not carry over into other fixtures sharing the installation.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
        WithBank::SetUp();
        // The chart and the bank account came in through direct SQL, so the program's datasets are
        // read again before a test selects from them.
        p.data->CNS_CTC->requery();
        p.data->DAT_CBN->requery();
    }
    void TearDown() override {
        WithBank::TearDown();
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
    }

    // A new check from the menu with every field filled but its lines.
    TfrmMan_CHQ2* startCheck(const char* amount, int account = 0) {
        // An account of 0 means the fixture's own bank account. The editor is returned open and
        // unsaved. The null check is an EXPECT because gtest's ASSERT macros cannot be used in a
        // function that returns a value.
        TfrmMan_CHQ2* editor = p->Cheques1Click();
        EXPECT_NE(editor, nullptr);
        data::Dataset& chq = *p.data->DAT_CHQ;
        chq.setValue("COD_CBN", account ? account : bankAccount);
        chq.setValue("FCH_CHQ", QDate(2026, 2, 3));
        chq.setValue("NUM_CHQ", 101);
        chq.setValue("BNF_CHQ", "PINTURAS DEL ESTE");
        chq.setValue("MNT_CHQ", Money::parse(amount));
        chq.setValue("CCT_CHQ", "Pintura");
        return editor;
    }
    // A line through the line editor.
    void addLine(TfrmMan_CHQ2* editor, int account, const char* value) {
        // The values go straight into the CHQ_CTA dataset the line window edits, and accepting
        // that window keeps the line. A failed ASSERT here leaves only this helper, so the calling
        // test goes on.
        EditWindow* line = editor->cmdAnadirClick();
        ASSERT_NE(line, nullptr);
        p.data->CHQ_CTA->setValue("COD_CTC", account);
        p.data->CHQ_CTA->setValue("VAL_CTC", Money::parse(value));
        line->cmdAceptarClick();
        settle();
    }
    // Goes through the same windows as a user and returns the highest check key afterwards. If the
    // save is refused on an empty table, MAX is NULL and the result is 0, which is why callers
    // assert a key above 0; with earlier checks present it would be the highest of theirs.
    int savedCheck(const char* amount, std::initializer_list<std::pair<int, const char*>> lines,
                   int account = 0) {
        TfrmMan_CHQ2* editor = startCheck(amount, account);
        for (const auto& [ledger, value] : lines)
            addLine(editor, ledger, value);
        editor->cmdAceptarClick();
        settle();
        return db().scalar("SELECT MAX(ID_CHQ) FROM DAT_CHQ").toInt();
    }
    // Results are compared as text, so decimals show the column's scale: an amount of 600 reads
    // "600.0000". A NULL reads as an empty string.
    QString value(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toString();
    }
    // A main row keeps the key of its mirror row in IDC_DOC; 0 means no row or no twin. Table and
    // key names are spliced into the SQL because identifiers cannot be bound as parameters.
    int twinOf(const QString& table, const QString& key, int id) {
        return db()
            .scalar(QStringLiteral("SELECT IDC_DOC FROM %1 WHERE %2 = ?").arg(table, key), {id})
            .toInt();
    }
    // Taken before and after an action, two of these lists are equal only if the check tables hold
    // the same rows in both databases.
    QStringList everything() { return RowsOfBothDatabases(db(), CheckTables); }

    SmallChart chart{};
    int bankAccount = 0;
};

// A check on a bank account whose ledger account is unset refuses its save
// naming it, and nothing is written.
TEST_F(ChecksTest, EachUnsetAccountRefusesTheSave) {
    // The single line equals the amount, so the totals agree and the unset ledger account is the
    // only thing left to refuse.
    TfrmMan_CHQ2* editor = startCheck("100");
    addLine(editor, chart.sales, "100");
    tallora::testing::WithUnsetAccountOf(
        "DAT_CBN", "COD_CTC", "ID_CBN", bankAccount, tallora::testing::UnsetBankLedgerMessage(),
        CheckTables, [&](const QString& message) {
            tallora::testing::ExpectUnsetAccount([&] { editor->cmdAceptarClick(); }, message);
        });
    // The refused save leaves the editor open, so the test closes it itself.
    editor->close();
    settle();
}

TEST_F(ChecksTest, SavesWhenTheLinesMakeTheAmountWithEntryLedgerAndTwins) {
    // The lines below come to 1000.00, one cent short of this amount, so the first accept has to
    // be refused on the totals.
    TfrmMan_CHQ2* editor = startCheck("1000.01");
    EXPECT_EQ(editor->windowTitle(), "Movimientos - Cheques - Creacion");
    addLine(editor, chart.cash, "600.00");
    addLine(editor, chart.payables, "400.00");
    dialogs.expectError("El total a acreditar y debitar es diferente al total,\n\rdel Cheque");
    editor->cmdAceptarClick();
    dialogs.verify();
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_CHQ"), "0");
    // Only the amount is mended: the refusal must have kept the form and both lines, so the same
    // editor can now save.
    p.data->DAT_CHQ->setValue("MNT_CHQ", Money::parse("1000.00"));
    editor->cmdAceptarClick();
    settle();
    dialogs.verify();

    const int id = db().scalar("SELECT MAX(ID_CHQ) FROM DAT_CHQ").toInt();
    ASSERT_GT(id, 0);
    const int entry = db().scalar("SELECT COD_DRO FROM DAT_CHQ WHERE ID_CHQ = ?", {id}).toInt();
    ASSERT_GT(entry, 0);
    // The entry's reference carries the check's own key, so it can only be right if the save knew
    // that key when it wrote the entry.
    EXPECT_EQ(value("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}),
              QStringLiteral("[CHQ][%1]").arg(id));
    EXPECT_EQ(value("SELECT DTA_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}),
              "Emicion del Cheque No.:101, de Fecha:03/02/2026, de Monto:1,000.00, con PINTURAS "
              "DEL ESTE como Beneficiario");
    // Each line becomes a debit and the bank's ledger account takes one credit for the whole
    // check: 600 + 400 = 1000. Rows are sorted by account key, so the expected text relies on the
    // chart's keys running cash, bank, payables.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(CONCAT(COD_CTC, ':', DR_CTA, ':', CR_CTA) ORDER BY "
                    "COD_CTC) FROM DRO_CTA WHERE COD_DRO = ?",
                    {entry}),
              QStringLiteral("%1:600.0000:0.0000,%2:0.0000:1000.0000,%3:400.0000:0.0000")
                  .arg(chart.cash)
                  .arg(chart.bank)
                  .arg(chart.payables));
    EXPECT_EQ(value("SELECT GROUP_CONCAT(CONCAT(COD_CTC, ':', VAL_CTC) ORDER BY COD_CTC) FROM "
                    "CHQ_CTA WHERE COD_CHQ = ?",
                    {id}),
              QStringLiteral("%1:600.0000,%2:400.0000").arg(chart.cash).arg(chart.payables));
    // After the save the lines belong to the check's real key, as just read; none may stay behind
    // under a negative one.
    EXPECT_EQ(value("SELECT COUNT(*) FROM CHQ_CTA WHERE COD_CHQ < 0"), "0");
    // In the bank ledger the check's amount stands in DR_LBN, although the journal entry credits
    // the bank account. COD_DOC holds the check's key and COD_REF its printed number, 101.
    EXPECT_EQ(value("SELECT CONCAT(COD_CBN, ':', COD_TIP, ':', COD_DOC, ':', COD_REF, ':', "
                    "DR_LBN, ':', CR_LBN, ':', DSC_LBN) FROM CBN_LBN"),
              QStringLiteral("%1:3:%2:101:1000.0000:0.0000:Registo de Cheques: Pintura")
                  .arg(bankAccount)
                  .arg(id));
    // The twins: check with the twins' entry and account, its lines, its ledger row.
    const int twin = twinOf("DAT_CHQ", "ID_CHQ", id);
    ASSERT_GT(twin, 0);
    const int twinAccount = twinOf("DAT_CBN", "ID_CBN", bankAccount);
    // Mirror rows must refer to other mirror rows: the twin check carries the twin keys of its
    // bank account and entry, not the main database's keys.
    EXPECT_EQ(value(QStringLiteral("SELECT CONCAT(COD_CBN, ':', COD_DRO) FROM %1 WHERE ID_CHQ = ?")
                        .arg(MirrorTable("DAT_CHQ")),
                    {twin}),
              QStringLiteral("%1:%2").arg(twinAccount).arg(twinOf("DAT_DRO", "ID_DRO", entry)));
    EXPECT_EQ(
        value(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_CHQ = ?").arg(MirrorTable("CHQ_CTA")),
            {twin}),
        "2");
    // Three rows: the two debits and the bank's credit.
    EXPECT_EQ(
        value(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_DRO = ?").arg(MirrorTable("DRO_CTA")),
            {twinOf("DAT_DRO", "ID_DRO", entry)}),
        "3");
    EXPECT_EQ(value(QStringLiteral("SELECT CONCAT(COD_CBN, ':', COD_DOC, ':', DR_LBN) FROM %1")
                        .arg(MirrorTable("CBN_LBN"))),
              QStringLiteral("%1:%2:1000.0000").arg(twinAccount).arg(twin));
}

TEST_F(ChecksTest, RefusesInOrder) {
    TfrmMan_CHQ2* editor = p->Cheques1Click();
    ASSERT_NE(editor, nullptr);
    data::Dataset& chq = *p.data->DAT_CHQ;
    // Each step expects the refusal for the state the previous mend left, then mends only enough
    // to reach the next one. The array's order is therefore the order of the editor's checks, and
    // moving a step breaks the ones around it.
    const struct Step {
        const char* refusal;
        std::function<void()> mend;
    } steps[] = {
        {"Tiene que seleccionar una Cuenta de Banco",
         [&] {
             chq.setValue("COD_CBN", bankAccount);
             // An emptied number box is refused.
             chq.setValue("NUM_CHQ", QVariant());
         }},
        {"Tiene que introducir el Numero del Cheque",
         [&] { chq.setValue("NUM_CHQ", 0); }}, // 0 stands: the box is not empty
        {"Tiene que especificar el Beneficiario", [&] { chq.setValue("BNF_CHQ", "JUAN PEREZ"); }},
        {"Tiene que especificar el Monto", [&] { chq.setValue("MNT_CHQ", Money::parse("10")); }},
        {"Tiene que especificar el Concepto", [&] { chq.setValue("CCT_CHQ", "Pago"); }},
        {"Tiene que especificar las Cuentaa a Registrar",
         [&] { addLine(editor, chart.cash, "10.00"); }},
    };
    for (const Step& s : steps) {
        dialogs.expectError(s.refusal);
        editor->cmdAceptarClick();
        // Verified on every turn, so a refusal that comes out of order fails at its own step.
        dialogs.verify();
        s.mend();
    }
    editor->cmdAceptarClick();
    settle();
    // After the last mend nothing is left to refuse, and the check is stored with the number 0
    // that the second step set.
    EXPECT_EQ(value("SELECT CONCAT(NUM_CHQ, ':', MNT_CHQ) FROM DAT_CHQ"), "0:10.0000");
}

TEST_F(ChecksTest, LinesTakeActiveAccountsAmountsAndNeverTheCheckBankAccount) {
    TfrmMan_CHQ2* editor = startCheck("10.00");
    data::Dataset& lines = *p.data->CHQ_CTA;
    // With no lines yet, both buttons must answer with a message, and modifying opens no window.
    dialogs.expectError("No hay cuentaa para MODIFICAR");
    EXPECT_EQ(editor->cmdModificarClick(), nullptr);
    dialogs.expectError("No hay cuentaa para REMOVER");
    editor->cmdRemoverClick();
    dialogs.verify();

    // cmdAnadirClick returns the general window type; the cast reaches the code box and the search
    // button that belong to the line editor.
    auto* line = dynamic_cast<TfrmMan_CCHQ2*>(editor->cmdAnadirClick());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->windowTitle(), "Cuentas - Añadir");
    dialogs.expectError("No ha seleccionado una Cuenta");
    line->cmdAceptarClick();
    // An inactive account's code is not found; an active one's is.
    line->speCodigo->setValue(4102);
    dialogs.expectError(AccountNotClassedMessage);
    line->cmdBuscarClick();
    // The failed search leaves the line without an account, so the inactive one cannot slip in.
    EXPECT_EQ(lines.field("COD_CTC").asInt(), 0);
    line->speCodigo->setValue(1101);
    line->cmdBuscarClick();
    EXPECT_EQ(lines.field("COD_CTC").asInt(), chart.cash);
    // The account is now found but the amount is still missing, so accepting moves on to the next
    // refusal.
    dialogs.expectError("No se ha especificado un Monto");
    line->cmdAceptarClick();
    // The check's own bank account is no line of it.
    lines.setValue("COD_CTC", chart.bank);
    lines.setValue("VAL_CTC", Money::parse("10.00"));
    dialogs.expectError("No se puede registrar la Cuenta del Catalogo, que pertenece \n\ra la "
                        "Cuenta de Banco de este Cheque");
    line->cmdAceptarClick();
    dialogs.verify();
    // Only the account changes; the 10.00 set above stays and equals the check's amount, so both
    // the line and then the check are accepted.
    lines.setValue("COD_CTC", chart.cash);
    line->cmdAceptarClick();
    settle();
    EXPECT_EQ(lines.recordCount(), 1);
    editor->cmdAceptarClick();
    settle();
    const int id = db().scalar("SELECT MAX(ID_CHQ) FROM DAT_CHQ").toInt();

    // A stored line on the bank's own account (written elsewhere) stays.
    db().exec("INSERT INTO CHQ_CTA (COD_CHQ, COD_CTC, VAL_CTC) VALUES (?, ?, 1)", {id, chart.bank});
    TfrmMan_CHQ* list = p->Cheques2Click();
    ASSERT_NE(list, nullptr);
    list->dataset().requery();
    editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    // Removing acts on the dataset's current row, so the test moves to the wanted line first.
    ASSERT_TRUE(lines.locate(QStringList{"COD_CTC"}, QVariantList{chart.bank}));
    dialogs.expectError("No se puede remover la Cuenta del Catalogo, que pertenece \n\ra la "
                        "Cuenta de Banco de este Cheque");
    editor->cmdRemoverClick();
    dialogs.verify();
    EXPECT_EQ(lines.recordCount(), 2);
    ASSERT_TRUE(lines.locate(QStringList{"COD_CTC"}, QVariantList{chart.cash}));
    editor->cmdRemoverClick();
    EXPECT_EQ(lines.recordCount(), 1) << "any other line goes";
    // Closed without accepting, so the removal of the cash line is not saved.
    editor->close();
    settle();
}

// Edited, it keeps its entry; its lines and ledger row are replaced.
// Cancelled, nothing changes anywhere.
TEST_F(ChecksTest, EditKeepsTheEntryAndCancelLeavesEverything) {
    const int id = savedCheck("1000.00", {{chart.cash, "600.00"}, {chart.payables, "400.00"}});
    ASSERT_GT(id, 0);
    const int entry = db().scalar("SELECT COD_DRO FROM DAT_CHQ WHERE ID_CHQ = ?", {id}).toInt();
    TfrmMan_CHQ* list = p->Cheques2Click();
    ASSERT_NE(list, nullptr);
    list->dataset().requery();
    ASSERT_TRUE(list->dataset().locate(QStringList{"ID_CHQ"}, QVariantList{id}));

    // Taken after the check is stored and before the editor opens, so it is the state that a
    // cancel has to give back.
    const QStringList before = everything();
    TfrmMan_CHQ2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Movimientos - Cheques - Edicion");
    // The list is disabled while its editor is open and enabled again once that closes, which is
    // checked after the cancel.
    EXPECT_FALSE(list->isEnabled());
    data::Dataset& lines = *p.data->CHQ_CTA;
    // The amount, a removed line and an added line are all changed before the cancel, so each kind
    // of edit is shown to be undone.
    p.data->DAT_CHQ->setValue("MNT_CHQ", Money::parse("700.00"));
    ASSERT_TRUE(lines.locate(QStringList{"COD_CTC"}, QVariantList{chart.payables}));
    editor->cmdRemoverClick();
    addLine(editor, chart.sales, "100.00");
    editor->close();
    settle();
    EXPECT_EQ(everything(), before) << "cancelled";
    EXPECT_TRUE(list->isEnabled());

    // The same edit again, this time accepted. The payables line of 400 goes and a sales line of
    // 100 comes in, so 600 + 100 makes the new amount of 700.
    editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    p.data->DAT_CHQ->setValue("MNT_CHQ", Money::parse("700.00"));
    ASSERT_TRUE(lines.locate(QStringList{"COD_CTC"}, QVariantList{chart.payables}));
    editor->cmdRemoverClick();
    addLine(editor, chart.sales, "100.00");
    editor->cmdAceptarClick();
    settle();
    EXPECT_EQ(db().scalar("SELECT COD_DRO FROM DAT_CHQ WHERE ID_CHQ = ?", {id}).toInt(), entry);
    // A second entry here would mean the edit wrote a new one in place of rewriting the first.
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DRO"), "1");
    // The old payables debit must be gone and the bank's credit brought down to 700; a save that
    // only added rows would still show the 400.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(CONCAT(COD_CTC, ':', DR_CTA, ':', CR_CTA) ORDER BY "
                    "COD_CTC) FROM DRO_CTA WHERE COD_DRO = ?",
                    {entry}),
              QStringLiteral("%1:600.0000:0.0000,%2:0.0000:700.0000,%3:100.0000:0.0000")
                  .arg(chart.cash)
                  .arg(chart.bank)
                  .arg(chart.sales));
    // GROUP_CONCAT lists every row's amount, so a ledger row left from before the edit would show
    // beside the 700.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(DR_LBN) FROM CBN_LBN"), "700.0000");
    EXPECT_EQ(
        value(QStringLiteral("SELECT GROUP_CONCAT(DR_LBN) FROM %1").arg(MirrorTable("CBN_LBN"))),
        "700.0000");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable("CHQ_CTA"))), "2");
}

TEST_F(ChecksTest, AFailedMirrorCopyLeavesBothDatabasesAndTheForm) {
    TfrmMan_CHQ2* editor = startCheck("1000.00");
    addLine(editor, chart.cash, "1000.00");
    // The helper makes the accept fail and receives the tables to watch; the editor is still open
    // afterwards and is closed below.
    ExpectMirrorFailureKeepsForm(editor, CheckTables);
    editor->close();
    settle();
    EXPECT_EQ(value("SELECT COUNT(*) FROM CHQ_CTA"), "0") << "the working set goes with it";
}

// One rate for the whole entry: the bank's line is exactly the converted
// amount and both sides agree; the ledger keeps the account's currency.
TEST_F(ChecksTest, AForeignCheckBalancesAtItsOneRate) {
    // From here the account is in a foreign currency, so the entry needs a rate while the check
    // and its lines keep their own amounts.
    db().exec("UPDATE DAT_CBN SET COD_MND = 1 WHERE ID_CBN = ?", {bankAccount});
    const struct Case {
        const char* amount;
        std::pair<int, const char*> first, second;
        const char* converted;
    } cases[] = {
        {"1000.00", {chart.cash, "600.00"}, {chart.payables, "400.00"}, "58257.0000"},
        {"110.02", {chart.cash, "100.01"}, {chart.payables, "10.01"}, "6409.4351"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // The sums below run over the whole of DRO_CTA, so the previous case's rows have to go
        // first. The dataset is then read again because the delete went around it.
        for (const QString& t : CheckTables)
            db().exec(QStringLiteral("DELETE FROM %1").arg(t));
        p.data->DAT_CHQ->requery();
        db().exec("UPDATE DAT_PMT SET TDC2_PMT = 58.257");
        const int id = savedCheck(c.amount, {c.first, c.second});
        ASSERT_GT(id, 0);
        EXPECT_EQ(value("SELECT CR_CTA FROM DRO_CTA WHERE COD_CTC = ?", {chart.bank}), c.converted);
        EXPECT_EQ(value("SELECT SUM(DR_CTA) FROM DRO_CTA"), c.converted);
        EXPECT_EQ(value("SELECT SUM(CR_CTA) FROM DRO_CTA"), c.converted);
        // The bank ledger keeps the unconverted amount. Both sides are parsed to Money so that a
        // different number of decimals in the text does not matter.
        EXPECT_EQ(Money::parse(value("SELECT DR_LBN FROM CBN_LBN")), Money::parse(c.amount));
    }
}

// Checks another document wrote are listed and stay as they are.
TEST_F(ChecksTest, SystemAndReplenishmentChecksAreLocked) {
    // Two separate reasons for the lock: check 11 is marked by SIS_CHQ, while check 12 is unmarked
    // but shares entry 700 with the DAT_RCJ row added next.
    db().exec("INSERT INTO DAT_CHQ (ID_CHQ, COD_CBN, COD_DRO, NUM_CHQ, MNT_CHQ, SIS_CHQ) VALUES "
              "(11, ?, 0, 5, 50, 1), (12, ?, 700, 6, 60, 0)",
              {bankAccount, bankAccount});
    db().exec("INSERT INTO DAT_RCJ (COD_DRO) VALUES (700)");
    const QStringList before = everything();
    TfrmMan_CHQ* list = p->Cheques2Click();
    ASSERT_NE(list, nullptr);
    list->dataset().requery();
    EXPECT_EQ(list->dataset().recordCount(), 2);
    for (int id : {11, 12}) {
        ASSERT_TRUE(list->dataset().locate(QStringList{"ID_CHQ"}, QVariantList{id}));
        dialogs.expectInfo("Este es un Cheque del Sistema no se puede EDITAR");
        // A refused edit opens no editor, and the refused delete shows its message without asking
        // for confirmation.
        EXPECT_EQ(list->cmdEditarClick(), nullptr);
        dialogs.expectInfo("No se puede eliminar un Cheque del Sistema");
        list->cmdEliminarClick();
        dialogs.verify();
    }
    EXPECT_EQ(everything(), before);
}

TEST_F(ChecksTest, DeleteLeavesNothingInEitherDatabase) {
    const int id = savedCheck("1000.00", {{chart.cash, "1000.00"}});
    ASSERT_GT(twinOf("DAT_CHQ", "ID_CHQ", id), 0);
    TfrmMan_CHQ* list = p->Cheques2Click();
    list->dataset().requery();
    // The first question is answered no and the check must stay; the same question answered yes
    // then deletes it. The text names the account's number, the date and the check's number.
    dialogs.expectConfirm(
        "Esta seguro que quiere eleminar este Cheque?\r\nDe la Cuenta:100-200300-4 "
        "Fechado el: 03/02/2026 y de No: 101",
        false);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_CHQ"), "1");
    dialogs.expectConfirm(
        "Esta seguro que quiere eleminar este Cheque?\r\nDe la Cuenta:100-200300-4 "
        "Fechado el: 03/02/2026 y de No: 101",
        true);
    list->cmdEliminarClick();
    dialogs.verify();
    // The list covers the check, its lines, ledger row, entry and entry lines with their mirrors,
    // so a row orphaned in either database fails here.
    EXPECT_TRUE(everything().isEmpty());
    EXPECT_TRUE(list->dataset().isEmpty());
    dialogs.expectInfo("No hay Cheques para ELIMINAR");
    list->cmdEliminarClick();
    dialogs.verify();
}

TEST_F(ChecksTest, AFailedDeleteLeavesBothDatabases) {
    // Set by the open step and used by the remove step, both of which capture it by reference;
    // open therefore has to run before remove.
    TfrmMan_CHQ* list = nullptr;
    CheckDeleteRollsBack(
        {.name = "cheque",
         .table = "DAT_CHQ",
         .key = "ID_CHQ",
         .lineTable = "CHQ_CTA",
         .lineKey = "COD_CHQ",
         .store =
             [&] {
                 return savedCheck("1000.00", {{chart.cash, "1000.00"}});
             },
         .open = [&]() -> ListWindow* {
             list = p->Cheques2Click();
             list->dataset().requery();
             // Deleting acts on the list's current row, so the list is read again and moved to its
             // last row, where the check just stored is expected.
             list->dataset().last();
             return list;
         },
         .remove = [&] { list->cmdEliminarClick(); },
         .question = "Esta seguro que quiere eleminar este Cheque?\r\nDe la Cuenta:100-200300-4 "
                     "Fechado el: 03/02/2026 y de No: 101"},
        dialogs);
}

// A deadlock met anywhere in a save runs it again to the same end.
TEST_F(ChecksTest, ADeadlockRunsTheSaveAgainToTheSameEnd) {
    TfrmMan_CHQ2* editor = nullptr;
    TfrmMan_CHQ* list = nullptr;
    // Tears the whole fixture down and builds it again, so a run starts from empty tables. This
    // replaces p, chart and bankAccount, so nothing read from them may be kept across runs.
    const auto reset = [&] {
        TearDown();
        SetUp();
    };
    // Asked of p at each call, because a reset builds the program anew and a reference taken
    // earlier would belong to the old one.
    const auto connection = [&]() -> data::Connection& { return p->connection(); };
    // Only the accept belongs to the repeated step; opening the editor and filling it in is done
    // by each case's own preparation.
    const auto save = [&] {
        editor->cmdAceptarClick();
        settle();
    };
    // The edit case needs a check already saved; its preparation runs this after the reset, then
    // leaves the editor open with the changes pending.
    const auto stored = [&] {
        savedCheck("1000.00", {{chart.cash, "600.00"}, {chart.payables, "400.00"}});
        list = p->Cheques2Click();
        list->dataset().requery();
    };
    const DeadlockSweepCase cases[] = {
        {"cheque nuevo", reset,
         [&] {
             editor = startCheck("1000.00");
             addLine(editor, chart.cash, "600.00");
             addLine(editor, chart.payables, "400.00");
         },
         save, connection},
        {"cheque editado", reset,
         [&] {
             stored();
             editor = list->cmdEditarClick();
             p.data->DAT_CHQ->setValue("MNT_CHQ", Money::parse("700.00"));
             ASSERT_TRUE(p.data->CHQ_CTA->locate("COD_CTC", chart.payables));
             editor->cmdRemoverClick();
             addLine(editor, chart.sales, "100.00");
         },
         save, connection},
    };
    for (const auto& c : cases)
        SweepDeadlocks(c);
}

TEST_F(ChecksTest, JournalEntryOfTheListAndSearch) {
    TfrmMan_CHQ* list = p->Cheques2Click();
    ASSERT_NE(list, nullptr);
    dialogs.expectError("No hay Cheques para Ver su Entrada de Diario");
    list->EntradadeDiario1Click();
    // COD_DRO 0 stands for a check with no journal entry, which gets its own message, apart from
    // the one for an empty list.
    db().exec("INSERT INTO DAT_CHQ (ID_CHQ, COD_CBN, COD_DRO, SIS_CHQ) VALUES (21, ?, 0, 1)",
              {bankAccount});
    const int id = savedCheck("5.00", {{chart.cash, "5.00"}});
    list->dataset().requery();
    ASSERT_TRUE(list->dataset().locate(QStringList{"ID_CHQ"}, QVariantList{21}));
    dialogs.expectInfo("Este Cheque no tiene Entrada de Diario");
    list->EntradadeDiario1Click();
    dialogs.verify();
    // The search finds by key.
    list->BuscarClick();
    auto* search = p->findChild<CodeSearchWindow*>();
    ASSERT_NE(search, nullptr);
    search->txtValor->setText(QString::number(id));
    search->cmdBuscarClick();
    EXPECT_EQ(list->dataset().field("ID_CHQ").asInt(), id);
    list->EntradadeDiario1Click();
    EXPECT_FALSE(list->EntradadeDiario1->isEnabled()) << "the view is open";
    auto* view = p->findChild<TfrmCon_DROG*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle().toStdString(),
              QStringLiteral("Cheque ID#: %1 - Entrada de Diario").arg(id).toStdString());
}

TEST_F(ChecksTest, QueryReachesEveryAccountKeyTakesDatesEitherWayAndPrints) {
    // A later account's key above the number of accounts.
    const int other = AddBankAccount({.name = "AHORRO", .number = "300-1", .account = chart.bank});
    db().exec("DELETE FROM DAT_CBN WHERE ID_CBN = ?", {bankAccount});
    const int last = AddBankAccount({.name = "NOMINA", .number = "400-2", .account = chart.bank});
    db().exec("UPDATE DAT_CBN SET COD_MND = 1 WHERE ID_CBN = ?", {last});
    // One of the three accounts was deleted, so two remain while the last key is above 2. A limit
    // taken from the count would shut that account out.
    ASSERT_GT(last, 2);
    p.data->DAT_CBN->requery();
    db().exec("INSERT INTO DAT_CHQ (ID_CHQ, COD_CBN, FCH_CHQ, NUM_CHQ, BNF_CHQ, MNT_CHQ) VALUES "
              "(31, ?, '2026-03-01', 1, 'ANA', 100), (32, ?, '2026-03-05', 2, 'LUIS', 250.5), "
              "(33, ?, '2026-03-09', 3, 'PEDRO', 40)",
              {other, last, last});
    TfrmCon_CHQ* query = p->Cheques3Click();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->result().recordCount(), 3) << "opens on every check";
    query->cbxVer->setCurrentIndex(BankQuery::PorCuenta);
    query->cbxVerChange();
    // The box's upper limit has to be the highest account key, not the number of accounts.
    EXPECT_EQ(query->speCuenta->maximum(), last);
    query->speCuenta->setValue(last);
    query->cmdFiltrarClick();
    // Checks 32 and 33 are on the last account; 31 is on the other one.
    EXPECT_EQ(query->result().recordCount(), 2);

    query->cbxVer->setCurrentIndex(BankQuery::DesdeHasta);
    query->cbxVerChange();
    // The range is given backwards, from 6 March to 1 March, and has to work as 1 to 6 March with
    // the ends included: check 31 of the 1st and 32 of the 5th are in, 33 of the 9th is out.
    query->dtpDesde->setValue(QDate(2026, 3, 6));
    query->dtpHasta->setValue(QDate(2026, 3, 1));
    query->cmdFiltrarClick();
    QList<int> reversed;
    // The loop stops once it has read as many rows as recordCount gives, so it does not depend on
    // what next() does at the last row.
    for (query->result().first();
         !query->result().isEmpty() && reversed.size() < query->result().recordCount();
         query->result().next())
        reversed << query->result().field("ID_CHQ").asInt();
    EXPECT_EQ(reversed, (QList<int>{31, 32}));

    // Back to every check and sorted by date, because the report is laid out from the query as
    // last filtered.
    query->cbxVer->setCurrentIndex(BankQuery::Todos);
    query->cbxOrganizar->setCurrentIndex(BankQuery::PorFecha);
    query->cmdFiltrarClick();
    InstallReports({"rptCHQ"});
    const QString text = report::renderText(query->report()->layOut());
    // The laid-out text is compared with a stored reference, so a deliberate change to the report
    // or to the checks inserted above needs that file renewed.
    EXPECT_TRUE(MatchesReference(text, QStringLiteral(TALLORA_TEST_DATA "/rptCHQ.txt")));
}

} // namespace
