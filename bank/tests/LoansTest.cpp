// Bank loans: the editor's refusals, the save with its entry by loan type,
// ledger rows and twins, the state that follows the principal paid, the
// delete refused while payments exist and complete without.

#include "bank/BAN_MPBC.h"
#include "bank/BAN_MPBC2.h"
#include "bank/tests/BankProgram.h"
#include "data/Dataset.h"
#include "testing/Fixtures.h"
#include "testing/RecordSaveFailure.h"

#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

const QStringList LoanTables{"DAT_PBC", "DAT_PDP", "DAT_CHQ", "CHQ_CTA",
                             "CBN_LBN", "DAT_DRO", "DRO_CTA"};

class LoansTest : public WithBank<::testing::Test> {
protected:
    void SetUp() override {
        const QStringList tables = LoanTables + QStringList{"DAT_CBN", "DAT_BAN"};
        TestInstallation::get().clearTables(QStringList{"USR_BTR", "DAT_SMOD"} + tables);
        ClearAccounts();
        chart = AddSmallChart();
        bankAccount = AddBankAccount({.account = chart.bank});
        AddTwin("DAT_CBN", "ID_CBN", bankAccount, "COD_CTC",
                {db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {chart.bank})});
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, PBC1_CTC = ?, PBC2_CTC = ?, "
                  "GFN_CTC = ?, CCC_CTC = ?, CCG_CTC = ?, CPE_CTC = ?",
                  {chart.payables, chart.currentLiabilities, chart.sales, chart.cash,
                   chart.currentAssets, chart.salesIncome});
        WithBank::SetUp();
        p.data->DAT_CBN->requery();
    }
    void TearDown() override {
        WithBank::TearDown();
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
    }

    // A new loan from the menu, saved; returns its key (0 when refused).
    int savedLoan(const char* amount, int type, int bank = 0) {
        TfrmMan_PBC2* editor = p->ListadoPBC1Click();
        EXPECT_NE(editor, nullptr);
        data::Dataset& pbc = *p.data->DAT_PBC;
        pbc.setValue("COD_CBN", bankAccount);
        pbc.setValue("COD_BAN", bank);
        pbc.setValue("FCH_PBC", QDate(2026, 3, 2));
        pbc.setValue("NUM_PBC", "P-77");
        pbc.setValue("COD_TIP", type);
        pbc.setValue("MNT_PBC", Money::parse(amount));
        pbc.setValue("NTS_PBC", "Capital");
        editor->cmdAceptarClick();
        settle();
        return db().scalar("SELECT COALESCE(MAX(ID_PBC), 0) FROM DAT_PBC").toInt();
    }
    QString value(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toString();
    }
    int twinOf(const QString& table, const QString& key, int id) {
        return db()
            .scalar(QStringLiteral("SELECT IDC_DOC FROM %1 WHERE %2 = ?").arg(table, key), {id})
            .toInt();
    }
    // EST_PBC of the loan and of its twin, "own/twin".
    QString states(int loan) {
        return value("SELECT EST_PBC FROM DAT_PBC WHERE ID_PBC = ?", {loan}) + "/" +
               value(QStringLiteral("SELECT EST_PBC FROM %1 WHERE ID_PBC = ?")
                         .arg(MirrorTable("DAT_PBC")),
                     {twinOf("DAT_PBC", "ID_PBC", loan)});
    }
    QString entryLines(int entry) {
        return value("SELECT GROUP_CONCAT(CONCAT(COD_CTC, ':', DR_CTA, ':', CR_CTA) ORDER BY "
                     "COD_CTC) FROM DRO_CTA WHERE COD_DRO = ?",
                     {entry});
    }

    SmallChart chart{};
    int bankAccount = 0;
};

TEST_F(LoansTest, RefusesInOrderWithoutNeedingABank) {
    TfrmMan_PBC2* editor = p->ListadoPBC1Click();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Prestamos - Creacion");
    EXPECT_EQ(p.data->DAT_PBC->field("EST_PBC").asString(), "PP");
    data::Dataset& pbc = *p.data->DAT_PBC;
    const struct {
        const char* message;
        std::function<void()> mend;
    } steps[] = {
        {"Tiene que seleccionar una Cuenta de Banco",
         [&] { pbc.setValue("COD_CBN", bankAccount); }},
        {"Tiene que introducir el Numero del Cheque", [&] { pbc.setValue("NUM_PBC", "P-1"); }},
        {"Tiene que especificar el Monto",
         [&] { pbc.setValue("MNT_PBC", Money::parse("10.00")); }},
        {"Tiene que especificar el Tipo de Prestamo", [&] { pbc.setValue("COD_TIP", 2); }},
    };
    for (const auto& step : steps) {
        dialogs.expectError(step.message);
        editor->cmdAceptarClick();
        dialogs.verify();
        EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_PBC"), "0");
        step.mend();
    }
    editor->cmdAceptarClick();
    settle();
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_PBC WHERE COD_BAN = 0"), "1");
}

TEST_F(LoansTest, SaveCreditsTheLoanAccountOfItsTypeWithLedgerAndTwins) {
    const struct {
        int type;
        int credited;
    } cases[] = {{1, chart.payables}, {2, chart.currentLiabilities}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const int id = savedLoan("100000.00", c.type);
        ASSERT_GT(id, 0);
        const int entry = db().scalar("SELECT COD_DRO FROM DAT_PBC WHERE ID_PBC = ?", {id}).toInt();
        EXPECT_EQ(value("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}),
                  QStringLiteral("[PBC][%1]").arg(id));
        EXPECT_EQ(value("SELECT DTA_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}),
                  "Prestamo No.:P-77, de Fecha:02/03/2026, de Monto:100,000.00");
        QStringList expected{QStringLiteral("%1:100000.0000:0.0000").arg(chart.bank),
                             QStringLiteral("%1:0.0000:100000.0000").arg(c.credited)};
        if (c.credited < chart.bank)
            std::swap(expected[0], expected[1]);
        EXPECT_EQ(entryLines(entry), expected.join(','));
        EXPECT_EQ(value("SELECT CONCAT(COD_CBN, ':', COD_TIP, ':', COD_REF, ':', DR_LBN, ':', "
                        "CR_LBN, ':', DSC_LBN) FROM CBN_LBN WHERE COD_DOC = ? AND COD_TIP = 7",
                        {id}),
                  QStringLiteral("%1:7:%2:0.0000:100000.0000:Registo de Prestamo: No.:P-77, "
                                 "Capital")
                      .arg(bankAccount)
                      .arg(id));
        const int twin = twinOf("DAT_PBC", "ID_PBC", id);
        ASSERT_GT(twin, 0);
        EXPECT_EQ(value(QStringLiteral("SELECT CONCAT(COD_CBN, ':', COD_DOC, ':', COD_REF, ':', "
                                       "CR_LBN) FROM %1 WHERE COD_TIP = 7 AND COD_DOC = ?")
                            .arg(MirrorTable("CBN_LBN")),
                        {twin}),
                  QStringLiteral("%1:%2:%3:100000.0000")
                      .arg(twinOf("DAT_CBN", "ID_CBN", bankAccount))
                      .arg(twin)
                      .arg(id));
        EXPECT_EQ(value(QStringLiteral("SELECT COD_DRO FROM %1 WHERE ID_PBC = ?")
                            .arg(MirrorTable("DAT_PBC")),
                        {twin}),
                  QString::number(twinOf("DAT_DRO", "ID_DRO", entry)));
    }
}

TEST_F(LoansTest, ALoanWithoutABankOfTypeOneStillPostsToItsAccount) {
    const int id = savedLoan("500.00", 1, 0);
    const int entry = db().scalar("SELECT COD_DRO FROM DAT_PBC WHERE ID_PBC = ?", {id}).toInt();
    EXPECT_EQ(value("SELECT CR_CTA FROM DRO_CTA WHERE COD_DRO = ? AND COD_CTC = ?",
                    {entry, chart.payables}),
              "500.0000");
}

TEST_F(LoansTest, RaisingTheAmountOpensAPaidLoanAgainInBothDatabases) {
    const int id = savedLoan("100000.00", 1);
    db().exec("INSERT INTO DAT_PDP (COD_PBC, COD_CBN, FCH_PDP, MNT_PDP, COD_TPG) VALUES (?, ?, "
              "'2026-03-03', 100000, 2)",
              {id, bankAccount});
    TfrmMan_PBC* list = p->ListadoPBC2Click();
    ASSERT_NE(list, nullptr);
    list->dataset().requery();
    ASSERT_TRUE(list->dataset().locate("ID_PBC", id));
    TfrmMan_PBC2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Movimientos - Prestamos - Edicion");
    editor->cmdAceptarClick();
    settle();
    EXPECT_EQ(states(id), "PG/PG");
    editor = list->cmdEditarClick();
    p.data->DAT_PBC->setValue("MNT_PBC", Money::parse("120000.00"));
    editor->cmdAceptarClick();
    settle();
    EXPECT_EQ(states(id), "PP/PP");
    EXPECT_EQ(value("SELECT COUNT(*) FROM CBN_LBN WHERE COD_DOC = ? AND COD_TIP = 7 AND CR_LBN = "
                    "120000",
                    {id}),
              "1")
        << "the ledger row follows the amount";
}

TEST_F(LoansTest, DeleteIsRefusedWithPaymentsAndLeavesNothingWithout) {
    const int id = savedLoan("1000.00", 2);
    db().exec("INSERT INTO DAT_PDP (COD_PBC, COD_CBN, FCH_PDP, MNT_PDP, COD_TPG) VALUES (?, ?, "
              "'2026-03-03', 10, 2)",
              {id, bankAccount});
    TfrmMan_PBC* list = p->ListadoPBC2Click();
    list->dataset().requery();
    dialogs.expectError("Este Prestamo no se puede eliminar, porque\r\ntiene Pagos registrados.");
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_PBC"), "1");

    db().exec("DELETE FROM DAT_PDP");
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Prestamo?\r\nDe la "
                          "Cuenta:100-200300-4 Fechado el: 02/03/2026 y de No: P-77",
                          true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_TRUE(RowsOfBothDatabases(db(), LoanTables).isEmpty());
    dialogs.expectInfo("No hay Prestamos para ELIMINAR");
    list->cmdEliminarClick();
    dialogs.verify();
}

} // namespace
