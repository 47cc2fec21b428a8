#include "PayrollFixture.h"
#include "common/WorkingSets.h"
#include "testing/UnsetAccounts.h"
#include "ui/Application.h"

#include <QDeadlineTimer>
#include <QThread>

using namespace payrolltest;

namespace {

// The worked example: one book, type 2, 30,000.00, Infotep 1 %, AFP 3 %, ARS
// 4 %, a 5 % standing deduction and a loan of 1,200.00 in 6.
class WorkedExample : public PayrollTest {
protected:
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
    EXPECT_EQ(entrySide(own(), entry, "DR_CTA"), M("15150"));
    EXPECT_EQ(entrySide(own(), entry, "CR_CTA"), M("15150"));
    EXPECT_EQ(db().scalar("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toString(),
              QStringLiteral("[NMN][%1][202603]").arg(run));
    // One book: no book-B entry, nothing under a temporary key.
    EXPECT_EQ(entryOf(run, "COD_DRO2"), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NMN_DTA WHERE COD_NMN < 0").toInt(), 0);
}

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
    int charge = 0;
};

TEST_F(TwoBooks, EachBookFromItsOwnInputsThroughTheTwins) {
    PayrollRun run(db(), -777002);
    run.open(0);
    // An adjustment of 500.00 from book A to book B, as the adjustment editor keeps it.
    db().exec("INSERT INTO NMN_DTA3 (COD_NMN, COD_EMP, COD_TAJ, VAL_AJT) VALUES (?, 7, 1, 500)",
              {run.temporaryKey()});
    const RunHeader h = Header();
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
    EXPECT_EQ(entrySide(bookB(), entryB, "DR_CTA"), M("4300"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT REF_DRO FROM %1 WHERE ID_DRO = ?")
                              .arg(in(bookB(), "DAT_DRO")),
                          {entryB})
                  .toString(),
              QStringLiteral("[NMN][2][%1][202603]").arg(id));
    // The charge is the run's now, in the book that held it.
    EXPECT_EQ(pendingRun(bookA(), charge), id);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM NMN_DTA3 WHERE COD_NMN = ?", {id}).toInt(), 1);
}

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

TEST_F(PayrollTest, LoansStopAfterTheirInstalmentsTheLastTakingTheRemainder) {
    addEmployee(own(), {.id = 5});
    addParameters(own(), "0", "0", "0");
    const int loan = addLoan(own(), 5, "1000", 3);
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
    EXPECT_EQ(pendingRun(bookA(), charge), 0);
    const int id = saveRun(h);
    EXPECT_EQ(pendingRun(bookA(), charge), id);
    {
        // Reopened and regenerated, then closed: the stored run stays whole.
        PayrollRun run(db(), -777004);
        run.open(id);
        RunHeader again = h;
        again.id = id;
        run.generate(again);
        EXPECT_EQ(run.deductionsOf(Book::A, 3), M("630"));
        run.discard();
    }
    EXPECT_EQ(pendingRun(bookA(), charge), id);
    EXPECT_EQ(line(bookA(), id, 3).TDDC, M("630"));
    saveRun(h, db(), id);
    EXPECT_EQ(pendingRun(bookA(), charge), id);
    EXPECT_EQ(line(bookA(), id, 3).TDDC, M("630"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_FDC = ?")
                              .arg(in(bookA(), "NMN_DTA2")),
                          {charge})
                  .toInt(),
              1);
}

TEST_F(TwoBooks, OfTwoRunsOfTheSamePeriodOnlyOneTakesAPendingRow) {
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
    db().exec("INSERT INTO DAT_NMN (ID_NMN, PAN_NMN, COD_MES) VALUES (900, '2026', 6), (901, "
              "'2025', 6)");
    db().exec("INSERT INTO NMN_DTA (COD_NMN, COD_EMP, PNB_EMP) VALUES (900, 5, 110000), (901, 5, "
              "5000)");
    const int id = saveRun(Header(12, 5));
    PayrollRun run(db(), -777007);
    run.open(id);
    const Money ytd = run.yearToDateGross(Book::A, 5, QStringLiteral("2026"));
    EXPECT_EQ(ytd, M("110000"));
    EXPECT_EQ(ChristmasSalary(ytd, line(own(), id, 5).PNB), M("10000"));
    run.discard();
}

TEST_F(PayrollTest, JournalSumsSharedAccountsAndRefusesWhatItCannotPost) {
    addEmployee(own(), {.id = 5});
    addStandingDeduction(own(), 5, 1, "1");
    addParameters(own(), "1", "3", "4");
    // AFP and ARS post to the same accounts.
    db().exec("UPDATE DAT_NPMT SET ARS1_CTC = AFP1_CTC, ARS2_CTC = AFP2_CTC");
    const int id = saveRun(Header());
    const std::vector<std::string> lines = entryLines(own(), entryOf(id, "COD_DRO"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         QStringLiteral("%1:1,050.00/0.00").arg(DebitAccount(5)).toStdString()),
              1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         QStringLiteral("%1:0.00/1,050.00").arg(CreditAccount(5)).toStdString()),
              1);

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
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.message);
        db().exec("UPDATE DAT_EMP SET COD_TIP = 2, SUBR_EMP = 30000");
        db().exec("UPDATE DAT_NPMT SET INF1_CTC = ?", {DebitAccount(4)});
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
            EXPECT_EQ(tallora::ui::exceptionMessage(std::current_exception()),
                      QString::fromLatin1(r.message));
        }
        run.discard();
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
    PayrollRun run(db(), -777030);
    run.open(0);
    run.generate(h);
    int tried = 0;
    for (const JournalPair& pair : JournalPairs()) {
        const Money total = Money::parse(
            db().scalar(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM NMN_DTA WHERE COD_NMN = "
                                       "-777030")
                            .arg(QString::fromLatin1(pair.total)))
                .toString());
        if (!(total > Money()))
            continue;
        for (const char* column : {pair.debit, pair.credit}) {
            SCOPED_TRACE(column);
            ++tried;
            const QVariant kept = db().scalar(
                QStringLiteral("SELECT %1 FROM DAT_NPMT").arg(QString::fromLatin1(column)));
            db().exec(
                QStringLiteral("UPDATE DAT_NPMT SET %1 = 0").arg(QString::fromLatin1(column)));
            run.totales();
            const QStringList tables{"DAT_NMN", "NMN_DTA", "NMN_CTA", "DAT_DRO", "DRO_CTA"};
            const QStringList before = tallora::testing::RowsOfBothDatabases(db(), tables);
            tallora::testing::ExpectUnsetAccount(
                [&] { run.save(h, HeaderPost(db(), h)); },
                QStringLiteral(
                    "Tiene que especificar las Cuentas de %1 en los Parametros de Nomina")
                    .arg(QString::fromLatin1(pair.label)));
            EXPECT_EQ(tallora::testing::RowsOfBothDatabases(db(), tables), before);
            db().exec(QStringLiteral("UPDATE DAT_NPMT SET %1 = ?").arg(QString::fromLatin1(column)),
                      {kept});
        }
    }
    EXPECT_GE(tried, 8) << "the run posts at least four pairs";
    run.discard();
}

TEST_F(WorkedExample, ARunLeftOpenByAProgramThatEndedIsRemovedAtTheNextStart) {
    QVariant goneId;
    {
        auto gone = TestInstallation::get().connect();
        goneId = gone->scalar("SELECT CONNECTION_ID()");
        PayrollRun run(*gone, -777020);
        run.open(0);
        run.generate(Header());
        ASSERT_GT(db().scalar("SELECT COUNT(*) FROM NMN_DTA WHERE COD_NMN = -777020").toInt(), 0);
    } // the connection ends without closing the run
    // The server lets the ended program's lock go once it has seen the
    // connection close, which a loaded server does a moment later.
    QDeadlineTimer deadline(10000);
    while (db().scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?", {goneId})
                   .toInt() > 0 &&
           !deadline.hasExpired())
        QThread::msleep(20);
    PurgeAbandonedWorkingSets(db());
    for (const char* table : {"NMN_DTA", "NMN_DTA2", "NMN_CTA", "NMN_DTA3"})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_NMN = -777020")
                                  .arg(QString::fromLatin1(table)))
                      .toInt(),
                  0)
            << table;
}
