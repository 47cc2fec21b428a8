// The invoice queries against a real database: the history with its returns,
// the summary and the invoicing by customer, their choices, consolidation and
// reports.

#include "invoicing/FCT_CFAC.h"
#include "invoicing/FCT_CFAC3.h"
#include "invoicing/FCT_MFAC.h"
#include "invoicing/FCT_MFAC2.h"
#include "invoicing/tests/InvoiceWindowsFixture.h"
#include "invoicing/tests/InvoicingProgram.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "testing/Fixtures.h"
#include "testing/Previews.h"
#include "testing/RightsAtTheAction.h"

#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

// GoogleTest finds PrintTo through the namespace of the argument's type. QString lives in the
// global namespace, so this has to stay outside the unnamed one; failures then show readable text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using namespace tallora;
using tallora::data::Money;
using tallora::testing::TestInstallation;
using View = QueryWindow::View;

// Read once at start-up, so every date in the tests is an offset from the same day.
const QDate Today = QDate::currentDate();

// Tests name only the fields that matter to them; designated initializers must follow the order of
// declaration. A customer of 0 stands for ana, whose key is not known until SetUp has run.
struct Invoice {
    QDate date = Today;
    int customer = 0;
    const char* total = "116";
    const char* state = "PC";
    const char* claim = "";
    int idcDoc = 0;
    int fiscal = 0; // COD_NCCL
};

// Tests store their invoices first, then call start() to log in and open the query windows from
// the menu handlers. The database is shared with other tests, so the book is set back to 1 both
// before and after each test.
class InvoiceQueriesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tallora::testing::InstallReports({"rptFAC2", "rptFAC3", "rptFAC4"});
    }
    void SetUp() override {
        TestInstallation::get().clearTables(
            {"USR_BTR", "DAT_SMOD", "DAT_CLT", "DAT_FAC", "DAT_NTC", "DAT_NTD"});
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        // An empty handler takes the place of ending the program, so that stopping it does not end
        // the test process. TearDown removes it only after the program has stopped.
        SetEndProgramHandler([] {});
        ana = tallora::testing::AddCustomer({.name = "Ana Diaz"});
        luis = tallora::testing::AddCustomer({.name = "Luis Perez", .taxId = "00100000029"});
    }
    void TearDown() override {
        // A test may have stopped the program itself, as the consolidation test does after each
        // book, so it is stopped here only if it is still running.
        if (p.main)
            p.stop();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        SetEndProgramHandler({});
        settle();
    }
    // The book is stored before the program starts, so the session begins in it. Changing the book
    // therefore means stopping and starting again.
    void start(int book = 1) {
        db().exec("UPDATE DAT_PMT SET CON_PMT = ?", {book});
        p = StartInvoicing();
        p.login("ADMIN", TestInstallation::AdminPassword);
    }
    // The parts are fixed, with subtotals of 40 and 60, and the total is stored as given without
    // being worked out from them. A test can thus choose a total freely. The key returned is the
    // highest one, that of the row just added.
    int invoice(const Invoice& i) {
        db().exec("INSERT INTO DAT_FAC (FCH_FAC, FCHV_FAC, COD_CLT, COD_CND, STOT1_FAC, STOT2_FAC, "
                  "IMP_FAC, IMP2_FAC, TOT_FAC, EST_FAC, NUM_SIN, IDC_DOC, COD_NCCL) VALUES (?, ?, "
                  "?, 2, 40, 60, 16, 16, ?, ?, ?, ?, ?)",
                  {i.date, i.date, i.customer ? i.customer : ana, QString::fromLatin1(i.total),
                   QString::fromLatin1(i.state), QString::fromLatin1(i.claim), i.idcDoc, i.fiscal});
        return db().scalar("SELECT MAX(ID_FAC) FROM DAT_FAC").toInt();
    }
    // Joins one field of every row in the order of the dataset, so a single comparison checks both
    // which rows are there and their order. An empty result gives an empty string. The cursor is
    // left at the end, so a test that needs a row must locate it afterwards.
    static QString keys(data::Dataset& d, const char* field = "ID_FAC") {
        QStringList all;
        for (d.first(); !d.eof(); d.next())
            all << d.field(QString::fromLatin1(field)).asString();
        return all.join(' ');
    }
    static void closeWindow(QWidget* w) {
        w->close();
        settle();
    }

    int ana = 0, luis = 0;
    InvoicingProgram p;
    ui::ScriptedDialogs dialogs;
};

using Open = std::function<InvoiceQuery*(TfrmMen_FCT&)>;
struct Window {
    const char* name;
    Open open;
};
// The tests about annulled invoices and reports refer to these windows by position: 0 is the
// history, 1 the summary, 2 the invoicing by customer. A new window belongs at the end, or their
// expected values must move with it.
const Window Windows[] = {
    {"FAC", [](TfrmMen_FCT& m) -> InvoiceQuery* { return m.HistoricodeFacturas1Click(); }},
    {"FACR", [](TfrmMen_FCT& m) -> InvoiceQuery* { return m.Resumen1Click(); }},
    {"FAC3", [](TfrmMen_FCT& m) -> InvoiceQuery* { return m.FacturacionPorClientes1Click(); }},
};

// The returns of an invoice are its credit and its debit notes; the balance
// is its total less them. The deductible splits into its net and ITBIS.
TEST_F(InvoiceQueriesTest, HistoryShowsReturnsAndTheComputedColumns) {
    const int returned = invoice({.total = "1160"});
    const int plain = invoice({.total = "580"});
    db().exec("UPDATE DAT_FAC SET DES2_FAC = 5, DES22_FAC = 3, DDC_FAC = 232 WHERE ID_FAC = ?",
              {plain});
    db().exec("INSERT INTO DAT_NTC (FCH_NTC, COD_FAC, COD_CLT, TOT_NTC) VALUES (?, ?, ?, 100)",
              {Today, returned, ana});
    db().exec("INSERT INTO DAT_NTD (FCH_NTD, COD_FAC, COD_CLT, TOT_NTD) VALUES (?, ?, ?, 50)",
              {Today, returned, ana});
    start();
    TfrmCon_FAC* w = p->HistoricodeFacturas1Click();
    data::Dataset& r = w->result();
    const struct {
        int invoice;
        const char *field, *value;
    } cases[] = {
        {returned, "TOT_DEV", "150"}, {returned, "BAL_FAC", "1010"}, {plain, "TOT_DEV", "0"},
        {plain, "BAL_FAC", "580"},    {plain, "STOT3_FAC", "100"},   {plain, "DES3_FAC", "8"},
        {plain, "DDC2_FAC", "200"},   {plain, "DDC3_FAC", "32"},     {plain, "STOT4_FAC", "-108"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // Each case finds its own row, so the outcome does not depend on the order of the history.
        // ASSERT stops here because without the row the field would belong to another invoice.
        ASSERT_TRUE(r.locate("ID_FAC", c.invoice));
        EXPECT_EQ(r.field(QString::fromLatin1(c.field)).asMoney(),
                  Money::parse(QString::fromLatin1(c.value)));
    }
}

// Annulled invoices are no sales: the summary and the invoicing by customer
// leave them out, the history lists them with their state.
TEST_F(InvoiceQueriesTest, AnnulledInvoicesAreOnlyInTheHistory) {
    const int sold = invoice({});
    const int annulled = invoice({.state = "AN"});
    start();
    // The first member is the position in Windows. Only the history expects both invoices, listed
    // in the order they were added.
    const struct {
        int window;
        QString rows;
    } cases[] = {{0, QString("%1 %2").arg(sold).arg(annulled)},
                 {1, QString::number(sold)},
                 {2, QString::number(sold)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Windows[c.window].name);
        InvoiceQuery* w = Windows[c.window].open(*p.main);
        EXPECT_EQ(keys(w->result()), c.rows);
        closeWindow(w);
    }
}

// "Desde - Hasta" given backwards lists what it lists the right way round,
// both ends included; "Por Dia" one day.
TEST_F(InvoiceQueriesTest, RangesGivenEitherWayAndOneDay) {
    // The first two invoices fall exactly on the ends of the range, so a limit that left out its
    // own day would lose one of them. The third, two days ago, must stay out both ways.
    const int first = invoice({.date = Today.addDays(-20)});
    const int middle = invoice({.date = Today.addDays(-10)});
    invoice({.date = Today.addDays(-2)});
    start();
    for (const Window& window : Windows) {
        SCOPED_TRACE(window.name);
        InvoiceQuery* w = window.open(*p.main);
        w->setView(View::DesdeHasta);
        // The same two dates are entered in both orders and must give the same rows; the value of
        // reversed is printed on failure.
        for (bool reversed : {false, true}) {
            w->dtpDesde->setValue(reversed ? Today.addDays(-10) : Today.addDays(-20));
            w->dtpHasta->setValue(reversed ? Today.addDays(-20) : Today.addDays(-10));
            w->cmdFiltrarClick();
            EXPECT_EQ(keys(w->result()), QString("%1 %2").arg(first).arg(middle)) << reversed;
        }
        // The window still holds the range given before, so this also shows that the single day
        // replaces it: only the invoice of ten days ago is left.
        w->setView(View::PorDia);
        w->dtpDia->setValue(Today.addDays(-10));
        w->cmdFiltrarClick();
        EXPECT_EQ(keys(w->result()), QString::number(middle));
        closeWindow(w);
    }
}

// Book 2: No lists the invoices without a twin and passes "*", Yes all of
// them and "*+"; book 1 asks nothing and passes nothing.
TEST_F(InvoiceQueriesTest, ConsolidationChoiceOfEveryWindow) {
    // The two invoices differ only in IDC_DOC: 0 means no twin, and 7001 stands for the key of
    // one.
    const int own = invoice({});
    const int twinned = invoice({.idcDoc = 7001});
    for (int book : {1, 2}) {
        start(book);
        for (const Window& window : Windows) {
            for (bool consolidated : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << window.name << " book " << book << " " << consolidated);
                // The answer has to be queued before the window opens, since the question comes
                // while it is opening. In book 1 nothing is queued, as no question is expected
                // there.
                if (book == 2)
                    dialogs.expectConfirm("Desea ver los Datos Consolidados?", consolidated);
                InvoiceQuery* w = window.open(*p.main);
                dialogs.verify();
                // Book 1 lists both invoices whatever the value of consolidated; in book 2 the
                // answer decides.
                const bool all = book == 1 || consolidated;
                EXPECT_EQ(keys(w->result()),
                          all ? QString("%1 %2").arg(own).arg(twinned) : QString::number(own));
                EXPECT_EQ(w->PDContabilidad, book == 1 ? "" : all ? "*+" : "*");
                const QString text = report::renderText(w->report()->layOut());
                if (book == 2) {
                    EXPECT_TRUE(text.contains(all ? "*+" : "*")) << text.toStdString();
                }
                closeWindow(w);
            }
        }
        p.stop();
    }
}

// The claim number is found as typed: wildcards in it are literal.
TEST_F(InvoiceQueriesTest, ClaimNumberMatchesWhatIsTypedLiterally) {
    // In a LIKE pattern, % matches any text and _ any one character. Taken that way, "50%" would
    // also find SIN-507, and "N_" would find all three claims, since N is followed by some
    // character in each. The claims are chosen so that such a mistake changes the rows.
    const int percent = invoice({.claim = "SIN-50%-A"});
    const int underscore = invoice({.claim = "SIN_7"});
    const int plain = invoice({.claim = "SIN-507"});
    start();
    TfrmCon_FAC* w = p->HistoricodeFacturas1Click();
    w->setView(View::PorTexto);
    EXPECT_FALSE(w->txtTexto->isHidden());
    // The text may stand anywhere in the claim, as "50%" and "N_" do. "!" is in none of the claims
    // and finds nothing, while an empty text puts no limit and lists all three.
    const struct {
        const char* typed;
        QString rows;
    } cases[] = {{"50%", QString::number(percent)},
                 {"N_", QString::number(underscore)},
                 {"SIN-50", QString("%1 %2").arg(percent).arg(plain)},
                 {"!", ""},
                 {"", QString("%1 %2 %3").arg(percent).arg(underscore).arg(plain)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        w->txtTexto->setText(QString::fromLatin1(c.typed));
        w->cmdFiltrarClick();
        EXPECT_EQ(keys(w->result()), c.rows);
    }
}

// "Por Cliente" by number, "Organizar:" by each column; the invoicing by
// customer: unchecked every billed party, checked with none chosen none.
TEST_F(InvoiceQueriesTest, CustomerChoicesAndOrder) {
    // Dates, customers and fiscal numbers are set so that each ordering gives a different
    // sequence. By date it is -5, -3, -1 days; by fiscal number 1, 3, 9.
    const int late = invoice({.date = Today.addDays(-1), .customer = luis, .fiscal = 3});
    const int early = invoice({.date = Today.addDays(-5), .customer = ana, .fiscal = 9});
    const int third = invoice({.date = Today.addDays(-3), .customer = luis, .fiscal = 1});
    start();
    TfrmCon_FAC* h = p->HistoricodeFacturas1Click();
    // By customer, the rows of one customer follow the invoice number: late comes before third
    // although its date is later. The expected list depends on which of the two customers has the
    // lower key.
    const struct {
        int order;
        QList<int> rows;
    } orders[] = {{InvoiceQuery::PorCodigo, {late, early, third}},
                  {InvoiceQuery::PorFecha, {early, third, late}},
                  {InvoiceQuery::PorCliente,
                   ana < luis ? QList<int>{early, late, third} : QList<int>{late, third, early}},
                  {InvoiceQuery::PorNumerodeCF, {third, late, early}}};
    for (const auto& o : orders) {
        SCOPED_TRACE(o.order);
        h->cbxOrganizar->setCurrentIndex(o.order);
        h->cmdFiltrarClick();
        QStringList expected;
        for (int id : o.rows)
            expected << QString::number(id);
        EXPECT_EQ(keys(h->result()), expected.join(' '));
    }
    // The view filters by the customer's number typed in, and only ana's single invoice remains.
    h->setView(View::PorCliente);
    h->speParte->setValue(ana);
    h->cmdFiltrarClick();
    EXPECT_EQ(keys(h->result()), QString::number(early));

    TfrmCon_FAC3* w = p->FacturacionPorClientes1Click();
    EXPECT_EQ(keys(w->result()).split(' ').size(), 3);
    // The second dataset holds the billed parties of the rows listed, each once: Luis has two
    // invoices but one entry.
    EXPECT_EQ(keys(w->DAT_CLT3(), "NOM_CLT"), "Ana Diaz Luis Perez");
    // Checking the box without choosing anyone must not fall back to everyone. The two counts are
    // added so that one comparison shows both datasets to be empty.
    w->chkParte->setChecked(true);
    w->cmdFiltrarClick();
    EXPECT_EQ(w->result().recordCount() + w->DAT_CLT3().recordCount(), 0);
    // Choosing a party takes effect at the next filter, which narrows both the invoices and the
    // list of parties.
    w->party()->setKey(luis);
    w->cmdFiltrarClick();
    EXPECT_EQ(keys(w->result()), QString("%1 %2").arg(late).arg(third));
    EXPECT_EQ(keys(w->DAT_CLT3(), "NOM_CLT"), "Luis Perez");
}

TEST_F(InvoiceQueriesTest, ReportsPrintTheChosenRows) {
    // The printed figures follow from these rows: 1234.5 appears as 1,234.50, the credit note as
    // 100.00, and the balance as 1,234.50 - 100 = 1,134.50.
    const int returned = invoice({.total = "1234.5", .claim = "S-1"});
    db().exec("INSERT INTO DAT_NTC (FCH_NTC, COD_FAC, COD_CLT, TOT_NTC) VALUES (?, ?, ?, 100)",
              {Today, returned, ana});
    // Luis has only this annulled invoice, so his name in a report shows at once whether annulled
    // invoices were included.
    invoice({.customer = luis, .total = "99", .state = "AN"});
    start();
    const QStringList shown[] = {
        {"Historico de Facturas", "Ana Diaz", "1,234.50", "100.00", "1,134.50", "Luis Perez", "AN"},
        {"Resumen de Facturas", "Ana Diaz", "1,234.50"},
        {"Facturacion (Por Clientes)", "Ana Diaz", "1,234.50"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(Windows[i].name);
        // "&Generar Reporte", the query then closed: its preview stays open.
        InvoiceQuery* w = Windows[i].open(*p.main);
        ASSERT_NE(w, nullptr);
        w->cmdGenerarClick();
        // Exactly one preview is expected, and its text is checked after the query window it came
        // from has gone.
        const QStringList printed = tallora::testing::PreviewsOnceGone(w);
        ASSERT_EQ(printed.size(), 1);
        const QString& text = printed[0];
        for (const QString& s : shown[i])
            EXPECT_TRUE(text.contains(s)) << s.toStdString() << " in\n" << text.toStdString();
        // The history, at position 0, does print Luis with the state AN; the other two must not
        // name him.
        if (i > 0) {
            EXPECT_FALSE(text.contains("Luis Perez")) << "annulled";
        }
    }
}

TEST_F(InvoiceQueriesTest, EachQueryReadsItsRightAtTheAction) {
    tallora::testing::AddUser(
        {.login = "CONSULTA", .group = 1, .rights = {"FCAC_EST", "FCCN_EST"}});
    start();
    // start() always logs in as ADMIN, so the program is started again here to log in as the user
    // with limited rights.
    p.stop();
    p = StartInvoicing();
    p.login("CONSULTA", tallora::testing::UserPassword);
    // All three menu actions are paired with the same right, FCCN_EST; the user's other right,
    // FCAC_EST, belongs to none of them.
    tallora::testing::ExpectRightsReadAtTheAction(*p, "CONSULTA",
                                                  {{p->HistoricodeFacturas1, "FCCN_EST"},
                                                   {p->Resumen1, "FCCN_EST"},
                                                   {p->FacturacionPorClientes1, "FCCN_EST"}});
}

// "&Abrir Mantenimiento" edits the row's invoice through the invoice list,
// unless another invoice is being worked on or the list's right is gone.
class HistoryMaintenanceTest : public invoice_windows::InvoiceWindowsTest {};

TEST_F(HistoryMaintenanceTest, OpenMaintenanceEditsTheRowsInvoiceThroughTheList) {
    const int ana = customer(QStringLiteral("Ana Diaz"));
    const int car = vehicle(QStringLiteral("A123456"), ana);
    const int first = invoice({.billed = ana, .owner = ana, .vehicle = car, .state = "PC"});
    const int second = invoice({.billed = ana, .owner = ana, .vehicle = car, .state = "PC"});
    login("JEFE");
    TfrmCon_FAC* h = p->HistoricodeFacturas1Click();
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->cmdAbrir->isHidden());

    // Another invoice in the editor: refused, and that one left as it is.
    TfrmMan_FAC* list = p->Facturas2Click();
    list->dataset().requery();
    ASSERT_TRUE(list->dataset().locate("ID_FAC", first));
    TfrmMan_FAC2* other = list->cmdEditarClick();
    ASSERT_NE(other, nullptr);
    // The history stands on the second invoice while the first is being edited, so the checks
    // below can tell whether the refusal left the dataset where it was.
    ASSERT_TRUE(h->result().locate("ID_FAC", second));
    dialogs.expectError("No puede Abrir en modo de EDICION una FACTURA con otra siendo Trabajada");
    h->cmdAbrirClick();
    dialogs.verify();
    EXPECT_TRUE(fac().isEditing());
    EXPECT_EQ(fac().field("ID_FAC").asInt(), first);
    // FLAG_MANT is 1 only after the history has opened the editor itself. A refusal must leave it
    // at 0, since the editor open at that moment came from the list.
    EXPECT_EQ(p->FLAG_MANT, 0);
    other->close();
    settle();

    // The history is still on the second invoice. With the other editor closed, the same click now
    // opens it, in exactly one editor.
    h->cmdAbrirClick();
    ASSERT_EQ(open<TfrmMan_FAC2>().size(), 1);
    EXPECT_TRUE(fac().isEditing());
    EXPECT_EQ(fac().field("ID_FAC").asInt(), second);
    EXPECT_EQ(p->FLAG_MANT, 1);
    // This closes the history as well, so it is opened again below. The flag is set back by hand
    // so that the 0 expected at the end comes from a clean start.
    tallora::testing::CloseChildWindows(*p);
    p->FLAG_MANT = 0;

    // The list's right taken away since the session began: nothing opens.
    db().exec("UPDATE DAT_USR SET FCMT_EST = 0 WHERE USN_USR = 'JEFE'");
    h = p->HistoricodeFacturas1Click();
    ASSERT_TRUE(h->result().locate("ID_FAC", second));
    h->cmdAbrirClick();
    // Neither the list nor the editor may appear, and the dataset must not be left in edit mode
    // without a window to finish it.
    EXPECT_TRUE(open<TfrmMan_FAC>().isEmpty());
    EXPECT_TRUE(open<TfrmMan_FAC2>().isEmpty());
    EXPECT_FALSE(fac().isEditing());
    EXPECT_EQ(p->FLAG_MANT, 0);
}

TEST_F(HistoryMaintenanceTest, ARefusedEditLeavesTheListToItsUserAfterwards) {
    const int ana = customer(QStringLiteral("Ana Diaz"));
    const int car = vehicle(QStringLiteral("A123456"), ana);
    // One invoice that the editor refuses and one that it accepts: the first click fails on the
    // annulled one, then the list edits the other.
    const int annulled = invoice({.billed = ana, .owner = ana, .vehicle = car, .state = "AN"});
    const int pending = invoice({.billed = ana, .owner = ana, .vehicle = car, .state = "PC"});
    login("JEFE");
    TfrmCon_FAC* h = p->HistoricodeFacturas1Click();
    ASSERT_TRUE(h->result().locate("ID_FAC", annulled));
    dialogs.expectError("No puede EDITAR una Factura Anulada");
    h->cmdAbrirClick();
    dialogs.verify();
    // The refusal comes after the list was opened for the edit, so the flag has to be taken back.
    // Left at 1, it would make the next editor look as if the history had opened it.
    EXPECT_EQ(p->FLAG_MANT, 0);

    // The list the history left open edits another invoice as its own: the
    // editor's close keeps it.
    const QList<TfrmMan_FAC*> lists = open<TfrmMan_FAC>();
    ASSERT_EQ(lists.size(), 1);
    // A QPointer becomes null when its window is destroyed, so the last check can be made without
    // touching a deleted object.
    QPointer<TfrmMan_FAC> list = lists.first();
    ASSERT_TRUE(list->dataset().locate("ID_FAC", pending));
    TfrmMan_FAC2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    editor->close();
    // Closing may delete windows only later, through the event loop. The pending events must run
    // before the check, or a list about to be deleted would still seem to be there.
    settle();
    EXPECT_FALSE(list.isNull());
}

} // namespace
