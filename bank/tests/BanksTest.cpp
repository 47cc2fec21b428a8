// Banks, bank accounts and opening balances: the refusals in their order,
// the twins with their translated keys, the deletes and what keeps them
// from happening, and the opening balance's entry and ledger rows.

#include "bank/BAN_MBIB.h"
#include "bank/BAN_MBIB2.h"
#include "bank/BAN_MCBN2.h"
#include "bank/BankMasters.h"
#include "bank/tests/BankProgram.h"
#include "data/Command.h"
#include "data/Dataset.h"
#include "posting/Posting.h"
#include "services/accounts/AccountPicker.h"
#include "services/accounts/ExpenseClassCheck.h"
#include "testing/DocumentDeletes.h"
#include "testing/Fixtures.h"
#include "testing/RecordSaveFailure.h"
#include "testing/UnsetAccounts.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

std::string rows(const QString& table, const QString& orderBy) {
    return WholeRows(table, orderBy).toStdString();
}

const QStringList BankTables{"DAT_BAN", "DAT_CBN", "CBN_BIB", "CBN_LBN",
                             "DAT_PBC", "DAT_DRO", "DRO_CTA"};

class BanksTest : public WithBank<::testing::Test> {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables(QStringList{"USR_BTR", "DAT_SMOD"} + BankTables);
        for (const QString& t : BankTables)
            db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(t)));
        ClearAccounts();
        chart = AddSmallChart();
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, CDA_CTC = ?", {chart.payables});
        WithBank::SetUp();
        p.data->CNS_CTC->requery();
    }
    void TearDown() override {
        WithBank::TearDown();
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
    }
    int twinOf(const QString& table, const QString& key, int id) {
        return db()
            .scalar(QStringLiteral("SELECT IDC_DOC FROM %1 WHERE %2 = ?").arg(table, key), {id})
            .toInt();
    }
    QVariant mirrorValue(const QString& table, const QString& column, const QString& key,
                         int twin) {
        return db().scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, MirrorTable(table), key),
            {twin});
    }
    // A bank saved through its list, with its twin.
    int addBank(MasterList* list, const QString& name) {
        EditWindow* editor = list->cmdAgregarClick();
        EXPECT_NE(editor, nullptr);
        list->dataset().setValue("NOM_BAN", name);
        list->dataset().setValue("DCL_BAN", "1-01-00001-1");
        editor->cmdAceptarClick();
        settle();
        return list->dataset().field("ID_BAN").asInt();
    }
    // An account saved through its list on `bank` and the chart's bank account.
    int addAccount(MasterList* list, int bank, int currency = 0) {
        auto* editor = dynamic_cast<TfrmMan_CBN2*>(list->cmdAgregarClick());
        EXPECT_NE(editor, nullptr);
        data::Dataset& cbn = list->dataset();
        cbn.setValue("COD_BAN", bank);
        cbn.setValue("NOM_CBN", "CORRIENTE");
        cbn.setValue("CTA_CBN", "100-2003004");
        cbn.setValue("COD_CTC", chart.bank);
        cbn.setValue("COD_MND", currency);
        editor->cmdAceptarClick();
        settle();
        return cbn.field("ID_CBN").asInt();
    }

    SmallChart chart{};
};

TEST_F(BanksTest, BankRefusesInOrderSavesItsTwinAndIsKeptWhileAnAccountLoanOrReturnedCheckNamesIt) {
    MasterList* list = p->Bancos1Click();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowTitle(), "Mantenimiento - Bancos");
    EditWindow* editor = list->cmdAgregarClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Bancos - Creacion");
    // The list leaves the RNC out; the name, web and e-mail are typed in capitals.
    EXPECT_EQ(list->grdDatos->datasetModel()->columnCount(), 5);
    const QList<QWidget*>& boxes = static_cast<MasterEdit*>(editor)->boxes;
    ASSERT_EQ(boxes.size(), 5);
    for (int i : {0, 2, 3})
        EXPECT_TRUE(static_cast<ui::LineEdit*>(boxes[i])->isUpperCase()) << i;
    EXPECT_FALSE(static_cast<ui::LineEdit*>(boxes[1])->isUpperCase());
    data::Dataset& ban = list->dataset();
    // Refusals in their order, each until its field is filled.
    dialogs.expectError("Tiene que especificar un Nombre");
    editor->cmdAceptarClick();
    ban.setValue("NOM_BAN", "BANCO POPULAR");
    dialogs.expectError("Tiene que especificar el RNC del Banco");
    editor->cmdAceptarClick();
    dialogs.verify();
    ban.setValue("DCL_BAN", "1-01-01010-1");
    editor->cmdAceptarClick();
    settle();
    const int bank = ban.field("ID_BAN").asInt();
    ASSERT_GT(bank, 0);
    const int twin = twinOf("DAT_BAN", "ID_BAN", bank);
    ASSERT_GT(twin, 0);
    EXPECT_EQ(mirrorValue("DAT_BAN", "DCL_BAN", "ID_BAN", twin).toString(), "1-01-01010-1");

    // Kept while an account, then a loan, then a returned check names it.
    const int account = AddBankAccount({.account = chart.bank, .bank = bank});
    list->dataset().requery();
    dialogs.expectError("Este Banco no se puede eliminar, porque\r\ntiene Cuentas relacionadas");
    list->cmdEliminarClick();
    db().exec("DELETE FROM DAT_CBN WHERE ID_CBN = ?", {account});
    db().exec("INSERT INTO DAT_PBC (COD_BAN, NUM_PBC) VALUES (?, 'P-1')", {bank});
    dialogs.expectError("Este Banco no se puede eliminar, porque\r\ntiene Prestamos relacionados");
    list->cmdEliminarClick();
    dialogs.verify();
    db().exec("DELETE FROM DAT_PBC");
    db().exec("INSERT INTO DAT_DVC (COD_BAN, NCHQ_DVC) VALUES (?, 77)", {bank});
    dialogs.expectError(
        "Este Banco no se puede eliminar, porque\r\ntiene Cheques Devueltos relacionados");
    list->cmdEliminarClick();
    dialogs.verify();
    db().exec("DELETE FROM DAT_DVC");
    // Free, it goes with its twin.
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Banco?\r\nBANCO POPULAR", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_FALSE(db().scalar("SELECT 1 FROM DAT_BAN WHERE ID_BAN = ?", {bank}).isValid());
    EXPECT_FALSE(mirrorValue("DAT_BAN", "ID_BAN", "ID_BAN", twin).isValid());
}

TEST_F(BanksTest, AccountRefusesInOrderAndItsTwinCarriesTheTwinsKeys) {
    const int bank = addBank(p->Bancos1Click(), "BANCO POPULAR");
    MasterList* list = p->CuentasdeBanco1Click();
    ASSERT_NE(list, nullptr);
    auto* editor = dynamic_cast<TfrmMan_CBN2*>(list->cmdAgregarClick());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Cuentas de Banco - Creacion");
    data::Dataset& cbn = list->dataset();
    EXPECT_EQ(cbn.field("TIP_CBN").asString(), "CC");
    EXPECT_EQ(cbn.field("COD_MND").asInt(), 0);

    const struct {
        const char* column;
        QVariant value;
        const char* refusal;
    } steps[] = {
        {"COD_BAN", bank, "Tiene que seleccionar un Banco"},
        {"NOM_CBN", "CORRIENTE", "Tiene que asignarle un Nombre a esta Cuenta"},
        {"CTA_CBN", "100-2003004", "Tiene que introducir un No. de Cuenta"},
        {"COD_CTC", chart.bank, "Tiene que especificar la Cuenta del Catalogo"},
    };
    for (const auto& s : steps) {
        dialogs.expectError(s.refusal);
        editor->cmdAceptarClick();
        dialogs.verify();
        cbn.setValue(s.column, s.value);
    }
    // A code not found, or an inactive account's, clears the ledger account.
    for (const char* code : {"999999", "4102"}) {
        cbn.setValue("COD_CTC", chart.bank);
        editor->pckCuenta->txtCodigo->setText(code);
        dialogs.expectError(AccountNotClassedMessage);
        editor->pckCuenta->cmdBuscarClick();
        dialogs.verify();
        EXPECT_EQ(cbn.field("COD_CTC").asInt(), 0) << code;
    }
    editor->pckCuenta->txtCodigo->setText("1102");
    editor->pckCuenta->cmdBuscarClick();
    EXPECT_EQ(cbn.field("COD_CTC").asInt(), chart.bank);
    // Only digits and dashes go into the number.
    editor->txtNoCuenta->setText(QString());
    QTest::keyClicks(editor->txtNoCuenta, "12a-3b");
    EXPECT_EQ(editor->txtNoCuenta->text().toStdString(), "12-3");
    cbn.setValue("CTA_CBN", "100-2003004");
    editor->cmdAceptarClick();
    settle();
    const int account = cbn.field("ID_CBN").asInt();
    ASSERT_GT(account, 0);
    const int twin = twinOf("DAT_CBN", "ID_CBN", account);
    ASSERT_GT(twin, 0);
    EXPECT_EQ(mirrorValue("DAT_CBN", "COD_BAN", "ID_CBN", twin).toInt(),
              twinOf("DAT_BAN", "ID_BAN", bank));
    EXPECT_EQ(mirrorValue("DAT_CBN", "COD_CTC", "ID_CBN", twin).toInt(),
              twinOf("DAT_CTC", "ID_CTC", chart.bank));
    EXPECT_EQ(mirrorValue("DAT_CBN", "CTA_CBN", "ID_CBN", twin).toString(), "100-2003004");
}

TEST_F(BanksTest, AccountWithAnyLedgerRowIsKept) {
    const int bank = addBank(p->Bancos1Click(), "BANCO POPULAR");
    MasterList* list = p->CuentasdeBanco1Click();
    const int account = addAccount(list, bank);
    ASSERT_GT(account, 0);
    for (int type : {1, 3, 8}) {
        PostBankLedger(db(), db().databaseName(), account, QDate(2026, 1, 5), 77, type, 1,
                       data::Money(), data::Money::parse("1.00"), "x");
        dialogs.expectError(
            "Esta Cuenta no se puede eliminar, porque\r\ntiene Transacciones relacionadas");
        list->cmdEliminarClick();
        dialogs.verify();
        DeleteBankLedger(db(), db().databaseName(), 77, type);
    }
    const int twin = twinOf("DAT_CBN", "ID_CBN", account);
    dialogs.expectConfirm("Esta seguro que quiere eleminar esta Cuenta?\r\nCORRIENTE - 100-2003004",
                          true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_FALSE(db().scalar("SELECT 1 FROM DAT_CBN WHERE ID_CBN = ?", {account}).isValid());
    EXPECT_FALSE(mirrorValue("DAT_CBN", "ID_CBN", "ID_CBN", twin).isValid());
}

// 5,000.00 opens the account: its ledger account debited, the adjustments
// account credited, a type-1 credit in both books; the delete leaves nothing.
TEST_F(BanksTest, OpeningBalancePostsAndDeletesInBothBooks) {
    const int bank = addBank(p->Bancos1Click(), "BANCO POPULAR");
    const int account = addAccount(p->CuentasdeBanco1Click(), bank);
    p.data->DAT_CBN->requery();
    TfrmMan_BIB* list = p->BalancesIniciales1Click();
    ASSERT_NE(list, nullptr);
    TfrmMan_BIB2* editor = list->cmdAgregarClick();
    ASSERT_NE(editor, nullptr);
    data::Dataset& bib = list->dataset();
    dialogs.expectError("Tiene que especificar un Nombre");
    editor->cmdAceptarClick();
    dialogs.verify();
    bib.setValue("COD_CBN", account);
    bib.setValue("FCH_BIB", QDate(2026, 1, 2));
    bib.setValue("VAL_BIB", data::Money::parse("5000.00"));
    editor->cmdAceptarClick();
    settle();
    const int id = bib.field("ID_BIB").asInt();
    ASSERT_GT(id, 0);
    const int entry = bib.field("COD_DRO").asInt();
    ASSERT_GT(entry, 0);
    EXPECT_EQ(db().scalar("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toString(),
              QStringLiteral("[CBN][BIB][%1]").arg(id));
    EXPECT_EQ(db().scalar("SELECT DTA_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toString(),
              "Balance Inicial de la Cuenta: 100-2003004 y de Valor Total:5,000.00");
    EXPECT_EQ(rows(QStringLiteral("DRO_CTA"), QStringLiteral("DR_CTA DESC")),
              QStringLiteral("COD_DRO=%1 COD_CTC=%2 DR_CTA=5000.0000 CR_CTA=0.0000 COD_EDM=0 "
                             "COD_DRO=%1 COD_CTC=%3 DR_CTA=0.0000 CR_CTA=5000.0000 COD_EDM=0")
                  .arg(entry)
                  .arg(chart.bank)
                  .arg(chart.payables)
                  .toStdString());
    const int twin = twinOf("CBN_BIB", "ID_BIB", id);
    ASSERT_GT(twin, 0);
    EXPECT_EQ(rows(QStringLiteral("CBN_LBN"), QStringLiteral("COD_DOC")),
              QStringLiteral("COD_CBN=%1 FCH_LBN=2026-01-02 COD_TIP=1 COD_DOC=%2 COD_REF=%2 "
                             "DR_LBN=0.0000 CR_LBN=5000.0000 DSC_LBN=Balance Inicial. COD_EDM=0")
                  .arg(account)
                  .arg(id)
                  .toStdString());
    EXPECT_EQ(rows(MirrorTable(QStringLiteral("CBN_LBN")), QStringLiteral("COD_DOC")),
              QStringLiteral("COD_CBN=%1 FCH_LBN=2026-01-02 COD_TIP=1 COD_DOC=%2 COD_REF=%3 "
                             "DR_LBN=0.0000 CR_LBN=5000.0000 DSC_LBN=Balance Inicial. COD_EDM=0")
                  .arg(twinOf("DAT_CBN", "ID_CBN", account))
                  .arg(twin)
                  .arg(id)
                  .toStdString());
    EXPECT_EQ(mirrorValue("CBN_BIB", "COD_DRO", "ID_BIB", twin).toInt(),
              twinOf("DAT_DRO", "ID_DRO", entry));

    // Kept while a receipt names its account.
    db().exec("INSERT INTO DAT_REC (COD_CBN) VALUES (?)", {account});
    dialogs.expectError(
        "Este Balance Inicial no se puede eliminar, porque\r\ntiene Referencias relacionadas");
    list->cmdEliminarClick();
    dialogs.verify();
    db().exec("DELETE FROM DAT_REC");
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Balance Inicial?", true);
    list->cmdEliminarClick();
    dialogs.verify();
    for (const QString& table : {QStringLiteral("CBN_BIB"), QStringLiteral("CBN_LBN"),
                                 QStringLiteral("DAT_DRO"), QStringLiteral("DRO_CTA")}) {
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0)
            << table.toStdString();
        EXPECT_EQ(
            db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable(table))).toInt(),
            0)
            << table.toStdString();
    }
}

// An account in another currency: the rate is required, the journal
// converted, the ledger row in the account's own currency.
// An opening balance whose accounts (the parameters' adjustments, the bank
// account's own) are unset refuses its save naming them, and nothing is written.
TEST_F(BanksTest, EachUnsetAccountOfAnOpeningBalanceRefusesTheSave) {
    const int bank = addBank(p->Bancos1Click(), "BANCO POPULAR");
    const int account = addAccount(p->CuentasdeBanco1Click(), bank);
    p.data->DAT_CBN->requery();
    db().exec("UPDATE DAT_PMT SET CDA_CTC = ?", {chart.sales});
    TfrmMan_BIB* list = p->BalancesIniciales1Click();
    ASSERT_NE(list, nullptr);
    TfrmMan_BIB2* editor = list->cmdAgregarClick();
    ASSERT_NE(editor, nullptr);
    data::Dataset& bib = list->dataset();
    bib.setValue("COD_CBN", account);
    bib.setValue("FCH_BIB", QDate(2026, 1, 2));
    bib.setValue("VAL_BIB", data::Money::parse("5000.00"));
    const auto save = [&](const QString& message) {
        tallora::testing::ExpectUnsetAccount([&] { editor->cmdAceptarClick(); }, message);
    };
    tallora::testing::ForEachUnsetParameter({"CDA_CTC"}, BankTables, save);
    tallora::testing::WithUnsetAccountOf("DAT_CBN", "COD_CTC", "ID_CBN", account,
                                         tallora::testing::UnsetBankLedgerMessage(), BankTables,
                                         save);
    editor->close();
    settle();
}

TEST_F(BanksTest, ForeignOpeningBalanceNeedsItsRate) {
    const int bank = addBank(p->Bancos1Click(), "BANCO POPULAR");
    const int account = addAccount(p->CuentasdeBanco1Click(), bank, 1);
    p.data->DAT_CBN->requery();
    TfrmMan_BIB* list = p->BalancesIniciales1Click();
    TfrmMan_BIB2* editor = list->cmdAgregarClick();
    ASSERT_NE(editor, nullptr);
    data::Dataset& bib = list->dataset();
    bib.setValue("COD_CBN", account);
    bib.setValue("VAL_BIB", data::Money::parse("100.00"));
    dialogs.expectError("Tiene que especificar la Tasa");
    editor->cmdAceptarClick();
    dialogs.verify();
    bib.setValue("TDC_BIB", 58.257);
    editor->cmdAceptarClick();
    settle();
    EXPECT_EQ(db().scalar("SELECT SUM(DR_CTA) FROM DRO_CTA").toString(), "5825.7000");
    EXPECT_EQ(db().scalar("SELECT SUM(CR_CTA) FROM DRO_CTA").toString(), "5825.7000");
    EXPECT_EQ(db().scalar("SELECT CR_LBN FROM CBN_LBN").toString(), "100.0000");
}

// Whichever form's copy into the mirror database fails, both databases stay
// as they were and the form keeps what was typed.
TEST_F(BanksTest, AFailedMirrorCopyKeepsEachForm) {
    const int bank = addBank(p->Bancos1Click(), "BANCO POPULAR");
    const int account = addAccount(p->CuentasdeBanco1Click(), bank);
    p.data->DAT_CBN->requery();
    const struct Case {
        const char* form;
        std::function<EditWindow*()> open;
        QStringList tables;
    } cases[] = {
        {"bank",
         [&]() -> EditWindow* {
             EditWindow* e = p->Bancos1Click()->cmdAgregarClick();
             p.data->DAT_BAN->setValue("NOM_BAN", "BHD");
             p.data->DAT_BAN->setValue("DCL_BAN", "1-01-02020-2");
             return e;
         },
         {"DAT_BAN"}},
        {"account",
         [&]() -> EditWindow* {
             EditWindow* e = p->CuentasdeBanco1Click()->cmdAgregarClick();
             data::Dataset& cbn = *p.data->DAT_CBN;
             cbn.setValue("COD_BAN", bank);
             cbn.setValue("NOM_CBN", "AHORRO");
             cbn.setValue("CTA_CBN", "200-1");
             cbn.setValue("COD_CTC", chart.bank);
             return e;
         },
         {"DAT_CBN"}},
        {"opening balance",
         [&]() -> EditWindow* {
             EditWindow* e = p->BalancesIniciales1Click()->cmdAgregarClick();
             p.data->CBN_BIB->setValue("COD_CBN", account);
             p.data->CBN_BIB->setValue("VAL_BIB", data::Money::parse("10.00"));
             return e;
         },
         {"CBN_BIB", "DAT_DRO", "DRO_CTA", "CBN_LBN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EditWindow* editor = c.open();
        ExpectMirrorFailureKeepsForm(editor, c.tables);
        editor->close();
        settle();
    }
}

// Another user saves a loan from the bank, or a deposit into the account,
// between the delete's question and its answer: the delete sees it.
TEST_F(BanksTest, DeletesSeeADocumentSavedDuringTheirQuestion) {
    const int bank = addBank(p->Bancos1Click(), "BANCO POPULAR");
    MasterList* list = nullptr;
    const MasterDeleteCase cases[] = {
        {.name = "bank",
         .table = "DAT_BAN",
         .key = "ID_BAN",
         .store = [&] { return addBank(list = p->Bancos1Click(), "BANCO BHD"); },
         .open = [&]() -> ListWindow* { return list; },
         .remove = [&] { list->cmdEliminarClick(); },
         .question = "Esta seguro que quiere eleminar este Banco?\r\nBANCO BHD",
         .refusal = "Este Banco no se puede eliminar, porque\r\ntiene Prestamos relacionados",
         .nameIt =
             [](data::Connection& other, int id) {
                 other.exec("INSERT INTO DAT_PBC (COD_BAN, NUM_PBC) VALUES (?, 'P-1')", {id});
             }},
        {.name = "bank account",
         .table = "DAT_CBN",
         .key = "ID_CBN",
         .store = [&] { return addAccount(list = p->CuentasdeBanco1Click(), bank); },
         .open = [&]() -> ListWindow* { return list; },
         .remove = [&] { list->cmdEliminarClick(); },
         .question = "Esta seguro que quiere eleminar esta Cuenta?\r\nCORRIENTE - 100-2003004",
         .refusal = "Esta Cuenta no se puede eliminar, porque\r\ntiene Transacciones relacionadas",
         .nameIt = [](data::Connection& other,
                      int id) { other.exec("INSERT INTO DAT_DPO (COD_CBN) VALUES (?)", {id}); }},
    };
    for (const MasterDeleteCase& c : cases)
        CheckDeleteSeesADocumentSavedMeanwhile(c);
}

} // namespace
