// Transfers: written as checks are, at the transfer's one rate; the receiving
// company account's ledger row in its own currency, replaced and removed with
// the transfer; the list's locks and search; the query with its report.

#include "bank/BAN_CTCE.h"
#include "bank/BAN_MTCE.h"
#include "bank/BAN_MTCE2.h"
#include "bank/tests/BankProgram.h"
#include "data/Dataset.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "testing/Fixtures.h"
#include "testing/RecordSaveFailure.h"
#include "testing/ReferenceFile.h"
#include "testing/UnsetAccounts.h"

#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

// Drives the transfer windows through their click handlers on a test installation and checks with
// SQL what they leave in the tables and their mirror tables. SetUp lays down two bank accounts;
// start, addLine and saved enter a transfer as a user would, and value and ledger read the outcome
// back. The windows work on shared datasets in p.data, so rows changed by SQL need a requery
// before a dataset shows them. An expected dialog is registered before the click that raises it.
data::Connection& db() {
    return TestInstallation::get().connection();
}

const QStringList TransferTables{"DAT_TCE", "TCE_CTA", "CBN_LBN", "DAT_DRO", "DRO_CTA"};

class TransfersTest : public WithBank<::testing::Test> {
protected:
    void SetUp() override {
        const QStringList tables = TransferTables + QStringList{"DAT_CBN", "DAT_BAN"};
        TestInstallation::get().clearTables(QStringList{"USR_BTR", "DAT_SMOD"} + tables);
        for (const QString& t : tables)
            db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(t)));
        ClearAccounts();
        chart = AddSmallChart();
        bankAccount = AddBankAccount({.account = chart.bank});
        // The mirror row points at the ledger account by its IDC_DOC, not by the ID_CTC used in
        // the main table.
        AddTwin("DAT_CBN", "ID_CBN", bankAccount, "COD_CTC",
                {db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {chart.bank})});
        // The receiving company account: its ledger account is the cash's.
        receiving = AddBankAccount({.name = "AHORRO", .number = "300-1", .account = chart.cash});
        AddTwin("DAT_CBN", "ID_CBN", receiving, "COD_CTC",
                {db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {chart.cash})});
        // TDC2_PMT is the exchange rate. Zeroing it keeps a rate set by an earlier test out of
        // this one; the tests that convert set their own.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, TDC2_PMT = 0");
        WithBank::SetUp();
        p.data->CNS_CTC->requery();
        p.data->DAT_CBN->requery();
    }
    void TearDown() override {
        WithBank::TearDown();
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
    }

    // Opens a new transfer and fills its header without saving. Later checks quote the fixed
    // values: the delete question shows 03/02/2026 and 55, the ledger text ends in Pago. EXPECT_NE
    // is used since ASSERT_NE cannot stand in a function that returns a value.
    TfrmMan_TCE2* start(const char* amount) {
        TfrmMan_TCE2* editor = p->Transferencias1Click();
        EXPECT_NE(editor, nullptr);
        data::Dataset& tce = *p.data->DAT_TCE;
        tce.setValue("COD_CBN", bankAccount);
        tce.setValue("FCH_TCE", QDate(2026, 2, 3));
        tce.setValue("NUM_TCE", 55);
        tce.setValue("BNF_TCE", "TALLERES UNIDOS");
        tce.setValue("MNT_TCE", Money::parse(amount));
        tce.setValue("CCT_TCE", "Pago");
        return editor;
    }
    void addLine(TfrmMan_TCE2* editor, int account, const char* value) {
        EditWindow* line = editor->cmdAnadirClick();
        ASSERT_NE(line, nullptr);
        p.data->TCE_CTA->setValue("COD_CTC", account);
        p.data->TCE_CTA->setValue("VAL_CTC", Money::parse(value));
        line->cmdAceptarClick();
        settle();
    }
    // Returns the highest ID_TCE, not an id reported by the window. On an empty table MAX gives
    // NULL, which toInt turns into 0, so after clear() a refused save shows as id 0.
    int saved(const char* amount, std::initializer_list<std::pair<int, const char*>> lines) {
        TfrmMan_TCE2* editor = start(amount);
        for (const auto& [account, value] : lines)
            addLine(editor, account, value);
        editor->cmdAceptarClick();
        settle();
        return db().scalar("SELECT MAX(ID_TCE) FROM DAT_TCE").toInt();
    }
    QString value(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toString();
    }
    // Lets one test run several cases: some checks read a table without a WHERE and count on
    // finding the current transfer alone. The bank accounts from SetUp stay.
    void clear() {
        for (const QString& t : TransferTables) {
            db().exec(QStringLiteral("DELETE FROM %1").arg(t));
            db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(t)));
        }
        p.data->DAT_TCE->requery();
    }
    // The ledger rows as account:debit:credit, by account.
    QString ledger(const QString& table = QStringLiteral("CBN_LBN")) {
        // Each row gives account:COD_TIP:DR_LBN:CR_LBN, and the rows are joined by commas. With no
        // rows the result is an empty string.
        return value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(COD_CBN, ':', COD_TIP, ':', "
                                    "DR_LBN, ':', CR_LBN) ORDER BY COD_CBN) FROM %1")
                         .arg(table));
    }

    SmallChart chart{};
    int bankAccount = 0;
    // Shares chart.cash as its ledger account, so a transfer line on chart.cash is what brings
    // this account its ledger row.
    int receiving = 0;
};

// A transfer from a bank account whose ledger account is unset refuses its
// save naming it, and nothing is written.
TEST_F(TransfersTest, EachUnsetAccountRefusesTheSave) {
    TfrmMan_TCE2* editor = start("100");
    // The line covers the full 100, so an unbalanced total cannot be the cause of the refusal.
    addLine(editor, chart.sales, "100");
    tallora::testing::WithUnsetAccountOf(
        "DAT_CBN", "COD_CTC", "ID_CBN", bankAccount, tallora::testing::UnsetBankLedgerMessage(),
        TransferTables, [&](const QString& message) {
            tallora::testing::ExpectUnsetAccount([&] { editor->cmdAceptarClick(); }, message);
        });
    editor->close();
    settle();
}

TEST_F(TransfersTest, BalancesAtOneRateAndRefusesLinesOffTheAmount) {
    TfrmMan_TCE2* editor = start("1000.00");
    EXPECT_EQ(editor->windowTitle(), "Movimientos - Transferencias - Creacion");
    addLine(editor, chart.payables, "600.00");
    dialogs.expectError("El total a acreditar y debitar es diferente al total,\n\rdel "
                        "Transferencia");
    editor->cmdAceptarClick();
    dialogs.verify();
    editor->close();
    settle();
    // The line had been accepted in its own window, yet it must not reach the table once the
    // transfer is refused.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TCE_CTA"), "0");

    db().exec("UPDATE DAT_CBN SET COD_MND = 1 WHERE ID_CBN = ?", {bankAccount});
    // The second case catches rounding: 110.02 x 58.257 = 6409.43514, kept as 6409.4351, while the
    // lines converted singly give 5826.2826 + 583.1526 = 6409.4352. The debits must still equal
    // the credit, so the extra 0.0001 may not remain.
    const struct Case {
        double rate;
        const char* amount;
        const char* first;
        const char* second;
        const char* converted;
    } cases[] = {
        {58.257, "1000.00", "600.00", "400.00", "58257.0000"},
        {58.257, "110.02", "100.01", "10.01", "6409.4351"},
        {58.5, "1000.00", "600.00", "400.00", "58500.0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        clear();
        db().exec("UPDATE DAT_PMT SET TDC2_PMT = ?", {c.rate});
        const int id = saved(c.amount, {{chart.payables, c.first}, {chart.sales, c.second}});
        ASSERT_GT(id, 0);
        EXPECT_EQ(value("SELECT REF_DRO FROM DAT_DRO"), QStringLiteral("[TCE][%1]").arg(id));
        EXPECT_EQ(value("SELECT CR_CTA FROM DRO_CTA WHERE COD_CTC = ?", {chart.bank}), c.converted);
        EXPECT_EQ(value("SELECT SUM(DR_CTA) FROM DRO_CTA"), c.converted);
        EXPECT_EQ(value("SELECT SUM(CR_CTA) FROM DRO_CTA"), c.converted);
        // The bank's ledger row stays in the account's own currency: 1000.0000 here, not
        // 58257.0000. The appended 00 brings the two typed decimals to four.
        EXPECT_EQ(ledger(),
                  QStringLiteral("%1:4:%2:0.0000").arg(bankAccount).arg(c.amount + QString("00")));
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_TCE = ?")
                            .arg(MirrorTable("TCE_CTA")),
                        {value("SELECT IDC_DOC FROM DAT_TCE").toInt()}),
                  "2");
    }
}

// The receiving account's row, in its own currency, follows the transfer.
TEST_F(TransfersTest, TheReceivingAccountGetsItsRowInItsCurrencyUntilTheDelete) {
    // The receiving account's line is 600.00 in the payer's currency, at a rate of 58.5. The same
    // currency leaves it alone, foreign to local gives 600 x 58.5 = 35100, and local to foreign is
    // rounded to cents, 10.26, and then shown with four decimals.
    const struct Case {
        int from, to; // currencies
        const char* in;
    } cases[] = {
        {0, 0, "600.0000"},
        {1, 0, "35100.0000"}, // the local amount the entry debits
        {0, 1, "10.2600"},    // 600.00 / 58.5 = 10.2564...
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.from).arg(c.to).toStdString());
        clear();
        db().exec("UPDATE DAT_CBN SET COD_MND = ? WHERE ID_CBN = ?", {c.from, bankAccount});
        db().exec("UPDATE DAT_CBN SET COD_MND = ? WHERE ID_CBN = ?", {c.to, receiving});
        db().exec("UPDATE DAT_PMT SET TDC2_PMT = 58.5");
        const int id = saved("1000.00", {{chart.cash, "600.00"}, {chart.payables, "400.00"}});
        ASSERT_GT(id, 0);
        // Rows come in COD_CBN order, so this relies on the receiving account having the higher
        // id. The payer's row is 1000.0000 in every case, and the payables line adds no row.
        EXPECT_EQ(ledger(), QStringLiteral("%1:4:1000.0000:0.0000,%2:4:0.0000:%3")
                                .arg(bankAccount)
                                .arg(receiving)
                                .arg(c.in));
        EXPECT_EQ(value("SELECT DSC_LBN FROM CBN_LBN WHERE COD_CBN = ?", {receiving}),
                  "Registo de Transferencias: Pago");
        EXPECT_EQ(ledger(MirrorTable("CBN_LBN")),
                  QStringLiteral("%1:4:1000.0000:0.0000,%2:4:0.0000:%3")
                      .arg(value("SELECT IDC_DOC FROM DAT_CBN WHERE ID_CBN = ?", {bankAccount}),
                           value("SELECT IDC_DOC FROM DAT_CBN WHERE ID_CBN = ?", {receiving}),
                           c.in));
        // An edit replaces both rows.
        TfrmMan_TCE* list = p->Transferencias2Click();
        ASSERT_NE(list, nullptr);
        list->dataset().requery();
        TfrmMan_TCE2* editor = list->cmdEditarClick();
        ASSERT_NE(editor, nullptr);
        // Nothing is changed before accepting; a save that added rows without removing the old
        // ones would leave four.
        editor->cmdAceptarClick();
        settle();
        EXPECT_EQ(value("SELECT COUNT(*) FROM CBN_LBN"), "2");
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable("CBN_LBN"))),
                  "2");
        list->dataset().requery();
        dialogs.expectConfirm("Esta seguro que quiere eleminar esta Transferencia?\r\nDe la "
                              "Cuenta:100-200300-4 Fechado el: 03/02/2026 y de No: 55",
                              true);
        list->cmdEliminarClick();
        dialogs.verify();
        // The delete must take the lines, the journal entry and the ledger rows with it, in both
        // databases.
        EXPECT_TRUE(RowsOfBothDatabases(db(), TransferTables).isEmpty());
    }
}

TEST_F(TransfersTest, SystemTransfersAreLockedAndTheSearchFindsByKey) {
    // SIS_TCE = 1 marks a system transfer. It goes in by SQL with a fixed id that locate can look
    // for.
    db().exec("INSERT INTO DAT_TCE (ID_TCE, COD_CBN, NUM_TCE, MNT_TCE, SIS_TCE) VALUES "
              "(11, ?, 5, 50, 1)",
              {bankAccount});
    const int id = saved("5.00", {{chart.payables, "5.00"}});
    TfrmMan_TCE* list = p->Transferencias2Click();
    list->dataset().requery();
    ASSERT_TRUE(list->dataset().locate(QStringList{"ID_TCE"}, QVariantList{11}));
    dialogs.expectInfo("Esta es un Transferencia del Sistema no se puede EDITAR");
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    // No question is expected here: the refusal has to come instead of the delete confirmation.
    dialogs.expectInfo("No se puede eliminar una Transferencia del Sistema");
    list->cmdEliminarClick();
    dialogs.verify();
    list->BuscarClick();
    auto* search = p->findChild<CodeSearchWindow*>();
    ASSERT_NE(search, nullptr);
    search->txtValor->setText(QString::number(id));
    search->cmdBuscarClick();
    EXPECT_EQ(list->dataset().field("ID_TCE").asInt(), id);
}

TEST_F(TransfersTest, QueryTakesDatesEitherWayAndPrints) {
    db().exec("UPDATE DAT_CBN SET COD_MND = 1 WHERE ID_CBN = ?", {receiving});
    db().exec("INSERT INTO DAT_TCE (ID_TCE, COD_CBN, FCH_TCE, NUM_TCE, BNF_TCE, MNT_TCE) VALUES "
              "(31, ?, '2026-03-01', 1, 'ANA', 100), (32, ?, '2026-03-05', 2, 'LUIS', 250.5), "
              "(33, ?, '2026-03-09', 3, 'PEDRO', 40)",
              {bankAccount, receiving, receiving});
    TfrmCon_TCE* query = p->Transferencias3Click();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->windowTitle(), "Consulta - Transferencias");
    EXPECT_EQ(query->result().recordCount(), 3);
    query->cbxVer->setCurrentIndex(MovementQuery::DesdeHasta);
    query->cbxVerChange();
    // The range is entered backwards. Read as 1 to 6 March it takes in the transfers of the 1st
    // and the 5th and leaves out the 9th; taken literally it would match none.
    query->dtpDesde->setValue(QDate(2026, 3, 6));
    query->dtpHasta->setValue(QDate(2026, 3, 1));
    query->cmdFiltrarClick();
    EXPECT_EQ(query->result().recordCount(), 2);
    // Back to all dates, so that the report prints the three transfers, ordered by date. Changing
    // the rows inserted above means changing rptTCE.txt as well.
    query->cbxVer->setCurrentIndex(MovementQuery::Todos);
    query->cbxOrganizar->setCurrentIndex(MovementQuery::PorFecha);
    query->cmdFiltrarClick();
    InstallReports({"rptTCE"});
    const QString text = report::renderText(query->report()->layOut());
    EXPECT_TRUE(MatchesReference(text, QStringLiteral(TALLORA_TEST_DATA "/rptTCE.txt")));
}

} // namespace
