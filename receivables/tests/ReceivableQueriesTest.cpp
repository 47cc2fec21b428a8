// The receivable queries against a real database: the statement, the debts
// and their history, the overdue invoices, the statement by salesman and the
// invoices of one age band at a day. Invoices, applications, opening balances
// and receipts are written as their saves leave them.

#include "receivables/CPC_CCCXC.h"
#include "receivables/CPC_CCFVC.h"
#include "receivables/CPC_CCTEC.h"
#include "receivables/CPC_CCTECV.h"
#include "receivables/CPC_CCTECVP.h"
#include "receivables/CPC_GCXC.h"
#include "receivables/tests/ReceivableFixture.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "services/debts/CustomerDebt.h"
#include "testing/RightsAtTheAction.h"

#include <QDir>
#include <QLocale>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using namespace receivable_testing;
using namespace tallora;
using View = QueryWindow::View;

const QDate Today = QDate::currentDate();

// A credit invoice as its save leaves it.
struct Invoice {
    QDate date = Today;
    QDate due = {}; // null: the invoice date
    const char* total = "100";
    int customer = 0; // 0: Ana
    int currency = 0;
    int terms = 2; // 1 cash
    const char* state = "PC";
    int salesman = 0;
    int idcDoc = 0; // > 0: it has a twin
};

class ReceivableQueriesTest : public ReceivableDocumentTest {
protected:
    static void SetUpTestSuite() {
        tallora::testing::InstallReports({"rptCLT_ECT", "rptCLT_CXC", "rptCLT_FVC", "rptCLT_HCXC",
                                          "rptVCLT_ECT", "rptCLT_ECTVP"});
    }
    void SetUp() override {
        ReceivableDocumentTest::SetUp();
        tallora::testing::TestInstallation::get().clearTables({"DAT_VND", "DAT_DVC"});
    }
    void TearDown() override {
        ReceivableDocumentTest::TearDown();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
    }
    // The program again on a database of book `book`.
    void restart(int book) {
        p.stop();
        Settle();
        db().exec("UPDATE DAT_PMT SET CON_PMT = ?", {book});
        p = StartReceivables();
        p.login("ADMIN", tallora::testing::TestInstallation::AdminPassword);
    }

    // The invoice, its receivable and the advance application of 0 its save
    // writes on its date; returns the invoice.
    int invoice(const Invoice& i) {
        db().exec("INSERT INTO DAT_FAC (FCH_FAC, FCHV_FAC, COD_CLT, COD_CND, COD_MND, TOT_FAC, "
                  "EST_FAC, COD_VND, IDC_DOC, NUM_SIN) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '')",
                  {i.date, i.due.isValid() ? i.due : i.date, i.customer ? i.customer : ana, i.terms,
                   i.currency, QString::fromLatin1(i.total), QString::fromLatin1(i.state),
                   i.salesman, i.idcDoc});
        const int id = value("SELECT MAX(ID_FAC) FROM DAT_FAC").toInt();
        if (i.terms > 1) {
            db().exec("INSERT INTO FAC_CXC (COD_FAC, MNT_CXC) VALUES (?, ?)",
                      {id, QString::fromLatin1(i.total)});
            db().exec("INSERT INTO CXC_ABN (COD_CXC, COD_DRO, FCH_ABN, MNT_ABN) SELECT ID_CXC, "
                      "-1, ?, 0 FROM FAC_CXC WHERE COD_FAC = ?",
                      {i.date, id});
        }
        return id;
    }
    // An application to invoice `fac` (a collection's, a discount's with no
    // payment type, a credit note's 3).
    void apply(int fac, const char* amount, QDate date = Today, int paymentType = 2) {
        db().exec("INSERT INTO CXC_ABN (COD_CXC, COD_TPG, COD_DRO, FCH_ABN, MNT_ABN) SELECT "
                  "ID_CXC, ?, 900, ?, ? FROM FAC_CXC WHERE COD_FAC = ?",
                  {paymentType, date, QString::fromLatin1(amount), fac});
    }
    int opening(const char* amount, QDate date, int currency = 0, int customer = 0) {
        db().exec("INSERT INTO CLT_BIC (COD_CLT, FCH_BIC, VAL_BIC, COD_MND, TDC_BIC) VALUES (?, "
                  "?, ?, ?, 58)",
                  {customer ? customer : ana, date, QString::fromLatin1(amount), currency});
        return value("SELECT MAX(ID_BIC) FROM CLT_BIC").toInt();
    }
    // A receipt of kind 5 paying opening balance `balance`.
    void payOpening(int balance, const char* amount, QDate date, const char* discount = "0",
                    int currency = 0) {
        db().exec(
            "INSERT INTO DAT_REC (TIP_REC, COD_DOC, COD_CLT, FCH_REC, MNT_REC, MNT_RPD, "
            "COD_MND, TDC2_REC) SELECT 5, ID_BIC, COD_CLT, ?, ?, ?, ?, 58.5 FROM CLT_BIC "
            "WHERE ID_BIC = ?",
            {date, QString::fromLatin1(amount), QString::fromLatin1(discount), currency, balance});
    }
    int salesman(int id, const char* name) {
        db().exec("INSERT INTO DAT_VND (ID_VND, NOM_VND) VALUES (?, ?)",
                  {id, QString::fromLatin1(name)});
        return id;
    }

    // The result's rows as "<key>:<field>;<field>..." in their order, the
    // amounts as shown.
    static QString rows(data::Dataset& d, const QString& key, const QStringList& fields) {
        QStringList all;
        for (d.first(); !d.eof(); d.next()) {
            QStringList values;
            for (const QString& f : fields) {
                const bool amount = f.startsWith("BAL_") || f.startsWith("CND_");
                values << (amount ? d.field(f).asMoney().format() : d.field(f).asString());
            }
            all << d.field(key).asString() + ":" + values.join(";");
        }
        return all.join(" ");
    }
    static Money sum(data::Dataset& d, const QString& field) {
        Money total;
        for (d.first(); !d.eof(); d.next())
            total += d.field(field).asMoney();
        return total;
    }
    static void closeWindow(QWidget* w) {
        w->close();
        Settle();
    }
};

// Every aged window puts an open invoice in the band of its age: its date (or
// due date) against its day; a date after that day is in no band.
TEST_F(ReceivableQueriesTest, EachWindowAgesAnInvoiceIntoItsBand) {
    salesman(4, "Pedro Vendedor");
    const struct {
        int age;
        const char* band; // nullptr: in none
    } ages[] = {{0, "CND_FAC2"},  {15, "CND_FAC2"}, {16, "CND_FAC3"}, {30, "CND_FAC3"},
                {31, "CND_FAC4"}, {60, "CND_FAC4"}, {61, "CND_FAC5"}, {-1, nullptr}};
    const QStringList bands{"CND_FAC2", "CND_FAC3", "CND_FAC4", "CND_FAC5"};
    for (const auto& a : ages) {
        SCOPED_TRACE(a.age);
        db().exec("DELETE FROM DAT_FAC");
        const QDate d = Today.addDays(-a.age);
        // Aged by its date in the statements, by its due date in the overdue
        // list, at "Al:" 100 days on in the period list.
        invoice({.date = d, .due = d, .total = "250", .salesman = 4});
        apply(value("SELECT MAX(ID_FAC) FROM DAT_FAC").toInt(), "50", d);
        auto expectBand = [&](data::Dataset& r, const char* window) {
            SCOPED_TRACE(window);
            ASSERT_EQ(r.recordCount(), 1);
            for (const QString& b : bands)
                EXPECT_EQ(r.field(b).asMoney(), Money::parse(a.band && b == a.band ? "200" : "0"))
                    << b.toStdString();
        };
        TfrmCon_CTEC* ctec = p->EstadodeCuenta1Click();
        expectBand(ctec->result(), "CTEC");
        closeWindow(ctec);
        TfrmCon_CTECV* ctecv = p->EstadodeCuentaPorVendedor1Click();
        expectBand(ctecv->result(), "CTECV");
        closeWindow(ctecv);
        TfrmCon_CFVC* cfvc = p->FacturasVencidas1Click();
        cfvc->party()->setKey(ana);
        cfvc->cmdFiltrarClick();
        if (a.band) {
            expectBand(cfvc->result(), "CFVC");
        } else {
            EXPECT_EQ(cfvc->result().recordCount(), 0) << "due tomorrow is not overdue";
        }
        closeWindow(cfvc);
        // The period list at a day: the invoice is listed under its band only.
        TfrmCon_CTECVP* vp = p->FacturasVencidasPorPeriodo1Click();
        for (int period = 0; period < 4; ++period) {
            vp->cbxPeriodo->setCurrentIndex(period);
            vp->cmdFiltrarClick();
            EXPECT_EQ(vp->result().recordCount(), a.band && bands.at(period) == a.band ? 1 : 0)
                << vp->cbxPeriodo->currentText().toStdString();
        }
        closeWindow(vp);
    }
}

// At a day, the period list ages an invoice against that day with its balance
// as it stood then; "RPeriodo" names the day and the band.
TEST_F(ReceivableQueriesTest, PeriodListAgesAtItsDayWithTheBalanceOfThatDay) {
    const QDate issued = Today.addDays(-40);
    const int fac = invoice({.date = issued, .total = "900"});
    apply(fac, "100", issued.addDays(5));
    apply(fac, "800", issued.addDays(25)); // paid in full since
    db().exec("UPDATE DAT_FAC SET EST_FAC = 'PG' WHERE ID_FAC = ?", {fac});
    TfrmCon_CTECVP* vp = p->FacturasVencidasPorPeriodo1Click();
    const struct {
        int at;              // days after the invoice
        int period;          // 0 "01-15" ... 3 "61->"
        const char* balance; // nullptr: not listed
    } cases[] = {{-10, 0, nullptr}, {-10, 3, nullptr}, {20, 1, "800"},
                 {20, 0, nullptr},  {10, 0, "800"},    {30, 1, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at << " days on, period " << c.period);
        vp->dtpFecha->setValue(issued.addDays(c.at));
        vp->cbxPeriodo->setCurrentIndex(c.period);
        vp->cmdFiltrarClick();
        ASSERT_EQ(vp->result().recordCount(), c.balance ? 1 : 0);
        if (c.balance) {
            EXPECT_EQ(vp->result().field("BAL_FAC").asMoney(), Money::parse(c.balance));
        }
        EXPECT_EQ(vp->DAT_CLT4().recordCount(), c.balance ? 1 : 0);
    }
    vp->dtpFecha->setValue(QDate(2024, 3, 5));
    vp->cbxPeriodo->setCurrentIndex(1);
    vp->cmdFiltrarClick();
    EXPECT_EQ(vp->RPeriodo, "-Al 5/3/2024 de 16-30");
}

// The statement lists what is still owed: a paid invoice is left out, a
// partly paid one shows what is left; cash and annulled invoices never owe.
TEST_F(ReceivableQueriesTest, StatementListsWhatIsStillOwedInItsCurrency) {
    const int partly = invoice({.total = "1000"});
    apply(partly, "400");
    const int paid = invoice({.total = "300", .state = "PG"});
    apply(paid, "300");
    invoice({.total = "700", .state = "AN"});
    invoice({.total = "500", .terms = 1, .state = "PR"});
    const int dollars = invoice({.total = "80", .currency = 1});
    TfrmCon_CTEC* w = p->EstadodeCuenta1Click();
    EXPECT_EQ(rows(w->result(), "ID_FAC", {"BAL_FAC", "MND_FAC"}),
              QString("%1:600.00;%3 %2:80.00;%4")
                  .arg(partly)
                  .arg(dollars)
                  .arg(value("SELECT DSC_MND FROM DAT_MND WHERE ID_MND = 0").toString(),
                       value("SELECT DSC_MND FROM DAT_MND WHERE ID_MND = 1").toString()));
    // Totals per currency, never across currencies.
    EXPECT_EQ(rows(w->totals(), "COD_MND", {"BAL_FAC", "CND_FAC2"}),
              "0:600.00;600.00 1:80.00;80.00");
    EXPECT_EQ(w->DAT_CLT2().recordCount(), 1);
    // The customer check box with no customer chosen lists none.
    w->chkParte->setChecked(true);
    w->cmdFiltrarClick();
    EXPECT_EQ(w->result().recordCount(), 0);
    w->party()->setKey(luis);
    w->cmdFiltrarClick();
    EXPECT_EQ(w->result().recordCount(), 0);
    w->party()->setKey(ana);
    w->cmdFiltrarClick();
    EXPECT_EQ(w->result().recordCount(), 2);
}

// A range given backwards lists what it lists the right way round, in every
// window with one.
TEST_F(ReceivableQueriesTest, RangesGivenBackwardsYieldTheSameRows) {
    salesman(4, "Pedro Vendedor");
    for (int age : {5, 20, 40})
        invoice({.date = Today.addDays(-age), .total = "100", .salesman = 4});
    opening("300", Today.addDays(-30));
    using Open = std::function<QueryWindow*()>;
    const struct {
        const char* name;
        Open open;
        const char* key;
    } windows[] = {
        {"CTEC", [&] { return p->EstadodeCuenta1Click(); }, "ID_FAC"},
        {"CTECV", [&] { return p->EstadodeCuentaPorVendedor1Click(); }, "ID_FAC"},
        {"CFVC",
         [&] {
             auto* w = p->FacturasVencidas1Click();
             w->party()->setKey(ana);
             return w;
         },
         "ID_FAC"},
        {"CTECVP",
         [&] {
             auto* w = p->FacturasVencidasPorPeriodo1Click();
             w->cbxPeriodo->setCurrentIndex(1);
             return w;
         },
         "ID_FAC"},
        {"HCXC", [&] { return p->HistoricodeCuentasporCobrar1Click(); }, "BAL_CLT"},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        QueryWindow* q = w.open();
        q->setView(View::DesdeHasta);
        QString forward, backward;
        for (bool reversed : {false, true}) {
            q->dtpDesde->setValue(reversed ? Today.addDays(-10) : Today.addDays(-25));
            q->dtpHasta->setValue(reversed ? Today.addDays(-25) : Today.addDays(-10));
            q->cmdFiltrarClick();
            (reversed ? backward : forward) = rows(q->result(), w.key, {});
        }
        EXPECT_FALSE(forward.isEmpty());
        EXPECT_EQ(forward, backward);
        closeWindow(q);
    }
}

// The history is the debt at the later date: invoices dated up to it, less
// the applications up to it; opening balances less the kind-5 receipts up to
// it, each in its own currency.
TEST_F(ReceivableQueriesTest, HistoryIsTheDebtAtTheEndOfThePeriod) {
    const QDate jan10(2026, 1, 10), jan31(2026, 1, 31);
    const int january = invoice({.date = jan10, .total = "1000"});
    apply(january, "300", jan10);
    apply(january, "200", QDate(2026, 2, 5));
    invoice({.date = QDate(2025, 12, 15), .total = "150"});              // still owed then
    invoice({.date = jan10, .total = "400", .terms = 1, .state = "PR"}); // cash: never
    invoice({.date = jan10, .total = "90", .currency = 1});              // another currency
    invoice({.date = QDate(2026, 2, 1), .total = "60"});                 // after the period
    const int local = opening("500", QDate(2025, 6, 1));
    payOpening(local, "100", QDate(2026, 1, 20));
    payOpening(local, "50", QDate(2026, 2, 20)); // after the period
    const int dollars = opening("40", QDate(2025, 6, 1), 1);
    payOpening(dollars, "10", QDate(2026, 1, 20), "0", 1); // lowers only the US$ balance
    // Luis owed only an opening balance, paid in full by then.
    const int paidOff = opening("200", QDate(2025, 6, 1), 0, luis);
    payOpening(paidOff, "150", QDate(2026, 1, 5), "50");

    TfrmCon_HCXC* w = p->HistoricodeCuentasporCobrar1Click();
    w->dtpDesde->setValue(QDate(2026, 1, 1));
    w->dtpHasta->setValue(jan31);
    w->cmdFiltrarClick();
    // 700 of January's, 150 of December's; 500 less 100.
    EXPECT_EQ(rows(w->result(), "ID_CLT", {"BAL_CBI", "BAL_FAC", "BAL_CLT"}),
              QString("%1:400.00;850.00;1,250.00").arg(ana));
    w->moneda().setKey(1);
    w->cmdFiltrarClick();
    EXPECT_EQ(rows(w->result(), "ID_CLT", {"BAL_CBI", "BAL_FAC", "BAL_CLT"}),
              QString("%1:30.00;90.00;120.00").arg(ana));
    // Now, the same as "Cuentas por Cobrar" and the shared routine.
    w->moneda().setKey(0);
    w->dtpHasta->setValue(Today);
    w->cmdFiltrarClick();
    TfrmCon_CCXC* now = p->CuentasporCobrar3Click();
    EXPECT_EQ(rows(w->result(), "ID_CLT", {"BAL_CLT"}), rows(now->result(), "ID_CLT", {"BAL_CLT"}));
    EXPECT_EQ(w->result().field("BAL_CLT").asMoney(), CustomerDebt(db(), ana, 0));
}

// The debts by customer: opening balance less its receipts and discounts, the
// invoices, only what is above 0, one currency at a time.
TEST_F(ReceivableQueriesTest, DebtsListCustomersThatOweInTheChosenCurrency) {
    const int bic = opening("1000", Today.addDays(-90));
    payOpening(bic, "400", Today, "50");
    const int over = opening("100", Today.addDays(-90), 0, luis);
    payOpening(over, "100", Today);
    invoice({.total = "75", .customer = luis, .currency = 1});
    TfrmCon_CCXC* w = p->CuentasporCobrar3Click();
    EXPECT_EQ(rows(w->result(), "ID_CLT", {"BAL_CBI", "BAL_FAC", "BAL_CLT"}),
              QString("%1:550.00;0.00;550.00").arg(ana));
    w->moneda().setKey(1);
    w->cmdFiltrarClick();
    EXPECT_EQ(rows(w->result(), "ID_CLT", {"BAL_CBI", "BAL_FAC", "BAL_CLT"}),
              QString("%1:0.00;75.00;75.00").arg(luis));
    w->setView(View::PorCliente);
    w->party()->setKey(ana);
    w->cmdFiltrarClick();
    EXPECT_EQ(w->result().recordCount(), 0);
}

// The statement by salesman: each salesman-customer pair by COD_REF; an
// invoice without an existing salesman is in none of the three lists.
TEST_F(ReceivableQueriesTest, SalesmanStatementLinksPairsByTheirReference) {
    salesman(3, "Pedro Vendedor");
    const int big = tallora::testing::AddCustomer({.name = "Zoila Grande"});
    db().exec("UPDATE DAT_CLT SET ID_CLT = 1234 WHERE ID_CLT = ?", {big});
    const int fac = invoice({.total = "100", .customer = 1234, .salesman = 3});
    invoice({.total = "200", .salesman = 0});
    invoice({.total = "300", .salesman = 99});
    invoice({.date = Today.addDays(1), .total = "40", .salesman = 3});
    TfrmCon_CTECV* w = p->EstadodeCuentaPorVendedor1Click();
    EXPECT_EQ(rows(w->result(), "ID_FAC", {"COD_REF", "VND_FAC", "CND_FAC2", "CND_FAC5"}),
              QString("%1:3-1,234;Pedro Vendedor;100.00;0.00 %2:3-%3;Pedro Vendedor;0.00;0.00")
                  .arg(fac)
                  .arg(fac + 3)
                  .arg(QLocale(QLocale::English).toString(ana)));
    EXPECT_EQ(
        rows(w->DAT_CLT3(), "COD_REF", {"CLT_FAC"}),
        QString("3-%1:Ana Diaz 3-1,234:Zoila Grande").arg(QLocale(QLocale::English).toString(ana)));
    EXPECT_EQ(rows(w->DAT_VND(), "ID_VND", {"NOM_VND"}), "3:Pedro Vendedor");
    w->chkParte->setChecked(true);
    w->cmdFiltrarClick();
    EXPECT_EQ(w->result().recordCount() + w->DAT_CLT3().recordCount() + w->DAT_VND().recordCount(),
              0);
}

// Book 1 asks nothing; book 2 asks (or reads its box): No lists the rows
// without a twin and passes "*", Yes all of them and "*+".
TEST_F(ReceivableQueriesTest, ConsolidationChoiceOfEveryWindow) {
    invoice({.date = Today.addDays(-3), .total = "100", .salesman = 4});
    invoice({.date = Today.addDays(-3), .total = "200", .salesman = 4, .idcDoc = 5001});
    salesman(4, "Pedro Vendedor");
    using Open = std::function<ReceivablesQuery*()>;
    const struct {
        const char* name;
        Open open;
        bool checkBox;
    } windows[] = {
        {"CTEC", [&] { return p->EstadodeCuenta1Click(); }, false},
        {"CTECV", [&] { return p->EstadodeCuentaPorVendedor1Click(); }, false},
        {"CFVC", [&] { return p->FacturasVencidas1Click(); }, false},
        {"CTECVP", [&] { return p->FacturasVencidasPorPeriodo1Click(); }, false},
        {"CCXC", [&] { return p->CuentasporCobrar3Click(); }, true},
        {"HCXC", [&] { return p->HistoricodeCuentasporCobrar1Click(); }, true},
    };
    for (int book : {1, 2}) {
        restart(book);
        for (const auto& w : windows) {
            for (bool consolidated : {true, false}) {
                SCOPED_TRACE(::testing::Message()
                             << w.name << " book " << book << " " << consolidated);
                if (book == 2 && !w.checkBox)
                    dialogs.expectConfirm("Desea ver los Datos Consolidados?", consolidated);
                ReceivablesQuery* q = w.open();
                dialogs.verify();
                if (q->chkConsolidados) {
                    EXPECT_EQ(q->chkConsolidados->isHidden(), book == 1);
                    q->chkConsolidados->setChecked(consolidated);
                }
                if (book == 2 && !w.checkBox)
                    dialogs.expectConfirm("Desea ver los Datos Consolidados?", consolidated);
                if (q->party() && !q->chkParte)
                    q->party()->setKey(ana);
                q->cmdFiltrarClick();
                dialogs.verify();
                const bool all = book == 1 || consolidated;
                EXPECT_EQ(q->PDContabilidad, book == 1 ? "" : all ? "*+" : "*");
                const char* balance =
                    q->result().fieldIndex("BAL_CLT") >= 0 ? "BAL_CLT" : "BAL_FAC";
                EXPECT_EQ(sum(q->result(), balance), Money::parse(all ? "300" : "100"));
                const QString text = report::renderText(q->report()->layOut());
                EXPECT_TRUE(text.contains(q->PDContabilidad)) << text.toStdString();
                closeWindow(q);
            }
        }
    }
}

// One customer's debt, read in every window that shows it and in the
// collections' choice lists, before and after a collection, a discount and
// a delete: credit invoices (on account, discounted, with a credit note,
// paid, annulled, in US$), a cash invoice, two opening balances partly paid
// and a returned check.
TEST_F(ReceivableQueriesTest, OneCustomerOwesTheSameEverywhere) {
    salesman(4, "Pedro Vendedor");
    const int onAccount = invoice({.date = Today.addDays(-70), .total = "1200", .salesman = 4});
    apply(onAccount, "200", Today.addDays(-40));
    const int discounted = invoice({.date = Today.addDays(-20), .total = "500", .salesman = 4});
    apply(discounted, "25", Today.addDays(-10), 0);
    const int noted = invoice({.date = Today.addDays(-5), .total = "300", .salesman = 4});
    apply(noted, "100", Today.addDays(-2), 3);
    const int paid =
        invoice({.date = Today.addDays(-50), .total = "400", .state = "PG", .salesman = 4});
    apply(paid, "400", Today.addDays(-45));
    invoice({.total = "999", .state = "AN", .salesman = 4});
    invoice({.total = "90", .currency = 1, .salesman = 4});
    invoice({.total = "777", .terms = 1, .state = "PR", .salesman = 4});
    const int first = opening("600", Today.addDays(-200));
    payOpening(first, "100", Today.addDays(-30));
    const int second = opening("250", Today.addDays(-100));
    payOpening(second, "50", Today.addDays(-30), "25");
    // A returned check is owed again whole.
    db().exec("INSERT INTO DAT_DVC (FCH_DVC, COD_CLT, MNT_DVC, CMS_DVC, TOT_DVC, COD_MND) VALUES "
              "(?, ?, 300, 25, 325, 0)",
              {Today.addDays(-15), ana});
    const Money returnedCheck = Money::parse("325");

    auto check = [&](const char* invoices, const char* openings) {
        const Money invoicePart = Money::parse(invoices), openingPart = Money::parse(openings);
        const Money debt = invoicePart + openingPart + returnedCheck;
        EXPECT_EQ(CustomerDebt(db(), ana, 0), debt);
        TfrmCon_CCXC* ccxc = p->CuentasporCobrar3Click();
        EXPECT_EQ(rows(ccxc->result(), "ID_CLT", {"BAL_CBI", "BAL_FAC", "BAL_DVC", "BAL_CLT"}),
                  QString("%1:%2;%3;%4;%5")
                      .arg(ana)
                      .arg(openingPart.format(), invoicePart.format(), returnedCheck.format(),
                           debt.format()));
        closeWindow(ccxc);
        TfrmCon_HCXC* hcxc = p->HistoricodeCuentasporCobrar1Click();
        EXPECT_EQ(hcxc->result().field("BAL_CLT").asMoney(), debt);
        closeWindow(hcxc);
        TfrmCon_CTEC* ctec = p->EstadodeCuenta1Click();
        ctec->totals().first();
        EXPECT_EQ(ctec->totals().field("BAL_FAC").asMoney(), invoicePart);
        EXPECT_EQ(sum(ctec->totals(), "CND_FAC2") + sum(ctec->totals(), "CND_FAC3") +
                      sum(ctec->totals(), "CND_FAC4") + sum(ctec->totals(), "CND_FAC5"),
                  invoicePart + Money::parse("90"));
        closeWindow(ctec);
        TfrmCon_CTECV* ctecv = p->EstadodeCuentaPorVendedor1Click();
        ctecv->totals().first();
        EXPECT_EQ(ctecv->totals().field("BAL_FAC").asMoney(), invoicePart);
        closeWindow(ctecv);
        TfrmCon_CTECVP* vp = p->FacturasVencidasPorPeriodo1Click();
        Money banded;
        for (int period = 0; period < 4; ++period) {
            vp->cbxPeriodo->setCurrentIndex(period);
            vp->cmdFiltrarClick();
            for (vp->result().first(); !vp->result().eof(); vp->result().next())
                if (vp->result().field("COD_MND").asInt() == 0)
                    banded += vp->result().field("BAL_FAC").asMoney();
        }
        EXPECT_EQ(banded, invoicePart);
        closeWindow(vp);
        TfrmCon_CFVC* cfvc = p->FacturasVencidas1Click();
        cfvc->party()->setKey(ana);
        cfvc->cmdFiltrarClick();
        cfvc->totals().first();
        EXPECT_EQ(cfvc->totals().field("BAL_FAC").asMoney(), invoicePart);
        closeWindow(cfvc);
        // The collections' lists.
        TfrmGen_CXC* chooser = p->CuentasporCobrar1Click();
        CollectionChoice* list = chooser->cmdPagoClick();
        Settle();
        ASSERT_NE(list, nullptr);
        Money listed;
        for (list->list().first(); !list->list().eof(); list->list().next())
            if (list->list().field("COD_MND").asInt() == 0)
                listed += list->list().field("BAL_FAC").asMoney();
        EXPECT_EQ(listed, invoicePart);
        closeWindow(list);
        chooser = p->CuentasporCobrar1Click();
        list = chooser->cmdAbonoClick();
        Settle();
        ASSERT_TRUE(list->list().locate("COD_MND", 0));
        EXPECT_EQ(list->list().field("BAL_FAC").asMoney(), invoicePart);
        closeWindow(list);
        chooser = p->CuentasporCobrar1Click();
        list = chooser->cmdAbnBalanceIniClick();
        Settle();
        EXPECT_EQ(sum(list->list(), "BAL_FAC"), openingPart);
        closeWindow(list);
        for (auto* c : p->findChildren<TfrmGen_CXC*>())
            closeWindow(c);
    };
    // 1000 + 475 + 200; 500 + 175.
    {
        SCOPED_TRACE("as written");
        check("1675", "675");
    }
    apply(onAccount, "300");      // a collection
    apply(noted, "20", Today, 0); // a discount
    {
        SCOPED_TRACE("collected and discounted");
        check("1355", "675");
    }
    db().exec("DELETE FROM CXC_ABN WHERE COD_TPG = 3"); // the credit note's removed
    {
        SCOPED_TRACE("after a delete");
        check("1455", "675");
    }
}

// The overdue list is one customer's: none chosen lists nothing whatever
// "Ver:" says; "Ver:" limits the invoice date, not the due date.
TEST_F(ReceivableQueriesTest, OverdueListIsOneCustomersByInvoiceDate) {
    const QDate day = Today.addDays(-10);
    const int issuedThatDay = invoice({.date = day, .due = day});
    invoice({.date = day.addDays(-30), .due = day});
    invoice({.date = day, .due = Today.addDays(5)}); // not due yet
    TfrmCon_CFVC* w = p->FacturasVencidas1Click();
    for (View v : {View::Todos, View::PorDia, View::DesdeHasta}) {
        w->setView(v);
        w->cmdFiltrarClick();
        EXPECT_EQ(w->result().recordCount(), 0) << int(v);
    }
    w->party()->setKey(ana);
    w->setView(View::PorDia);
    w->dtpDia->setValue(day);
    w->cmdFiltrarClick();
    EXPECT_EQ(rows(w->result(), "ID_FAC", {}), QString("%1:").arg(issuedThatDay));
    w->setView(View::Todos);
    w->cmdFiltrarClick();
    EXPECT_EQ(w->result().recordCount(), 2);
}

TEST_F(ReceivableQueriesTest, EachQueryReadsItsRightAtTheAction) {
    tallora::testing::AddUser(
        {.login = "CONSULTA", .group = 3, .rights = {"CCAC_EST", "CCCN_EST"}});
    p.stop();
    Settle();
    p = StartReceivables();
    p.login("CONSULTA", tallora::testing::UserPassword);
    tallora::testing::ExpectRightsReadAtTheAction(*p, "CONSULTA",
                                                  {{p->EstadodeCuenta1, "CCCN_EST"},
                                                   {p->EstadodeCuentaPorVendedor1, "CCCN_EST"},
                                                   {p->FacturasVencidas1, "CCCN_EST"},
                                                   {p->FacturasVencidasPorPeriodo1, "CCCN_EST"},
                                                   {p->CuentasporCobrar3, "CCCN_EST"},
                                                   {p->HistoricodeCuentasporCobrar1, "CCCN_EST"}});
}

// Each report prints the rows of its window with the parameters it passes.
TEST_F(ReceivableQueriesTest, ReportsPrintTheChosenRows) {
    salesman(3, "Pedro Vendedor");
    invoice({.date = Today.addDays(-20), .total = "1234.5", .salesman = 3});
    invoice({.date = Today.addDays(-20), .total = "80", .currency = 1, .salesman = 3});
    opening("300", Today.addDays(-90));
    const QString dollar = value("SELECT DSC_MND FROM DAT_MND WHERE ID_MND = 1").toString();
    using Open = std::function<ReceivablesQuery*()>;
    const struct {
        const char* name;
        Open open;
        QStringList shown;
    } cases[] = {
        {"CTEC",
         [&] { return p->EstadodeCuenta1Click(); },
         {"Estado de Cuenta - Clientes", "Ana Diaz", "1,234.50", "80.00", dollar,
          "Totales por Moneda:"}},
        {"CCXC",
         [&] { return p->CuentasporCobrar3Click(); },
         {"Cuentas por Cobrar - Clientes", "Ana Diaz", "300.00", "1,534.50"}},
        {"HCXC",
         [&] { return p->HistoricodeCuentasporCobrar1Click(); },
         {"Historico de Cuentas por Cobrar", "1,534.50"}},
        {"CFVC",
         [&] {
             auto* w = p->FacturasVencidas1Click();
             w->party()->setKey(ana);
             w->cmdFiltrarClick();
             return w;
         },
         {"Facturas Vencidas - Clientes", "Ana Diaz", "1,234.50", dollar}},
        {"CTECV",
         [&] { return p->EstadodeCuentaPorVendedor1Click(); },
         {"Estado de Cuenta (Por Vendedores)", "Pedro Vendedor",
          QString("3-%1").arg(QLocale(QLocale::English).toString(ana)), "Ana Diaz", "1,234.50",
          "80.00"}},
        {"CTECVP",
         [&] {
             auto* w = p->FacturasVencidasPorPeriodo1Click();
             w->cbxPeriodo->setCurrentIndex(1);
             w->cmdFiltrarClick();
             return w;
         },
         {"Facturas Vencidas (Por Periodo)", "-Al ", " de 16-30", "Ana Diaz", "1,234.50"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReceivablesQuery* w = c.open();
        const QString text = report::renderText(w->report()->layOut());
        for (const QString& s : c.shown)
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << " in\n" << text.toStdString();
        closeWindow(w);
    }
}

// The statement and the history as a user sees them.
TEST_F(ReceivableQueriesTest, ScreenshotsWhenAsked) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOT_DIR not set";
    salesman(3, "Pedro Vendedor");
    const int fac = invoice({.date = Today.addDays(-20), .total = "1234.5", .salesman = 3});
    apply(fac, "234.5", Today.addDays(-3));
    invoice({.date = Today.addDays(-45), .total = "800", .customer = luis});
    invoice({.date = Today.addDays(-3), .total = "80", .currency = 1});
    const int bic = opening("300", Today.addDays(-90));
    payOpening(bic, "100", Today.addDays(-10));
    p->resize(1200, 700);
    p->show();
    auto shoot = [&](const QString& name) {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        p->grab().save(QDir(folder).filePath(name + ".png"));
    };
    TfrmCon_CTEC* ctec = p->EstadodeCuenta1Click();
    ctec->showMaximized();
    shoot("receivable-statement");
    closeWindow(ctec);
    TfrmCon_HCXC* hcxc = p->HistoricodeCuentasporCobrar1Click();
    hcxc->dtpDesde->setValue(Today.addDays(-30));
    hcxc->cmdFiltrarClick();
    hcxc->showMaximized();
    shoot("receivable-history");
    closeWindow(hcxc);
}

} // namespace
