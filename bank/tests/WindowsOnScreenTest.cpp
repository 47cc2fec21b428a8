// BANCO in a main window the size of a 1280x800 screen: every window its menus
// open keeps its buttons inside the visible area and its columns whole. With
// TALLORA_SCREENSHOTS=<folder> (and a display, e.g. Xvfb) it also saves the
// main window, the account form, the check editor with its lines, a loan
// payment with its check and the bank ledger as PNG.

#include "ui/WindowsOnScreen.h"
#include "bank/BAN_CLBN.h"
#include "bank/BAN_MCBN2.h"
#include "bank/BAN_MCHQ2.h"
#include "bank/BAN_MPDP2.h"
#include "bank/tests/BankProgram.h"
#include "common/Masters.h"
#include "services/payments/CPP_MCHQC.h"
#include "testing/Fixtures.h"

#include <QDir>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

void screenshot(QWidget& window, const char* name) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(400);
    window.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
}

class BankWindowsOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"DAT_BAN", "DAT_CBN", "DAT_CHQ", "CHQ_CTA", "CBN_BIB",
                                             "CBN_LBN", "DAT_PBC", "DAT_PDP"});
        ClearAccounts();
        chart = AddSmallChart();
        db().exec("INSERT INTO DAT_BAN (ID_BAN, NOM_BAN, DCL_BAN) VALUES (1, 'BANCO POPULAR "
                  "DOMINICANO', '1-01-01010-1')");
        bankAccount = AddBankAccount({.name = "CUENTA CORRIENTE OPERACIONES",
                                      .number = "100-200300-4",
                                      .account = chart.bank,
                                      .bank = 1});
        InstallReports({"rptCHQ"});
        SetEndProgramHandler([] {});
        p = StartBank();
        p.login("ADMIN", TestInstallation::AdminPassword);
        ui::ShowAtSize(*p, 1280, 800);
    }
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
    }
    BankProgram p;
    SmallChart chart{};
    int bankAccount = 0;
};

TEST_F(BankWindowsOnScreen, TheAccountFormAndTheCheckEditorShowWhole) {
    QCoreApplication::processEvents();
    screenshot(*p, "banco-principal");

    MasterList* accounts = p->CuentasdeBanco1Click();
    ASSERT_NE(accounts, nullptr);
    EditWindow* account = accounts->cmdEditarClick();
    ASSERT_NE(account, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    screenshot(*p, "banco-cuenta");
    account->close();
    accounts->close();

    TfrmMan_CHQ2* editor = p->Cheques1Click();
    ASSERT_NE(editor, nullptr);
    data::Dataset& chq = *p.data->DAT_CHQ;
    chq.setValue("COD_CBN", bankAccount);
    chq.setValue("NUM_CHQ", 1045);
    chq.setValue("BNF_CHQ", "DISTRIBUIDORA DE PINTURAS DEL CARIBE");
    chq.setValue("MNT_CHQ", data::Money::parse("1000.00"));
    chq.setValue("CCT_CHQ", "Pago de pintura y solventes");
    const std::pair<int, const char*> lines[] = {{chart.cash, "600.00"},
                                                 {chart.payables, "400.00"}};
    for (const auto& [ledger, amount] : lines) {
        EditWindow* line = editor->cmdAnadirClick();
        ASSERT_NE(line, nullptr);
        p.data->CHQ_CTA->setValue("COD_CTC", ledger);
        p.data->CHQ_CTA->setValue("VAL_CTC", data::Money::parse(amount));
        line->cmdAceptarClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    EXPECT_EQ(ui::ElidedGridTexts(*editor), QStringList());
    screenshot(*p, "banco-cheque");
}

TEST_F(BankWindowsOnScreen, TheLoanPaymentWithItsCheckAndTheLedgerShowWhole) {
    db().exec("INSERT INTO DAT_PBC (ID_PBC, FCH_PBC, COD_CBN, COD_BAN, NUM_PBC, COD_TIP, MNT_PBC, "
              "EST_PBC) VALUES (1, '2026-03-02', ?, 1, 'PR-2026-01', 1, 100000, 'PP')",
              {bankAccount});
    db().exec("INSERT INTO CBN_LBN (COD_CBN, FCH_LBN, COD_TIP, COD_DOC, COD_REF, DR_LBN, CR_LBN, "
              "DSC_LBN) VALUES (?, '2026-03-01', 1, 1, 1, 0, 25000, 'Balance Inicial.'), (?, "
              "'2026-03-02', 7, 1, 1, 0, 100000, 'Registo de Prestamo: No.:PR-2026-01, Capital'), "
              "(?, '2026-03-05', 3, 2, 1045, 6000, 0, 'Pago de Prestamo: Pago de Factura')",
              {bankAccount, bankAccount, bankAccount});
    TfrmGen_PDP* choice = p->PagosPDP1Click();
    ASSERT_NE(choice, nullptr);
    choice->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TfrmMan_PDP2* payment = p->newPayment();
    ASSERT_NE(payment, nullptr);
    data::Dataset& pdp = *p.data->DAT_PDP;
    pdp.setValue("MNT_PDP", data::Money::parse("5000.00"));
    pdp.setValue("INT_PDP", data::Money::parse("800.00"));
    pdp.setValue("OCF_PDP", data::Money::parse("200.00"));
    pdp.setValue("COD_TPG", 4);
    pdp.setValue("NTS_PDP", "Cuota de marzo");
    payment->totales();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    screenshot(*p, "banco-pago-prestamo");
    payment->cmdAceptarClick();
    ASSERT_NE(payment->check(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    screenshot(*p, "banco-pago-cheque");
    payment->check()->close();
    payment->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    TfrmCon_LBN* ledger = p->LibrodeBanco1Click();
    ASSERT_NE(ledger, nullptr);
    ledger->cuenta().setKey(bankAccount);
    ledger->dtpDesde->setValue(QDate(2026, 3, 2));
    ledger->dtpHasta->setValue(QDate(2026, 3, 31));
    ledger->cmdFiltrarClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    EXPECT_EQ(ui::ElidedGridTexts(*ledger), QStringList());
    screenshot(*p, "banco-libro");
}

TEST_F(BankWindowsOnScreen, EveryWindowOpenedOverTheOthersKeepsItsButtonsAndColumnsWhole) {
    const QStringList opened =
        ui::OpenEveryMenuWindow(*p, {QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                                     QStringLiteral("C&ambiar de Usuario")});
    EXPECT_FALSE(opened.isEmpty());
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    EXPECT_EQ(ui::ElidedGridTexts(*p), QStringList());
}

} // namespace
