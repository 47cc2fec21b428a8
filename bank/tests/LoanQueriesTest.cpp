// The loan queries: the history keeps paid loans, the payment query looks at
// the payment's account, the statement lists what is still owed by book and
// bank, and the three reports.

#include "bank/BAN_CBAL.h"
#include "bank/BAN_CBCXP.h"
#include "bank/BAN_CCHQ.h"
#include "bank/BAN_CDPO.h"
#include "bank/BAN_CLBN.h"
#include "bank/BAN_CNCB.h"
#include "bank/BAN_CPBC.h"
#include "bank/BAN_CTCE.h"
#include "bank/tests/BankProgram.h"
#include "data/Dataset.h"
#include "data/Money.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "testing/Fixtures.h"
#include "testing/Previews.h"
#include "testing/ReferenceFile.h"

#include <QPointer>
#include <functional>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

// The assertions and the program share this connection.
data::Connection& db() {
    return TestInstallation::get().connection();
}

// Returns the keys in the order the dataset lists them, so the comparisons below check sorting as
// well as content. The cursor ends past the last row, which is why tests call locate before
// reading a field.
QList<int> keys(data::Dataset& rows, const char* column) {
    QList<int> found;
    if (rows.isEmpty())
        return found;
    for (rows.first(); !rows.eof(); rows.next())
        found << rows.field(column).asInt();
    return found;
}

// Asked when the statement opens and again at each filter. A test has to announce the answer
// before either one: false keeps to the own book, true brings in the consolidated loans.
const QString Question = QStringLiteral("Desea ver los Datos Consolidados?");

// Fixed keys and dates, inserted by SQL, let the tests name the loans and payments they expect and
// keep the reports equal to their reference texts.
class LoanQueriesTest : public WithBank<::testing::Test> {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables(
            {"USR_BTR", "DAT_SMOD", "DAT_PBC", "DAT_PDP", "DAT_CBN", "DAT_BAN"});
        // Key order and name order are opposed on purpose of the sorting checks: by name, bank 2
        // comes before bank 1.
        db().exec("INSERT INTO DAT_BAN (ID_BAN, NOM_BAN) VALUES (1, 'BANCO ZETA'), (2, 'BANCO "
                  "ALFA')");
        db().exec("INSERT INTO DAT_CBN (ID_CBN, COD_BAN, NOM_CBN, CTA_CBN, COD_MND) VALUES (1, 1, "
                  "'CORRIENTE', '100-1', 0), (2, 1, 'DOLARES', '200-2', 1), (3, 2, 'AHORRO', "
                  "'300-3', 0)");
        // Loan 12 is paid ('PG') and 13 carries a twin key in IDC_DOC; these two tell the history,
        // the own book and the consolidated statement apart. Loan 11 is the one of bank 2.
        db().exec("INSERT INTO DAT_PBC (ID_PBC, IDC_DOC, FCH_PBC, COD_CBN, COD_BAN, NUM_PBC, "
                  "COD_TIP, MNT_PBC, NTS_PBC, EST_PBC) VALUES "
                  "(11, 0, '2026-03-01', 3, 2, 'A-1', 1, 1000, 'Local', 'PP'), "
                  "(12, 0, '2026-03-02', 1, 1, 'Z-1', 2, 500, 'Pagado', 'PG'), "
                  "(13, 7, '2026-03-05', 1, 1, 'Z-2', 1, 2000, 'Gemelo', 'PP'), "
                  "(14, 0, '2026-03-09', 2, 1, 'Z-3', 2, 300, 'Dolares', 'PP')");
        // Payment 21 belongs to account 3 but has 1 in DOC_TPG, so a query that filtered on that
        // column would wrongly list it under account 1.
        db().exec("INSERT INTO DAT_PDP (ID_PDP, FCH_PDP, COD_PBC, COD_CBN, MNT_PDP, INT_PDP, "
                  "OCF_PDP, TOT_PDP, COD_TPG, DOC_TPG, NTS_PDP) VALUES "
                  "(21, '2026-03-03', 11, 3, 400, 10, 0, 410, 4, 1, 'Cheque de otra cuenta'), "
                  "(22, '2026-03-04', 12, 1, 500, 0, 5, 505, 2, 0, 'Saldo')");
        // CON_PMT is a parameter shared by the whole installation. It is kept as read and put back
        // in TearDown, so other tests find it unchanged.
        book = db().scalar("SELECT CON_PMT FROM DAT_PMT ORDER BY ID_PMT LIMIT 1");
        db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
        WithBank::SetUp();
    }
    void TearDown() override {
        // The program is closed first; the parameter is restored once its windows are gone.
        WithBank::TearDown();
        db().exec("UPDATE DAT_PMT SET CON_PMT = ?", {book});
    }

    QVariant book;
};

TEST_F(LoanQueriesTest, HistoryKeepsPaidLoansAndPaymentsFollowTheirOwnAccount) {
    TfrmCon_PBC* history = p->HistoricoPBC1Click();
    ASSERT_NE(history, nullptr);
    // The history leaves out neither the paid loan 12 nor the twinned 13.
    EXPECT_EQ(keys(history->result(), "ID_PBC"), (QList<int>{11, 12, 13, 14}));
    history->cbxVer->setCurrentIndex(BankQuery::PorCuenta);
    history->cbxVerChange();
    history->speCuenta->setValue(1);
    history->cmdFiltrarClick();
    EXPECT_EQ(keys(history->result(), "ID_PBC"), (QList<int>{12, 13}));
    history->cbxVer->setCurrentIndex(BankQuery::Todos);
    history->cmdFiltrarClick();
    // The layouts of this test's reports are installed together, before the first report is laid
    // out.
    InstallReports({"rptPBC", "rptPDP", "rptBCXP"});
    EXPECT_TRUE(MatchesReference(report::renderText(history->report()->layOut()),
                                 QStringLiteral(TALLORA_TEST_DATA "/rptPBC.txt")));

    TfrmCon_PDP* payments = p->PagosPDP3Click();
    ASSERT_NE(payments, nullptr);
    payments->cbxVer->setCurrentIndex(BankQuery::PorCuenta);
    payments->cbxVerChange();
    payments->speCuenta->setValue(1);
    payments->cmdFiltrarClick();
    EXPECT_EQ(keys(payments->result(), "ID_PDP"), (QList<int>{22}))
        << "the payment's account, not its check's";
    payments->cbxVer->setCurrentIndex(BankQuery::Todos);
    payments->cmdFiltrarClick();
    EXPECT_TRUE(MatchesReference(report::renderText(payments->report()->layOut()),
                                 QStringLiteral(TALLORA_TEST_DATA "/rptPDP.txt")));
}

// "&Generar Reporte" of each query window of the bank's documents, the query
// then closed: its report's preview stays open with the documents listed.
TEST_F(LoanQueriesTest, EachQueryReportOutlivesItsQuery) {
    // SetUp does not clear these three tables, so a row 41 left by an earlier run would collide
    // with the inserts below.
    db().exec("DELETE FROM DAT_CHQ WHERE ID_CHQ = 41");
    db().exec("DELETE FROM DAT_DPO WHERE ID_DPO = 41");
    db().exec("DELETE FROM DAT_TCE WHERE ID_TCE = 41");
    db().exec("INSERT INTO DAT_CHQ (ID_CHQ, COD_CBN, FCH_CHQ, NUM_CHQ, BNF_CHQ, MNT_CHQ) VALUES "
              "(41, 3, '2026-03-06', 9, 'TALLER SOSA', 725.5)");
    db().exec("INSERT INTO DAT_DPO (ID_DPO, COD_CBN, FCH_DPO, NUM_DPO, MNT_DPO, SIS_DPO, CCT_DPO) "
              "VALUES (41, 3, '2026-03-06', 9, 980.25, 0, 'EFECTIVO DEL DIA')");
    db().exec("INSERT INTO DAT_TCE (ID_TCE, COD_CBN, FCH_TCE, NUM_TCE, BNF_TCE, MNT_TCE) VALUES "
              "(41, 3, '2026-03-06', 9, 'PINTURAS DEL CIBAO', 310.75)");
    InstallReports({"rptCHQ", "rptDPO", "rptTCE", "rptPBC", "rptPDP", "rptBCXP", "rptCBal",
                    "rptLBN", "rptNCB2", "rptNDB2"});
    // A lambda that returns a value cannot use ASSERT, so a window that did not open is reported
    // with ADD_FAILURE and an empty pointer. The QPointer turns null once the query is destroyed,
    // so it can be held beyond the window's life.
    const auto generated = [](auto* query) -> QPointer<QWidget> {
        if (!query) {
            ADD_FAILURE() << "the query did not open";
            return {};
        }
        query->cmdGenerarReporteClick();
        return query;
    };
    // Each window is opened by a function run inside the loop, so the queries open one at a time
    // under their own trace. The text sought is a value from the rows inserted, such as loan 11's
    // 1,000.00, or the report's title.
    const struct Case {
        const char* name;
        std::function<QPointer<QWidget>()> print;
        const char* shown;
    } cases[] = {
        {"checks", [&] { return generated(p->Cheques3Click()); }, "TALLER SOSA"},
        {"deposits", [&] { return generated(p->Depositos3Click()); }, "EFECTIVO DEL DIA"},
        {"transfers", [&] { return generated(p->Transferencias3Click()); }, "PINTURAS DEL CIBAO"},
        {"loans", [&] { return generated(p->HistoricoPBC1Click()); }, "1,000.00"},
        {"loan payments", [&] { return generated(p->PagosPDP3Click()); }, "Cheque de otra"},
        {"what the loans owe",
         [&] {
             // The expected question is announced here, inside the case, because this is the
             // window that asks it on opening.
             dialogs.expectConfirm(Question, false);
             return generated(p->EstadodeCuenta1Click());
         },
         "Estado de Cuenta - Prestamos"},
        {"account balances", [&] { return generated(p->Balance1Click()); }, "AHORRO"},
        {"bank book", [&] { return generated(p->LibrodeBanco1Click()); }, "Libro de Banco"},
        {"bank credit notes", [&] { return generated(p->NotasdeCredito3Click()); },
         "Notas de Credito"},
        {"bank debit notes", [&] { return generated(p->NotasdeDebito3Click()); },
         "Notas de Debito"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectOnePreviewOnceGone(c.print(), QString::fromLatin1(c.shown));
        dialogs.verify();
    }
}

TEST_F(LoanQueriesTest, StatementListsWhatIsOwedByBookAndBank) {
    dialogs.expectConfirm(Question, false);
    TfrmCon_BCXP* statement = p->EstadodeCuenta1Click();
    dialogs.verify();
    ASSERT_NE(statement, nullptr);
    // Own book: the twinned loan is left out, the paid one is never listed.
    EXPECT_EQ(keys(statement->loans(), "ID_PBC"), (QList<int>{14, 11}));
    // The mark follows the answer given: "*" for the own book, "*+" once the consolidated data is
    // included.
    EXPECT_EQ(statement->PDContabilidad, "*");
    ASSERT_TRUE(statement->loans().locate("ID_PBC", 11));
    // Only the principal counts: of payment 21, 400 reduces the loan and the 10 of interest does
    // not, so 1000 - 400 = 600 is owed, not 590.
    EXPECT_EQ(statement->loans().field("MNT_ABN").asMoney(), Money::parse("400"));
    EXPECT_EQ(statement->loans().field("BAL_PBC").asMoney(), Money::parse("600"));

    dialogs.expectConfirm(Question, true);
    statement->cmdFiltrarClick();
    dialogs.verify();
    // Loan 13 joins the list. The loans of bank 1 come before the one of bank 2, so 11 is last
    // although its key is the lowest, while the banks themselves are listed by name.
    EXPECT_EQ(keys(statement->loans(), "ID_PBC"), (QList<int>{13, 14, 11}));
    EXPECT_EQ(statement->PDContabilidad, "*+");
    EXPECT_EQ(keys(statement->banks(), "ID_BAN"), (QList<int>{2, 1})) << "by name";

    statement->chkBanco->setChecked(true);
    dialogs.expectConfirm(Question, true);
    statement->cmdFiltrarClick();
    dialogs.verify();
    // Asking for one bank without choosing it empties both lists; it does not fall back to every
    // bank.
    EXPECT_TRUE(statement->loans().isEmpty()) << "no bank chosen";
    EXPECT_TRUE(statement->banks().isEmpty());

    statement->banco().setKey(1);
    statement->cbxVer->setCurrentIndex(TfrmCon_BCXP::DesdeHasta);
    statement->cbxVerChange();
    // The dates are given in reverse and still mean 2 to 9 March, both ends included: 14 is of the
    // 9th. Loan 12, of the 2nd, is absent because it is paid, and 11 belongs to the other bank.
    statement->dtpDesde->setValue(QDate(2026, 3, 9));
    statement->dtpHasta->setValue(QDate(2026, 3, 2));
    dialogs.expectConfirm(Question, true);
    statement->cmdFiltrarClick();
    dialogs.verify();
    EXPECT_EQ(keys(statement->loans(), "ID_PBC"), (QList<int>{13, 14}));

    // Both filters are lifted and the consolidated answer given again, so the report covers loans
    // 11, 13 and 14.
    statement->chkBanco->setChecked(false);
    statement->cbxVer->setCurrentIndex(TfrmCon_BCXP::Todos);
    dialogs.expectConfirm(Question, true);
    statement->cmdFiltrarClick();
    dialogs.verify();
    InstallReports({"rptBCXP"});
    EXPECT_TRUE(MatchesReference(report::renderText(statement->report()->layOut()),
                                 QStringLiteral(TALLORA_TEST_DATA "/rptBCXP.txt")));
}

} // namespace
