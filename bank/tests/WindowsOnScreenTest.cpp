// BANCO in a main window the size of a 1280x800 screen: every window its menus
// open keeps its buttons inside the visible area and its columns whole. With
// TALLORA_SCREENSHOTS=<folder> (and a display, e.g. Xvfb) it also saves the
// main window, the account form, the check editor with its lines, a loan
// payment with its check, the bank ledger, and the editors of a deposit, a
// transfer, a debit note and a card deposit as PNG.
// On a new installation every window its menus, lists and documents open is
// whole, page by page (EveryWindow.h), and lists its code tables' rows.

#include "ui/WindowsOnScreen.h"
#include "bank/BAN_CLBN.h"
#include "bank/BAN_MCBN2.h"
#include "bank/BAN_MCHQ2.h"
#include "bank/BAN_MDPO2.h"
#include "bank/BAN_MDPT2.h"
#include "bank/BAN_MNCB2.h"
#include "bank/BAN_MPDP2.h"
#include "bank/BAN_MTCE2.h"
#include "bank/tests/BankProgram.h"
#include "common/Masters.h"
#include "services/payments/CPP_MCHQC.h"
#include "testing/EveryWindow.h"
#include "testing/Fixtures.h"

#include <QDir>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

// Drives the bank program through its menu handlers and asks the ui helpers which buttons fall
// outside the main window's area and which grid texts are cut; an empty list is a pass, and a
// failure prints the offenders. The fixture seeds the database through this shared connection,
// then starts the program and logs in, anew for each of its tests. The tests open an editor first
// and then write into the program's datasets instead of typing into fields, so handlers that a
// click would run are called by hand. Closed windows are flushed explicitly before the next one is
// opened.
data::Connection& db() {
    return TestInstallation::get().connection();
}

// Returns before the wait when the variable is unset or empty, so an ordinary run loses no time
// here. With the folder /tmp/shots, the name "banco-cheque" becomes /tmp/shots/banco-cheque.png.
void screenshot(QWidget& window, const char* name) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    // qWait() keeps the event loop running, so pending layouts and paints are done before the
    // window is grabbed.
    QTest::qWait(400);
    window.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
}

// `p->` and `*p` reach the main window, `p.data` the datasets its editors work on. The tests share
// rows by key: `chart` holds the ledger accounts, `bankAccount` the one bank account.
class BankWindowsOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"DAT_BAN", "DAT_CBN", "DAT_CHQ", "CHQ_CTA", "CBN_BIB",
                                             "CBN_LBN", "DAT_PBC", "DAT_PDP"});
        ClearAccounts();
        chart = AddSmallChart();
        db().exec("INSERT INTO DAT_BAN (ID_BAN, NOM_BAN, DCL_BAN) VALUES (1, 'BANCO POPULAR "
                  "DOMINICANO', '1-01-01010-1')");
        // `.bank = 1` names the DAT_BAN row inserted just above, so that insert has to come first.
        bankAccount = AddBankAccount({.name = "CUENTA CORRIENTE OPERACIONES",
                                      .number = "100-200300-4",
                                      .account = chart.bank,
                                      .bank = 1});
        InstallReports({"rptCHQ"});
        // A handler that does nothing is installed before the program starts, and stays until
        // TearDown() has stopped it.
        SetEndProgramHandler([] {});
        p = StartBank();
        p.login("ADMIN", TestInstallation::AdminPassword);
        // Every later check measures against this size, so it is set before a test opens its first
        // window.
        ui::ShowAtSize(*p, 1280, 800);
    }
    void TearDown() override {
        // The program stops while the do-nothing handler is still in place; only then is the
        // handler emptied.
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
    // Edits the list's current row without choosing one: SetUp() cleared DAT_CBN and added a
    // single account.
    EditWindow* account = accounts->cmdEditarClick();
    ASSERT_NE(account, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    screenshot(*p, "banco-cuenta");
    account->close();
    accounts->close();

    TfrmMan_CHQ2* editor = p->Cheques1Click();
    ASSERT_NE(editor, nullptr);
    // The dataset is filled only after Cheques1Click() has opened the editor, so the values land
    // in the check being entered.
    data::Dataset& chq = *p.data->DAT_CHQ;
    chq.setValue("COD_CBN", bankAccount);
    chq.setValue("NUM_CHQ", 1045);
    chq.setValue("BNF_CHQ", "DISTRIBUIDORA DE PINTURAS DEL CARIBE");
    chq.setValue("MNT_CHQ", data::Money::parse("1000.00"));
    chq.setValue("CCT_CHQ", "Pago de pintura y solventes");
    // The two lines add up to the check's amount: 600.00 + 400.00 = 1000.00. Change one and the
    // other figures must follow.
    const std::pair<int, const char*> lines[] = {{chart.cash, "600.00"},
                                                 {chart.payables, "400.00"}};
    for (const auto& [ledger, amount] : lines) {
        EditWindow* line = editor->cmdAnadirClick();
        ASSERT_NE(line, nullptr);
        p.data->CHQ_CTA->setValue("COD_CTC", ledger);
        p.data->CHQ_CTA->setValue("VAL_CTC", data::Money::parse(amount));
        line->cmdAceptarClick();
        // No event loop was started with exec(), and processEvents() leaves deferred deletions
        // pending. Naming the event type delivers them, so an accepted line editor is gone before
        // the next one opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    // Looks at the check editor's own grids, while the button check above covers the whole main
    // window.
    EXPECT_EQ(ui::ElidedGridTexts(*editor), QStringList());
    screenshot(*p, "banco-cheque");
}

TEST_F(BankWindowsOnScreen, TheLoanPaymentWithItsCheckAndTheLedgerShowWhole) {
    db().exec("INSERT INTO DAT_PBC (ID_PBC, FCH_PBC, COD_CBN, COD_BAN, NUM_PBC, COD_TIP, MNT_PBC, "
              "EST_PBC) VALUES (1, '2026-03-02', ?, 1, 'PR-2026-01', 1, 100000, 'PP')",
              {bankAccount});
    // The first row is dated a day before the period filtered below, the other two fall inside it.
    // The long descriptions give the ledger's columns something to cut if they are too narrow.
    db().exec("INSERT INTO CBN_LBN (COD_CBN, FCH_LBN, COD_TIP, COD_DOC, COD_REF, DR_LBN, CR_LBN, "
              "DSC_LBN) VALUES (?, '2026-03-01', 1, 1, 1, 0, 25000, 'Balance Inicial.'), (?, "
              "'2026-03-02', 7, 1, 1, 0, 100000, 'Registo de Prestamo: No.:PR-2026-01, Capital'), "
              "(?, '2026-03-05', 3, 2, 1045, 6000, 0, 'Pago de Prestamo: Pago de Factura')",
              {bankAccount, bankAccount, bankAccount});
    TfrmGen_PDP* choice = p->PagosPDP1Click();
    ASSERT_NE(choice, nullptr);
    // Accepts the chooser without locating a loan, as the one inserted above is the only row in
    // DAT_PBC.
    choice->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TfrmMan_PDP2* payment = p->newPayment();
    ASSERT_NE(payment, nullptr);
    data::Dataset& pdp = *p.data->DAT_PDP;
    pdp.setValue("MNT_PDP", data::Money::parse("5000.00"));
    pdp.setValue("INT_PDP", data::Money::parse("800.00"));
    pdp.setValue("OCF_PDP", data::Money::parse("200.00"));
    // With this type, accepting the payment also opens a check, which the test requires below
    // through check().
    pdp.setValue("COD_TPG", 4);
    pdp.setValue("NTS_PDP", "Cuota de marzo");
    // The amounts went straight into the dataset, so the totals are worked out by an explicit call
    // before the window is measured.
    payment->totales();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    screenshot(*p, "banco-pago-prestamo");
    payment->cmdAceptarClick();
    ASSERT_NE(payment->check(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    screenshot(*p, "banco-pago-cheque");
    // The check is reached through its payment, so it is closed first; both are then flushed so
    // that neither lies under the ledger when it is measured.
    payment->check()->close();
    payment->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    TfrmCon_LBN* ledger = p->LibrodeBanco1Click();
    ASSERT_NE(ledger, nullptr);
    ledger->cuenta().setKey(bankAccount);
    // The period of 2 to 31 March leaves out the opening balance of 1 March and takes in the rows
    // of 2 and 5 March.
    ledger->dtpDesde->setValue(QDate(2026, 3, 2));
    ledger->dtpHasta->setValue(QDate(2026, 3, 31));
    ledger->cmdFiltrarClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    EXPECT_EQ(ui::ElidedGridTexts(*ledger), QStringList());
    screenshot(*p, "banco-libro");
}

TEST_F(BankWindowsOnScreen, TheDepositTransferNoteAndCardDepositEditorsShowWhole) {
    TestInstallation::get().clearTables(
        {"DAT_DPO", "DAT_TCE", "TCE_CTA", "DAT_NDB", "NDB_DTA", "DAT_DCT", "DAT_DPT", "DAT_PVD"});
    // Keys 1 and 2 are fixed here because the debit note's lines below refer to them.
    db().exec("INSERT INTO DAT_DCT (ID_DCT, NOM_DCT, COD_CTC) VALUES (1, 'COMISION POR "
              "MANEJO DE CUENTA', ?), (2, 'IMPUESTO 0.15% TRANSFERENCIAS', ?)",
              {chart.payables, chart.sales});
    const int supplier = AddSupplier({.name = "TARJETAS DEL CARIBE"});
    db().exec("UPDATE DAT_PVD SET COD_TPV = 4 WHERE ID_PVD = ?", {supplier});
    // These rows were written by plain SQL after the program had started, so its datasets are read
    // again to see them.
    for (auto* ds : {p.data->DAT_DCT.get(), p.data->DAT_PVD.get()})
        ds->requery();
    // Measures, pictures and then closes an editor without accepting it, so the document's header
    // is not saved through "&Aceptar". The flush can destroy the window, so a caller must not use
    // its pointer afterwards. The name is added to each failure to tell the four editors apart.
    auto shown = [&](QWidget& editor, const char* name) {
        QCoreApplication::processEvents();
        EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList()) << name;
        EXPECT_EQ(ui::ElidedGridTexts(editor), QStringList()) << name;
        screenshot(*p, name);
        editor.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    TfrmMan_DPO2* deposit = p->Depositos1Click();
    ASSERT_NE(deposit, nullptr);
    data::Dataset& dpo = *p.data->DAT_DPO;
    dpo.setValue("COD_CBN", bankAccount);
    dpo.setValue("NUM_DPO", 20260305);
    dpo.setValue("COD_TIP", 1);
    // Setting COD_TIP in the dataset clicks nothing, so the type's handler is called by hand,
    // before the ledger account is filled in.
    deposit->cbxTipoClick();
    dpo.setValue("COD_CTC", chart.sales);
    dpo.setValue("MNT_DPO", data::Money::parse("48750.00"));
    dpo.setValue("CCT_DPO", "Ventas de contado del 5 de marzo");
    shown(*deposit, "banco-deposito");

    TfrmMan_TCE2* transfer = p->Transferencias1Click();
    ASSERT_NE(transfer, nullptr);
    data::Dataset& tce = *p.data->DAT_TCE;
    tce.setValue("COD_CBN", bankAccount);
    tce.setValue("NUM_TCE", 88123);
    tce.setValue("BNF_TCE", "DISTRIBUIDORA DE PINTURAS DEL CARIBE");
    tce.setValue("MNT_TCE", data::Money::parse("1000.00"));
    tce.setValue("CCT_TCE", "Pago de factura 4471");
    // As with the check, the lines match the header: 600.00 + 400.00 = 1000.00.
    const std::pair<int, const char*> transferLines[] = {{chart.payables, "600.00"},
                                                         {chart.cash, "400.00"}};
    for (const auto& [ledger, amount] : transferLines) {
        EditWindow* line = transfer->cmdAnadirClick();
        ASSERT_NE(line, nullptr);
        p.data->TCE_CTA->setValue("COD_CTC", ledger);
        p.data->TCE_CTA->setValue("VAL_CTC", data::Money::parse(amount));
        line->cmdAceptarClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    shown(*transfer, "banco-transferencia");

    // Opened from this menu item, the editor works on NDB columns despite its class name, so the
    // header is reached through dataset() and the lines go to NDB_DTA.
    TfrmMan_NCB2* note = p->NotasdeDebito1Click();
    ASSERT_NE(note, nullptr);
    note->dataset().setValue("COD_CBN", bankAccount);
    note->chxNumerodeCF->setChecked(true);
    // setChecked() does not emit clicked(), so the handler is run explicitly before the fiscal
    // number is written.
    note->chxNumerodeCFClick();
    note->dataset().setValue("NCF_NDB", "B0100004512");
    // Each pair is a concept key from DAT_DCT and an amount, 437.45 together; the test sets no
    // amount on the header. The underscore in `concept_` avoids the C++20 keyword.
    const std::pair<int, const char*> noteLines[] = {{1, "350.00"}, {2, "87.45"}};
    for (const auto& [concept_, amount] : noteLines) {
        EditWindow* line = note->cmdAnadirClick();
        ASSERT_NE(line, nullptr);
        p.data->NDB_DTA->setValue("COD_DCT", concept_);
        p.data->NDB_DTA->setValue("MNT_NDB", data::Money::parse(amount));
        p.data->NDB_DTA->setValue("NTS_NDB", "Estado de marzo");
        line->cmdAceptarClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    shown(*note, "banco-nota-debito");

    EditWindow* card = p->DepositoTarjetasCr1Click();
    ASSERT_NE(card, nullptr);
    data::Dataset& dpt = *p.data->DAT_DPT;
    dpt.setValue("COD_CBN", bankAccount);
    dpt.setValue("NDPO_DPT", 808);
    dpt.setValue("COD_PVD", supplier);
    dpt.setValue("NFAC_DPT", 4471);
    dpt.setValue("NCF_DPT", "B0100000077");
    // Of the 1000.00, 35.00 and 6.30 are deductions, which leaves 958.70.
    dpt.setValue("MNT_DPT", data::Money::parse("1000.00"));
    dpt.setValue("DYC_DPT", data::Money::parse("35.00"));
    dpt.setValue("IMP_DPT", data::Money::parse("6.30"));
    dpt.setValue("NOT_DPT", "Cierre de lote 118");
    shown(*card, "banco-deposito-tarjeta");
}

TEST_F(BankWindowsOnScreen, EveryWindowOpenedOverTheOthersKeepsItsButtonsAndColumnsWhole) {
    // The captions listed are skipped, written with their ampersands as in the menu: leaving,
    // closing the session or changing user would take away the login the other windows need.
    const QStringList opened =
        ui::OpenEveryMenuWindow(*p, {QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                                     QStringLiteral("C&ambiar de Usuario")});
    // Without this the test would pass with no window opened, since both lists below would be
    // empty.
    EXPECT_FALSE(opened.isEmpty());
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    EXPECT_EQ(ui::ElidedGridTexts(*p), QStringList());
}

// Uses its own suite name because GoogleTest does not allow TEST and TEST_F in one suite. `shop`
// is declared before `p`, so it outlives the program running on it.
TEST(BankWindowsOnScreenFresh, EveryWindowIsWholeAndListsItsCodes) {
    NewShop shop;
    auto p = StartBank();
    p.login("ADMIN", TestInstallation::AdminPassword);
    ExpectEveryWindowWhole(LookAtEveryWindow(*p));
}

} // namespace
