/*
 * Runs whole payrolls against real databases and compares the stored lines, journal entries, loan
 * records and pending charges with amounts worked out by hand. A PayrollRun is opened on 0 or on a
 * saved run, generated from a header into rows under a negative temporary key, possibly edited,
 * and then saved under its real key or discarded. The two fixtures set up one employee in one
 * book, or twins in two books whose databases refer to each other's keys. Later tests bring in a
 * second connection or a simulated deadlock to check that open runs neither disturb one another
 * nor stay behind.
 */
#include "PayrollFixture.h"
#include "common/WorkingSets.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "testing/Fixtures.h"
#include "testing/Sessions.h"
#include "testing/UnsetAccounts.h"
#include "ui/Application.h"

#include <QDeadlineTimer>
#include <QSqlRecord>
#include <QThread>

using namespace payrolltest;

namespace {

// The worked example: one book, type 2, 30,000.00, Infotep 1 %, AFP 3 %, ARS
// 4 %, a 5 % standing deduction and a loan of 1,200.00 in 6.
class WorkedExample : public PayrollTest {
protected:
    // The base SetUp comes first, as the rows below go into the installation it prepares. Employee
    // 5 relies on the helper's defaults, which give the salary, type and payment form of the
    // example.
    void SetUp() override {
        PayrollTest::SetUp();
        addEmployee(own(), {.id = 5});
        addStandingDeduction(own(), 5, 1, "5");
        addParameters(own(), "1", "3", "4");
        addLoan(own(), 5, "1200", 6);
    }
};

} // namespace

TEST_F(WorkedExample, LineAndCashEntry) {
    const int run = saveRun(Header());
    const Line l = line(own(), run, 5);
    EXPECT_EQ(l.PNB, M("15000"));
    EXPECT_EQ(l.TING, M("15000"));
    // 1,200.00 in 6 instalments is 200.00 a run.
    EXPECT_EQ(l.PRE, M("200"));
    EXPECT_EQ(l.TDDC, M("750"));
    EXPECT_EQ(l.INF, M("150"));
    EXPECT_EQ(l.AFP, M("450"));
    EXPECT_EQ(l.ARS, M("600"));
    EXPECT_EQ(l.TEGR, M("2000"));
    EXPECT_EQ(l.PNN, M("13000"));
    EXPECT_EQ(l.PEE, M("13000"));
    EXPECT_EQ(l.PTE, Money());
    // Six pairs: cash, Infotep, AFP, ARS, loans, other deductions.
    const int entry = entryOf(run, "COD_DRO");
    EXPECT_EQ(entryLines(own(), entry).size(), 12u);
    // 13,000.00 cash + 150.00 Infotep + 450.00 AFP + 600.00 ARS + 200.00 loan + 750.00 deductions
    // = 15,150.00. That is the gross plus Infotep, which is posted but not deducted.
    EXPECT_EQ(entrySide(own(), entry, "DR_CTA"), M("15150"));
    EXPECT_EQ(entrySide(own(), entry, "CR_CTA"), M("15150"));
    EXPECT_EQ(db().scalar("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toString(),
              QStringLiteral("[NMN][%1][202603]").arg(run));
    EXPECT_EQ(db().scalar("SELECT DTA_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toString(),
              QStringLiteral("Nomina Primera Quincena de Marzo"));
    // One book: no book-B entry, nothing under a temporary key.
    EXPECT_EQ(entryOf(run, "COD_DRO2"), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NMN_DTA WHERE COD_NMN < 0").toInt(), 0);
}

// GenerateLine throws for a form outside 0 to 2; here the run has to turn that into a refusal the
// user can act on, and it does so while generating, before any save.
TEST_F(WorkedExample, APaymentFormOutsideTheThreeIsRefusedNamingTheEmployee) {
    db().exec("UPDATE DAT_EMP SET COD_TPG = 3");
    PayrollRun run(db(), -777001);
    run.open(0);
    try {
        run.generate(Header());
        FAIL() << "generated";
    } catch (const RunRefused& r) {
        EXPECT_TRUE(r.message().contains(QStringLiteral("Ana Diaz"))) << r.message().toStdString();
    }
    // Counted before discard and with no filter on the key, so lines left under the temporary key
    // would show up too.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NMN_DTA").toInt(), 0);
    run.discard();
}

// The run of two books: own CON_PMT 2, so book A is the mirror database.
// Ana is 3 in A and 7 in B; B's 3 is somebody else.
class TwoBooks : public PayrollTest {
protected:
    void SetUp() override {
        PayrollTest::SetUp();
        setBooks(2);
        addEmployee(bookA(), {.id = 3, .salary = "20000", .paymentForm = 2, .twin = 7});
        addEmployee(bookB(), {.id = 7, .salary = "6000", .paymentForm = 0, .twin = 3});
        addEmployee(bookB(), {.id = 3, .name = QStringLiteral("Otro"), .salary = "0"});
        addStandingDeduction(bookA(), 3, 1, "2");
        addStandingDeduction(bookB(), 7, 2, "200");
        addParameters(own(), "1", "2.87", "3.04");
        addParameters(bookA(), "1", "2.87", "3.04");
        const RunHeader h = Header();
        addWorkerPayment(7, "A", "1500", h);
        addWorkerPayment(7, "B", "800", h);
        charge = addCharge(bookA(), 3, "400", h.month, h.period);
    }
    // Key in book A's database of a pending invoice of 400.00 for Ana, in the month and period of
    // the default header.
    int charge = 0;
};

// Follows both of Ana's lines from their inputs to the entries, with amounts that differ in each
// book, so that a value read from the wrong one changes a result.
TEST_F(TwoBooks, EachBookFromItsOwnInputsThroughTheTwins) {
    PayrollRun run(db(), -777002);
    run.open(0);
    // An adjustment of 500.00 from book A to book B, as the adjustment editor keeps it.
    db().exec("INSERT INTO NMN_DTA3 (COD_NMN, COD_EMP, COD_TAJ, VAL_AJT) VALUES (?, 7, 1, 500)",
              {run.temporaryKey()});
    const RunHeader h = Header();
    // The adjustment had to be stored first, since generate reads it: book A gets 10,000.00 +
    // 1,500.00 - 500.00 = 11,000.00 and book B 3,000.00 + 800.00 + 500.00 = 4,300.00.
    run.generate(h);
    const int id = run.save(h, HeaderPost(db(), h));

    const Line a = line(bookA(), id, 3);
    EXPECT_EQ(a.PNB, M("11000"));
    EXPECT_EQ(a.TDDC, M("620")); // 220.00 and the charge once: 1,020.00 would take it twice
    EXPECT_EQ(a.PRE, Money());
    EXPECT_EQ(a.INF, M("110"));
    EXPECT_EQ(a.AFP, M("315.70"));
    EXPECT_EQ(a.ARS, M("334.40"));
    EXPECT_EQ(a.TEGR, M("1270.10"));
    EXPECT_EQ(a.PTE, M("9729.90"));
    const int entryA = entryOf(id, "COD_DRO");
    // 11,000.00 gross plus 110.00 of Infotep.
    EXPECT_EQ(entrySide(bookA(), entryA, "DR_CTA"), M("11110"));
    EXPECT_EQ(entrySide(bookA(), entryA, "CR_CTA"), M("11110"));

    const Line b = line(bookB(), id, 7);
    EXPECT_EQ(b.PNB, M("4300"));
    EXPECT_EQ(b.TDDC, M("200"));
    EXPECT_EQ(b.INF, Money());
    EXPECT_EQ(b.PEE, M("4100"));
    const Line other = line(bookB(), id, 3);
    EXPECT_EQ(other.PNB, Money());
    const int entryB = entryOf(id, "COD_DRO2");
    // 4,100.00 paid in cash plus 200.00 of deductions; book B has no contributions to add.
    EXPECT_EQ(entrySide(bookB(), entryB, "DR_CTA"), M("4300"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT REF_DRO FROM %1 WHERE ID_DRO = ?")
                              .arg(in(bookB(), "DAT_DRO")),
                          {entryB})
                  .toString(),
              QStringLiteral("[NMN][2][%1][202603]").arg(id));
    // The charge is the run's now, in the book that held it.
    EXPECT_EQ(pendingRun(bookA(), charge), id);
    // Saving moved the adjustment from the temporary key to the run's own.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NMN_DTA3 WHERE COD_NMN = ?", {id}).toInt(), 1);
}

// Ana has lines in both books, and her instalment of 600.00 / 3 comes off book A's alone. Solo B
// has type 3 in book A and so no line there; his 300.00 / 3 is taken from his twin's line in book
// B. That makes two loan records, not three.
TEST_F(TwoBooks, OneInstalmentPerRunInBookAWhenTheEmployeeHasALineThere) {
    addEmployee(bookA(), {.id = 9, .name = QStringLiteral("Solo B"), .type = 3, .twin = 12});
    addEmployee(bookB(), {.id = 12, .name = QStringLiteral("Solo B"), .salary = "5000", .twin = 9});
    addLoan(bookA(), 3, "600", 3);
    addLoan(bookA(), 9, "300", 3);
    const int id = saveRun(Header());
    EXPECT_EQ(line(bookA(), id, 3).PRE, M("200"));
    EXPECT_EQ(line(bookB(), id, 7).PRE, Money());
    EXPECT_EQ(line(bookB(), id, 12).PRE, M("100"));
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(in(bookA(), "PTEM_NMN"))).toInt(),
        2);
}

// 1,000.00 in 3 gives 333.33 twice and 333.34 last, so the loan closes without a cent left over,
// and the fourth run takes nothing.
TEST_F(PayrollTest, LoansStopAfterTheirInstalmentsTheLastTakingTheRemainder) {
    addEmployee(own(), {.id = 5});
    addParameters(own(), "0", "0", "0");
    const int loan = addLoan(own(), 5, "1000", 3);
    // Two loans that must stay untouched: one with no instalments, and one that starts after the
    // last run of the test.
    const int never = addLoan(own(), 5, "500", 0);
    const int later = addLoan(own(), 5, "500", 2, QDate(2027, 1, 1));
    // An employee without a line in the run pays nothing and owes it still.
    addEmployee(own(), {.id = 6, .name = QStringLiteral("Inactivo"), .state = "IC"});
    const int idle = addLoan(own(), 6, "500", 2);
    std::vector<int> runs;
    for (int month = 1; month <= 4; ++month)
        runs.push_back(saveRun(Header(month)));
    const char* expected[] = {"333.33", "333.33", "333.34", "0"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(line(own(), runs[size_t(i)], 5).PRE, M(expected[i])) << i;
    EXPECT_EQ(db().scalar("SELECT EST_PTEM FROM DAT_PTEM WHERE ID_PTEM = ?", {loan}).toString(),
              QStringLiteral("PG"));
    // Saving the second run again takes no second instalment.
    saveRun(Header(2), db(), runs[1]);
    EXPECT_EQ(line(own(), runs[1], 5).PRE, M("333.33"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM PTEM_NMN WHERE COD_PTEM = ?", {loan}).toInt(), 3);
    EXPECT_EQ(
        db().scalar("SELECT COALESCE(SUM(VAL_CUO), 0) FROM PTEM_NMN WHERE COD_PTEM = ?", {loan})
            .toString(),
        QStringLiteral("1000.00"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM PTEM_NMN WHERE COD_PTEM IN (?, ?, ?)",
                          {never, later, idle})
                  .toInt(),
              0);
}

// Each added charge misses one condition: the month, the period, or an employee with a line, since
// type 3 is not in this run. They must stay pending with run 0 for a later run to take.
TEST_F(TwoBooks, PendingRowsAreAdoptedOnlyByTheirMonthPeriodAndEmployeeLine) {
    const RunHeader h = Header();
    const int otherMonth = addCharge(bookA(), 3, "50", 4, h.period);
    const int otherPeriod = addCharge(bookA(), 3, "60", h.month, 5);
    addEmployee(bookA(), {.id = 8, .name = QStringLiteral("Sin Linea"), .type = 3});
    const int noLine = addCharge(bookA(), 8, "70", h.month, h.period);
    const int id = saveRun(h);
    EXPECT_EQ(pendingRun(bookA(), charge), id);
    for (int pending : {otherMonth, otherPeriod, noLine})
        EXPECT_EQ(pendingRun(bookA(), pending), 0) << pending;
}

// Without an adjustment Ana's gross in book A is 10,000.00 + 1,500.00 = 11,500.00, so 2 % is
// 230.00 and the charge brings it to 630.00. That amount must come out the same at first, on
// regenerating and on saving again.
TEST_F(TwoBooks, ClosingUnsavedLeavesPendingAndARegeneratedSavedRunKeepsIt) {
    const RunHeader h = Header();
    {
        PayrollRun run(db(), -777003);
        run.open(0);
        run.generate(h);
        // 2 % of 11,500.00 and the charge.
        EXPECT_EQ(run.deductionsOf(Book::A, 3), M("630"));
        run.discard();
    }
    // Generating counts the charge without claiming it; only a save puts the run's key on it, so
    // closing needs nothing undone.
    EXPECT_EQ(pendingRun(bookA(), charge), 0);
    const int id = saveRun(h);
    EXPECT_EQ(pendingRun(bookA(), charge), id);
    {
        // Reopened and regenerated, then closed: the stored run stays whole.
        PayrollRun run(db(), -777004);
        run.open(id);
        RunHeader again = h;
        again.id = id;
        // The charge now carries this run's key instead of 0. Regenerating must still count it, or
        // the reopened line would lose 400.00.
        run.generate(again);
        EXPECT_EQ(run.deductionsOf(Book::A, 3), M("630"));
        run.discard();
    }
    EXPECT_EQ(pendingRun(bookA(), charge), id);
    EXPECT_EQ(line(bookA(), id, 3).TDDC, M("630"));
    saveRun(h, db(), id);
    EXPECT_EQ(pendingRun(bookA(), charge), id);
    EXPECT_EQ(line(bookA(), id, 3).TDDC, M("630"));
    // Saving again must reuse the charge's row; a second one would have it deducted twice.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_FDC = ?")
                              .arg(in(bookA(), "NMN_DTA2")),
                          {charge})
                  .toInt(),
              1);
}

// Both runs are generated while the charge is pending, so both include it. The first save claims
// it. The second finds it gone and is refused whole, for otherwise Ana would pay the same invoice
// in two runs.
TEST_F(TwoBooks, OfTwoRunsOfTheSamePeriodOnlyOneTakesAPendingRow) {
    // The second run needs a connection of its own to act as another program.
    auto other = TestInstallation::get().connect();
    const RunHeader h = Header();
    PayrollRun first(db(), -777005);
    PayrollRun second(*other, -777006);
    first.open(0);
    second.open(0);
    first.generate(h);
    second.generate(h);
    const int id = first.save(h, HeaderPost(db(), h));
    EXPECT_THROW(second.save(h, HeaderPost(*other, h)), RunRefused);
    second.discard();
    EXPECT_EQ(pendingRun(bookA(), charge), id);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_NMN").toInt(), 1);
}

TEST_F(PayrollTest, ChristmasYearToDateCountsOtherSavedRunsOnly) {
    addEmployee(own(), {.id = 5, .salary = "20000"});
    addParameters(own(), "0", "0", "0");
    // One earlier run in the year asked for and one in the year before, whose 5,000.00 must not be
    // counted.
    db().exec("INSERT INTO DAT_NMN (ID_NMN, PAN_NMN, COD_MES) VALUES (900, '2026', 6), (901, "
              "'2025', 6)");
    db().exec("INSERT INTO NMN_DTA (COD_NMN, COD_EMP, PNB_EMP) VALUES (900, 5, 110000), (901, 5, "
              "5000)");
    const int id = saveRun(Header(12, 5));
    PayrollRun run(db(), -777007);
    run.open(id);
    // The run is itself saved in 2026 with a gross of 10,000.00, but the sum leaves it out:
    // 120,000.00 here would count it twice, as ChristmasSalary adds the line's gross itself.
    // (110,000.00 + 10,000.00) / 12 = 10,000.00.
    const Money ytd = run.yearToDateGross(Book::A, 5, QStringLiteral("2026"));
    EXPECT_EQ(ytd, M("110000"));
    EXPECT_EQ(ChristmasSalary(ytd, line(own(), id, 5).PNB), M("10000"));
    run.discard();
}

// First checks that pairs sharing an account are posted as one line, then goes through the reasons
// for which a save is refused.
TEST_F(PayrollTest, JournalSumsSharedAccountsAndRefusesWhatItCannotPost) {
    addEmployee(own(), {.id = 5});
    addStandingDeduction(own(), 5, 1, "1");
    addParameters(own(), "1", "3", "4");
    // AFP and ARS post to the same accounts.
    db().exec("UPDATE DAT_NPMT SET ARS1_CTC = AFP1_CTC, ARS2_CTC = AFP2_CTC");
    const int id = saveRun(Header());
    const std::vector<std::string> lines = entryLines(own(), entryOf(id, "COD_DRO"));
    // 450.00 of AFP and 600.00 of ARS make a single line of 1,050.00 on each side, not two lines
    // on the same account.
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         QStringLiteral("%1:1,050.00/0.00").arg(DebitAccount(5)).toStdString()),
              1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         QStringLiteral("%1:0.00/1,050.00").arg(CreditAccount(5)).toStdString()),
              1);

    // In turn: no employee of the run's type, a salary of 0 that leaves nothing to post, a header
    // without a period, an unset account, and a fixed deduction of 20,000.00 against a gross of
    // 15,000.00.
    const struct {
        const char* setup;
        RunHeader header;
        const char* message;
    } refusals[] = {
        {"UPDATE DAT_EMP SET COD_TIP = 3", Header(),
         "Tiene que especificar al Menos un Empleado para Guardar la Nomina"},
        {"UPDATE DAT_EMP SET SUBR_EMP = 0", Header(),
         "Tiene que especificar el Registro Contable de la Nomina"},
        {"", Header(3, 0), "Tiene que especificar el Periodo de Nomina"},
        {"UPDATE DAT_NPMT SET INF1_CTC = 0", Header(),
         "Tiene que especificar las Cuentas de Infotep en los Parametros de Nomina"},
        {"UPDATE EMP_DTA5 SET COD_TCP = 2, VAL_DDC = 20000", Header(),
         "El Pago Neto de Ana Diaz es menor que 0; no se puede Guardar la Nomina"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.message);
        // Puts back what an earlier case may have changed, so that each refusal has one cause.
        db().exec("UPDATE DAT_EMP SET COD_TIP = 2, SUBR_EMP = 30000");
        db().exec("UPDATE DAT_NPMT SET INF1_CTC = ?", {DebitAccount(4)});
        db().exec("UPDATE EMP_DTA5 SET COD_TCP = 1, VAL_DDC = 1");
        if (*r.setup)
            db().exec(QString::fromLatin1(r.setup));
        const int runs = db().scalar("SELECT COUNT(*) FROM DAT_NMN").toInt();
        PayrollRun run(db(), -777010);
        run.open(0);
        run.generate(r.header);
        try {
            run.save(r.header, HeaderPost(db(), r.header));
            ADD_FAILURE() << "saved";
        } catch (...) {
            // The exceptions need not share a type; what counts is the text the user would be
            // shown.
            EXPECT_EQ(tallora::ui::exceptionMessage(std::current_exception()),
                      QString::fromLatin1(r.message));
        }
        run.discard();
        // One run was saved above, so the count is compared with the one just before this attempt
        // and not with zero.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_NMN").toInt(), runs);
    }
}

// Each account of a journal pair the run posts (a total above 0), either
// side left unset in the parameters, refuses the save naming the pair, and
// nothing is written.
TEST_F(PayrollTest, EachUnsetAccountOfAPostedPairRefusesTheSave) {
    addEmployee(own(), {.id = 5});
    addStandingDeduction(own(), 5, 1, "1");
    addParameters(own(), "1", "3", "4");
    const RunHeader h = Header();
    // One open run serves the whole loop: every refused save must leave it complete enough for the
    // next attempt.
    PayrollRun run(db(), -777030);
    run.open(0);
    run.generate(h);
    int tried = 0;
    for (const JournalPair& pair : JournalPairs()) {
        // The key in the query is the run's temporary key and has to be changed together with it.
        const Money total = Money::parse(
            db().scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM NMN_DTA WHERE COD_NMN = "
                                       "-777030")
                            .arg(QString::fromLatin1(pair.total)))
                .toString());
        // A pair with nothing to post needs no accounts, so leaving one of them unset would not
        // refuse the save.
        if (!(total > Money()))
            continue;
        for (const char* column : {pair.debit, pair.credit}) {
            SCOPED_TRACE(column);
            ++tried;
            const QVariant kept = db().scalar(
                QStringLiteral("SELECT %1 FROM DAT_NPMT").arg(QString::fromLatin1(column)));
            db().exec(
                QStringLiteral("UPDATE DAT_NPMT SET %1 = 0").arg(QString::fromLatin1(column)));
            // The account was cleared after generate, so the totals are worked out again before
            // the save is tried.
            run.totales();
            const QStringList tables{"DAT_NMN", "NMN_DTA", "NMN_CTA", "DAT_DRO", "DRO_CTA"};
            // Taken after totales and just before the save. It includes the rows under the
            // temporary key, so the comparison also shows that a refused save leaves the open run
            // as it was.
            const QStringList before = tallora::testing::RowsOfBothDatabases(db(), tables);
            tallora::testing::ExpectUnsetAccount(
                [&] { run.save(h, HeaderPost(db(), h)); },
                QStringLiteral(
                    "Tiene que especificar las Cuentas de %1 en los Parametros de Nomina")
                    .arg(QString::fromLatin1(pair.label)));
            EXPECT_EQ(tallora::testing::RowsOfBothDatabases(db(), tables), before);
            // Puts the account back; otherwise the next pass would have two unset and the message
            // could name the wrong pair.
            db().exec(QStringLiteral("UPDATE DAT_NPMT SET %1 = ?").arg(QString::fromLatin1(column)),
                      {kept});
        }
    }
    // Guards against a loop that skipped every pair and so checked nothing; each pair counts
    // twice, once per side.
    EXPECT_GE(tried, 8) << "the run posts at least four pairs";
    run.discard();
}

TEST_F(WorkedExample, ARunLeftOpenByAProgramThatEndedIsRemovedAtTheNextStart) {
    QVariant goneId;
    {
        auto gone = TestInstallation::get().connect();
        // The server's number for this connection, noted while it is open, so that the test can
        // later wait for exactly this one to disappear.
        goneId = gone->scalar("SELECT CONNECTION_ID()");
        PayrollRun run(*gone, -777020);
        run.open(0);
        run.generate(Header());
        // Asked through the other connection, which shows that the working rows are really stored
        // and will outlive the one that wrote them.
        ASSERT_GT(db().scalar("SELECT COUNT(*) FROM NMN_DTA WHERE COD_NMN = -777020").toInt(), 0);
    } // the connection ends without closing the run
    // The server lets the ended program's lock go once it has seen the
    // connection close, which a loaded server does a moment later.
    QDeadlineTimer deadline(10000);
    while (db().scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?", {goneId})
                   .toInt() > 0 &&
           !deadline.hasExpired())
        QThread::msleep(20);
    // Must come after the wait: while the server still holds the ended connection's lock, the run
    // counts as open and its rows would stay.
    PurgeAbandonedWorkingSets(db());
    for (const char* table : {"NMN_DTA", "NMN_DTA2", "NMN_CTA", "NMN_DTA3"})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_NMN = -777020")
                                  .arg(QString::fromLatin1(table)))
                      .toInt(),
                  0)
            << table;
}

// Each case edits the January run between generate and save, then saves February and March
// untouched. Whatever the edit kept from being deducted must be asked for later, so that the three
// runs add up to 300.00 in every case.
TEST_F(PayrollTest, ALoanRecordsWhatTheSavedLinesDeductedForIt) {
    // A loan of 300.00 in 2 to Ana (5); Luis (6) keeps every run with a line.
    auto typed = [](const char* amount) {
        return [amount](PayrollRun& run) {
            LineValues v = run.lineOf(Book::A, 5);
            v.PRE = M(amount);
            run.writeLine(Book::A, 5, run.recomputeLine(Book::A, 5, v));
        };
    };
    // With 100.00 typed, the loan still owes 200.00 and the last instalment takes it all. With
    // 400.00 typed, the loan records its instalment of 150.00 and no more. A removed line records
    // nothing, which moves both instalments one run later.
    const struct {
        const char* what;
        std::function<void(PayrollRun&)> edit;
        const char* recorded; // by the edited run
        const char* second;   // the instalments of the next two runs
        const char* third;
    } cases[] = {
        {"untouched", [](PayrollRun&) {}, "150", "150", "0"},
        {"line removed", [](PayrollRun& run) { run.removeEmployeeLine(Book::A, 5); }, "0", "150",
         "150"},
        {"typed 0", typed("0"), "0", "150", "150"},
        {"typed 100", typed("100"), "100", "200", "0"},
        {"typed above the instalment", typed("400"), "150", "150", "0"},
        {"removed, then added by hand with 150",
         [](PayrollRun& run) {
             run.removeEmployeeLine(Book::A, 5);
             // The line starts empty, with nothing kept from the one generated, so the loan's
             // 150.00 can be recorded only from what the saved line deducts.
             LineValues v;
             v.PNB = M("15000");
             v.PRE = M("150");
             run.writeLine(Book::A, 5, run.recomputeLine(Book::A, 5, v));
         },
         "150", "150", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs its own loan history, so the installation is set up again.
        PayrollTest::SetUp();
        addEmployee(own(), {.id = 5});
        // Without a second employee, the cases that remove Ana's line would have nothing left to
        // save and the run would be refused.
        addEmployee(own(), {.id = 6, .name = QStringLiteral("Luis")});
        addParameters(own(), "0", "0", "0");
        const int loan = addLoan(own(), 5, "300", 2);
        auto recorded = [&](int run) {
            return MoneyOf(db().scalar("SELECT COALESCE(SUM(VAL_CUO), 0) FROM PTEM_NMN WHERE "
                                       "COD_PTEM = ? AND COD_NMN = ?",
                                       {loan, run}));
        };
        auto state = [&] {
            return db()
                .scalar("SELECT EST_PTEM FROM DAT_PTEM WHERE ID_PTEM = ?", {loan})
                .toString();
        };
        const RunHeader h = Header(1);
        PayrollRun run(db(), -777030);
        run.open(0);
        run.generate(h);
        c.edit(run);
        const int first = run.save(h, HeaderPost(db(), h));
        EXPECT_EQ(recorded(first), M(c.recorded));
        // At most 150.00 of the 300.00 is recorded by now, so the loan is open in all the cases.
        EXPECT_EQ(state(), QStringLiteral("PC"));
        const int second = saveRun(Header(2));
        EXPECT_EQ(line(own(), second, 5).PRE, M(c.second));
        EXPECT_EQ(recorded(second), M(c.second));
        const int third = saveRun(Header(3));
        EXPECT_EQ(line(own(), third, 5).PRE, M(c.third));
        EXPECT_EQ(recorded(third), M(c.third));
        // Paid when what the runs recorded adds up to the loan.
        EXPECT_EQ(
            MoneyOf(db().scalar("SELECT SUM(VAL_CUO) FROM PTEM_NMN WHERE COD_PTEM = ?", {loan})),
            M("300"));
        EXPECT_EQ(state(), QStringLiteral("PG"));
    }
}

// Such invoices are deducted as receivables. The fixture's own charge of 400.00 has a pending row
// and goes to the other deductions instead, so Ana's receivables are 100.00 and not 500.00.
TEST_F(TwoBooks, AChargeWithoutPendingRowIsDeductedOnceInBookAOrElseInBookB) {
    // Solo B is paid in book B alone: his type differs in book A.
    addEmployee(bookA(), {.id = 9, .name = QStringLiteral("Solo B"), .type = 3, .twin = 12});
    addEmployee(bookB(), {.id = 12, .name = QStringLiteral("Solo B"), .salary = "5000", .twin = 9});
    const RunHeader h = Header();
    // The last argument leaves out the pending row.
    addCharge(bookA(), 3, "100", h.month, h.period, false);
    addCharge(bookA(), 9, "40", h.month, h.period, false);
    const int id = saveRun(h);
    const struct {
        QString database;
        int employee;
        const char* receivables;
    } cases[] = {{bookA(), 3, "100"}, {bookB(), 7, "0"}, {bookB(), 12, "40"}};
    for (const auto& c : cases)
        EXPECT_EQ(line(c.database, id, c.employee).PRE, M(c.receivables))
            << c.database.toStdString() << " " << c.employee;
}

// Fixed deductions of 50,000.00 exceed Ana's pay in both books, so she is named twice, the second
// time with the book. Luis earns 500.00 and nothing is deducted, so he must not be named.
TEST_F(TwoBooks, ANegativeNetPayIsRefusedNamingEachEmployee) {
    addStandingDeduction(bookA(), 3, 2, "50000");
    addStandingDeduction(bookB(), 7, 2, "50000");
    addEmployee(bookB(), {.id = 8, .name = QStringLiteral("Luis"), .salary = "1000"});
    const RunHeader h = Header();
    PayrollRun run(db(), -777031);
    run.open(0);
    run.generate(h);
    try {
        run.save(h, HeaderPost(db(), h));
        FAIL() << "saved";
    } catch (const RunRefused& r) {
        EXPECT_EQ(r.message(), QStringLiteral("El Pago Neto de Ana Diaz, Ana Diaz (Nomina B) es "
                                              "menor que 0; no se puede Guardar la Nomina"));
    }
    run.discard();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_NMN").toInt(), 0);
    // The refused save must not have claimed the charge.
    EXPECT_EQ(pendingRun(bookA(), charge), 0);
}

TEST_F(WorkedExample, ASavedRunIsCopiedToTheMirrorWhateverTheSwitches) {
    // The parameter row's accounts, each with its twin.
    tallora::testing::ClearAccounts();
    for (size_t k = 0; k < JournalPairs().size(); ++k)
        for (const char* column : {JournalPairs()[k].debit, JournalPairs()[k].credit})
            db().exec(QStringLiteral("UPDATE DAT_NPMT SET %1 = ?").arg(QString::fromLatin1(column)),
                      {tallora::testing::AddAccount(
                          {.code = 5000 + qint64(k) * 10 +
                                   (column == JournalPairs()[k].debit ? 1 : 2)})});
    // Fills the mirror's database name into %1, while the question marks are bound from params.
    auto mirrored = [&](const char* sql, const QVariantList& params) {
        return db().scalar(QString::fromLatin1(sql).arg(mirror()), params);
    };
    // Both switches off, then both on: the copy must come out the same.
    for (int switches : {0, 1}) {
        SCOPED_TRACE(switches);
        db().exec("UPDATE DAT_PMT SET EBD_PMT = ?, CGM_PMT = ?", {switches, switches});
        const int id = saveRun(Header());
        for (int again = 0; again < 2; ++again) {
            if (again)
                saveRun(Header(), db(), id); // saved again: the same twins, updated
            const int entry = entryOf(id, "COD_DRO");
            // The link goes both ways: IDC_DOC in the own row holds the mirror row's key, and
            // IDC_DOC in the mirror row holds the own key. The queries below follow it from each
            // side.
            const int twin =
                db().scalar("SELECT IDC_DOC FROM DAT_NMN WHERE ID_NMN = ?", {id}).toInt();
            const int twinEntry =
                db().scalar("SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toInt();
            // The checks that follow look rows up by these keys and would mean nothing with 0.
            ASSERT_GT(twin, 0);
            ASSERT_GT(twinEntry, 0);
            EXPECT_EQ(mirrored("SELECT COUNT(*) FROM `%1`.DAT_NMN WHERE IDC_DOC = ?", {id}).toInt(),
                      1);
            // The mirror's run must point to the mirror's entry, not to the own entry's key, which
            // belongs to another database. The 0 is the absent book B entry.
            EXPECT_EQ(mirrored("SELECT CONCAT_WS(' ', ID_NMN, COD_DRO, COD_DRO2, PRD_NMN) FROM "
                               "`%1`.DAT_NMN WHERE IDC_DOC = ?",
                               {id})
                          .toString(),
                      QStringLiteral("%1 %2 0 202603").arg(twin).arg(twinEntry));
            // The reference is copied as it stands, so it still names the run by its key in the
            // own database.
            EXPECT_EQ(mirrored("SELECT CONCAT_WS(' ', IDC_DOC, REF_DRO) FROM `%1`.DAT_DRO WHERE "
                               "ID_DRO = ?",
                               {twinEntry})
                          .toString(),
                      QStringLiteral("%1 [NMN][%2][202603]").arg(entry).arg(id));
            EXPECT_EQ(
                mirrored("SELECT COUNT(*) FROM `%1`.DAT_DRO WHERE IDC_DOC = ?", {entry}).toInt(),
                1);
            // The same lines, on the accounts' twins.
            EXPECT_EQ(mirrored("SELECT COUNT(*) FROM `%1`.DRO_CTA WHERE COD_DRO = ? AND COD_CTC > "
                               "0",
                               {twinEntry})
                          .toInt(),
                      12);
            EXPECT_EQ(entrySide(mirror(), twinEntry, "DR_CTA"), M("15150"));
            EXPECT_EQ(entrySide(mirror(), twinEntry, "CR_CTA"), M("15150"));
        }
    }
}

// With two books the mirror database is book A itself, so copying entries across would mix the
// books. One payroll entry in each database shows that none was copied.
TEST_F(TwoBooks, EachBooksEntryStaysInItsBooksDatabaseAlone) {
    const int id = saveRun(Header());
    for (const QString& d : {bookA(), bookB()}) {
        SCOPED_TRACE(d.toStdString());
        // In this LIKE the brackets are ordinary characters, and the final percent sign is no
        // place marker for arg because no digit follows it.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE REF_DRO LIKE '[NMN]%'")
                                  .arg(in(d, "DAT_DRO")))
                      .toInt(),
                  1);
    }
    EXPECT_GT(entryOf(id, "COD_DRO2"), 0);
}

// A run is edited and saved while other programs edit and save theirs, on
// tables as small as a young installation's, where a scan costs the server
// less than a key: a run's statements must reach its own rows only, and so
// neither wait for another program's open save nor deadlock with it.
TEST_F(TwoBooks, ARunNeitherWaitsForNorHoldsTheRowsOfAnotherProgramsOpenSave) {
    auto saver = tallora::testing::ImpatientConnection();
    auto other = tallora::testing::ImpatientConnection();
    const RunHeader h = Header();
    PayrollRun ours(*saver, -777201);
    PayrollRun theirs(*other, -777202);
    // Both runs are generated before the transaction begins, so each has rows under its own key,
    // side by side in the same tables.
    ours.open(0);
    ours.generate(h);
    theirs.open(0);
    theirs.generate(h);
    // Refreshes the server's statistics, so that it plans the statements for tables as small as
    // they are now.
    for (const QString& d : {own(), mirror()})
        for (const char* table : {"NMN_DTA", "NMN_DTA2", "NMN_DTA3", "NMN_CTA", "DAT_TWS"})
            db().scalar(QStringLiteral("ANALYZE TABLE %1").arg(in(d, table)));

    // Keeps the first run's changes uncommitted, and with them the locks on its rows, while the
    // other program works on its own run.
    tallora::data::Transaction tx(*saver);
    ours.generate(h);
    ours.discard();
    EXPECT_NO_THROW(theirs.generate(h)) << "their run deletes and writes its own lines only";
    EXPECT_NO_THROW(theirs.totales());
    EXPECT_NO_THROW(theirs.discard());
    // Has to stay after the other run's calls: committing sooner would release the locks and the
    // test would show nothing.
    tx.commit();
    for (const QString& d : {own(), mirror()})
        for (const char* table : {"NMN_DTA", "NMN_DTA2", "NMN_DTA3", "NMN_CTA"})
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_NMN < 0")
                                      .arg(in(d, table)))
                          .toInt(),
                      0)
                << d.toStdString() << '.' << table;
}

namespace {

// A run's working set as text, without its temporary key and change stamps, so
// that two runs' sets compare.
std::string WorkingSetOf(Connection& c, int key) {
    QStringList rows;
    // The table's name opens every row's text, so like rows of two tables can't stand in for one
    // another.
    for (const char* table : {"NMN_DTA", "NMN_DTA2", "NMN_CTA", "NMN_DTA3"}) {
        tallora::data::Command q(
            c,
            QStringLiteral("SELECT * FROM %1 WHERE COD_NMN = ?").arg(QString::fromLatin1(table)));
        q.bind(key).exec();
        while (q.next()) {
            QStringList fields{QString::fromLatin1(table)};
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                if (r.fieldName(i) != QLatin1String("COD_NMN") &&
                    r.fieldName(i) != QLatin1String("COD_EDM"))
                    fields << r.fieldName(i) + QLatin1Char('=') + q.value(i).toString();
            rows << fields.join(QLatin1Char(' '));
        }
    }
    // The queries ask for no order, so the rows are sorted to keep the server's choice from
    // counting as a difference.
    rows.sort();
    return rows.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// Every edit of an open run may meet another run's rows in a deadlock, in or
// out of a transaction of its own: each is started over whole and leaves the
// working set one clean edit leaves.
TEST_F(WorkedExample, EachEditOfAnOpenRunIsStartedOverAfterADeadlock) {
    const RunHeader h = Header();
    const PayrollRun::DeductionRow added{.employee = 5,
                                         .description = QStringLiteral("Cooperativa"),
                                         .value = M("100"),
                                         .real = M("100")};
    // Each edit reads what it needs first, then returns the edit itself: only
    // the edit's statements are made to meet the deadlock.
    using Action = std::function<void()>;
    // prepare may query the run as it likes; the action it returns is what runs under the
    // statement hook.
    struct Edit {
        const char* name;
        std::function<Action(PayrollRun&)> prepare;
    };
    const std::vector<Edit> edits = {
        {"totals", [](PayrollRun& r) -> Action { return [&r] { r.totales(); }; }},
        {"deduction added",
         [&](PayrollRun& r) -> Action {
             return [&] { r.putDeduction(Book::A, added, std::nullopt); };
         }},
        {"deduction replaced",
         [&](PayrollRun& r) -> Action {
             // The row is read here and kept by value in the action, which runs after prepare has
             // returned.
             const auto first = r.deductionRows(Book::A, 5).front();
             return [&r, &added, first] { r.putDeduction(Book::A, added, first); };
         }},
        {"deduction removed",
         [](PayrollRun& r) -> Action {
             const auto first = r.deductionRows(Book::A, 5).front();
             return [&r, first] { r.removeDeduction(Book::A, first); };
         }},
        {"employee chosen",
         [](PayrollRun& r) -> Action {
             return [&r] { r.chooseEmployee(Book::A, 5, M("15000")); };
         }},
        {"line written",
         [](PayrollRun& r) -> Action {
             LineValues v = r.lineOf(Book::A, 5);
             v.PRE = M("100");
             // Recomputed while preparing, so that writeLine alone is counted and interrupted.
             v = r.recomputeLine(Book::A, 5, v);
             return [&r, v] { r.writeLine(Book::A, 5, v); };
         }},
        {"line removed",
         [](PayrollRun& r) -> Action { return [&r] { r.removeEmployeeLine(Book::A, 5); }; }},
        {"adjustment added",
         [&](PayrollRun& r) -> Action {
             return [&r, &h] { r.addAdjustment({.employee = 5, .type = 1, .value = M("50")}, h); };
         }},
        {"discarded", [](PayrollRun& r) -> Action { return [&r] { r.discard(); }; }},
    };
    // Counts down before each use, so every run opened here has a key of its own and starts
    // without another's rows.
    int key = -777100;
    auto opened = [&] {
        auto run = std::make_unique<PayrollRun>(db(), --key);
        run->open(0);
        run->generate(h);
        return run;
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.name);
        auto clean = opened();
        const Action cleanEdit = edit.prepare(*clean);
        int statements = 0;
        db().setStatementHook([&](const QString&) { ++statements; });
        cleanEdit();
        // The hook comes off before the working set is read, or those queries would be counted as
        // part of the edit.
        db().setStatementHook({});
        // For the discard this is empty text, which the interrupted discard must match by leaving
        // no row behind.
        const std::string expected = WorkingSetOf(db(), clean->temporaryKey());
        clean->discard();
        // With no statements counted, the loop below would not run and the edit would pass
        // untested.
        ASSERT_GT(statements, 0);
        for (int k = 1; k <= statements; ++k) {
            SCOPED_TRACE(k);
            auto run = opened();
            const Action faulted = edit.prepare(*run);
            int seen = 0;
            db().setStatementHook([&](const QString&) {
                // Equal rather than at least: the count goes on through the second try, so the
                // deadlock comes once and the restarted edit can finish. With three statements, k
                // = 2 fails the second and lets all later ones through.
                if (++seen == k)
                    throw tallora::data::DataError(
                        QStringLiteral("Deadlock found when trying to get lock; try restarting "
                                       "transaction"),
                        QStringLiteral("40001"), 1213);
            });
            // The edit has to start itself over; a deadlock that reaches the caller is a failure.
            EXPECT_NO_THROW(faulted());
            db().setStatementHook({});
            // Compared with the clean result, this shows both a first try left half done, such as
            // a deduction added twice, and a restart that skipped a step.
            EXPECT_EQ(WorkingSetOf(db(), run->temporaryKey()), expected);
            run->discard();
        }
    }
}
