// A seeded random run of invoices saved through the editor: cash and credit,
// new and edited, with their orders' advances (some above the total, some
// shared with a deductible invoice), discounts, exempt lines, deductibles,
// dollars at random rates, in book 1 and book 2, the mirror on. After the
// run (and every ten steps) what must always hold is checked: every entry
// balances as stored and its twin has the same lines; a receivable exactly
// for each credit invoice, its amount the total, never more applied than
// owed; STOT_FAC + SIMP_FAC + IMP2_FAC = TOT_FAC; no fiscal number twice and
// each used in both databases; "Codigo B" consecutive in book 2.
// The seed is printed; TALLORA_SEED repeats a run.

#include "invoicing/InvoiceReports.h"
#include "invoicing/tests/EditorFixture.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"

#include "ui/Dialogs.h"

#include <QRandomGenerator>
#include <iostream>
#include <random>

namespace {

using namespace editor_testing;
using tallora::invoicing::InvoiceFiscalType;
using tallora::invoicing::InvoiceReport;
using tallora::invoicing::InvoiceReportName;
using tallora::invoicing::PrintedInvoice;

QString mirrorOf(const char* table) {
    return MirrorTable(QString::fromLatin1(table));
}

QVariant value(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params);
}

// Answers No to the print question and keeps every other dialog shown.
class Answering : public ui::DialogPresenter {
public:
    // Installing in the constructor and restoring in the destructor ties the presenter to a scope:
    // whatever answered dialogs before gets them back when the test ends, even after a failed
    // ASSERT. A copy would restore the previous presenter a second time, so copying is deleted.
    Answering() : previous_(ui::setPresenter(this)) {}
    ~Answering() override { ui::setPresenter(previous_); }
    Answering(const Answering&) = delete;
    Answering& operator=(const Answering&) = delete;
    void message(ui::DialogKind, const QString& text, QWidget*) override { shown << text; }
    bool confirm(const QString& text, QWidget*) override {
        // Only the print question goes unrecorded. Any other question is also answered No, but its
        // text lands in shown, which the random run requires to be empty after each step.
        if (!text.startsWith(QStringLiteral("Desea imprimir la Facturacion ")))
            shown << text;
        return false;
    }
    QString chooseFolder(const QString&, const QString&, QWidget*) override { return {}; }
    QStringList shown;

private:
    ui::DialogPresenter* previous_;
};

class InvoiceRunTest : public EditorTest {
protected:
    // The base fixture runs first because ana, used for the twins below, comes from it. The chart
    // follows ClearAccounts, and the account keys it returns are then written into DAT_PMT.
    void SetUp() override {
        EditorTest::SetUp();
        const QStringList tables{"FAC_CXC", "CXC_ABN", "DAT_DRO", "DRO_CTA", "DAT_REC", "CLT_BIC"};
        TestInstallation::get().clearTables(tables);
        // The mirrors of all fourteen tables are emptied, but only the first six are cleared here
        // on the main side too. Rows left in a mirror by another test would otherwise mix with the
        // twins added below.
        for (const QString& t : tables + QStringList{"DAT_FAC", "FAC_DTA", "NCF_CTL", "DAT_NCF",
                                                     "DAT_ORD", "DAT_CLT", "DAT_ATR", "DAT_VHC"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(t)));
        ClearAccounts();
        const SmallChart chart = AddSmallChart();
        const int receivables = AddAccount({.code = 1201, .superior = chart.currentAssets});
        const int credit = AddAccount({.code = 2201, .superior = chart.currentLiabilities});
        const int itbis = AddAccount({.code = 2202, .superior = chart.currentLiabilities});
        // The parameters point at accounts by their generated keys, not by codes such as 1201, so
        // this update must come after the accounts are added.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, CXC_CTC = ?, CCLT_CTC = ?, "
                  "IMP_CTC = ?, IVC_CTC = ?, TDC_PMT = 57, TDC2_PMT = 58",
                  {receivables, credit, itbis, chart.sales});
        AddTwin("DAT_CLT", "ID_CLT", ana, "NOM_CLT", {QStringLiteral("ANA DIAZ")});
        AddTwin("DAT_VHC", "ID_VHC", 5, "PLC_VHC", {QStringLiteral("A123456")});
        for (int article : {1, 2, 3, 9})
            AddTwin("DAT_ATR", "ID_ATR", article);
        // checkInvariants expects IDN_FAC in DAT_FAC to run from 1 without gaps, so the value kept
        // in DAT_FPMT starts from zero for each test.
        db().exec("UPDATE DAT_FPMT SET IDN_FAC = 0");
        // The editor's series used up; one of 90 numbers with their twins instead.
        db().exec("UPDATE NCF_CTL SET USD_NCF = 1");
        db().exec("INSERT INTO DAT_NCF (ID_NCF, INC_NCF, COD_TIP, CNT_NCF, MIN_NCF) VALUES "
                  "(2, 'B0200000100', 2, 90, 0)");
        // Ninety numbers are enough for the run: 40 steps with at most one new invoice and one
        // deductible invoice each make 80 at most.
        for (int i = 0; i < 90; ++i) {
            // The number is padded to eight digits: i = 0 gives B0200000100 and i = 89 gives
            // B0200000189. The print test relies on the first of them.
            const QString ncf = QStringLiteral("B02%1").arg(100 + i, 8, 10, QLatin1Char('0'));
            db().exec("INSERT INTO NCF_CTL (ID_NCCL, COD_NCF, NCF_NCF) VALUES (?, 2, ?)",
                      {100 + i, ncf});
            AddTwin("NCF_CTL", "ID_NCCL", 100 + i, "NCF_NCF", {ncf});
        }
    }

    // Each order gets a twin at once, since the invoices that use it are saved with the mirror on.
    // The new key is read back as the highest one, which holds while nothing else inserts orders.
    int newOrder() {
        db().exec("INSERT INTO DAT_ORD (COD_TIP, EST_ORD, COD_CLT, COD_VHC) VALUES (1, 'CE', ?, 5)",
                  {ana});
        const int id = value("SELECT MAX(ID_ORD) FROM DAT_ORD").toInt();
        AddTwin("DAT_ORD", "ID_ORD", id, "EST_ORD", {QStringLiteral("CE")});
        return id;
    }

    // Nearly every check counts the offending rows and expects 0, so a failure tells how many
    // there are. EXPECT is used throughout, so one broken rule does not hide the others.
    void checkInvariants() {
        SCOPED_TRACE("invariants");
        // Entries balance as stored, in both databases, and the twin has the same lines.
        for (const QString& table : {QStringLiteral("DRO_CTA"), mirrorOf("DRO_CTA")})
            EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM (SELECT COD_DRO FROM %1 GROUP "
                                           "BY COD_DRO HAVING SUM(DR_CTA) <> SUM(CR_CTA)) AS U")
                                .arg(table))
                          .toInt(),
                      0)
                << table.toStdString();
        // Folds the lines of one entry into a single text of account:debit:credit items in a fixed
        // order, so that two entries can be compared as strings. Accounts appear by IDN_CTC and
        // not by their key, because rows are linked across the two databases by IDC_DOC and keys
        // need not agree.
        const QString lines = QStringLiteral(
            "SELECT GROUP_CONCAT(CONCAT(c.IDN_CTC, ':', l.DR_CTA, ':', l.CR_CTA) ORDER BY "
            "c.IDN_CTC, l.DR_CTA SEPARATOR ' ') FROM %1 l JOIN %2 c ON c.ID_CTC = l.COD_CTC "
            "WHERE l.COD_DRO = ?");
        data::Dataset entries(db());
        entries.openQuery("SELECT ID_DRO, IDC_DOC FROM DAT_DRO");
        for (entries.first(); !entries.eof(); entries.next()) {
            const int id = entries.field("ID_DRO").asInt();
            // IDC_DOC holds the key of the twin entry. Zero means that the entry was never
            // mirrored, which is reported apart from a difference in the lines.
            EXPECT_GT(entries.field("IDC_DOC").asInt(), 0) << "entry " << id;
            EXPECT_EQ(value(lines.arg("DRO_CTA", "DAT_CTC"), {id}).toString(),
                      value(lines.arg(mirrorOf("DRO_CTA"), mirrorOf("DAT_CTC")),
                            {entries.field("IDC_DOC").asInt()})
                          .toString())
                << "entry " << id;
        }
        // The balance check alone would accept a debit of -5 against a credit of -5, so negative
        // sides are looked for separately.
        EXPECT_EQ(value("SELECT COUNT(*) FROM DRO_CTA WHERE DR_CTA < 0 OR CR_CTA < 0").toInt(), 0);
        // A receivable for each credit invoice and none for a cash one; never over-applied.
        EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_FAC F WHERE (SELECT COUNT(*) FROM FAC_CXC X "
                        "WHERE X.COD_FAC = F.ID_FAC) <> IF(F.COD_CND > 1, 1, 0)")
                      .toInt(),
                  0);
        // COALESCE turns the missing sum of a receivable without applications into 0. With a total
        // of 116, applying 116 leaves 0 and passes, while applying 120 leaves -4 and is counted.
        EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_FAC F JOIN FAC_CXC X ON X.COD_FAC = F.ID_FAC "
                        "WHERE X.MNT_CXC <> F.TOT_FAC OR F.TOT_FAC - COALESCE((SELECT "
                        "SUM(MNT_ABN) FROM CXC_ABN A WHERE A.COD_CXC = X.ID_CXC), 0) < 0")
                      .toInt(),
                  0);
        // The LEFT JOIN keeps receivables that have no twin. Their MNT_CXC comes back as NULL, and
        // as a comparison with NULL is never true in SQL, the IS NULL test is what counts them.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM FAC_CXC X LEFT JOIN %1 T ON "
                                       "T.ID_CXC = X.IDC_DOC WHERE T.MNT_CXC IS NULL OR "
                                       "T.MNT_CXC <> X.MNT_CXC")
                            .arg(mirrorOf("FAC_CXC")))
                      .toInt(),
                  0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_FAC WHERE STOT_FAC + SIMP_FAC + IMP2_FAC <> "
                        "TOT_FAC OR STOT_FAC < 0 OR TOT_FAC <= 0")
                      .toInt(),
                  0);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM DAT_FAC F LEFT JOIN %1 T ON "
                                       "T.ID_FAC = F.IDC_DOC WHERE T.TOT_FAC IS NULL OR "
                                       "T.TOT_FAC <> F.TOT_FAC OR T.EST_FAC <> F.EST_FAC")
                            .arg(mirrorOf("DAT_FAC")))
                      .toInt(),
                  0);
        // Fiscal numbers: none twice, each used here and in the mirror.
        EXPECT_EQ(value("SELECT COUNT(*) - COUNT(DISTINCT COD_NCCL) FROM DAT_FAC WHERE COD_NCCL "
                        "> 0")
                      .toInt(),
                  0);
        // The link runs the other way here: the mirror's row carries the main key in its IDC_DOC,
        // whereas invoices and receivables carry the key of their twin.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM DAT_FAC F JOIN NCF_CTL N ON "
                                       "N.ID_NCCL = F.COD_NCCL LEFT JOIN %1 T ON T.IDC_DOC = "
                                       "N.ID_NCCL WHERE N.USD_NCF <> 1 OR T.USD_NCF IS NULL OR "
                                       "T.USD_NCF <> 1")
                            .arg(mirrorOf("NCF_CTL")))
                      .toInt(),
                  0);
        // "Codigo B": 1, 2, 3... in book 2.
        EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_FAC WHERE IDN_FAC > 0").toInt(),
                  value("SELECT COALESCE(MAX(IDN_FAC), 0) FROM DAT_FAC").toInt());
        EXPECT_EQ(value("SELECT COUNT(DISTINCT IDN_FAC) FROM DAT_FAC WHERE IDN_FAC > 0").toInt(),
                  value("SELECT COUNT(*) FROM DAT_FAC WHERE IDN_FAC > 0").toInt());
    }
};

// Each step picks a book, then either reopens a stored invoice or builds a new one, adds lines,
// recomputes the totals and accepts. Every random choice comes from one generator, so adding,
// removing or reordering a draw changes what a given seed produces.
TEST_F(InvoiceRunTest, RandomInvoicesThroughTheEditorKeepTheBooksSound) {
    const QByteArray given = qgetenv("TALLORA_SEED");
    const unsigned seed = given.isEmpty() ? QRandomGenerator::global()->generate() : given.toUInt();
    // Printed and flushed before the first step, so the seed is known even if the run crashes.
    std::cout << "seed " << seed << std::endl;
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    // Gives 0 to n - 1; n must be positive. The remainder is taken directly because the sequence
    // of mt19937 is fixed by the standard, while the results of the library's distributions may
    // differ between implementations.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    auto cents = [&](int from, int to) { return Money::fromCents(from + pick(to - from + 1)); };

    login();
    Answering answers;
    int bookTwo = 0;
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        const int book = 1 + pick(2);
        bookTwo += book == 2;
        db().exec("UPDATE DAT_PMT SET CON_PMT = ?", {book});
        // RAND gets its seed from rng, so the choice of the stored invoice is repeatable too. The
        // first step finds no row, the value is invalid, and a new invoice is made.
        const QVariant stored =
            value("SELECT ID_FAC FROM DAT_FAC WHERE EST_FAC <> 'AN' ORDER BY RAND(?) LIMIT 1",
                  {int(rng() % 100000)});
        TfrmMan_FAC2* form = nullptr;
        if (stored.isValid() && pick(3) == 0) {
            form = openStored(stored.toInt());
            // Half of the edits turn cash into credit or the reverse, so the receivable has to
            // appear or go away with the save.
            if (pick(2) == 0)
                fac().setValue("COD_CND", fac().field("COD_CND").asInt() > 1 ? 1 : 2);
        } else {
            const int order = pick(4) == 0 ? 0 : newOrder();
            const int currency = pick(4) == 0 ? 1 : 0;
            // Rates go from 45.0000 to 64.9999 in steps of 0.0001, as the largest draw, 199999,
            // adds 19.9999.
            const double rate = 45 + pick(200000) / 10000.0;
            // Half of the orders get an advance of 1.00 to 1,500.00, which can be more than the
            // invoice's total. Its currency is drawn apart from the invoice's, so the two may
            // differ. The draws stand in a braced list, which C++ evaluates from left to right, so
            // a seed repeats them in the same order.
            if (order > 0 && pick(2) == 0)
                db().exec("INSERT INTO DAT_REC (TIP_REC, COD_DOC, COD_CLT, MNT_REC, MNT_RPD, "
                          "COD_MND, TDC2_REC) VALUES (1, ?, ?, ?, ?, ?, ?)",
                          {order, ana, cents(100, 150000).toSqlText(), cents(0, 2000).toSqlText(),
                           pick(5) == 0 ? 1 : 0, rate});
            fac().append();
            fac().setValue("FCH_FAC", QDate(2026, 3, 1 + pick(28)));
            fac().setValue("COD_TIP", 1);
            fac().setValue("COD_CLT", ana);
            fac().setValue("COD_CLT2", ana);
            fac().setValue("COD_VHC", 5);
            fac().setValue("COD_ORD", order);
            fac().setValue("NUM_SIN", QStringLiteral("S-%1").arg(step));
            fac().setValue("COD_MND", currency);
            fac().setValue("TDC_FAC", rate - 1);
            fac().setValue("TDC2_FAC", rate);
            form = show();
            ASSERT_TRUE(form->cbxFacturadoaClick());
            fac().setValue("COD_CND", 1 + pick(2));
            // Two times in three there is no discount. Otherwise this one goes from 0 to 100 and
            // the next from 0 to 39, so an invoice may be left with nothing to bill; that is
            // handled after the totals.
            fac().setValue("DES_FAC", double(pick(3) == 0 ? pick(101) : 0));
            fac().setValue("DES21_FAC", double(pick(3) == 0 ? pick(40) : 0));
        }
        // A new invoice needs at least one line to have a total. A stored one already has its
        // lines and gets more only half of the time.
        if (fac().state() == data::DatasetState::Insert || pick(2) == 0) {
            const int lines = 1 + pick(3);
            for (int i = 0; i < lines; ++i) {
                const Money price = cents(1, 90000);
                const double quantity = 1 + pick(3);
                form->addLine({.CTD_FAC = quantity,
                               .COD_TIP = 1,
                               .COD_ATR = 1 + pick(3), // 3 is exempt
                               .PRE_FAC = price,
                               .VAL_FAC = price.multipliedBy(quantity),
                               .COD_CLF = pick(4)});
            }
        }
        form->totales();
        // The invariants require a total above zero. When the discounts leave none, they are
        // dropped and the totals computed again; prices start at 0.01, so the lines then have a
        // value.
        if (!(fac().field("TOT_FAC").asMoney() > Money())) {
            fac().setValue("DES_FAC", 0.0);
            fac().setValue("DES21_FAC", 0.0);
            form->totales();
        }
        // This comes after the discounts are settled because the deductible is a share of the
        // final total: 0 to 33 percent, so at most 330 of 1,000. The totals are computed again
        // with it.
        if (fac().state() == data::DatasetState::Insert && pick(4) == 0) {
            // Up to a third of the total, ITBIS included.
            fac().setValue("DDC_FAC",
                           fac().field("TOT_FAC").asMoney().multipliedBy(pick(34) / 100.0));
            form->totales();
        }
        // Taken before accepting, because the save moves the dataset out of this invoice. The
        // amount is tested too, since a share of 0 percent leaves no deductible.
        const bool deductible = fac().state() == data::DatasetState::Insert &&
                                fac().field("DDC_FAC").asMoney() > Money();
        form->cmdAceptarClick();
        ASSERT_TRUE(form->saved());
        if (deductible) {
            // The owner's invoice for the deductible, in the same window.
            ASSERT_TRUE(editor);
            ASSERT_EQ(fac().state(), data::DatasetState::Insert);
            fac().setValue("NUM_SIN", QStringLiteral("S-%1").arg(step));
            // Counted after the first invoice is stored, so the one extra row expected below can
            // only be the deductible's invoice.
            const int before = value("SELECT COUNT(*) FROM DAT_FAC").toInt();
            form->cmdAceptarClick();
            EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_FAC").toInt(), before + 1);
        }
        settle();
        ASSERT_TRUE(answers.shown.isEmpty()) << answers.shown.join(" | ").toStdString();
        // Checks after steps 9, 19, 29 and 39, the last being the final step, so the finished run
        // is covered too.
        if (step % 10 == 9)
            checkInvariants();
    }
    std::cout << "book-2 steps " << bookTwo << ", invoices "
              << value("SELECT COUNT(*) FROM DAT_FAC").toInt() << std::endl;
}

// The printout: rptFAC with the deductible split from its ITBIS, rptFAC12
// without; the fiscal type from the number's series, or for the reprint from
// the billed party.
TEST_F(InvoiceRunTest, TheInvoicePrintsWithOrWithoutItsDeductible) {
    InstallReports({"rptFAC", "rptFAC12"});
    login();
    Answering answers;
    // Saves an invoice through the editor and returns its key. It uses EXPECT because the ASSERT
    // macros return without a value and cannot stand in a lambda that returns int.
    auto saveNew = [&](int customer, const char* deductible) {
        fac().append();
        fac().setValue("FCH_FAC", QDate(2026, 3, 10));
        fac().setValue("COD_TIP", 1);
        fac().setValue("COD_CLT", customer);
        fac().setValue("COD_CLT2", ana);
        fac().setValue("COD_VHC", 5);
        fac().setValue("NUM_SIN", QStringLiteral("S-9"));
        fac().setValue("TDC2_FAC", 58.0);
        TfrmMan_FAC2* form = show();
        EXPECT_TRUE(form->cbxFacturadoaClick());
        form->addLine({.CTD_FAC = 1,
                       .COD_TIP = 1,
                       .COD_ATR = 1,
                       .DSC_ATR = "  BUMPER  ",
                       .PRE_FAC = money("1000"),
                       .VAL_FAC = money("1000"),
                       .COD_CLF = 1});
        // The lines come to 1,000 + 400 = 1,400.00 before ITBIS. Their COD_CLF values differ so
        // that the printout has to show both groups, "Trabajos" and "Piezas".
        form->addLine({.CTD_FAC = 2,
                       .COD_TIP = 1,
                       .COD_ATR = 2,
                       .DSC_ATR = "FARO",
                       .PRE_FAC = money("200"),
                       .VAL_FAC = money("400"),
                       .COD_CLF = 3});
        fac().setValue("DDC_FAC", money(deductible));
        form->totales();
        form->cmdAceptarClick();
        EXPECT_TRUE(form->saved());
        // With a deductible the window stays open on the owner's invoice. It is closed without
        // accepting, so the highest key is still that of the invoice just saved.
        if (editor)
            editor->close();
        settle();
        return value("SELECT MAX(ID_FAC) FROM DAT_FAC").toInt();
    };
    // The order matters: this invoice is the first to take a fiscal number and so gets
    // B0200000100, which its case expects. Its deductible of 116 splits into 100.00 and 16.00 of
    // ITBIS, and 1,400 less 100 gives the 1,300.00 printed.
    const int withDeductible = saveNew(ana, "116");
    const int plain = saveNew(sinNcf, "0");
    // The last two cases print the same invoice, which has no fiscal number. Taken from the
    // series, no type may appear at all; taken from the billed party, "Sin Comprobante Fiscal"
    // must.
    struct Case {
        const char* name;
        int id;
        InvoiceFiscalType type;
        QStringList shown, notShown;
    } cases[] = {
        {"deductible",
         withDeductible,
         InvoiceFiscalType::FromSeries,
         {"Deducible (sin ITBIS):", "100.00", "ITBIS del Deducible:", "16.00", "1,300.00",
          "Consumidor Final", "B0200000100", "1  BUMPER ", "Trabajos", "Piezas", "FARO"},
         {}},
        {"no deductible, no number",
         plain,
         InvoiceFiscalType::FromSeries,
         {"1,400.00"},
         {"Deducible", "Sin Comprobante Fiscal", "Consumidor Final"}},
        {"reprint: the billed party's type",
         plain,
         InvoiceFiscalType::FromBilledParty,
         {"Sin Comprobante Fiscal"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintedInvoice printed = InvoiceReport(*p, c.id, c.type);
        const QString text = report::renderText(printed.engine->layOut());
        for (const QString& t : c.shown)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        for (const QString& t : c.notShown)
            EXPECT_FALSE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    }
    // The amount of the deductible alone selects the report: any here above zero takes rptFAC,
    // zero takes rptFAC12.
    EXPECT_EQ(InvoiceReportName(money("116")), QStringLiteral("rptFAC"));
    EXPECT_EQ(InvoiceReportName(Money()), QStringLiteral("rptFAC12"));
}

} // namespace
