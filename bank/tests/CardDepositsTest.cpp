// Card deposits: the card company's invoice, its entry, the system deposit of
// the net and their twins written by one save; the figures at a foreign rate;
// the refusals; an edit that keeps every key; a delete that leaves nothing.

#include "bank/BAN_MDPT2.h"
#include "bank/BAN_MNCB2.h"
#include "bank/tests/BankProgram.h"
#include "data/Dataset.h"
#include "testing/Fixtures.h"
#include "testing/RecordSaveFailure.h"
#include "testing/UnsetAccounts.h"

#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

const QStringList CardTables{"DAT_DPT", "DAT_FDC", "FDC_CTA", "DAT_DPO",
                             "CBN_LBN", "DAT_DRO", "DRO_CTA"};

class CardDepositsTest : public WithBank<::testing::Test> {
protected:
    void SetUp() override {
        const QStringList tables = CardTables + QStringList{"DAT_CBN", "DAT_BAN", "DAT_PVD"};
        TestInstallation::get().clearTables(QStringList{"USR_BTR", "DAT_SMOD"} + tables);
        for (const QString& t : tables)
            db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(t)));
        ClearAccounts();
        chart = AddSmallChart();
        bankAccount = AddBankAccount({.account = chart.bank});
        AddTwin("DAT_CBN", "ID_CBN", bankAccount, "COD_CTC",
                {db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {chart.bank})});
        supplier = AddSupplier({.name = "TARJETAS DEL CARIBE"});
        db().exec("UPDATE DAT_PVD SET COD_TPV = 4, COD_CTC = ? WHERE ID_PVD = ?",
                  {chart.payables, supplier});
        AddTwin("DAT_PVD", "ID_PVD", supplier);
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, CCG_CTC = ?, IMP3_CTC = ?, "
                  "TDC2_PMT = 0",
                  {chart.cash, chart.sales});
        WithBank::SetUp();
        p.data->CNS_CTC->requery();
        p.data->DAT_CBN->requery();
        p.data->DAT_PVD->requery();
    }
    void TearDown() override {
        WithBank::TearDown();
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0, CCG_CTC = 0, IMP3_CTC = 0");
    }

    TfrmMan_DPT2* start(const char* gross, const char* charges, const char* tax) {
        TfrmMan_DPT2* editor = p->DepositoTarjetasCr1Click();
        EXPECT_NE(editor, nullptr);
        data::Dataset& dpt = *p.data->DAT_DPT;
        dpt.setValue("COD_CBN", bankAccount);
        dpt.setValue("FCH_DPT", QDate(2026, 2, 3));
        dpt.setValue("NDPO_DPT", 808);
        dpt.setValue("COD_PVD", supplier);
        dpt.setValue("NFAC_DPT", 12);
        dpt.setValue("NCF_DPT", "B0100000077");
        dpt.setValue("MNT_DPT", Money::parse(gross));
        dpt.setValue("DYC_DPT", Money::parse(charges));
        dpt.setValue("IMP_DPT", Money::parse(tax));
        return editor;
    }
    int saved(const char* gross, const char* charges, const char* tax) {
        start(gross, charges, tax)->cmdAceptarClick();
        settle();
        return db().scalar("SELECT MAX(ID_DPT) FROM DAT_DPT").toInt();
    }
    QString value(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toString();
    }
    QString keys() {
        return value("SELECT CONCAT((SELECT GROUP_CONCAT(ID_FDC) FROM DAT_FDC), ':', (SELECT "
                     "GROUP_CONCAT(ID_DRO) FROM DAT_DRO), ':', (SELECT GROUP_CONCAT(ID_DPO) FROM "
                     "DAT_DPO), ':', (SELECT GROUP_CONCAT(IDC_DOC) FROM DAT_DPT))");
    }

    SmallChart chart{};
    int bankAccount = 0;
    int supplier = 0;
};

// Each account a card deposit posts to, left unset (in the parameters, the
// bank account's, the card company's), refuses its save naming it, and
// nothing is written.
TEST_F(CardDepositsTest, EachUnsetAccountRefusesTheSave) {
    using tallora::testing::ExpectUnsetAccount;
    TfrmMan_DPT2* editor = start("1000", "50", "9");
    const auto save = [&](const QString& message) {
        ExpectUnsetAccount([&] { editor->cmdAceptarClick(); }, message);
    };
    tallora::testing::ForEachUnsetParameter({"CCG_CTC", "IMP3_CTC"}, CardTables, save);
    tallora::testing::WithUnsetAccountOf("DAT_CBN", "COD_CTC", "ID_CBN", bankAccount,
                                         tallora::testing::UnsetBankLedgerMessage(), CardTables,
                                         save);
    tallora::testing::WithUnsetAccountOf("DAT_PVD", "COD_CTC", "ID_PVD", supplier,
                                         "Tiene que especificar la Cuenta del Proveedor",
                                         CardTables, save);
    editor->close();
    settle();
}

TEST_F(CardDepositsTest, OneSaveWritesInvoiceEntryAndTheNetsDepositAtOneRate) {
    const struct Case {
        double rate;
        const char* cash;
        const char* bank;
        const char* charges;
        const char* tax;
    } cases[] = {
        {0, "1000.0000", "958.7000", "35.0000", "6.3000"},
        {58.257, "58257.0000", "55850.9859", "2038.9950", "367.0191"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        for (const QString& t : CardTables) {
            db().exec(QStringLiteral("DELETE FROM %1").arg(t));
            db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(t)));
        }
        p.data->DAT_DPT->requery();
        db().exec("UPDATE DAT_CBN SET COD_MND = ? WHERE ID_CBN = ?",
                  {c.rate > 0 ? 1 : 0, bankAccount});
        db().exec("UPDATE DAT_PMT SET TDC2_PMT = ?", {c.rate});
        const int id = saved("1000.00", "35.00", "6.30");
        ASSERT_GT(id, 0);
        const int entry = value("SELECT COD_DRO FROM DAT_DPT").toInt();
        ASSERT_GT(entry, 0);
        EXPECT_EQ(value("SELECT COD_MND FROM DAT_DPT"), c.rate > 0 ? "1" : "0")
            << "the currency follows the account";
        EXPECT_EQ(
            value("SELECT CONCAT(COD_DRO, ':', SIS_FDC, ':', EST_FDC, ':', COD_CND, ':', "
                  "COD_TPG, ':', COD_CTC, ':', TOT_FDC, ':', IMP2_FDC, ':', NCF_FDC) FROM "
                  "DAT_FDC"),
            QStringLiteral("%1:1:PG:1:2:%2:35.0000:6.3000:B0100000077").arg(entry).arg(chart.cash));
        EXPECT_EQ(value("SELECT GROUP_CONCAT(CONCAT(COD_CTC, ':', VAL_CTC) ORDER BY COD_CTC) "
                        "FROM FDC_CTA"),
                  QStringLiteral("%1:958.7000,%2:35.0000,%3:6.3000")
                      .arg(chart.bank)
                      .arg(chart.payables)
                      .arg(chart.sales));
        EXPECT_EQ(value("SELECT REF_DRO FROM DAT_DRO"),
                  QStringLiteral("[FDC][%1]").arg(value("SELECT ID_FDC FROM DAT_FDC")));
        EXPECT_EQ(value("SELECT GROUP_CONCAT(CONCAT(COD_CTC, ':', DR_CTA, ':', CR_CTA) ORDER BY "
                        "COD_CTC) FROM DRO_CTA"),
                  QStringLiteral("%1:0.0000:%2,%3:%4:0.0000,%5:%6:0.0000,%7:%8:0.0000")
                      .arg(chart.cash)
                      .arg(c.cash)
                      .arg(chart.bank)
                      .arg(c.bank)
                      .arg(chart.payables)
                      .arg(c.charges)
                      .arg(chart.sales)
                      .arg(c.tax));
        EXPECT_EQ(value("SELECT CONCAT(COD_TIP, ':', SIS_DPO, ':', COD_CTC, ':', MNT_DPO, ':', "
                        "NUM_DPO, ':', COD_DRO) FROM DAT_DPO"),
                  QStringLiteral("2:1:%1:958.7000:808:%2").arg(chart.cash).arg(entry));
        EXPECT_EQ(value("SELECT CONCAT(COD_TIP, ':', CR_LBN) FROM CBN_LBN"), "2:958.7000");
        // Twins: the card deposit's, the invoice's, the deposit's with its ledger row.
        for (const char* table : {"DAT_DPT", "DAT_FDC", "DAT_DPO", "DAT_DRO"})
            EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable(table))), "1")
                << table;
        EXPECT_EQ(value(QStringLiteral("SELECT CR_LBN FROM %1").arg(MirrorTable("CBN_LBN"))),
                  "958.7000");
    }
}

// The invoice's expense class is the lowest class of the first of its lines
// (bank, charges, ITBIS) whose account has one; none: 0.
TEST_F(CardDepositsTest, TheInvoiceTakesTheClassOfItsFirstLineThatHasOne) {
    const struct Case {
        std::vector<std::pair<int, int>> classes; // class, account
        int expected;
    } cases[] = {
        {{}, 0},
        {{{1, chart.sales}, {7, chart.payables}, {3, chart.payables}}, 3},
        {{{5, chart.sales}, {0, chart.bank}}, 5},
        {{{9, chart.bank}, {2, chart.sales}}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        for (const QString& t : CardTables) {
            db().exec(QStringLiteral("DELETE FROM %1").arg(t));
            db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(t)));
        }
        p.data->DAT_DPT->requery();
        db().exec("DELETE FROM CGC_DTA");
        for (const auto& [group, account] : c.classes)
            db().exec("INSERT INTO CGC_DTA (COD_CGC, COD_CTC) VALUES (?, ?)", {group, account});
        ASSERT_GT(saved("1000.00", "35.00", "6.30"), 0);
        EXPECT_EQ(value("SELECT COD_CGC FROM DAT_FDC").toInt(), c.expected);
    }
    db().exec("DELETE FROM CGC_DTA");
}

TEST_F(CardDepositsTest, RefusesAndKeepsThreeLinesWithoutChargesOrTax) {
    const struct Case {
        const char* column;
        QVariant value;
        const char* message;
    } cases[] = {
        {"COD_PVD", 0, "Tiene que especificar el Nombre del Proveedor"},
        {"NFAC_DPT", 0, "Tiene que especificar el Numero de Factura"},
        {"NCF_DPT", "", "Tiene que introducir el Numero de Comprobante Fiscal"},
        {"NCF_DPT", "B01", "El Numero de Comprobante Fiscal no es valido"},
        {"MNT_DPT", -1, "Tiene que introducir el Monto a Depositar"},
        {"DYC_DPT", -1, "Tiene que introducir los Cargos"},
        {"IMP_DPT", -1, "Tiene que introducir el ITBIS"},
        {"MNT_DPT", "41.29",
         "Los Cargos y el ITBIS no pueden ser mayores que el Monto a Depositar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        TfrmMan_DPT2* editor = start("100.00", "35.00", "6.30");
        p.data->DAT_DPT->setValue(c.column, c.value);
        dialogs.expectError(c.message);
        editor->cmdAceptarClick();
        dialogs.verify();
        editor->close();
        settle();
    }
    EXPECT_TRUE(RowsOfBothDatabases(db(), CardTables).isEmpty());
    saved("100.00", "0", "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM FDC_CTA"), "3");
    EXPECT_EQ(value("SELECT COUNT(*) FROM DRO_CTA"), "4");
    // The same number again from the same card company is refused.
    TfrmMan_DPT2* editor = start("100.00", "0", "0");
    dialogs.expectError("Este Numero de Comprobante Fiscal ya fue registrado");
    editor->cmdAceptarClick();
    dialogs.verify();
}

TEST_F(CardDepositsTest, AnEditKeepsItsKeysAndTheDeleteLeavesNothing) {
    saved("1000.00", "35.00", "6.30");
    const QString before = keys();
    TfrmMan_DPT* list = p->DepositoTarjetasCr2Click();
    ASSERT_NE(list, nullptr);
    list->dataset().requery();
    TfrmMan_DPT2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Entradas - Edicion");
    list->dataset().setValue("DYC_DPT", Money::parse("40.00"));
    editor->cmdAceptarClick();
    settle();
    EXPECT_EQ(keys(), before);
    EXPECT_EQ(value("SELECT MNT_DPO FROM DAT_DPO"), "953.7000");
    EXPECT_EQ(value("SELECT COUNT(*) FROM DRO_CTA"), "4");
    // The invoice's lines and the ledger rows replaced, not added.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(VAL_CTC ORDER BY VAL_CTC) FROM FDC_CTA"),
              "6.3000,40.0000,953.7000");
    EXPECT_EQ(value("SELECT GROUP_CONCAT(CR_LBN) FROM CBN_LBN"), "953.7000");
    EXPECT_EQ(
        value(QStringLiteral("SELECT GROUP_CONCAT(CR_LBN) FROM %1").arg(MirrorTable("CBN_LBN"))),
        "953.7000");

    list->dataset().requery();
    dialogs.expectConfirm("Esta seguro que quiere eleminar esta Entrada?", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(RowsOfBothDatabases(db(), CardTables).join("\n").toStdString(), "");
    dialogs.expectError("No hay Entradas para ELIMINAR");
    list->cmdEliminarClick();
    dialogs.verify();
}

} // namespace
