// The payables queries: the aged statement's buckets and which invoices it
// lists, the balances and their history, the consolidation choice of each
// window, date ranges given backwards, the credit-note query opening a return,
// their reports, and one supplier's debt read the same in every window.

#include "data/Dataset.h"
#include "data/Transaction.h"
#include "payables/CPP_CFDC.h"
#include "payables/CPP_CFDC2.h"
#include "payables/CPP_CHCXP.h"
#include "payables/CPP_CNDC.h"
#include "payables/CPP_CPVEC.h"
#include "payables/CPP_CRPP.h"
#include "payables/CPP_MCXP1.h"
#include "payables/CPP_MCXP2.h"
#include "payables/CPP_MCXP3.h"
#include "payables/CPP_MDVP.h"
#include "payables/SupplierPayments.h"
#include "payables/returns/SupplierReturn.h"
#include "payables/tests/PayablesProgram.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "services/payments/PurchaseInvoice.h"
#include "testing/InvoiceFixture.h"
#include "ui/ScriptedDialogs.h"

#include <QDir>
#include <QMdiArea>
#include <map>
#include <tuple>

using namespace tallora::payables;

using namespace tallora;
using namespace invoice_testing;
using Q = PayablesQuery;
using tallora::testing::AddSupplier;

namespace {

// Read once when the test binary loads, so the dates a test writes and the ages it expects are
// offsets from one and the same day.
const QDate Today = QDate::currentDate();

// A credit invoice as its save leaves it.
struct Invoice {
    // The aged statement counts an invoice's age from this date, so most tests write it as an
    // offset from Today.
    QDate date = Today;
    Money total = Money::parse("100");
    // 0 is pesos and 1 is dollars; amounts in different currencies are never added together in the
    // expected figures.
    int currency = 0;
    // Any value above 1 makes invoice() write a payable and its first application too; with 1 only
    // the DAT_FDC row exists, so nothing can be owed on it.
    int terms = 2;        // 1 cash
    QString state = "PC"; // 'PG' paid
    // Written to IDC_DOC; the consolidation test relies on 0 and non-zero rows being told apart
    // when book 2 shows only its own rows.
    int idcDoc = 0;       // > 0: it has a twin
    int supplier = 0;     // 0: the fixture's supplier
};

// Tests write their rows straight into the database, then call start(), open query windows through
// the menu's actions and read each window's result dataset. The program is not started in SetUp
// because the book and the user differ from test to test, and some tests start it several times.
class PayablesQueriesTest : public InvoiceTest {
protected:
    // Installed once for the suite, as no test changes them; the tests that call
    // report()->layOut() need them in place.
    static void SetUpTestSuite() {
        tallora::testing::InstallReports({"rptPVD_CXP", "rptPVD_ECT", "rptRPP2", "rptFDC2",
                                          "rptFDC3", "rptPVD_HCXP", "rptNTC_P"});
    }
    void SetUp() override {
        InvoiceTest::SetUp();
        // These tables are filled here in addition to those the base fixture deals with. Leftover
        // rows would change the expected balances, and SELECT MIN(ID_BIP) in the one-supplier test
        // must find the opening balance that test wrote itself.
        tallora::testing::TestInstallation::get().clearTables(
            {"PVD_BIP", "DAT_DVP", "DVP_DTA", "DVP_CTA", "DAT_DPP"});
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1, EBD_PMT = 0, CGM_PMT = 0");
        SetEndProgramHandler([] {});
    }
    // The program stops before the base tears down. The check on p.main is needed because a test
    // may have stopped the program itself, or never started it, as when the screenshot test skips.
    void TearDown() override {
        if (p.main)
            p.stop();
        // start(2) changes the shared DAT_PMT row, so book 1 is put back for whatever test runs
        // next.
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        SetEndProgramHandler({});
        InvoiceTest::TearDown();
    }

    // The book is written before the program starts and logs in, so the program finds it from its
    // first read. To change the book or the user, stop the program and call this again, as the
    // consolidation and maintenance tests do in their loops.
    void start(int book = 1, const char* user = "ADMIN",
               const char* password = tallora::testing::TestInstallation::AdminPassword) {
        db().exec("UPDATE DAT_PMT SET CON_PMT = ?", {book});
        p = StartPayables();
        p.login(QString::fromLatin1(user), QString::fromLatin1(password));
    }

    // An invoice written as the invoice save writes it: its payable of the
    // whole total and its own application of 0 (none for a cash invoice).
    int invoice(const Invoice& i) {
        // Every invoice gets number 77 and origin 1. Cash terms store payment type 2 and credit
        // terms 0, which is what the payment type filter is later tested against.
        db().exec("INSERT INTO DAT_FDC (FCH_FDC, COD_PVD, NFAC_FDC, COD_ORG, COD_MND, TOT_FDC, "
                  "EST_FDC, COD_CND, COD_TPG, IDC_DOC) VALUES (?, ?, 77, 1, ?, ?, ?, ?, ?, ?)",
                  {i.date, i.supplier ? i.supplier : supplier, i.currency,
                   QVariant::fromValue(i.total), i.state, i.terms, i.terms == 1 ? 2 : 0, i.idcDoc});
        // Takes the highest id as that of the row just inserted, which holds while nothing else
        // writes invoices in between.
        const int id = value("SELECT MAX(ID_FDC) FROM DAT_FDC").toInt();
        if (i.terms > 1) {
            db().exec("INSERT INTO FDC_CXP (COD_FDC, MNT_CXP) VALUES (?, ?)",
                      {id, QVariant::fromValue(i.total)});
            const int cxp = value("SELECT MAX(ID_CXP) FROM FDC_CXP").toInt();
            // Open invoices start with an application of 0; a 'PG' one is applied in full, so 100
            // less 100 leaves nothing owed. COD_DRO -1 sets this row apart from those of apply(),
            // which carry 900.
            db().exec("INSERT INTO CXP_ABN (COD_CXP, COD_DRO, FCH_ABN, MNT_ABN) VALUES (?, -1, ?, "
                      "?)",
                      {cxp, i.date, QVariant::fromValue(i.state == "PG" ? i.total : Money())});
        }
        return id;
    }
    // An application of `amount` to invoice `fdc` on `date`, as a payment's.
    void apply(int fdc, const char* amount, QDate date) {
        // The payable is looked up through its invoice, so a cash invoice, having no FDC_CXP row,
        // gets no application at all. The invoice's state is left as it was, even if the amount
        // covers the whole balance.
        db().exec("INSERT INTO CXP_ABN (COD_CXP, COD_DRO, FCH_ABN, MNT_ABN) SELECT ID_CXP, 900, ?, "
                  "? FROM FDC_CXP WHERE COD_FDC = ?",
                  {date, QVariant::fromValue(Money::parse(amount)), fdc});
    }
    // Always for the fixture's supplier. A test that needs another supplier's opening balance
    // inserts the row itself.
    void openingBalance(const char* amount, QDate date, int currency = 0) {
        db().exec("INSERT INTO PVD_BIP (COD_PVD, FCH_BIP, VAL_BIP, COD_ORG, COD_MND) VALUES (?, ?, "
                  "?, 1, ?)",
                  {supplier, date, QVariant::fromValue(Money::parse(amount)), currency});
    }
    // The total is fixed at 10 and only the DAT_DVP row is written. No application goes to the
    // payable, so the invoice's balance stays the same; a return that lowers the debt has to go
    // through SaveSupplierReturn.
    int creditNote(int fdc, QDate date, int idcDoc = 0) {
        db().exec("INSERT INTO DAT_DVP (FCH_DVP, COD_FDC, COD_PVD, NFAC_DVP, NCF_DVP, TOT_DVP, "
                  "EST_DVP, IDC_DOC) VALUES (?, ?, ?, 77, 'B0400000001', 10, 'PC', ?)",
                  {date, fdc, supplier, idcDoc});
        return value("SELECT MAX(ID_DVP) FROM DAT_DVP").toInt();
    }

    // W must be the window class that the menu action opens. Any other class makes the cast give
    // null, which is reported as a failure here, and null is returned to the test.
    template <typename W> W* open(QAction* item) {
        auto* w = qobject_cast<W*>(p->openQuery(item));
        EXPECT_NE(w, nullptr);
        return w;
    }

    // The result's rows as "<key>:<field>,<field>..." in their order.
    static QString rows(const data::Dataset& d, const QString& key, const QStringList& fields) {
        // Walking the rows moves the dataset's cursor, which a const dataset does not allow.
        // Afterwards the cursor stands past the last row, so position it again before reading a
        // field directly.
        auto& set = const_cast<data::Dataset&>(d);
        QStringList all;
        for (set.first(); !set.eof(); set.next()) {
            QStringList values;
            for (const QString& f : fields)
                values << set.field(f).asString();
            // Money comes out with four decimals, so a peso total of 100 in two fields reads
            // "Peso:100.0000,100.0000".
            all << set.field(key).asString() + ":" + values.join(",");
        }
        return all.join(" ");
    }
    // Keeps the order of the result, so comparing two of these lists checks the sorting as well as
    // the rows. It also leaves the cursor past the end.
    static QStringList keys(Q& w, const QString& key) {
        QStringList all;
        for (w.result().first(); !w.result().eof(); w.result().next())
            all << w.result().field(key).asString();
        return all;
    }

    // Has no main window until start() is called; TearDown relies on that.
    PayablesProgram p;
    // Answers are scripted before the action that raises the dialog, and verify() is called after
    // it.
    ui::ScriptedDialogs dialogs;
};

// The ages sit on both sides of every limit: 0 to 15 days, 16 to 30, 31 to 60, and 61 or more. An
// invoice dated tomorrow is listed with its balance but falls in no bucket.
TEST_F(PayablesQueriesTest, AgedStatementPutsEachOpenCreditInvoiceInTheBucketOfItsAge) {
    struct Case {
        int daysAgo;
        const char* bucket; // the one bucket holding the balance; "" none
    };
    const Case cases[] = {{0, "CND_FDC2"},  {15, "CND_FDC2"},  {16, "CND_FDC3"},
                          {30, "CND_FDC3"}, {31, "CND_FDC4"},  {60, "CND_FDC4"},
                          {61, "CND_FDC5"}, {400, "CND_FDC5"}, {-1, ""}};
    // Maps each new invoice id to its case, because the result is read by id and its order is not
    // part of this test.
    std::map<int, const Case*> byInvoice;
    for (const Case& c : cases)
        byInvoice[invoice({.date = Today.addDays(-c.daysAgo), .total = Money::parse("250")})] = &c;
    // A partly paid invoice shows what it still owes.
    const int partly = invoice({.date = Today.addDays(-20), .total = Money::parse("300")});
    // 300 less 120 leaves 180, and at 20 days old that belongs in CND_FDC3.
    apply(partly, "120", Today);
    // Never listed: paid, cash, never saved.
    invoice({.state = "PG"});
    // A cash invoice writes no payable, so the aged statement has nothing to list for it.
    invoice({.terms = 1});
    invoice({.state = "PR"});

    start();
    auto* w = open<TfrmCon_PVEC>(p->EstadodeCuenta1);
    data::Dataset& r = w->result();
    // Nine cases and the partly paid invoice make ten rows; the paid, cash and 'PR' invoices would
    // raise the count.
    ASSERT_EQ(r.recordCount(), int(std::size(cases)) + 1);
    for (r.first(); !r.eof(); r.next()) {
        const int id = r.field("ID_FDC").asInt();
        // at() throws for an id that is not in the map, so an invoice that should not be listed
        // cannot pass unnoticed.
        const QString expected = id == partly ? "CND_FDC3" : byInvoice.at(id)->bucket;
        const Money balance = Money::parse(id == partly ? "180" : "250");
        EXPECT_EQ(r.field("BAL_FDC").asMoney(), balance) << id;
        // All four buckets are checked on each row: the expected one holds the whole balance and
        // the others zero. For tomorrow's invoice, whose bucket is "", all four must be zero. The
        // total after the loop is 9 × 250 + 180 = 2430.
        for (const char* b : {"CND_FDC2", "CND_FDC3", "CND_FDC4", "CND_FDC5"})
            EXPECT_EQ(r.field(b).asMoney(), expected == b ? balance : Money())
                << "invoice " << id << " bucket " << b;
    }
    // Totals per currency: one row for pesos.
    EXPECT_EQ(rows(w->ECT_MND(), "MND_FDC", {"BAL_FDC"}), "Peso:2430.0000");
}

TEST_F(PayablesQueriesTest, AgedStatementTotalsEachCurrencyApart) {
    // One peso invoice of 100 against dollar invoices of 40 and 60: each currency comes to 100,
    // and a sum that mixed them would show 200.
    invoice({.total = Money::parse("100")});
    invoice({.total = Money::parse("40"), .currency = 1});
    invoice({.total = Money::parse("60"), .currency = 1});
    start();
    auto* w = open<TfrmCon_PVEC>(p->EstadodeCuenta1);
    EXPECT_EQ(rows(w->ECT_MND(), "MND_FDC", {"BAL_FDC", "CND_FDC2"}),
              "Peso:100.0000,100.0000 Dolar:100.0000,100.0000");
    // The totals must reach the printed report too, not only the window's dataset.
    const QString text = report::renderText(w->report()->layOut());
    EXPECT_TRUE(text.contains("Totales por Moneda")) << text.toStdString();
    EXPECT_TRUE(text.contains("Dolar")) << text.toStdString();
}

// Every window with a range of dates: the range given backwards yields the
// rows of the range given forwards.
TEST_F(PayablesQueriesTest, RangesGivenBackwardsYieldTheSameRows) {
    const QDate d1 = Today.addDays(-10), d2 = Today.addDays(-5);
    // With a range from 10 to 5 days ago, the rows at -10, -7 and -5 fall inside and those at -12
    // and -3 outside. Both ends of the range count, hence the 3 rows expected below.
    for (int days : {-12, -10, -7, -5, -3}) {
        const int fdc = invoice({.date = Today.addDays(days)});
        creditNote(fdc, Today.addDays(days));
        // The payment history reads DAT_RPP, so each day gets a payment as well as an invoice and
        // a credit note.
        db().exec("INSERT INTO DAT_RPP (TIP_RPP, FCH_RPP, MNT_RPP, COD_PVD) VALUES (3, ?, 5, ?)",
                  {Today.addDays(days), supplier});
    }
    start();
    struct Case {
        QAction* item;
        const char* key;
    };
    // The windows list different documents, so each case names the key field of its own result.
    const Case cases[] = {{p->EstadodeCuenta1, "ID_FDC"},
                          {p->HistoricodeFacturas1, "ID_FDC"},
                          {p->FacturacionPorProveedores1, "ID_FDC"},
                          {p->HistoricodePagos1, "ID_RPP"},
                          {p->NotasdeCredito1, "id_dvp"}};
    for (const Case& c : cases) {
        Q* w = p->openQuery(c.item);
        ASSERT_NE(w, nullptr);
        // The date range view is chosen before the dates are set, and neither takes part in the
        // rows compared until cmdFiltrarClick() runs the query again.
        w->setView(Q::View::DesdeHasta);
        w->dtpDesde->setValue(d1);
        w->dtpHasta->setValue(d2);
        w->cmdFiltrarClick();
        const QStringList forwards = keys(*w, c.key);
        // Without this count, two empty lists would compare equal and the test would pass having
        // shown nothing.
        EXPECT_EQ(forwards.size(), 3) << w->windowTitle().toStdString();
        w->dtpDesde->setValue(d2);
        w->dtpHasta->setValue(d1);
        w->cmdFiltrarClick();
        // Compares order as well as content, since both lists keep the order of the result.
        EXPECT_EQ(keys(*w, c.key), forwards) << w->windowTitle().toStdString();
        w->close();
    }
}

// Book 1 shows every row without asking; book 2 asks (or reads its box):
// consolidated rows with "*+", or its own rows only with "*".
TEST_F(PayablesQueriesTest, ConsolidationChoiceOfEveryWindow) {
    const int own = invoice({.date = Today});
    // Each kind of document is written twice, once with IDC_DOC 0 and once with another value, so
    // that own rows and consolidated rows give different results: 1 row against 2.
    const int twinned = invoice({.date = Today, .idcDoc = 5001});
    creditNote(own, Today);
    creditNote(twinned, Today, 5002);
    db().exec("INSERT INTO DAT_RPP (TIP_RPP, FCH_RPP, MNT_RPP, COD_PVD, IDC_DOC) VALUES (3, ?, 5, "
              "?, 0), (3, ?, 5, ?, 5003)",
              {Today, supplier, Today, supplier});
    struct Window {
        // A pointer to member rather than a QAction pointer, because the program is stopped and
        // started again for each book and the actions belong to the main window of that run.
        QAction* TfrmMen_CPP::*item;
        const char* key;
        // True for windows that read chkConsolidados; the others ask with a dialog as they open.
        bool checkBox;
        // Row counts for the two choices. The two balance windows give one row per supplier either
        // way, so for them the debt is compared instead.
        int ownRows, allRows;
    };
    const Window windows[] = {{&TfrmMen_CPP::EstadodeCuenta1, "ID_FDC", false, 1, 2},
                              {&TfrmMen_CPP::HistoricodeFacturas1, "ID_FDC", false, 1, 2},
                              {&TfrmMen_CPP::FacturacionPorProveedores1, "ID_FDC", false, 1, 2},
                              {&TfrmMen_CPP::NotasdeCredito1, "id_dvp", false, 1, 2},
                              {&TfrmMen_CPP::HistoricodePagos1, "ID_RPP", true, 1, 2},
                              // one supplier: its debt of one or both invoices
                              {&TfrmMen_CPP::CuentasporPagar3, "BAL_FDC", true, 1, 1},
                              {&TfrmMen_CPP::HistoricodeCuentasporPagar1, "BAL_FDC", true, 1, 1}};
    for (int book : {1, 2}) {
        start(book);
        for (const Window& w : windows) {
            QAction* item = (*p.main).*(w.item);
            SCOPED_TRACE(item->text().toStdString() + " book " + std::to_string(book));
            for (bool consolidated : {true, false}) {
                // Scripted before openQuery() because the question comes up while the window
                // opens. Book 1 and the windows with a box must open without asking.
                if (book == 2 && !w.checkBox)
                    dialogs.expectConfirm("Desea ver los Datos Consolidados?", consolidated);
                Q* q = p->openQuery(item);
                ASSERT_NE(q, nullptr);
                if (q->chkConsolidados) {
                    // In book 1 the box exists but is hidden. It is still set to both values here,
                    // to show that it makes no difference there.
                    EXPECT_EQ(q->chkConsolidados->isHidden(), book == 1);
                    q->chkConsolidados->setChecked(consolidated);
                    q->cmdFiltrarClick();
                }
                dialogs.verify();
                // Book 1 shows everything whatever the choice; in book 2 the choice decides.
                const bool all = book == 1 || consolidated;
                EXPECT_EQ(q->PDContabilidad, book == 1 ? "" : all ? "*+" : "*");
                // Both invoices are of 100, so the supplier owes 200 when consolidated and 100
                // otherwise.
                if (QString(w.key) == "BAL_FDC")
                    EXPECT_EQ(q->result().field("BAL_FDC").asMoney(),
                              Money::parse(all ? "200" : "100"));
                else
                    EXPECT_EQ(q->result().recordCount(), all ? w.allRows : w.ownRows);
                q->close();
                // Closing only schedules the window's deletion. Carrying it out here means the
                // next openQuery() for the same action starts from a new window.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
        }
        p.stop();
    }
}

// Four suppliers cover the cases: one owing pesos, one whose debts cancel out, one owing only
// dollars and one with only a cash invoice.
TEST_F(PayablesQueriesTest, BalancesListOnlySuppliersThatOweInTheChosenCurrency) {
    const int cancelling = AddSupplier({.name = "Cancela"});
    const int dollars = AddSupplier({.name = "Importadora"});
    const int cash = AddSupplier({.name = "Contado"});
    invoice({.total = Money::parse("500")});
    apply(invoice({.total = Money::parse("80")}), "30", Today);
    openingBalance("200", Today);
    invoice({.total = Money::parse("100"), .supplier = cancelling});
    // An opening balance of -100 against the invoice of 100 brings this supplier to zero, which
    // keeps it off the list.
    db().exec("INSERT INTO PVD_BIP (COD_PVD, FCH_BIP, VAL_BIP, COD_MND) VALUES (?, ?, -100, 0)",
              {cancelling, Today});
    invoice({.total = Money::parse("75"), .currency = 1, .supplier = dollars});
    invoice({.total = Money::parse("900"), .terms = 1, .supplier = cash});
    // A payment of the opening balance in dollars leaves the pesos alone.
    db().exec("INSERT INTO DAT_RPP (TIP_RPP, FCH_RPP, MNT_RPP, COD_PVD, COD_MND) VALUES (5, ?, "
              "20, ?, 1), (5, ?, 50, ?, 0)",
              {Today, supplier, Today, supplier});
    start();
    auto* w = open<TfrmCon_PCXP>(p->CuentasporPagar3);
    // Expected for the fixture's supplier in pesos: an opening balance of 200 - 50 = 150 and
    // invoices of 500 + (80 - 30) = 550, together 700. The 20 paid in dollars is left out.
    const QStringList debt{"BAL_PBI", "BAL_FDC", "BAL_PVD"};
    EXPECT_EQ(rows(w->result(), "NOM_PVD", debt), "Pinturas del Cibao:150.0000,550.0000,700.0000");
    // In dollars only Importadora is listed; the fixture's supplier has a dollar payment but no
    // dollar debt.
    w->moneda().setKey(1);
    w->cmdFiltrarClick();
    EXPECT_EQ(rows(w->result(), "NOM_PVD", debt), "Importadora:0.0000,75.0000,75.0000");
    // One supplier, as a bound choice.
    w->moneda().setKey(0);
    w->setView(Q::View::PorProveedor);
    // Choosing the supplier by name does not bring it into the list: with a balance of zero the
    // result stays empty.
    w->supplier()->setKey(cancelling);
    w->cmdFiltrarClick();
    EXPECT_EQ(w->result().recordCount(), 0);
}

// The history is the debt at the end of the period: invoices dated before
// it still owed count, applications and invoices after it do not.
TEST_F(PayablesQueriesTest, HistoryIsTheDebtAtTheEndOfThePeriod) {
    const QDate d1 = Today.addDays(-30), d2 = Today.addDays(-10);
    // Dated before the period began but still owing 400 - 100 = 300 at its end, so it counts.
    const int old = invoice({.date = Today.addDays(-90), .total = Money::parse("400")});
    apply(old, "100", Today.addDays(-60));
    const int inPeriod = invoice({.date = Today.addDays(-20), .total = Money::parse("300")});
    // On the closing day, 10 days ago, this payment had not been made, so the invoice still counts
    // for its full 300. With the older invoice that gives 600.
    apply(inPeriod, "300", Today.addDays(-5)); // paid after the period
    invoice({.date = Today.addDays(-3), .total = Money::parse("999")});
    openingBalance("50", Today.addDays(-100));
    // Entered after the period, so only the opening balance of 50 counts and the debt is 650.
    openingBalance("70", Today.addDays(-2));
    start();
    auto* w = open<TfrmCon_HCXP>(p->HistoricodeCuentasporPagar1);
    // The dates are set backwards on purpose: the later one must still be taken as the end of the
    // period.
    w->dtpDesde->setValue(d2);
    w->dtpHasta->setValue(d1);
    w->cmdFiltrarClick();
    EXPECT_EQ(rows(w->result(), "ID_PVD", {"BAL_PBI", "BAL_FDC", "BAL_PVD"}),
              QString::number(supplier) + ":50.0000,600.0000,650.0000");
}

// Returns and balance are separate columns. The partly paid invoice shows 10 returned and 100 - 25
// = 75 owed, because creditNote() applies nothing to the payable. The paid invoice and the cash
// one, which has no payable, both show 0.
TEST_F(PayablesQueriesTest, InvoiceHistoryShowsReturnsAndWhatIsStillOwed) {
    const int paid = invoice({.total = Money::parse("100"), .state = "PG"});
    const int partly = invoice({.total = Money::parse("100")});
    apply(partly, "25", Today);
    creditNote(partly, Today); // its total, 10, goes into the returns
    const int cash = invoice({.total = Money::parse("60"), .terms = 1});
    start();
    auto* w = open<TfrmCon_FDC>(p->HistoricodeFacturas1);
    EXPECT_EQ(rows(w->result(), "ID_FDC", {"TOT_DEV", "BAL_FDC"}),
              QStringLiteral("%1:0.0000,0.0000 %2:10.0000,75.0000 %3:0.0000,0.0000")
                  .arg(paid)
                  .arg(partly)
                  .arg(cash));
    // The payment type chosen: the cash invoice alone (general cash, 2).
    w->chkTipoPago->setChecked(true);
    // invoice() stores payment type 2 only for cash terms, so the two credit invoices, with 0,
    // drop out.
    w->tipoPago().setKey(2);
    w->cmdFiltrarClick();
    EXPECT_EQ(keys(*w, "ID_FDC"), QStringList{QString::number(cash)});
}

// cmdAbrirClick() on the credit-note query gives back the return's editor, or null when it does
// not open. The first part varies the user's rights, the second has another return already in
// edit.
TEST_F(PayablesQueriesTest, OpenMaintenanceNeedsTheRightAndNoReturnBeingWorkedOn) {
    const int fdc = invoice({});
    // An older note is written first so that opening the last row has to move DAT_DVP to the
    // chosen note.
    creditNote(fdc, Today.addDays(-1));
    const int dvp = creditNote(fdc, Today);
    // The two users differ only in CPMT_EST, so that right alone decides whether the editor opens.
    tallora::testing::AddUser({.login = "CONS", .rights = {"CPAC_EST", "CPCN_EST"}});
    tallora::testing::AddUser({.login = "MANT", .rights = {"CPAC_EST", "CPCN_EST", "CPMT_EST"}});
    struct Case {
        const char* user;
        bool opens;
    };
    for (const Case c : {Case{"CONS", false}, Case{"MANT", true}}) {
        SCOPED_TRACE(c.user);
        start(1, c.user, tallora::testing::UserPassword);
        auto* w = open<TfrmCon_NDC>(p->NotasdeCredito1);
        w->result().last();
        // A QPointer turns null when its widget is destroyed, so holding the editor here does not
        // outlast the window.
        QPointer<QWidget> editor = w->cmdAbrirClick();
        EXPECT_EQ(!editor.isNull(), c.opens);
        EXPECT_EQ(p->FLAG_MANT_NDC, c.opens ? 1 : 0);
        if (c.opens) {
            // The editor works on the program's shared DAT_DVP dataset: it must stand on the
            // chosen note and already be in edit.
            EXPECT_EQ(p.data->DAT_DVP->field("ID_DVP").asInt(), dvp);
            EXPECT_TRUE(p.data->DAT_DVP->isEditing());
            // The return and its list close together.
            editor->close();
            // The flag and the list are checked only after the deferred deletions have run.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(p->FLAG_MANT_NDC, 0);
            EXPECT_EQ(p->returnList(), nullptr);
        } else {
            EXPECT_EQ(p->returnList(), nullptr);
        }
        p.stop();
    }
    // Another return in edit: refused.
    start();
    auto* w = open<TfrmCon_NDC>(p->NotasdeCredito1);
    p.data->DAT_DVP->first();
    // The edit is begun directly on the shared dataset, with no editor window, so it is the
    // dataset's state that causes the refusal.
    p.data->DAT_DVP->edit();
    dialogs.expectError(
        "No puede Abrir en modo de EDICION una NOTA DE CREDITO con otra siendo Trabajada");
    EXPECT_EQ(w->cmdAbrirClick(), nullptr);
    dialogs.verify();
    // Ends the edit begun above, so the program does not stop with a record still being edited.
    p.data->DAT_DVP->cancel();
}

TEST_F(PayablesQueriesTest, ReportsPrintTheChosenRows) {
    // Entered as 1234.5 and looked for as 1,234.50, so the report's number format is checked along
    // with the value.
    const int fdc = invoice({.date = Today.addDays(-40), .total = Money::parse("1234.5")});
    creditNote(fdc, Today);
    db().exec("INSERT INTO DAT_RPP (TIP_RPP, FCH_RPP, MNT_RPP, COD_PVD, CCT_RPP) VALUES (3, ?, "
              "321.25, ?, 'Abono de prueba')",
              {Today, supplier});
    db().exec("UPDATE DAT_FDC SET NCF_FDC = 'B0100000099' WHERE ID_FDC = ?", {fdc});
    start();
    struct Case {
        QAction* item;
        QStringList shown;
    };
    // Each window's report must show its title and, where one is given, a value from the rows
    // written above. The credit note's 10.00 is looked for both in its own report and in the
    // invoice history, which shows returns.
    const Case cases[] = {
        {p->CuentasporPagar3,
         {"Cuentas por Pagar - Proveedores", "Pinturas del Cibao", "1,234.50"}},
        {p->HistoricodeCuentasporPagar1, {"Historico de Cuentas por Pagar", "1,234.50"}},
        {p->EstadodeCuenta1, {"Estado de Cuenta", "Pinturas del Cibao", "1,234.50", "Peso"}},
        {p->HistoricodePagos1, {"Historico de Pagos", "Abono de prueba", "321.25"}},
        {p->HistoricodeFacturas1, {"Historico de Facturas", "B0100000099", "1,234.50", "10.00"}},
        {p->FacturacionPorProveedores1, {"Facturacion por Proveedores", "Pinturas del Cibao"}},
        {p->NotasdeCredito1, {"Notas de Credito", "B0400000001", "10.00"}}};
    for (const Case& c : cases) {
        Q* w = p->openQuery(c.item);
        ASSERT_NE(w, nullptr);
        if (c.item == p->HistoricodeCuentasporPagar1) {
            // The invoice is 40 days old; the period is made to begin 60 days ago so that it takes
            // the invoice in.
            w->dtpDesde->setValue(Today.addDays(-60));
            w->cmdFiltrarClick();
        }
        const QString text = report::renderText(w->report()->layOut());
        for (const QString& s : c.shown)
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << " in\n" << text.toStdString();
        w->close();
    }
}

// One supplier's debt, read in every window that shows it: credit invoices
// with retained ITBIS, partly paid, returned against and one in dollars, a
// cash invoice, and an opening balance partly paid.
TEST_F(PayablesQueriesTest, OneSupplierOwesTheSameInEveryWindow) {
    // Here documents go through the program's own save functions instead of invoice() and apply(),
    // so the windows are compared on the payables and applications those saves produce.
    db().exec("UPDATE DAT_PMT SET DVP1_CTC = ?, DPP_CTC = ?", {adjustments, adjustments});
    auto save = [&](int terms, int currency, const char* subtotal, const char* withheld) {
        data::Dataset fdc(db());
        // A filter that no row meets opens the table empty; the dataset serves only to append the
        // new record.
        fdc.openTable("DAT_FDC", {.filter = "1 = 0"});
        fdc.append();
        fdc.setValue("FCH_FDC", Today.addDays(-20));
        fdc.setValue("NFAC_FDC", 4410);
        fdc.setValue("EST_FDC", QStringLiteral("PR"));
        fdc.setValue("COD_PVD", supplier);
        fdc.setValue("COD_CND", terms);
        fdc.setValue("COD_TPG", terms == 1 ? 2 : 0);
        fdc.setValue("COD_ORG", currency ? 2 : 1);
        fdc.setValue("COD_MND", currency);
        fdc.setValue("TDC_FDC", currency ? 58.4567 : 0.0);
        fdc.setValue("TDC2_FDC", currency ? 58.4567 : 0.0);
        const Money sub = Money::parse(subtotal), held = Money::parse(withheld);
        fdc.setValue("STOT_FDC", sub);
        // The withheld tax is stored beside the total and not taken off it: TOT_FDC stays 1000,
        // while the payable expected further down is 1000 - 54 = 946.
        fdc.setValue("IMP2_FDC", held);
        fdc.setValue("TOT_FDC", sub);
        return data::Transaction::retrying(db(), [&] {
            // The save calls saveLines with the invoice's id, which is not known before then. One
            // account line for the whole subtotal is enough here.
            return SavePurchaseInvoice(
                db(), fdc, {.supplierName = "Pinturas del Cibao", .saveLines = [&](int id, bool) {
                                db().exec("INSERT INTO FDC_CTA (COD_FDC, COD_CTC, "
                                          "VAL_CTC) VALUES (?, ?, ?)",
                                          {id, expense, QVariant::fromValue(sub)});
                            }});
        });
    };
    const int withheld = save(2, 0, "1000", "54");
    const int paid = save(2, 0, "600", "0");
    const int returned = save(2, 0, "400", "0");
    // The dollar invoice, and the cash invoice after it, must not enter any of the peso figures
    // checked below.
    save(2, 1, "300", "0");
    save(1, 0, "700", "0");
    openingBalance("250", Today.addDays(-50));
    // The type decides what doc refers to: 3 pays the invoice with that id, 5 the opening balance
    // with that PVD_BIP id.
    auto pay = [&](int type, int doc, const char* amount) {
        data::Dataset rpp(db());
        rpp.openTable("DAT_RPP", {.filter = "1 = 0"});
        rpp.append();
        for (const auto& [f, v] :
             std::initializer_list<std::pair<const char*, QVariant>>{{"TIP_RPP", type},
                                                                     {"COD_DOC", doc},
                                                                     {"COD_PVD", supplier},
                                                                     {"FCH_RPP", Today.addDays(-2)},
                                                                     {"COD_MND", 0},
                                                                     {"TDC2_RPP", 1.0},
                                                                     {"CCT_RPP", "Pago"},
                                                                     {"COD_TPG", 2},
                                                                     {"DOC_TPG", 0},
                                                                     {"SUM_RPP", "X"}})
            rpp.setValue(f, v);
        rpp.setValue("MNT_RPP", Money::parse(amount));
        data::Transaction::retrying(db(), [&] { return SavePayment(db(), rpp); });
    };
    pay(3, paid, "150");
    pay(5, value("SELECT MIN(ID_BIP) FROM PVD_BIP").toInt(), "100");
    {
        data::Dataset dvp(db());
        dvp.openTable("DAT_DVP", {.filter = "1 = 0"});
        dvp.append();
        for (const auto& [f, v] : std::initializer_list<std::pair<const char*, QVariant>>{
                 {"FCH_DVP", Today.addDays(-1)},
                 {"COD_FDC", returned},
                 {"COD_PVD", supplier},
                 {"NFAC_DVP", 4410},
                 {"NCF_DVP", "B0400000000000077"},
                 {"COD_ORG", 1},
                 {"EST_DVP", "PR"},
                 {"COD_TPG", 1},
                 {"COD_MND", 0}})
            dvp.setValue(f, v);
        const Money total = Money::parse("80");
        dvp.setValue("STOT_DVP", total);
        dvp.setValue("TOT_DVP", total);
        // The return has no id yet, so its account lines are first built under the provisional key
        // -777. The saveLines callback below moves them to the real id during the save; without
        // that step they would belong to no return.
        RebuildReturnAccountLines(db(), -777,
                                  {.paymentType = 1, .origin = 1, .terms = 2, .total = total});
        data::Transaction::retrying(db(), [&] {
            return SaveSupplierReturn(
                db(), dvp, {.supplierName = "Pinturas del Cibao", .saveLines = [](int id, bool) {
                                db().exec("UPDATE DVP_CTA SET COD_DVP = ? WHERE COD_DVP = -777",
                                          {id});
                            }});
        });
    }
    // Owed in pesos: 1000 − 54 + 600 − 150 + 400 − 80 on invoices, 250 − 100
    // of the opening balance; the dollar and the cash invoices never.
    const Money invoices = Money::parse("1716"), opening = Money::parse("150");
    // Only confirms that the first save returned an id; the withheld invoice's balance is checked
    // as part of the totals.
    ASSERT_EQ(withheld > 0, true);

    start();
    auto* balances = open<TfrmCon_PCXP>(p->CuentasporPagar3);
    EXPECT_EQ(rows(balances->result(), "ID_PVD", {"BAL_PBI", "BAL_FDC", "BAL_PVD"}),
              QStringLiteral("%1:150.0000,1716.0000,1866.0000").arg(supplier));
    auto* history = open<TfrmCon_HCXP>(p->HistoricodeCuentasporPagar1);
    // The history is compared with the balances window itself rather than with fixed figures: the
    // two must agree field by field.
    EXPECT_EQ(rows(history->result(), "ID_PVD", {"BAL_PBI", "BAL_FDC", "BAL_PVD"}),
              rows(balances->result(), "ID_PVD", {"BAL_PBI", "BAL_FDC", "BAL_PVD"}));

    // The aged statement and the list by invoice hold rows of both currencies, so the dollar
    // invoice is skipped before adding up.
    auto sumLocal = [](data::Dataset& d, const char* field) {
        Money sum;
        for (d.first(); !d.eof(); d.next())
            if (d.field("COD_MND").asInt() == 0)
                sum += d.field(field).asMoney();
        return sum;
    };
    auto* aged = open<TfrmCon_PVEC>(p->EstadodeCuenta1);
    EXPECT_EQ(sumLocal(aged->result(), "BAL_FDC"), invoices);

    // The payment selection lists.
    TfrmMan_CXP1 byInvoice(*p.main);
    // inicio() must succeed before list() is read. These selection windows are created directly on
    // the main window, not through openQuery().
    ASSERT_TRUE(byInvoice.inicio());
    EXPECT_EQ(sumLocal(byInvoice.list(), "BAL_FDC"), invoices);
    TfrmMan_CXP2 onAccount(*p.main);
    ASSERT_TRUE(onAccount.inicio());
    // This list has one row per supplier: invoices of 1716 and a whole debt of 1716 + 150 = 1866.
    EXPECT_EQ(rows(onAccount.list(), "ID_PVD", {"BAL_FDC", "BAL_PVD"}),
              QStringLiteral("%1:1716.0000,1866.0000").arg(supplier));
    TfrmMan_CXP3 opening3(*p.main);
    ASSERT_TRUE(opening3.inicio());
    // Reads the current row without moving, which is enough as the supplier has a single opening
    // balance.
    EXPECT_EQ(opening3.list().field("BAL_FDC").asMoney(), opening);
}

TEST_F(PayablesQueriesTest, ScreenshotsWhenAsked) {
    // The folder the pictures go to. An ordinary run leaves the variable unset, and the test skips
    // before it writes any row.
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOT_DIR not set";
    const int other = AddSupplier({.name = "Importadora del Este"});
    // The ages 3, 22, 45 and 75 put one peso invoice in each bucket of the aged statement, and the
    // dollar invoice gives it a second currency total.
    for (const auto& [days, total, currency, who] :
         std::initializer_list<std::tuple<int, const char*, int, int>>{{3, "1250.50", 0, supplier},
                                                                       {22, "830", 0, supplier},
                                                                       {45, "4100", 0, other},
                                                                       {75, "615.25", 0, other},
                                                                       {12, "310", 1, other}}) {
        const int fdc = invoice({.date = Today.addDays(-days),
                                 .total = Money::parse(total),
                                 .currency = currency,
                                 .supplier = who});
        // Leaves 830 - 300 = 530 owed, so the picture includes a partly paid invoice.
        if (days == 22)
            apply(fdc, "300", Today);
        // Dated five days after its invoice, that is 40 days ago.
        if (days == 45)
            creditNote(fdc, Today.addDays(-days + 5));
    }
    start();
    p->resize(1200, 700);
    p->show();
    // Grabs the whole main window with the query maximized inside it. The event loop runs several
    // times first so that pending resizing and painting is done before the picture is taken.
    auto shoot = [&](Q* w, const QString& name) {
        p->mdiArea()->setActiveSubWindow(w);
        w->showMaximized();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        p->grab().save(QDir(folder).filePath(name + ".png"));
    };
    shoot(p->openQuery(p->EstadodeCuenta1), "aged-statement");
    shoot(p->openQuery(p->NotasdeCredito1), "credit-notes");
}

} // namespace
