// Deposits: the general cash rule of type 2 (proposal, limit, in local
// currency, an edit capped by the cash without its own credit), the save with
// its entry at one rate, ledger rows and twins, the refusals, the locked
// system deposits, the delete, and the query with its report.

#include "bank/Deposits.h"
#include "bank/BAN_CDPO.h"
#include "bank/BAN_MDPO.h"
#include "bank/BAN_MDPO2.h"
#include "bank/tests/BankProgram.h"
#include "data/Dataset.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "services/accounts/AccountPicker.h"
#include "testing/Fixtures.h"
#include "testing/RecordSaveFailure.h"
#include "testing/ReferenceFile.h"
#include "testing/UnsetAccounts.h"

#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// The tables a saved deposit writes to: the deposit, its bank ledger row, its journal entry and
// the lines of that entry. The tests empty them between cases and compare them as a whole.
const QStringList DepositTables{"DAT_DPO", "CBN_LBN", "DAT_DRO", "DRO_CTA"};

class DepositsTest : public WithBank<::testing::Test> {
protected:
    void SetUp() override {
        // Bank accounts and banks are emptied too, but stay out of DepositTables: they are the
        // setting of a test, so everything() must not count them.
        const QStringList tables = DepositTables + QStringList{"DAT_CBN", "DAT_BAN"};
        TestInstallation::get().clearTables(QStringList{"USR_BTR", "DAT_SMOD"} + tables);
        for (const QString& t : tables)
            db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(t)));
        ClearAccounts();
        chart = AddSmallChart();
        bankAccount = AddBankAccount({.account = chart.bank});
        // The bank account gets a twin whose COD_CTC is the mirror's key of the same ledger
        // account. The twin of a deposit is later checked against this row's key.
        AddTwin("DAT_CBN", "ID_CBN", bankAccount, "COD_CTC",
                {db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {chart.bank})});
        // CCG_CTC makes chart.cash the general cash. The rate starts at 0 and is set by
        // foreignAccount only when a case needs one.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, CON_PMT = 1, CCG_CTC = ?, "
                  "TDC2_PMT = 0",
                  {chart.cash});
        WithBank::SetUp();
        p.data->CNS_CTC->requery();
        p.data->DAT_CBN->requery();
    }
    void TearDown() override {
        WithBank::TearDown();
        // CON_PMT goes back to 1 and not to 0, the value SetUp uses too, because one test changes
        // it to 2.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0, CON_PMT = 1, CCG_CTC = 0");
    }

    // A journal entry putting `amount` into the general cash (twin link `twin`).
    void cashIn(const char* amount, int twin = 0) {
        db().exec("INSERT INTO DAT_DRO (IDC_DOC, REF_DRO, FCH_DRO) VALUES (?, 'CAJA', "
                  "'2026-01-02')",
                  {twin});
        const int entry = db().scalar("SELECT MAX(ID_DRO) FROM DAT_DRO").toInt();
        // The entry balances: the amount is a debit to the cash and the same credit to sales, so
        // the cash balance rises by exactly that amount.
        db().exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES (?, ?, ?, 0), "
                  "(?, ?, 0, ?)",
                  {entry, chart.cash, amount, entry, chart.sales, amount});
    }
    // Marks the bank account as foreign and sets the rate, both straight in the database. It is
    // not undone within a test, so a case that needs a local account must come earlier or reset
    // COD_MND itself.
    void foreignAccount(double rate) {
        db().exec("UPDATE DAT_CBN SET COD_MND = 1 WHERE ID_CBN = ?", {bankAccount});
        db().exec("UPDATE DAT_PMT SET TDC2_PMT = ?", {rate});
    }
    // A new deposit from the menu with every field filled, of type `type`.
    TfrmMan_DPO2* startDeposit(int type, const char* amount = nullptr) {
        // The editor works on the shared DAT_DPO dataset, so the fields are set there and not
        // through the controls. The editor is returned still unsaved.
        TfrmMan_DPO2* editor = p->Depositos1Click();
        EXPECT_NE(editor, nullptr);
        data::Dataset& dpo = *p.data->DAT_DPO;
        dpo.setValue("COD_CBN", bankAccount);
        dpo.setValue("FCH_DPO", QDate(2026, 2, 3));
        dpo.setValue("NUM_DPO", 77);
        dpo.setValue("CCT_DPO", "Ventas del dia");
        dpo.setValue("COD_TIP", type);
        // The click handler is called by hand once COD_TIP is set. The account and amount are
        // written after it, so that nothing it fills in replaces them.
        editor->cbxTipoClick();
        if (type == 1)
            dpo.setValue("COD_CTC", chart.sales);
        // Without an amount the field is left alone, which lets the tests of type 2 read the
        // proposed amount.
        if (amount)
            dpo.setValue("MNT_DPO", Money::parse(amount));
        return editor;
    }
    // Returns the highest deposit key, or 0 when the table is empty. It shows that a save went
    // through only if no deposit was there before, which holds wherever it is called.
    int saved(int type, const char* amount) {
        TfrmMan_DPO2* editor = startDeposit(type, amount);
        editor->cmdAceptarClick();
        settle();
        return db().scalar("SELECT MAX(ID_DPO) FROM DAT_DPO").toInt();
    }
    TfrmMan_DPO* list() {
        TfrmMan_DPO* l = p->Depositos2Click();
        EXPECT_NE(l, nullptr);
        // The dataset is read again so that rows inserted or saved outside the list are in it.
        l->dataset().requery();
        return l;
    }
    QString value(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toString();
    }
    // The rows of the deposit tables in both databases together; an empty list means that neither
    // holds anything of a deposit.
    QStringList everything() { return RowsOfBothDatabases(db(), DepositTables); }

    SmallChart chart{};
    int bankAccount = 0;
};

// A deposit into a bank account whose ledger account is unset refuses its
// save naming it, and nothing is written.
TEST_F(DepositsTest, EachUnsetAccountRefusesTheSave) {
    TfrmMan_DPO2* editor = startDeposit(1, "100");
    // The account is unset while the editor is already open with a complete deposit, so the
    // missing account is the only reason left to refuse the save.
    tallora::testing::WithUnsetAccountOf(
        "DAT_CBN", "COD_CTC", "ID_CBN", bankAccount, tallora::testing::UnsetBankLedgerMessage(),
        DepositTables, [&](const QString& message) {
            tallora::testing::ExpectUnsetAccount([&] { editor->cmdAceptarClick(); }, message);
        });
    editor->close();
    settle();
}

TEST_F(DepositsTest, SavesEntryLedgerAndTwinsAtTheDepositsOneRate) {
    // The entry is in local currency to four decimals: 110.02 x 58.257 = 6409.43514, stored as
    // 6409.4351. The bank ledger keeps the amount of the deposit itself, 110.0200.
    const struct Case {
        double rate; // 0: a local account
        const char* amount;
        const char* converted;
    } cases[] = {
        {0, "1000.00", "1000.0000"},
        {58.257, "1000.00", "58257.0000"},
        {58.257, "110.02", "6409.4351"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // Each case starts from empty tables in both databases, as the queries below read the
        // ledger without a WHERE and expect a single row.
        for (const QString& t : DepositTables) {
            db().exec(QStringLiteral("DELETE FROM %1").arg(t));
            db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(t)));
        }
        p.data->DAT_DPO->requery();
        // The local case has to stay first: foreignAccount changes the account for the rest of the
        // test.
        if (c.rate > 0)
            foreignAccount(c.rate);
        const int id = saved(1, c.amount);
        ASSERT_GT(id, 0);
        const int entry = db().scalar("SELECT COD_DRO FROM DAT_DPO WHERE ID_DPO = ?", {id}).toInt();
        ASSERT_GT(entry, 0);
        // The reference of the entry carries the key of the deposit, while its description below
        // carries the number typed by the user, 77.
        EXPECT_EQ(value("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}),
                  QStringLiteral("[DPO][%1]").arg(id));
        EXPECT_EQ(value("SELECT DTA_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}),
                  QStringLiteral("Deposito No.:77, de Fecha:03/02/2026, de Monto:%1")
                      .arg(Money::parse(c.amount).format()));
        // The bank is debited and the credited account takes the same converted amount. The lines
        // are sorted by account key and the expected text names the bank first, so chart.bank must
        // have the lower key.
        EXPECT_EQ(value("SELECT GROUP_CONCAT(CONCAT(COD_CTC, ':', DR_CTA, ':', CR_CTA) ORDER BY "
                        "COD_CTC) FROM DRO_CTA WHERE COD_DRO = ?",
                        {entry}),
                  QStringLiteral("%1:%3:0.0000,%2:0.0000:%3")
                      .arg(chart.bank)
                      .arg(chart.sales)
                      .arg(c.converted));
        // The 2 after the bank account is the ledger's own kind of row, not the type of the
        // deposit, which is 1 here. COD_DOC is the deposit's key, COD_REF its number, and the
        // amount stands in the credit column unconverted.
        EXPECT_EQ(value("SELECT CONCAT(COD_CBN, ':', COD_TIP, ':', COD_DOC, ':', COD_REF, ':', "
                        "DR_LBN, ':', CR_LBN, ':', DSC_LBN) FROM CBN_LBN"),
                  QStringLiteral("%1:2:%2:77:0.0000:%3:Registo de Depositos: Ventas del dia")
                      .arg(bankAccount)
                      .arg(id)
                      .arg(QString::fromLatin1(c.amount) + "00"));
        // The twin: its entry, its account and its credited account the mirror's.
        const int twin = db().scalar("SELECT IDC_DOC FROM DAT_DPO WHERE ID_DPO = ?", {id}).toInt();
        ASSERT_GT(twin, 0);
        // Each key in the twin must be the mirror's: the local keys of the bank account, the
        // credited account and the entry are each translated through their IDC_DOC.
        EXPECT_EQ(value(QStringLiteral("SELECT CONCAT(COD_CBN, ':', COD_CTC, ':', COD_DRO) FROM "
                                       "%1 WHERE ID_DPO = ?")
                            .arg(MirrorTable("DAT_DPO")),
                        {twin}),
                  QStringLiteral("%1:%2:%3")
                      .arg(value("SELECT IDC_DOC FROM DAT_CBN WHERE ID_CBN = ?", {bankAccount}),
                           value("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {chart.sales}),
                           value("SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?", {entry})));
        // The mirror's ledger row points to the twin of the deposit, not to the local deposit.
        EXPECT_EQ(value(QStringLiteral("SELECT CONCAT(COD_DOC, ':', CR_LBN) FROM %1")
                            .arg(MirrorTable("CBN_LBN"))),
                  QStringLiteral("%1:%2").arg(twin).arg(QString::fromLatin1(c.amount) + "00"));
    }
}

// Type 2 takes from the general cash no more than it holds, in local currency.
TEST_F(DepositsTest, GeneralCashProposesItsBalanceAndRefusesMore) {
    // The proposal is the cash divided by the rate and cut to cents, never rounded up: 100.00 /
    // 58.257 = 1.7165 gives 1.71. Rounding to 1.72 would take 100.20 out of a cash that holds
    // 100.00, which is why 1.72 is refused.
    const struct Case {
        double rate; // 0: a local account
        const char* cash;
        const char* proposed;
        const char* amount;
        bool passes;
    } cases[] = {
        {0, "1500.00", "1500.00", "1500.00", true},
        {0, "1500.00", "1500.00", "1200.00", true},
        {0, "1500.00", "1500.00", "1600.00", false},
        {58.50, "58500.00", "1000.00", "1000.00", true},
        {58.50, "58500.00", "1000.00", "1000.01", false},
        {58.257, "100.00", "1.71", "1.72", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.cash, c.amount).toStdString());
        for (const QString& t : DepositTables)
            db().exec(QStringLiteral("DELETE FROM %1").arg(t));
        p.data->DAT_DPO->requery();
        // The account is made local again before each case, so that a foreign case does not carry
        // over into a later local one.
        db().exec("UPDATE DAT_CBN SET COD_MND = 0");
        if (c.rate > 0)
            foreignAccount(c.rate);
        // The cash has to be in place before the editor opens, because the proposal is worked out
        // while startDeposit fills the form.
        cashIn(c.cash);
        TfrmMan_DPO2* editor = startDeposit(2);
        data::Dataset& dpo = *p.data->DAT_DPO;
        EXPECT_EQ(dpo.field("COD_CTC").asInt(), chart.cash);
        // For type 2 the account is fixed to the general cash, so the picker is locked and the
        // user cannot choose another one.
        EXPECT_FALSE(editor->picker->isEnabled());
        EXPECT_EQ(dpo.field("MNT_DPO").asMoney(), Money::parse(c.proposed));
        // The proposal may be lowered: 1200.00 out of 1500.00 passes. Only an amount above the
        // balance meets the refusal.
        dpo.setValue("MNT_DPO", Money::parse(c.amount));
        if (!c.passes)
            dialogs.expectError(
                "El Monto del deposito Tiene que ser Igual al Balance de la Caja General");
        editor->cmdAceptarClick();
        settle();
        dialogs.verify();
        EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DPO"), c.passes ? "1" : "0");
        // A refused save leaves its editor open, so it is closed here before the next case opens a
        // new one.
        if (!c.passes)
            editor->close();
        settle();
    }
}

TEST_F(DepositsTest, CashOfOneBookCountsOnlyEntriesWithoutTwin) {
    cashIn("1000.00");
    // The 99 goes into IDC_DOC and only marks the entry as having a twin; no mirror row is made
    // for it.
    cashIn("500.00", 99);
    EXPECT_EQ(CashBalance(db(), chart.cash), Money::parse("1500.00"));
    // With CON_PMT at 1 both entries count, 1000.00 + 500.00. At 2 the entry with a twin drops out
    // and 1000.00 is left.
    db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
    EXPECT_EQ(CashBalance(db(), chart.cash), Money::parse("1000.00"));
    // The proposal in the editor must follow the same rule as CashBalance, or a deposit could be
    // offered cash that the balance does not show.
    startDeposit(2);
    EXPECT_EQ(p.data->DAT_DPO->field("MNT_DPO").asMoney(), Money::parse("1000.00"));
}

// An edited type-2 deposit may take the cash its own credit left, no more.
TEST_F(DepositsTest, AnEditIsCappedByTheCashWithoutItsOwnCredit) {
    cashIn("1500.00");
    const int id = saved(2, "1200.00");
    ASSERT_GT(id, 0);
    // The saved deposit credits the cash: 1500.00 - 1200.00 = 300.00. During the edit its own
    // 1200.00 is added back, which makes the limit 1500.00.
    EXPECT_EQ(CashBalance(db(), chart.cash), Money::parse("300.00"));
    TfrmMan_DPO* l = list();
    // The refused amount comes first. The check inside the loop expects 1200.00 still stored,
    // which would no longer hold after the amount that passes.
    const struct Case {
        const char* amount;
        bool passes;
    } cases[] = {{"1500.01", false}, {"1500.00", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // The list is put back on the deposit for each case, as the edit works on the current row.
        ASSERT_TRUE(l->dataset().locate(QStringList{"ID_DPO"}, QVariantList{id}));
        TfrmMan_DPO2* editor = l->cmdEditarClick();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), "Movimientos - Depositos - Edicion");
        EXPECT_EQ(l->dataset().field("MNT_DPO").asMoney(), Money::parse("1200.00"))
            << "an edit keeps its amount";
        l->dataset().setValue("MNT_DPO", Money::parse(c.amount));
        if (!c.passes)
            dialogs.expectError(
                "El Monto del deposito Tiene que ser Igual al Balance de la Caja General");
        editor->cmdAceptarClick();
        dialogs.verify();
        if (!c.passes)
            editor->close();
        settle();
    }
    EXPECT_EQ(value("SELECT MNT_DPO FROM DAT_DPO"), "1500.0000");
    // The two entries are the one made by cashIn and the one of the deposit; a save that added a
    // second entry for the deposit would give 3.
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DRO"), "2") << "the entry replaced, not added";
    EXPECT_EQ(CashBalance(db(), chart.cash), Money());
    // The ledger rows replaced in both databases, not added.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(CR_LBN) FROM CBN_LBN"), "1500.0000");
    EXPECT_EQ(
        value(QStringLiteral("SELECT GROUP_CONCAT(CR_LBN) FROM %1").arg(MirrorTable("CBN_LBN"))),
        "1500.0000");
}

TEST_F(DepositsTest, RefusesInOrder) {
    // Each case spoils one field of a complete deposit, so only the message for that field can
    // appear. A negative amount gets the same message as 0, and a concept of blanks counts as
    // empty.
    const struct Case {
        const char* column;
        QVariant value;
        const char* message;
    } cases[] = {
        {"COD_CBN", 0, "Tiene que seleccionar una Cuenta de Banco"},
        {"NUM_DPO", QVariant(), "Tiene que introducir el Numero del Cheque"},
        {"MNT_DPO", 0, "Tiene que especificar el Monto"},
        {"MNT_DPO", -5, "Tiene que especificar el Monto"},
        {"COD_TIP", 0, "Tiene que especificar el Tipo de Deposito"},
        {"COD_CTC", 0, "Tiene que especificar la Cuenta del Catalogo"},
        {"CCT_DPO", "  ", "Tiene que especificar el Concepto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TfrmMan_DPO2* editor = startDeposit(1, "10.00");
        // The value is set after startDeposit, since the fields filled there would otherwise
        // replace it.
        p.data->DAT_DPO->setValue(c.column, c.value);
        dialogs.expectError(c.message);
        editor->cmdAceptarClick();
        dialogs.verify();
        editor->close();
        settle();
    }
    // After all the refusals neither database may hold a row, which shows that the checks run
    // before anything is written.
    EXPECT_TRUE(everything().isEmpty());
    // Number 0 is a number.
    TfrmMan_DPO2* editor = startDeposit(1, "10.00");
    // An empty number, the null QVariant in the cases above, is refused, while 0 is accepted: the
    // check must ask whether the field is null, not whether it is zero.
    p.data->DAT_DPO->setValue("NUM_DPO", 0);
    editor->cmdAceptarClick();
    settle();
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DPO"), "1");
}

TEST_F(DepositsTest, SystemDepositsAreLockedAndDeleteLeavesNothing) {
    // The system deposit is inserted directly with SIS_DPO = 1 and has neither entry nor twin; the
    // flag alone must be enough to lock it.
    db().exec("INSERT INTO DAT_DPO (ID_DPO, COD_CBN, NUM_DPO, MNT_DPO, SIS_DPO) VALUES "
              "(11, ?, 5, 50, 1)",
              {bankAccount});
    TfrmMan_DPO* l = list();
    ASSERT_TRUE(l->dataset().locate(QStringList{"ID_DPO"}, QVariantList{11}));
    dialogs.expectInfo("Este es un Deposito del Sistema no se puede EDITAR");
    EXPECT_EQ(l->cmdEditarClick(), nullptr);
    dialogs.expectInfo("No se puede eliminar un Deposito del Sistema");
    // No confirmation is expected: the lock answers before the user is asked.
    l->cmdEliminarClick();
    dialogs.verify();
    // Removed with SQL because the list refuses to do it, and so that the deposit saved next is
    // the only one.
    db().exec("DELETE FROM DAT_DPO");

    const int id = saved(1, "250.00");
    // The twin must exist before the delete; otherwise the empty mirror checked afterwards would
    // prove nothing.
    ASSERT_GT(db().scalar("SELECT IDC_DOC FROM DAT_DPO WHERE ID_DPO = ?", {id}).toInt(), 0);
    // The list was opened before this deposit was saved, so it has to read its rows again to stand
    // on it.
    l->dataset().requery();
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Deposito?\r\nDe la "
                          "Cuenta:100-200300-4 Fechado el: 03/02/2026 y de No: 77",
                          true);
    l->cmdEliminarClick();
    dialogs.verify();
    // The delete takes the deposit, its entry with the lines, its ledger row and all their twins.
    EXPECT_TRUE(everything().isEmpty());
    dialogs.expectInfo("No hay Depositos para ELIMINAR");
    l->cmdEliminarClick();
    dialogs.expectInfo("No hay Depositos para EDITAR");
    l->cmdEditarClick();
    dialogs.verify();
}

TEST_F(DepositsTest, QueryReachesEveryAccountKeyTakesDatesEitherWayAndPrints) {
    // Three accounts are added in turn and the first is deleted, so the highest key is greater
    // than the number of accounts left. A selector limited by the count could not reach the last
    // one.
    const int other = AddBankAccount({.name = "AHORRO", .number = "300-1", .account = chart.bank});
    db().exec("DELETE FROM DAT_CBN WHERE ID_CBN = ?", {bankAccount});
    const int last = AddBankAccount({.name = "NOMINA", .number = "400-2", .account = chart.bank});
    // The last account is made foreign, so the printed deposits cover both a local and a foreign
    // account.
    db().exec("UPDATE DAT_CBN SET COD_MND = 1 WHERE ID_CBN = ?", {last});
    p.data->DAT_CBN->requery();
    db().exec(
        "INSERT INTO DAT_DPO (ID_DPO, COD_CBN, FCH_DPO, NUM_DPO, MNT_DPO, SIS_DPO, CCT_DPO) VALUES "
        "(31, ?, '2026-03-01', 1, 100, 0, 'EFECTIVO'), (32, ?, '2026-03-05', 2, 250.5, 1, "
        "'TARJETAS'), "
        "(33, ?, '2026-03-09', 3, 40, 0, 'CHEQUES')",
        {other, last, last});
    TfrmCon_DPO* query = p->Depositos3Click();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(query->windowTitle(), "Consulta - Depositos");
    EXPECT_EQ(query->result().recordCount(), 3) << "system deposits too";
    query->cbxVer->setCurrentIndex(MovementQuery::PorCuenta);
    // The change handler is called by hand after the index is set. The limit of the account
    // selector is read after it and must be the highest key.
    query->cbxVerChange();
    EXPECT_EQ(query->speCuenta->maximum(), last);
    query->speCuenta->setValue(last);
    query->cmdFiltrarClick();
    // Deposits 32 and 33 belong to the last account.
    EXPECT_EQ(query->result().recordCount(), 2);
    query->cbxVer->setCurrentIndex(MovementQuery::DesdeHasta);
    query->cbxVerChange();
    // The dates are entered the wrong way round. The range from 1 to 6 March holds deposits 31 and
    // 32, so the first day is included, and leaves out 33 of 9 March.
    query->dtpDesde->setValue(QDate(2026, 3, 6));
    query->dtpHasta->setValue(QDate(2026, 3, 1));
    query->cmdFiltrarClick();
    EXPECT_EQ(query->result().recordCount(), 2);
    // The filter goes back to all deposits and the order to date before the report is laid out,
    // since the reference text was made from that result.
    query->cbxVer->setCurrentIndex(MovementQuery::Todos);
    query->cbxOrganizar->setCurrentIndex(MovementQuery::PorFecha);
    query->cmdFiltrarClick();
    InstallReports({"rptDPO"});
    const QString text = report::renderText(query->report()->layOut());
    EXPECT_TRUE(MatchesReference(text, QStringLiteral(TALLORA_TEST_DATA "/rptDPO.txt")));
}

} // namespace
