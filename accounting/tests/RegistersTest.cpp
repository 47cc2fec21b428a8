// The minor-expense and informal-supplier registers: what they post and pay,
// regeneration from petty cash, fiscal numbers, edits, refusals, deletion and
// the register's print.

#include "accounting/CON_GRGM.h"
#include "accounting/CON_GRGM2.h"
#include "accounting/CON_MEN.h"
#include "accounting/CON_MRGM.h"
#include "accounting/CON_MRGM2.h"
#include "accounting/CON_MRGMC2.h"
#include "accounting/CON_MRPI.h"
#include "accounting/CON_MRPI2.h"
#include "accounting/CON_MRRPI2.h"
#include "accounting/DAT_CON.h"
#include "accounting/MinorExpenseRegisterReport.h"
#include "accounting/registers/RegisterPosting.h"
#include "accounting/tests/AccountingProgram.h"
#include "common/MaintenanceWindows.h"
#include "common/Program.h"
#include "data/Command.h"
#include "data/Transaction.h"
#include "platform/ui/tests/Printing.h"
#include "report/ReportEngine.h"
#include "services/accounts/AccountPicker.h"
#include "services/accounts/ExpenseClassCheck.h"
#include "services/fiscal/FiscalNumbers.h"
#include "services/payments/CPP_MCHQC.h"
#include "services/payments/CPP_MDCJC3.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "testing/UnsetAccounts.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace tallora::accounting;

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

// AddSeries depends on this handing back the same connection at each call: its Transaction is
// opened on db(), and the inserts that follow reach the database through further db() calls.
data::Connection& db() {
    return TestInstallation::get().connection();
}

// Qualifying the name lets one connection read both books in a single test. The result is pasted
// into the SQL text, because a table name cannot be bound as a parameter, so callers pass table
// names written in this file.
QString mirrorTable(const QString& table) {
    return data::Connection::qualified(TestInstallation::get().mirrorDatabase(), table);
}

// Despite its name this also reads single ids and flags, not just COUNT(*). toInt() gives 0 for a
// value that is no number, so callers that go on to use an id usually assert that it is above 0
// first.
int count(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params).toInt();
}

// Money columns come back with the four decimals they are stored with, so 820 compares as
// "820.0000". Queries that wrap the column in FORMAT(x, 2) compare as "820.00" instead, and from a
// thousand up as "1,320.00".
QString text(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params).toString();
}

// Amounts are written as text and parsed, so no expected value passes through a floating point
// number on its way to Money.
Money money(const char* amount) {
    return Money::parse(QString::fromLatin1(amount));
}

// Delivers only the pending deferred deletions, not other posted events. A closed window that
// waits on deleteLater() is still a child of the MDI area until then, and the findChild() lookups
// below could return it instead of the window just opened.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A row of `table` in the mirror database linked to `id` both ways.
int MakeTwin(const QString& table, const QString& key, int id) {
    // The mirror row goes in first, naming `id`, because its own id exists only after the insert.
    // Columns other than IDC_DOC keep their defaults, so a twin made here serves as a link and not
    // as a full copy.
    db().exec(QStringLiteral("INSERT INTO %1 (IDC_DOC) VALUES (?)").arg(mirrorTable(table)), {id});
    // The highest key is taken to be the row just inserted, which holds as long as ids grow and
    // nothing else writes to the table meanwhile.
    const int twin =
        db().scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, mirrorTable(table))).toInt();
    db().exec(QStringLiteral("UPDATE %1 SET IDC_DOC = ? WHERE %2 = ?").arg(table, key), {twin, id});
    return twin;
}

// A series of `quantity` numbers of `type`, with its twin and its numbers.
int AddSeries(int type, const QString& first, int quantity) {
    // The two series rows, their links and the numbers are committed together at the end of the
    // function.
    data::Transaction tx(db());
    // IDC_DOC starts at 0 because the twin's id is not known yet. The update below fills it in
    // once the mirror row exists.
    db().exec("INSERT INTO DAT_NCF (IDC_DOC, INC_NCF, COD_TIP, CNT_NCF, MIN_NCF) "
              "VALUES (0, ?, ?, ?, 0)",
              {first, type, quantity});
    const int id = db().scalar("SELECT MAX(ID_NCF) FROM DAT_NCF").toInt();
    db().exec(QStringLiteral("INSERT INTO %1 (IDC_DOC, INC_NCF, COD_TIP, CNT_NCF, MIN_NCF) "
                             "VALUES (?, ?, ?, ?, 0)")
                  .arg(mirrorTable("DAT_NCF")),
              {id, first, type, quantity});
    db().exec("UPDATE DAT_NCF SET IDC_DOC = ? WHERE ID_NCF = ?",
              {db().scalar(QStringLiteral("SELECT MAX(ID_NCF) FROM %1").arg(mirrorTable("DAT_NCF")))
                   .toInt(),
               id});
    // Called once both series rows exist and name each other. The tests read the resulting numbers
    // in NCF_CTL of both books, where each mirror row points back to its own number through
    // IDC_DOC.
    WriteSeriesNumbers(db(), id);
    tx.commit();
    return id;
}

// An entry's lines as "code:debit/credit", by code and amount.
QString entryLines(int entry, const QString& table = "DRO_CTA",
                   const QString& accounts = "DAT_CTC") {
    // Lines with the same code are ordered by debit, so the text does not depend on the order of
    // insertion: debits of 360 and 100 to 6101 read "6101:100.00/0.00 6101:360.00/0.00". `table`
    // and `accounts` must come from the same book, since a line holds the account id of its own
    // database.
    return text(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(c.IDN_CTC, ':', FORMAT(l.DR_CTA, 2), "
                               "'/', FORMAT(l.CR_CTA, 2)) ORDER BY c.IDN_CTC, l.DR_CTA SEPARATOR "
                               "' ') FROM %1 l JOIN %2 c ON c.ID_CTC = l.COD_CTC WHERE "
                               "l.COD_DRO = ?")
                    .arg(table, accounts),
                {entry});
}

// Debits less credits of an entry (0 when it balances).
QString imbalance(int entry, const QString& table = "DRO_CTA") {
    // COALESCE turns the sum of an entry without lines into 0.00 as well, so a balanced result
    // does not show that lines exist. The tests compare entryLines() for that.
    return text(QStringLiteral("SELECT FORMAT(COALESCE(SUM(DR_CTA - CR_CTA), 0), 2) FROM %1 "
                               "WHERE COD_DRO = ?")
                    .arg(table),
                {entry});
}

// `amount` is the gross figure, taxes included. A minor expense of 1000 with 180 retained debits
// the expense with 820 and pays 820. An informal line {"6101", "1000", "50", "150", "100"} debits
// it with 1000 - 150 = 850 and pays 1000 - 50 - 100 = 850. In such a list the retained tax comes
// before the ITBIS. The minor-expense addLine() does not read `itbis` or `isr`.
struct Line {
    const char* code;
    const char* amount;
    const char* retained = "0"; // MIMP_RGM; IMP2_RPI
    const char* itbis = "0";    // IMP_RPI
    const char* isr = "0";      // ISR_RPI
};

// SetUp() empties the register, payment and number tables before each test, which is why tests can
// look rows up with SELECT MAX(...) or without a WHERE and can name the first fiscal number
// literally. Tests work through the program's windows and then read the result with SQL in both
// books.
class RegistersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InstallReports({"rptRGM"}); }

    void SetUp() override {
        TestInstallation::get().clearTables({"DAT_RGM", "RGM_DTA", "DAT_RPI", "RPI_DTA", "DAT_DRO",
                                             "DRO_CTA", "DAT_CHQ", "CHQ_CTA", "CBN_LBN", "DAT_DCJ",
                                             "CJS_MOV", "DAT_CJS", "DAT_CBN", "CGC_DTA", "DAT_NCF",
                                             "NCF_CTL", "DAT_PVD", "USR_BTR", "DAT_SMOD"});
        // The chart is rebuilt from the top down, because an account needs its superior's id when
        // it is added. The codes given here are the ones the expected entry texts spell out.
        ClearAccounts();
        chart = AddSmallChart();
        pettyCash =
            AddAccount({.code = 1103, .name = "Caja Chica", .superior = chart.currentAssets});
        loans = AddAccount(
            {.code = 1104, .name = "Prestamos a Empleados", .superior = chart.currentAssets});
        itbisPaid =
            AddAccount({.code = 1105, .name = "ITBIS Pagado", .superior = chart.currentAssets});
        itbisRetained = AddAccount(
            {.code = 2102, .name = "ITBIS Retenido", .superior = chart.currentLiabilities});
        isrRetained = AddAccount(
            {.code = 2103, .name = "ISR Retenido", .superior = chart.currentLiabilities});
        const int expenses = AddAccount({.code = 61, .name = "Gastos", .accountClass = 5});
        expense = AddAccount({.code = 6101, .name = "Gastos de Oficina", .superior = expenses});
        unclassed = AddAccount({.code = 6102, .name = "Otros Gastos", .superior = expenses});
        otherClass = AddAccount({.code = 6103, .name = "Combustibles", .superior = expenses});
        // The three expense accounts cover the three class situations: 6101 is in class 2, 6103 in
        // class 3 and 6102 in none. The refusal test needs all of them, and the other tests post
        // to 6101.
        db().exec("INSERT INTO CGC_DTA (COD_CGC, COD_CTC) VALUES (2, ?), (3, ?)",
                  {expense, otherClass});
        // Petty cash, general cash and employee loans are the accounts credited by payment types
        // 1, 2 and 3. Type 4 has no account here, as it credits the account of the chosen bank
        // account. The last three receive the ITBIS paid, the ITBIS retained and the ISR retained.
        // Being set before each test, they also undo what a test changed, such as CPE_CTC = 0 or
        // ANC_PMT = 0.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, ANC_PMT = 1, CCC_CTC = ?, "
                  "CCG_CTC = ?, CPE_CTC = ?, IMP2_CTC = ?, IMP3_CTC = ?, ISR2_CTC = ?",
                  {pettyCash, chart.cash, loans, itbisPaid, itbisRetained, isrRetained});
        // The company row is replaced so the print test has known text to look for. Its name holds
        // a non-ASCII letter, which has to survive storage and the text export.
        db().exec("DELETE FROM DAT_CMP");
        db().exec("INSERT INTO DAT_CMP (NOM_CMP, RNC_CMP, DIR_CMP, TEL1_CMP) VALUES "
                  "('Taller Hermanos Peña', '101000022', 'Av. Duarte 12, Santiago', "
                  "'809-555-0101')");
        bankAccount = AddBankAccount({.account = chart.bank});
        // The mirror's id of the bank account is kept because the check's ledger row in the mirror
        // has to name this id, not the one of the main book.
        bankTwin = MakeTwin("DAT_CBN", "ID_CBN", bankAccount);
        supplier = AddSupplier({.name = "Jose Reyes (Chatarra)"});
        MakeTwin("DAT_PVD", "ID_PVD", supplier);
        // Minor expenses draw on the B11 series and informal suppliers on the B12 series. Five
        // numbers are enough for the longest run, the payment type test, which saves four
        // registers of each kind without refilling them.
        AddSeries(8, "B110000000000000001", 5);
        AddSeries(9, "B120000000000000001", 5);
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        SetEndProgramHandler({});
        // Windows still waiting for deletion are removed here, so none of them lives on into the
        // next test.
        settle();
    }

    // Tests that need rows in place beforehand insert them before calling this. On the result,
    // `a->` reaches the main window and its menu handlers, and `a.data` the datasets the forms
    // edit.
    AccountingProgram start() {
        auto a = StartAccounting();
        a.login("ADMIN", TestInstallation::AdminPassword);
        return a;
    }

    // A blank register is reached through the options window, whose button returns the form. The
    // result is null when that window did not open or when the form was refused, as happens with
    // no fiscal number left, so callers assert it before use.
    TfrmMan_RGM2* newMinorExpense(AccountingProgram& a) {
        a->GastosMenores1Click();
        auto* options = a->mdiArea()->findChild<TfrmGen_RGM*>();
        if (!options)
            return nullptr;
        // settle() follows at once so that windows closed by this step are gone before a later
        // findChild().
        TfrmMan_RGM2* form = options->cmdBlancoClick();
        settle();
        return form;
    }
    // Unlike the minor expense, this menu entry opens the form directly. The supplier is filled in
    // here for all informal tests, and only when a form was found, since a refused opening leaves
    // no row to write to.
    TfrmMan_RPI2* newInformal(AccountingProgram& a) {
        a->ProveedoresInformales1Click();
        auto* form = a->mdiArea()->findChild<TfrmMan_RPI2*>();
        if (form)
            a.data->DAT_RPI->setValue("COD_PVD", supplier);
        return form;
    }

    // A line through the line dialog, its account found by code.
    void addLine(AccountingProgram& a, TfrmMan_RGM2* form, const Line& line) {
        // ASSERT_NE needs a function returning void, which is why this returns nothing. A failed
        // assertion ends only this helper, and the calling test goes on.
        form->cmdAnadirClick();
        auto* dialog = a->mdiArea()->findChild<TfrmMan_RGMC2*>();
        ASSERT_NE(dialog, nullptr);
        dialog->pckCuenta->txtCodigo->setText(QString::fromLatin1(line.code));
        // The search turns the typed code into the line's account. It comes before accepting
        // because the dialog refuses a line without an account.
        dialog->pckCuenta->cmdBuscarClick();
        // The dialog edits the current row of this dataset, so the amounts are set on the row
        // directly. They must be in place before accepting, which refuses a line without an
        // amount.
        data::Dataset& lines = *a.data->RGM_DTA;
        lines.setValue("MNT_CTC", money(line.amount));
        lines.setValue("MIMP_RGM", money(line.retained));
        lines.setValue("CCT_RGM", "Pago de Factura");
        dialog->cmdAceptarClick();
        // Removes the accepted dialog, so that the next addLine() finds the one it has just
        // opened.
        settle();
    }
    void addLine(AccountingProgram& a, TfrmMan_RPI2* form, const Line& line) {
        form->cmdAnadirClick();
        auto* dialog = a->mdiArea()->findChild<TfrmMan_RRPI2*>();
        ASSERT_NE(dialog, nullptr);
        dialog->pckCuenta->txtCodigo->setText(QString::fromLatin1(line.code));
        dialog->pckCuenta->cmdBuscarClick();
        // An informal line carries its three taxes in separate columns: ITBIS, retained ITBIS and
        // ISR. Here `retained` goes to IMP2_RPI, whereas for a minor expense it goes to MIMP_RGM.
        data::Dataset& lines = *a.data->RPI_DTA;
        lines.setValue("DSC_RPI", "Chatarra de cobre");
        lines.setValue("MNT_RPI", money(line.amount));
        lines.setValue("IMP_RPI", money(line.itbis));
        lines.setValue("IMP2_RPI", money(line.retained));
        lines.setValue("ISR_RPI", money(line.isr));
        dialog->cmdAceptarClick();
        settle();
    }

    // A manual disbursement as the disbursement form leaves it (posted).
    int addDisbursement(const QDate& date, const char* amount, int account, int system = 0) {
        // Only the disbursement's own row is written, without entry or cash movement. `system` 0
        // makes it a manual one, which a regeneration may take. The disbursements that registers
        // pay with are stored with SIS_DCJ 1.
        db().exec("INSERT INTO DAT_DCJ (FCH_DCJ, COD_CJS, BNF_DCJ, MNT_DCJ, COD_CTC, CCT_DCJ, "
                  "SIS_DCJ) VALUES (?, 0, 'PEDRO', ?, ?, 'Limpieza', ?)",
                  {date, QVariant::fromValue(money(amount)), account, system});
        return db().scalar("SELECT MAX(ID_DCJ) FROM DAT_DCJ").toInt();
    }

    // A box with its twin.
    int addBox() {
        // Besides returning the box's id this sets boxTwin, which stays 0 in tests that do not
        // call it. The mirror's cash movements are checked against that twin.
        db().exec("INSERT INTO DAT_CJS (FCH_CJS, NOM_CJS, VAL_CJS) VALUES ('2026-01-02', "
                  "'Caja Taller', 0)");
        const int box = db().scalar("SELECT MAX(ID_CJS) FROM DAT_CJS").toInt();
        boxTwin = MakeTwin("DAT_CJS", "ID_CJS", box);
        return box;
    }

    // Accepts the payment dialog the register's "&Aceptar" opened: check
    // number 1046 on the register's bank account, or box `box`.
    void pay(RegisterEditor* form, int type, int box) {
        // Types 2 and 3 fall through without doing anything: cash and employee loans have no
        // payment document, so the register is saved by its own accept button. For the other two
        // the save waits for the dialog opened here.
        if (type == 4) {
            TfrmMan_CHQC* check = form->checkDialog();
            ASSERT_NE(check, nullptr);
            // The register is disabled while its payment dialog is open, so it cannot be changed
            // or accepted a second time underneath it.
            EXPECT_FALSE(form->isEnabled());
            check->txtNumero->setText("1046");
            check->DAT_CHQ().setValue("NUM_CHQ", 1046);
            check->cmdAceptarClick();
            EXPECT_TRUE(check->Guar);
        } else if (type == 1) {
            TfrmMan_DCJC3* disbursement = form->disbursementDialog();
            ASSERT_NE(disbursement, nullptr);
            // The box has to be chosen before accepting, as the dialog refuses a disbursement
            // without one.
            disbursement->DAT_DCJ().setValue("COD_CJS", box);
            disbursement->cmdAceptarClick();
            EXPECT_TRUE(disbursement->Guar);
        }
    }

    SmallChart chart{};
    // These are ids in the mirror database. Comparing the mirror's ledger rows with them shows
    // that ids were translated and not copied across.
    int boxTwin = 0, bankTwin = 0;
    int pettyCash = 0, loans = 0, itbisPaid = 0, itbisRetained = 0, isrRetained = 0;
    int expense = 0, unclassed = 0, otherClass = 0, bankAccount = 0, supplier = 0;
    // Holds the messages and questions a test expects, each announced before the click that raises
    // it. verify() then checks that they were shown.
    ui::ScriptedDialogs dialogs;
};

// --- What a register posts and pays ------------------------------------------

TEST(RegisterPostingTest, EntryAndCheckLinesAgreeWithThePayment) {
    // In order, the accounts for ITBIS paid, ITBIS retained and ISR retained. The test needs no
    // database: the account numbers are plain values, and 1 is the paying account.
    const RegisterAccounts accounts{11, 12, 13};
    struct Case {
        const char* name;
        // The initializers below give the expense lines, then the ITBIS, the retained ITBIS, the
        // ISR and the gross total. The payment is the total less the two retentions: 1000 - 180 =
        // 820 in the first case and 1000 - 50 - 100 = 850 in the second.
        RegisterAmounts amounts;
        std::vector<JournalEntry::Line> entry;
        Money payment;
    };
    // The expected order is part of the check: the paying account first, then the retentions as
    // credits, then the ITBIS and the expenses as debits. In the last case account 62 has an
    // amount of zero and gets no entry line.
    const Case cases[] = {
        {"minor expense with retention",
         {{{61, money("820")}}, money("180"), money("180"), Money(), money("1000")},
         {{1, Money(), money("820")},
          {12, Money(), money("180")},
          {11, money("180"), Money()},
          {61, money("820"), Money()}},
         money("820")},
        {"informal with ITBIS, retained ITBIS and ISR",
         {{{61, money("850")}}, money("150"), money("50"), money("100"), money("1000")},
         {{1, Money(), money("850")},
          {12, Money(), money("50")},
          {13, Money(), money("100")},
          {11, money("150"), Money()},
          {61, money("850"), Money()}},
         money("850")},
        {"no taxes: two lines",
         {{{61, money("300")}, {62, Money()}}, Money(), Money(), Money(), money("300")},
         {{1, Money(), money("300")}, {61, money("300"), Money()}},
         money("300")},
    };
    for (const Case& c : cases) {
        const auto lines = RegisterEntryLines(c.amounts, 1, accounts);
        EXPECT_EQ(lines, c.entry) << c.name;
        EXPECT_EQ(c.amounts.payment(), c.payment) << c.name;
        // Sums the entry's two sides and the check's lines separately. In the informal case the
        // debits are 150 + 850 = 1000 and the credits 850 + 50 + 100 = 1000.
        Money debits, credits, check;
        for (const auto& l : lines) {
            debits += l.debit;
            credits += l.credit;
        }
        // A check's lines leave out the paying account and count debits as positive and credits as
        // negative. For the informal case that gives 850 + 150 - 50 - 100 = 850, the amount of the
        // check.
        for (const CheckLine& l : RegisterCheckLines(lines))
            check += l.value;
        EXPECT_EQ(debits, credits) << c.name;
        EXPECT_EQ(check, c.payment) << c.name << ": the check's lines add up to the check";
    }
}

// Every payment type of both registers: the entry balances, the paying
// account is credited what the payment pays, the check's or disbursement's
// ledger row says the same, the check's account lines add up to the check,
// and every row has its twin.
TEST_F(RegistersTest, EachPaymentTypeAgreesWithTheEntryAndTheLedger) {
    struct Case {
        bool informal;
        int type;
        int paying; // the code of the account credited
    };
    // The paying account can stand first in both patterns because entryLines() sorts by code, and
    // the four paying codes 1101 to 1104 all come before 1105.
    const QString minor = "%1:0.00/820.00 1105:180.00/0.00 2102:0.00/180.00 6101:820.00/0.00";
    const QString informal =
        "%1:0.00/850.00 1105:150.00/0.00 2102:0.00/50.00 2103:0.00/100.00 6101:850.00/0.00";
    const Case cases[] = {
        {false, 1, 1103}, {false, 2, 1101}, {false, 3, 1104}, {false, 4, 1102},
        {true, 1, 1103},  {true, 2, 1101},  {true, 3, 1104},  {true, 4, 1102},
    };
    // Created once for the whole loop, because the tables cleared for each case do not include the
    // boxes.
    const int box = addBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, type %2")
                         .arg(c.informal ? "informal" : "minor expense")
                         .arg(c.type)
                         .toStdString());
        // The payment checks below read these tables without a WHERE, so the previous case's
        // documents must go, and their copies in the mirror with them. Registers, entries and
        // fiscal numbers are left to accumulate, which is why the register is found by its highest
        // id.
        TestInstallation::get().clearTables(
            {"DAT_CHQ", "CHQ_CTA", "CBN_LBN", "DAT_DCJ", "CJS_MOV"});
        auto a = start();
        const QString table = c.informal ? "DAT_RPI" : "DAT_RGM";
        const QString key = c.informal ? "ID_RPI" : "ID_RGM";
        RegisterEditor* form = nullptr;
        if (c.informal) {
            TfrmMan_RPI2* informalForm = newInformal(a);
            ASSERT_NE(informalForm, nullptr);
            addLine(a, informalForm, {"6101", "1000", "50", "150", "100"});
            form = informalForm;
        } else {
            TfrmMan_RGM2* minorForm = newMinorExpense(a);
            ASSERT_NE(minorForm, nullptr);
            addLine(a, minorForm, {"6101", "1000", "180"});
            form = minorForm;
        }
        data::Dataset& header = c.informal ? *a.data->DAT_RPI : *a.data->DAT_RGM;
        header.setValue("COD_TPG", c.type);
        // COD_DOC holds the bank account for type 4 and is 0 for the other types. The box for type
        // 1 is chosen later, in the disbursement dialog.
        header.setValue("COD_DOC", c.type == 4 ? bankAccount : 0);
        if (!c.informal)
            dialogs.expectConfirm("Desea imprimir este Registro de Gastos Menores?", false);
        // For types 2 and 3 this saves the register. For types 1 and 4 it opens the payment
        // dialog, and nothing is stored until pay() accepts that.
        form->cmdAceptarClick();
        pay(form, c.type, box);
        settle();
        dialogs.verify();
        const QString payment = c.informal ? "850.0000" : "820.0000";
        const int id = count(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table));
        ASSERT_GT(id, 0);
        const int entry =
            count(QStringLiteral("SELECT COD_DRO FROM %1 WHERE %2 = ?").arg(table, key), {id});
        ASSERT_GT(entry, 0);
        const QString expected = (c.informal ? informal : minor).arg(c.paying);
        EXPECT_EQ(entryLines(entry), expected);
        EXPECT_EQ(imbalance(entry), "0.00");
        EXPECT_EQ(text("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}),
                  QString::fromLatin1(c.informal ? "[RPI][%1]" : "[RGM][%1]").arg(id));
        // Twins: the register with its line, the entry with its lines.
        const int twin =
            count(QStringLiteral("SELECT IDC_DOC FROM %1 WHERE %2 = ?").arg(table, key), {id});
        ASSERT_GT(twin, 0);
        // The twin register must name the mirror's own entry. The expected id is read from the
        // other side, through the link the main entry holds to its twin.
        const int twinEntry = count(
            QStringLiteral("SELECT COD_DRO FROM %1 WHERE %2 = ?").arg(mirrorTable(table), key),
            {twin});
        EXPECT_EQ(twinEntry, count("SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?", {entry}));
        // Joined to the mirror's accounts, the twin lines must spell out the same text. This fails
        // if a line had been given an account id of the main book that means another account, or
        // none, in the mirror.
        EXPECT_EQ(entryLines(twinEntry, mirrorTable("DRO_CTA"), mirrorTable("DAT_CTC")), expected);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                            .arg(mirrorTable(c.informal ? "RPI_DTA" : "RGM_DTA"),
                                 c.informal ? "COD_RPI" : "COD_RGM"),
                        {twin}),
                  1);
        // The number is used in both books.
        const int number =
            count(QStringLiteral("SELECT COD_NCCL FROM %1 WHERE %2 = ?").arg(table, key), {id});
        EXPECT_EQ(count("SELECT USD_NCF FROM NCF_CTL WHERE ID_NCCL = ?", {number}), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT USD_NCF FROM %1 WHERE IDC_DOC = ?")
                            .arg(mirrorTable("NCF_CTL")),
                        {number}),
                  1);

        // The payment document and its ledger row, in both books.
        EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_CHQ"), c.type == 4 ? 1 : 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DCJ"), c.type == 1 ? 1 : 0);
        if (c.type == 4) {
            // The check is looked up through the register's entry, which also proves that the two
            // are linked.
            const int check = count("SELECT ID_CHQ FROM DAT_CHQ WHERE COD_DRO = ?", {entry});
            ASSERT_GT(check, 0);
            EXPECT_EQ(text("SELECT CONCAT(MNT_CHQ, ' ', SIS_CHQ, ' ', COD_CBN) FROM DAT_CHQ"),
                      QStringLiteral("%1 1 %2").arg(payment).arg(bankAccount));
            // Retentions appear as negative lines and the paying bank account does not appear at
            // all. The minor expense gives 180 - 180 + 820 = 820 and the informal one 150 - 50 -
            // 100 + 850 = 850.
            EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(c.IDN_CTC, ':', FORMAT(l.VAL_CTC, 2)) "
                           "ORDER BY c.IDN_CTC SEPARATOR ' ') FROM CHQ_CTA l JOIN DAT_CTC c ON "
                           "c.ID_CTC = l.COD_CTC WHERE l.COD_CHQ = ?",
                           {check}),
                      c.informal ? "1105:150.00 2102:-50.00 2103:-100.00 6101:850.00"
                                 : "1105:180.00 2102:-180.00 6101:820.00");
            EXPECT_EQ(text("SELECT SUM(VAL_CTC) FROM CHQ_CTA WHERE COD_CHQ = ?", {check}), payment);
            // One string holds the row count and the columns. MIN() only lets the columns stand
            // beside COUNT(*), and with a count of 1 it is simply the row's value. COD_REF carries
            // the check number 1046 and DR_LBN the amount paid.
            const QString ledger = "SELECT CONCAT(COUNT(*), ' ', MIN(COD_CBN), ' ', MIN(COD_TIP), "
                                   "' ', MIN(COD_DOC), ' ', MIN(COD_REF), ' ', MIN(DR_LBN), ' ', "
                                   "MIN(CR_LBN), ' ', MIN(DSC_LBN)) FROM %1";
            EXPECT_EQ(text(ledger.arg("CBN_LBN")),
                      QStringLiteral("1 %1 3 %2 1046 %3 0.0000 Gatos Menores: Pago de Factura")
                          .arg(bankAccount)
                          .arg(check)
                          .arg(payment));
            const int twinCheck = count("SELECT IDC_DOC FROM DAT_CHQ");
            ASSERT_GT(twinCheck, 0);
            // The mirror's row has the same check number and amount but names the mirror's bank
            // account and the mirror's check.
            EXPECT_EQ(text(ledger.arg(mirrorTable("CBN_LBN"))),
                      QStringLiteral("1 %1 3 %2 1046 %3 0.0000 Gatos Menores: Pago de Factura")
                          .arg(bankTwin)
                          .arg(twinCheck)
                          .arg(payment));
            EXPECT_EQ(text(QStringLiteral("SELECT SUM(VAL_CTC) FROM %1 WHERE COD_CHQ = ?")
                               .arg(mirrorTable("CHQ_CTA")),
                           {twinCheck}),
                      payment);
        }
        if (c.type == 1) {
            const int disbursement = count("SELECT ID_DCJ FROM DAT_DCJ WHERE COD_DRO = ?", {entry});
            ASSERT_GT(disbursement, 0);
            EXPECT_EQ(text("SELECT CONCAT(MNT_DCJ, ' ', SIS_DCJ, ' ', COD_CJS) FROM DAT_DCJ"),
                      QStringLiteral("%1 1 %2").arg(payment).arg(box));
            // The same one-row technique for the cash ledger: a single movement for the chosen
            // box, pointing to the disbursement, with the payment in DR_MOV.
            const QString moves = "SELECT CONCAT(COUNT(*), ' ', MIN(COD_CJS), ' ', MIN(COD_TIP), "
                                  "' ', MIN(COD_DOC), ' ', MIN(DR_MOV), ' ', MIN(CR_MOV)) FROM %1";
            EXPECT_EQ(
                text(moves.arg("CJS_MOV")),
                QStringLiteral("1 %1 3 %2 %3 0.0000").arg(box).arg(disbursement).arg(payment));
            const int twinDisbursement = count("SELECT IDC_DOC FROM DAT_DCJ");
            ASSERT_GT(twinDisbursement, 0);
            EXPECT_EQ(text(moves.arg(mirrorTable("CJS_MOV"))), QStringLiteral("1 %1 3 %2 %3 0.0000")
                                                                   .arg(boxTwin)
                                                                   .arg(twinDisbursement)
                                                                   .arg(payment));
        }
    }
}

// --- Regeneration from petty cash --------------------------------------------

TEST_F(RegistersTest, RegenerationTakesTheMonthsManualDisbursementsOnce) {
    // The dates test both ends of December 2025: the 1st and the 31st belong to it, 30 November
    // and 1 January do not. The fifth row lies inside the month but is marked as written by the
    // system, so it must be left out as well. What remains is 100 + 200 = 300.
    const int before = addDisbursement(QDate(2025, 11, 30), "10", expense);
    const int first = addDisbursement(QDate(2025, 12, 1), "100", expense);
    const int last = addDisbursement(QDate(2025, 12, 31), "200", expense);
    const int january = addDisbursement(QDate(2026, 1, 1), "40", expense);
    const int system = addDisbursement(QDate(2025, 12, 15), "70", expense, 1);
    Q_UNUSED(before);
    Q_UNUSED(january);
    Q_UNUSED(system);
    auto a = start();
    // Opens a register for a period. Year and month are set on the header before the selection,
    // because the click reads the disbursements of that period and returns the filled form.
    auto regenerate = [&](AccountingProgram& a) {
        a->GastosMenores1Click();
        auto* options = a->mdiArea()->findChild<TfrmGen_RGM*>();
        TfrmGen_RGM2* period = options->cmdPeriodoClick();
        settle();
        a.data->DAT_RGM->setValue("PAN_RGM", "2025");
        a.data->DAT_RGM->setValue("COD_MES", 12);
        TfrmMan_RGM2* form = period->cmdSeleccionarClick();
        settle();
        return form;
    };
    TfrmMan_RGM2* form = regenerate(a);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Registro de Gastos Menores - Generar");
    EXPECT_EQ(form->txtPeriodo->text(), "202512");
    // The lines of a register still being typed are already rows of RGM_DTA, stored under the
    // form's DTA_COD. That is why they can be queried before the register is saved.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(COD_DCJ ORDER BY COD_DCJ) FROM RGM_DTA WHERE COD_RGM = ?",
                   {form->DTA_COD}),
              QStringLiteral("%1,%2").arg(first).arg(last));
    EXPECT_EQ(form->txtTotal->text(), "300.00");
    // A line typed by hand posts alone, paid in cash.
    addLine(a, form, {"6101", "50"});
    a.data->DAT_RGM->setValue("COD_TPG", 2);
    dialogs.expectConfirm("Desea imprimir este Registro de Gastos Menores?", false);
    form->cmdAceptarClick();
    settle();
    dialogs.verify();
    const int id = count("SELECT MAX(ID_RGM) FROM DAT_RGM");
    EXPECT_EQ(count("SELECT SIS_RGM FROM DAT_RGM WHERE ID_RGM = ?", {id}), 1);
    // The total covers all lines, 100 + 200 + 50 = 350, while the entry checked below carries only
    // the 50 typed by hand.
    EXPECT_EQ(text("SELECT TOT_RGM FROM DAT_RGM WHERE ID_RGM = ?", {id}), "350.0000");
    const int entry = count("SELECT COD_DRO FROM DAT_RGM WHERE ID_RGM = ?", {id});
    EXPECT_EQ(entryLines(entry), "1101:0.00/50.00 6101:50.00/0.00")
        << "the disbursements' lines were posted by the disbursements";

    // A second register of the period takes none of them.
    form = regenerate(a);
    ASSERT_NE(form, nullptr);
    // The first register is stored by now and holds both disbursements, so the same month yields
    // no lines this time.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RGM_DTA WHERE COD_RGM = ?", {form->DTA_COD}), 0);
    form->close();
    settle();
    // The register itself, edited and regenerated, keeps them.
    a->GastosMenores2Click();
    auto* list = a->mdiArea()->findChild<TfrmMan_RGM*>();
    ASSERT_NE(list, nullptr);
    list->dataset().locate("ID_RGM", id);
    auto* edited = static_cast<TfrmMan_RGM2*>(list->cmdEditarClick());
    ASSERT_NE(edited, nullptr);
    edited->cmdRegenerarClick();
    // A disbursement counts as taken only when another register holds it, so regenerating the
    // register that owns them finds both again. COD_DCJ <> 0 limits the count to lines that came
    // from a disbursement.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM RGM_DTA WHERE COD_RGM = ? AND COD_DCJ <> 0", {edited->DTA_COD}),
        2);
    edited->close();
    settle();
}

// --- Fiscal numbers ------------------------------------------------------------

TEST_F(RegistersTest, FiscalNumbersAtOpeningAndSave) {
    auto a = start();
    // The proposal taken meanwhile: the save claims the next one.
    TfrmMan_RGM2* form = newMinorExpense(a);
    ASSERT_NE(form, nullptr);
    // Opening only proposes a number and does not mark it as used. The update below therefore
    // stands for another register that took it while this one was being typed.
    const int proposed = a.data->DAT_RGM->field("COD_NCCL").asInt();
    EXPECT_EQ(form->txtNCF->text(), "B110000000000000001");
    db().exec("UPDATE NCF_CTL SET USD_NCF = 1 WHERE ID_NCCL = ?", {proposed});
    addLine(a, form, {"6101", "100"});
    a.data->DAT_RGM->setValue("COD_TPG", 2);
    dialogs.expectConfirm("Desea imprimir este Registro de Gastos Menores?", false);
    form->cmdAceptarClick();
    settle();
    dialogs.verify();
    EXPECT_EQ(text("SELECT n.NCF_NCF FROM DAT_RGM r JOIN NCF_CTL n ON n.ID_NCCL = r.COD_NCCL"),
              "B110000000000000002");

    // None left at opening: the error, and the form closes with its row.
    db().exec("UPDATE NCF_CTL SET USD_NCF = 1");
    dialogs.expectError(NoFiscalNumbersMessage);
    EXPECT_EQ(newMinorExpense(a), nullptr);
    dialogs.verify();
    // The header must not be left with a half-made row, as the next opening works on the same
    // dataset.
    EXPECT_FALSE(a.data->DAT_RGM->isEditing());
    EXPECT_EQ(a->mdiArea()->findChild<TfrmMan_RGM2*>(), nullptr);
    dialogs.expectError(NoFiscalNumbersMessage);
    a->ProveedoresInformales1Click();
    settle();
    dialogs.verify();
    EXPECT_EQ(a->mdiArea()->findChild<TfrmMan_RPI2*>(), nullptr);
    EXPECT_FALSE(a.data->DAT_RPI->isEditing());
    // The menu entry must be usable again after a refused opening.
    EXPECT_TRUE(a->ProveedoresInformales1->isEnabled());

    // Numbers not assigned (ANC_PMT 0): no number, none marked.
    db().exec("UPDATE DAT_PMT SET ANC_PMT = 0");
    db().exec("UPDATE NCF_CTL SET USD_NCF = 0 WHERE NCF_NCF LIKE 'B12%'");
    // The B12 numbers are free again at this point, so finding none marked afterwards shows that
    // none was taken, not that none was left.
    TfrmMan_RPI2* informal = newInformal(a);
    ASSERT_NE(informal, nullptr);
    addLine(a, informal, {"6101", "100"});
    a.data->DAT_RPI->setValue("COD_TPG", 3);
    informal->cmdAceptarClick();
    settle();
    EXPECT_EQ(count("SELECT COD_NCCL FROM DAT_RPI"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCF_CTL WHERE USD_NCF = 1 AND NCF_NCF LIKE 'B12%'"), 0);
}

// The other book numbers its copies of the series its own way (it had other
// series first): a register's twin names the twin of its fiscal number, so
// the other book's 606 and 607 read the same number.
TEST_F(RegistersTest, ARegistersTwinNamesTheSameFiscalNumberInTheOtherBook) {
    const QString twins = mirrorTable("NCF_CTL");
    // Shifting from the highest id down keeps a moved id from landing on one that has not moved
    // yet, which the key would reject.
    db().exec(
        QStringLiteral("UPDATE %1 SET ID_NCCL = ID_NCCL + 100 ORDER BY ID_NCCL DESC").arg(twins));
    // The main book's links are pointed at the shifted ids. The match uses the twins' IDC_DOC,
    // which the shift did not touch. From here on, a COD_NCCL copied unchanged to the mirror would
    // not find its number there.
    db().exec(QStringLiteral("UPDATE NCF_CTL o JOIN %1 t ON t.IDC_DOC = o.ID_NCCL "
                             "SET o.IDC_DOC = t.ID_NCCL")
                  .arg(twins));
    auto a = start();
    TfrmMan_RGM2* minor = newMinorExpense(a);
    ASSERT_NE(minor, nullptr);
    addLine(a, minor, {"6101", "100"});
    a.data->DAT_RGM->setValue("COD_TPG", 2);
    dialogs.expectConfirm("Desea imprimir este Registro de Gastos Menores?", false);
    minor->cmdAceptarClick();
    settle();
    dialogs.verify();
    TfrmMan_RPI2* informal = newInformal(a);
    ASSERT_NE(informal, nullptr);
    addLine(a, informal, {"6101", "100"});
    a.data->DAT_RPI->setValue("COD_TPG", 3);
    informal->cmdAceptarClick();
    settle();

    for (const char* table : {"DAT_RGM", "DAT_RPI"}) {
        SCOPED_TRACE(table);
        const QString own = text(
            QStringLiteral("SELECT n.NCF_NCF FROM %1 r JOIN NCF_CTL n ON n.ID_NCCL = r.COD_NCCL")
                .arg(QLatin1String(table)));
        // Without this, a register with no number in either book would compare two empty strings
        // and pass.
        ASSERT_FALSE(own.isEmpty());
        // The comparison is by the printed number, not by id, as the ids differ between the books
        // by design. An id that matches no row in the mirror's list gives an empty text and fails.
        EXPECT_EQ(text(QStringLiteral("SELECT n.NCF_NCF FROM %1 r JOIN %2 n ON n.ID_NCCL = "
                                      "r.COD_NCCL")
                           .arg(mirrorTable(table), twins))
                      .toStdString(),
                  own.toStdString());
    }
}

// The list's four move buttons are pressed while the header is still an unsaved insert. Each press
// must be refused with the message and must leave the dataset's state, its proposed number and the
// typed payment type as they were, for both kinds of register.
TEST_F(RegistersTest, MovingInTheListNeverStoresTheRegisterBeingTyped) {
    auto a = start();
    struct Case {
        const char* name;
        std::function<ui::ChildWindow*()> open;
        std::function<ListWindow*()> list;
        data::Dataset& header;
        const char* table;
    };
    const Case cases[] = {
        {"gastos menores", [&]() -> ui::ChildWindow* { return newMinorExpense(a); },
         [&]() -> ListWindow* {
             a->GastosMenores2Click();
             return a->mdiArea()->findChild<TfrmMan_RGM*>();
         },
         *a.data->DAT_RGM, "DAT_RGM"},
        {"proveedores informales", [&]() -> ui::ChildWindow* { return newInformal(a); },
         [&]() -> ListWindow* {
             a->ProveedoresInformales2Click();
             return a->mdiArea()->findChild<TfrmMan_RPI*>();
         },
         *a.data->DAT_RPI, "DAT_RPI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::ChildWindow* form = c.open();
        ASSERT_NE(form, nullptr);
        // A typed value that differs from an untouched row, so the check after the moves can tell
        // whether the edit survived.
        c.header.setValue("COD_TPG", 2);
        const int number = c.header.field("COD_NCCL").asInt();
        ASSERT_GT(number, 0);
        ListWindow* list = c.list();
        ASSERT_NE(list, nullptr);
        for (QPushButton* move :
             {list->cmdPrimero, list->cmdAnterior, list->cmdSiguiente, list->cmdUltimo}) {
            dialogs.expectError(data::MoveWhileEditingMessage);
            // The move raises an error, which the wrapper shows as a dialog and reports by
            // returning false.
            EXPECT_FALSE(ui::runReportingErrors([&] { move->click(); }));
            dialogs.verify();
        }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.table)), 0);
        // The proposed number is still free, which shows that no save took place behind the
        // refusal.
        EXPECT_EQ(count("SELECT USD_NCF FROM NCF_CTL WHERE ID_NCCL = ?", {number}), 0);
        EXPECT_EQ(c.header.state(), data::DatasetState::Insert);
        EXPECT_EQ(c.header.field("COD_NCCL").asInt(), number);
        EXPECT_EQ(c.header.field("COD_TPG").asInt(), 2);
        list->close();
        form->close();
        settle();
    }
    // A fiscal number exists once in its database's list of numbers.
    EXPECT_THROW(db().exec("INSERT INTO NCF_CTL (COD_NCF, NCF_NCF) SELECT COD_NCF, NCF_NCF FROM "
                           "NCF_CTL LIMIT 1"),
                 data::DataError);
}

TEST_F(RegistersTest, NoNumberLeftAtSaveWritesNothingAndKeepsTheRegisterOpen) {
    auto a = start();
    TfrmMan_RPI2* form = newInformal(a);
    ASSERT_NE(form, nullptr);
    addLine(a, form, {"6101", "100"});
    a.data->DAT_RPI->setValue("COD_TPG", 2);
    db().exec("UPDATE NCF_CTL SET USD_NCF = 1");
    // The numbers run out after the form was opened with a valid proposal, so it is the save that
    // fails. The handler is called directly, with no error-reporting wrapper around it, so the
    // exception reaches the test.
    EXPECT_THROW(form->cmdAceptarClick(), FiscalNumbersExhausted);
    for (const char* table : {"DAT_RPI", "DAT_DRO", "DRO_CTA"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0) << table;
    EXPECT_TRUE(a.data->DAT_RPI->isEditing());
    // The typed line is still there under the form's DTA_COD, so the user could go on. Closing the
    // form is what removes it, as the last check shows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM RPI_DTA WHERE COD_RPI = ?", {form->DTA_COD}), 1);
    form->close();
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM RPI_DTA"), 0);
}

// --- Refusals --------------------------------------------------------------------

// A register whose taxes' accounts the parameters leave unset refuses its
// save naming each, and nothing is written.
TEST_F(RegistersTest, EachUnsetTaxAccountRefusesTheSave) {
    auto a = start();
    TfrmMan_RPI2* form = newInformal(a);
    ASSERT_NE(form, nullptr);
    // All three taxes are above zero, so the save needs each of the three accounts that are unset
    // in turn.
    addLine(a, form, {"6101", "1000", "50", "150", "100"});
    a.data->DAT_RPI->setValue("COD_TPG", 2);
    ForEachUnsetParameter({"IMP2_CTC", "IMP3_CTC", "ISR2_CTC"},
                          {"DAT_RPI", "RPI_DTA", "DAT_DRO", "DRO_CTA", "NCF_CTL"},
                          [&](const QString& message) {
                              // The same form is used for each parameter. That works only because
                              // a refusal leaves the header in edit mode, which is checked before
                              // the next one is tried.
                              ExpectUnsetAccount([&] { form->cmdAceptarClick(); }, message);
                              EXPECT_TRUE(a.data->DAT_RPI->isEditing());
                          });
    form->cmdCancelarClick();
    settle();
}

TEST_F(RegistersTest, RefusalsLeaveTheRegisterOpenAndUnsaved) {
    auto a = start();
    TfrmMan_RGM2* form = newMinorExpense(a);
    ASSERT_NE(form, nullptr);
    data::Dataset& rgm = *a.data->DAT_RGM;
    // The first check of the save: with no lines, neither payment type nor total is looked at yet.
    dialogs.expectError("No se han Detallado Cuentas para Registrar");
    form->cmdAceptarClick();
    dialogs.verify();

    // Line dialog: an unclassed account by code, one of another class by
    // name once the register has a class, no account, no amount.
    form->cmdAnadirClick();
    auto* line = a->mdiArea()->findChild<TfrmMan_RGMC2*>();
    ASSERT_NE(line, nullptr);
    line->pckCuenta->txtCodigo->setText("6102");
    dialogs.expectError(AccountNotClassedMessage);
    line->pckCuenta->cmdBuscarClick();
    dialogs.verify();
    // The refused search left the line without an account, so accepting it now fails for that
    // reason. The dialog stays open through these refusals, and the same pointer is used until the
    // line is accepted.
    dialogs.expectError("No ha seleccionado una Cuenta");
    line->cmdAceptarClick();
    dialogs.verify();
    line->pckCuenta->txtCodigo->setText("6101");
    line->pckCuenta->cmdBuscarClick();
    dialogs.expectError("No se ha especificado un Monto");
    line->cmdAceptarClick();
    dialogs.verify();
    a.data->RGM_DTA->setValue("MNT_CTC", money("100"));
    line->cmdAceptarClick();
    settle();
    // The first accepted line gives the register its class, here 2 from account 6101. Later lines
    // must be of that class.
    EXPECT_EQ(rgm.field("COD_CGC").asInt(), 2);
    form->cmdAnadirClick();
    line = a->mdiArea()->findChild<TfrmMan_RGMC2*>();
    ASSERT_NE(line, nullptr);
    // "Combustibles" is account 6103 of class 3, valid on its own but not in a register that
    // already has class 2.
    const int index = line->pckCuenta->cbxCuenta->findText("Combustibles");
    ASSERT_GE(index, 0);
    dialogs.expectError(AccountNotClassedMessage);
    line->pckCuenta->cbxCuenta->setCurrentIndex(index);
    // QComboBox emits activated() when a user picks an item, not when setCurrentIndex() is called,
    // so the signal is sent by hand to run the picker's handler.
    line->pckCuenta->cbxCuenta->activated(index);
    dialogs.verify();
    // A refused pick must not leave the account on the line, where accepting could still store it.
    EXPECT_EQ(a.data->RGM_DTA->field("COD_CTC").asInt(), 0);
    line->close();
    settle();

    // The header: payment type, bank account, the account of the type.
    struct Case {
        int type;
        int bank;
        const char* setting; // a DAT_PMT change before the save
        const char* message;
    };
    // Each row passes the check before it: no type at all, then a type with no bank account, then
    // a type whose account the parameters leave at 0. The changed parameter stays in force until
    // it is restored after the loop.
    const Case cases[] = {
        {0, 0, nullptr, "Tiene que seleccionar el Tipo de Pago"},
        {4, 0, nullptr, "Tiene que seleccionar una Cuenta de Banco"},
        {3, 0, "UPDATE DAT_PMT SET CPE_CTC = 0",
         "Tiene que especificar la Cuenta \"Cta. Prestamo Empleado\" en los Parametros de "
         "Contabilidad"},
    };
    for (const Case& c : cases) {
        if (c.setting)
            db().exec(QString::fromLatin1(c.setting));
        rgm.setValue("COD_TPG", c.type);
        rgm.setValue("COD_DOC", c.bank);
        dialogs.expectError(QString::fromLatin1(c.message));
        form->cmdAceptarClick();
        dialogs.verify();
        EXPECT_TRUE(rgm.isEditing()) << c.message;
    }
    // Petty cash without a box: the disbursement dialog refuses.
    db().exec("UPDATE DAT_PMT SET CPE_CTC = ?", {loans});
    rgm.setValue("COD_TPG", 1);
    // Passes the register's own checks and opens the disbursement dialog, which is where a missing
    // box is noticed.
    form->cmdAceptarClick();
    ASSERT_NE(form->disbursementDialog(), nullptr);
    dialogs.expectError("Tiene que seleccionar una Caja");
    form->disbursementDialog()->cmdAceptarClick();
    dialogs.verify();
    form->disbursementDialog()->close();
    settle();
    // Closing the dialog without accepting hands control back to the register, still unsaved.
    EXPECT_TRUE(form->isEnabled());
    // A total of 0 (a line of 0 the line dialog would not take), then no lines.
    form->cmdRemoverClick();
    db().exec("INSERT INTO RGM_DTA (COD_RGM, COD_CTC, MNT_CTC) VALUES (?, ?, 0)",
              {form->DTA_COD, expense});
    // The row was inserted behind the dataset's back, so the dataset has to read its lines again
    // before the form can see it.
    a.data->RGM_DTA->requery();
    rgm.setValue("COD_TPG", 2);
    dialogs.expectError("El Total del Dia debe ser mayor a 0.00");
    form->cmdAceptarClick();
    dialogs.verify();
    // Removing the zero line leads back to the message about missing lines, which shows that lines
    // are checked before the total.
    form->cmdRemoverClick();
    dialogs.expectError("No se han Detallado Cuentas para Registrar");
    form->cmdAceptarClick();
    dialogs.verify();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_RGM"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO"), 0);
    form->close();
    settle();
}

// --- Edits -----------------------------------------------------------------------

TEST_F(RegistersTest, CancelledLineChangesLeaveTheStoredRegisterAsItWas) {
    auto a = start();
    TfrmMan_RGM2* form = newMinorExpense(a);
    ASSERT_NE(form, nullptr);
    addLine(a, form, {"6101", "400", "40"});
    a.data->DAT_RGM->setValue("COD_TPG", 2);
    dialogs.expectConfirm("Desea imprimir este Registro de Gastos Menores?", false);
    form->cmdAceptarClick();
    settle();
    dialogs.verify();
    // Takes the rows of the register and its entry, with their lines, from both books. As RGM_DTA
    // is included, working lines left behind by a cancelled edit would show up as a difference
    // too.
    auto snapshot = [] {
        QStringList all;
        for (const char* table : {"DAT_RGM", "RGM_DTA", "DAT_DRO", "DRO_CTA"})
            all << WholeRows(QString::fromLatin1(table), "1, 2, 3")
                << WholeRows(mirrorTable(QString::fromLatin1(table)), "1, 2, 3");
        return all.join('\n');
    };
    const QString before = snapshot();

    a->GastosMenores2Click();
    auto* list = a->mdiArea()->findChild<TfrmMan_RGM*>();
    ASSERT_NE(list, nullptr);
    auto* edited = static_cast<TfrmMan_RGM2*>(list->cmdEditarClick());
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->windowTitle(), "Registro de Gastos Menores - Edicion");
    EXPECT_FALSE(list->isEnabled());
    edited->cmdRemoverClick();
    addLine(a, edited, {"6101", "900"});
    // Regenerating drops the lines present, the typed 900 included, and there are no disbursements
    // to put in their place, so the total becomes 0.00.
    edited->cmdRegenerarClick();
    EXPECT_EQ(edited->txtTotal->text(), "0.00");
    edited->cmdCancelarClick();
    settle();
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(snapshot(), before);

    // Edited and accepted: saved and new lines together, one entry rebuilt.
    edited = static_cast<TfrmMan_RGM2*>(list->cmdEditarClick());
    ASSERT_NE(edited, nullptr);
    addLine(a, edited, {"6101", "100"});
    // 400 from the stored line plus the 100 just added. The cancelled 900 must not be in it.
    EXPECT_EQ(edited->txtTotal->text(), "500.00");
    dialogs.expectConfirm("Desea imprimir este Registro de Gastos Menores?", false);
    edited->cmdAceptarClick();
    settle();
    dialogs.verify();
    // Saving an edited register must leave one entry in total, not add a second beside the first.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO"), 1);
    const int entry = count("SELECT COD_DRO FROM DAT_RGM");
    // The stored line of 400 with 40 retained debits 360, the new one debits 100, and cash is
    // credited 500 - 40 = 460. The 40 appears both as ITBIS paid and as ITBIS retained.
    EXPECT_EQ(entryLines(entry),
              "1101:0.00/460.00 1105:40.00/0.00 2102:0.00/40.00 6101:100.00/0.00 "
              "6101:360.00/0.00");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirrorTable("RGM_DTA"))), 2);
}

// A register paid by check, edited: still one check, its lines rebuilt from
// the new entry; then paid from petty cash: the check goes with its lines and
// ledger rows in both books, and a disbursement pays instead. Deleted, it
// takes everything with it and its number stays used.
TEST_F(RegistersTest, ChangingThePaymentReplacesThePaymentDocumentAndDeleteRemovesIt) {
    const int box = addBox();
    auto a = start();
    TfrmMan_RGM2* form = newMinorExpense(a);
    ASSERT_NE(form, nullptr);
    addLine(a, form, {"6101", "1000", "180"});
    data::Dataset& rgm = *a.data->DAT_RGM;
    rgm.setValue("COD_TPG", 4);
    rgm.setValue("COD_DOC", bankAccount);
    dialogs.expectConfirm("Desea imprimir este Registro de Gastos Menores?", false);
    form->cmdAceptarClick();
    pay(form, 4, box);
    settle();
    const int id = count("SELECT ID_RGM FROM DAT_RGM");
    const int check = count("SELECT ID_CHQ FROM DAT_CHQ");
    const int twinCheck = count("SELECT IDC_DOC FROM DAT_CHQ");
    ASSERT_GT(twinCheck, 0);

    a->GastosMenores2Click();
    auto* list = a->mdiArea()->findChild<TfrmMan_RGM*>();
    ASSERT_NE(list, nullptr);
    auto* edited = static_cast<TfrmMan_RGM2*>(list->cmdEditarClick());
    ASSERT_NE(edited, nullptr);
    // Adds 500 without tax, so the payment grows from 820 to 1320.
    addLine(a, edited, {"6101", "500"});
    dialogs.expectConfirm("Desea imprimir este Registro de Gastos Menores?", false);
    edited->cmdAceptarClick();
    ASSERT_NE(edited->checkDialog(), nullptr);
    // The dialog must come up on the check already written, so that accepting it updates that row
    // and does not issue another.
    EXPECT_EQ(edited->checkDialog()->DAT_CHQ().field("ID_CHQ").asInt(), check);
    pay(edited, 4, box);
    settle();
    dialogs.verify();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_CHQ"), 1);
    EXPECT_EQ(text("SELECT MNT_CHQ FROM DAT_CHQ WHERE ID_CHQ = ?", {check}), "1320.0000");
    EXPECT_EQ(text("SELECT SUM(VAL_CTC) FROM CHQ_CTA WHERE COD_CHQ = ?", {check}), "1320.0000");
    // The lines are 180 for the ITBIS, -180 for its retention, and 820 and 500 for the two
    // expenses, which add up to 1320. Any line left from before the edit would raise the count.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHQ_CTA"), 4);
    EXPECT_EQ(text("SELECT CONCAT(COUNT(*), ' ', SUM(DR_LBN)) FROM CBN_LBN"), "1 1320.0000");
    EXPECT_EQ(text(QStringLiteral("SELECT CONCAT(COUNT(*), ' ', SUM(DR_LBN)) FROM %1")
                       .arg(mirrorTable("CBN_LBN"))),
              "1 1320.0000");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirrorTable("DAT_CHQ"))), 1);

    // From petty cash now.
    edited = static_cast<TfrmMan_RGM2*>(list->cmdEditarClick());
    ASSERT_NE(edited, nullptr);
    // Only the payment type changes. The lines stay as they are, so the disbursement has to come
    // to the same 1320 the check had.
    rgm.setValue("COD_TPG", 1);
    dialogs.expectConfirm("Desea imprimir este Registro de Gastos Menores?", false);
    edited->cmdAceptarClick();
    pay(edited, 1, box);
    settle();
    dialogs.verify();
    for (const char* table : {"DAT_CHQ", "CHQ_CTA", "CBN_LBN"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0) << table;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1")
                            .arg(mirrorTable(QString::fromLatin1(table)))),
                  0)
            << table << " (mirror)";
    }
    // The entry's id is read again here, because the edit rebuilt the entry and the disbursement
    // is looked up by it below.
    const int entry = count("SELECT COD_DRO FROM DAT_RGM");
    EXPECT_EQ(entryLines(entry),
              "1103:0.00/1,320.00 1105:180.00/0.00 2102:0.00/180.00 6101:500.00/0.00 "
              "6101:820.00/0.00");
    EXPECT_EQ(
        text("SELECT CONCAT(COUNT(*), ' ', SUM(MNT_DCJ)) FROM DAT_DCJ WHERE COD_DRO = ?", {entry}),
        "1 1320.0000");
    EXPECT_EQ(text(QStringLiteral("SELECT CONCAT(COUNT(*), ' ', SUM(DR_MOV)) FROM %1")
                       .arg(mirrorTable("CJS_MOV"))),
              "1 1320.0000");

    // Deleted: every row it wrote, in both books; the number stays used.
    const int number = count("SELECT COD_NCCL FROM DAT_RGM");
    // Puts the list on the register to delete, since the delete button works on the current row.
    list->dataset().locate("ID_RGM", id);
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Registros de Gastos Menores?",
                          true);
    list->cmdEliminarClick();
    dialogs.verify();
    for (const char* table :
         {"DAT_RGM", "RGM_DTA", "DAT_DRO", "DRO_CTA", "DAT_DCJ", "CJS_MOV", "DAT_CHQ"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0) << table;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1")
                            .arg(mirrorTable(QString::fromLatin1(table)))),
                  0)
            << table << " (mirror)";
    }
    EXPECT_EQ(count("SELECT USD_NCF FROM NCF_CTL WHERE ID_NCCL = ?", {number}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CJS_MOV WHERE COD_CJS = ?", {box}), 0);
}

// The check dialog of a new register: cancelled, nothing is written and the
// register stays open; accepted with no number left, nothing is written
// either, the dialog stays open and the register with it.
TEST_F(RegistersTest, ACheckThatIsNotWrittenLeavesNoRegister) {
    const int box = addBox();
    Q_UNUSED(box);
    auto a = start();
    TfrmMan_RPI2* form = newInformal(a);
    ASSERT_NE(form, nullptr);
    addLine(a, form, {"6101", "1000", "50", "150", "100"});
    data::Dataset& rpi = *a.data->DAT_RPI;
    rpi.setValue("COD_TPG", 4);
    rpi.setValue("COD_DOC", bankAccount);
    form->cmdAceptarClick();
    TfrmMan_CHQC* check = form->checkDialog();
    ASSERT_NE(check, nullptr);
    // The gross 1000 less 50 retained ITBIS and 100 ISR. The beneficiary checked next is the
    // supplier's name in capitals.
    EXPECT_EQ(check->DAT_CHQ().field("MNT_CHQ").asMoney(), money("850"));
    EXPECT_EQ(check->DAT_CHQ().field("BNF_CHQ").asString(), "JOSE REYES (CHATARRA)");
    check->cmdCancelarClick();
    settle();
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(rpi.isEditing());
    // RPI_DTA is left out on purpose: the typed line is already stored there while the form is
    // open, and it goes when the form is closed at the end.
    const QStringList written{"DAT_RPI", "DAT_DRO", "DRO_CTA", "DAT_CHQ", "CHQ_CTA", "CBN_LBN"};
    for (const QString& table : written)
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0)
            << table.toStdString();

    db().exec("UPDATE NCF_CTL SET USD_NCF = 1");
    form->cmdAceptarClick();
    check = form->checkDialog();
    ASSERT_NE(check, nullptr);
    check->txtNumero->setText("1046");
    check->DAT_CHQ().setValue("NUM_CHQ", 1046);
    // Accepting the check is what saves the register, so the missing fiscal number surfaces here
    // and not at the register's own button. The tables below must be empty, which shows that no
    // part of the check, entry or register outlives the failure.
    EXPECT_THROW(check->cmdAceptarClick(), FiscalNumbersExhausted);
    EXPECT_FALSE(check->Guar);
    for (const QString& table : written)
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0)
            << table.toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirrorTable("DAT_CHQ"))), 0);
    EXPECT_TRUE(rpi.isEditing());
    // The dialog stayed open after the failure, so it is closed by hand, and the register must
    // then be enabled again.
    check->close();
    settle();
    EXPECT_TRUE(form->isEnabled());
    form->close();
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM RPI_DTA"), 0);
}

// --- Deletion --------------------------------------------------------------------

TEST_F(RegistersTest, DeleteRemovesEverythingTheRegisterWroteAndKeepsItsNumberUsed) {
    auto a = start();
    TfrmMan_RPI2* form = newInformal(a);
    ASSERT_NE(form, nullptr);
    // All three taxes are used so that the entry has its full five lines to be removed.
    addLine(a, form, {"6101", "1000", "50", "150", "100"});
    a.data->DAT_RPI->setValue("COD_TPG", 2);
    form->cmdAceptarClick();
    settle();
    // Read before the deletion, because afterwards there is no register row left to get the number
    // from.
    const int number = count("SELECT COD_NCCL FROM DAT_RPI");
    ASSERT_NE(number, 0);

    a->ProveedoresInformales2Click();
    auto* list = a->mdiArea()->findChild<TfrmMan_RPI*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->dataset().field("PVD_RPI").asString(), "Jose Reyes (Chatarra)");
    // Opens the register's entry from the list. The window title carries the register's id, not
    // the entry's.
    TfrmCon_DROG* view = list->EntradadeDiario1Click();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(),
              QStringLiteral("Registro de Proveedores Informales ID#: %1 - Entrada de Diario")
                  .arg(list->dataset().field("ID_RPI").asInt()));
    view->close();
    settle();
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Registro de Proveedores "
                          "Informales?",
                          true);
    list->cmdEliminarClick();
    dialogs.verify();
    for (const char* table : {"DAT_RPI", "RPI_DTA", "DAT_DRO", "DRO_CTA"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0) << table;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1")
                            .arg(mirrorTable(QString::fromLatin1(table)))),
                  0)
            << table << " (mirror)";
    }
    EXPECT_EQ(count("SELECT USD_NCF FROM NCF_CTL WHERE ID_NCCL = ?", {number}), 1);
    // The list is empty now, so a second delete gives this error without asking for confirmation.
    dialogs.expectError("No hay Registros de Proveedores Informales para ELIMINAR");
    list->cmdEliminarClick();
    dialogs.verify();
}

// --- The register's print ------------------------------------------------------

TEST_F(RegistersTest, ThePrintShowsTheCompanyNumberLinesAndTotal) {
    auto a = start();
    TfrmMan_RGM2* form = newMinorExpense(a);
    ASSERT_NE(form, nullptr);
    addLine(a, form, {"6101", "1000", "180"});
    a.data->DAT_RGM->setValue("COD_TPG", 2);
    // The period is set by hand so the print does not depend on today's date. Year 2026 and month
    // 3 must come out as "202603" and "Marzo".
    a.data->DAT_RGM->setValue("PAN_RGM", "2026");
    a.data->DAT_RGM->setValue("COD_MES", 3);
    dialogs.expectConfirm("Desea imprimir este Registro de Gastos Menores?", false);
    form->cmdAceptarClick();
    settle();
    dialogs.verify();
    const int id = count("SELECT MAX(ID_RGM) FROM DAT_RGM");
    MinorExpenseRegisterReport report(db(), a->Wdir, id);
    // The directory and the exported text are deleted when this object goes out of scope.
    QTemporaryDir dir;
    const QString txt = dir.filePath("rgm.txt");
    report.engine().exportTo(report::ExportFormat::Text, txt);
    QFile file(txt);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString printed = QString::fromUtf8(file.readAll());
    // The amounts are looked for as printed, with a thousands separator. The line shows the gross
    // 1,000.00 and the 180.00 retained, not the 820 that was paid.
    for (const char* expected :
         {"Registro de Gastos Menores", "Taller Hermanos Peña", "B110000000000000001", "202603",
          "Marzo", "Caja General", "Gastos de Oficina", "1,000.00", "180.00"})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                   << printed.toStdString();
    // With the variable set, the same report is also written as a PDF to that path for viewing. No
    // check depends on it.
    if (const QByteArray out = qgetenv("TALLORA_REPORT_OUT"); !out.isEmpty())
        report.engine().exportTo(report::ExportFormat::Pdf, QString::fromLocal8Bit(out));
}

// Both register forms and the check dialog, for a person to look at; run
// under a display (Xvfb) with TALLORA_SCREENSHOT_DIR set.
TEST_F(RegistersTest, ScreenshotsWhenAsked) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOT_DIR not set";
    auto a = start();
    a->resize(1100, 800);
    a->show();
    auto shoot = [&](QWidget* w, const QString& name) {
        // Brings the window to the front inside the main window, because the picture is taken of
        // the whole main window and not of the form alone.
        a->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w));
        w->raise();
        // Handling one round of events can post new ones, such as layout followed by painting, so
        // several rounds are run before the picture is taken.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        a->grab().save(QDir(folder).filePath(name + ".png"));
    };
    TfrmMan_RGM2* minor = newMinorExpense(a);
    ASSERT_NE(minor, nullptr);
    addLine(a, minor, {"6101", "1000", "180"});
    addLine(a, minor, {"6101", "250"});
    a.data->DAT_RGM->setValue("COD_TPG", 4);
    a.data->DAT_RGM->setValue("COD_DOC", bankAccount);
    // The payment type was set on the dataset and not through the combo box, so its change handler
    // is called here to bring the form in line.
    minor->cbxTipoPagoChange();
    shoot(minor, "register-minor-expense");
    minor->cmdAceptarClick();
    ASSERT_NE(minor->checkDialog(), nullptr);
    minor->checkDialog()->txtNumero->setText("1046");
    minor->checkDialog()->DAT_CHQ().setValue("NUM_CHQ", 1046);
    shoot(minor->checkDialog(), "register-check");
    // Closed without accepting, so neither the check nor the register is saved.
    minor->checkDialog()->close();
    minor->close();
    settle();
    TfrmMan_RPI2* informal = newInformal(a);
    ASSERT_NE(informal, nullptr);
    addLine(a, informal, {"6101", "1000", "50", "150", "100"});
    a.data->DAT_RPI->setValue("COD_TPG", 2);
    // Called by hand for the same reason as for the minor expense, this time with cash as the
    // payment type.
    informal->cbxTipoPagoChange();
    shoot(informal, "register-informal");
    informal->close();
    settle();
}

} // namespace
