// The stock entry as a user drives it: registration (stock side), the checks
// of a verification, the supplier invoice it writes through the purchase
// invoice's save (payable, check, journal entry, twins), switching between
// cash and credit, the verification list, the delete and the print.

#include "data/Transaction.h"
#include "inventory/INV_BEPT2.h"
#include "inventory/INV_MEPT.h"
#include "inventory/INV_MEPT2.h"
#include "inventory/INV_MPEPT2.h"
#include "inventory/tests/InventoryProgram.h"
#include "platform/serial/tests/FakeScale.h"
#include "report/ReportEngine.h"
#include "services/payments/CPP_MCHQC.h"
#include "testing/DeadlockSweep.h"
#include "testing/InvoiceFixture.h"
#include "testing/Previews.h"
#include "ui/ScriptedDialogs.h"

#include "testing/UnsetAccounts.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace tallora::inventory;

using namespace tallora;
using namespace tallora::testing;
using namespace invoice_testing;

namespace {

// A fixed date keeps the results independent of the day the tests run. verify() puts it on its
// entries, and SetUp dates the opening entry 30 days earlier, 8 February 2026, so the opening
// entry is the oldest of the two.
const QDate Day(2026, 3, 10);

// Each test runs the inventory program against a main database and its mirror. An entry goes
// through two saves: newEntry() and an accept register it (state PR), then verify() opens it again
// from the verification list, fillInvoice() gives it the supplier's invoice and a second accept
// stores that (state FC). The forms share the program's datasets, so the helpers write field
// values there and call the click handlers directly, while the results are read back with SQL.
// Closed forms are deleted later by Qt, so a test flushes the deferred deletes before it looks at
// what a save left.
class StockEntryTest : public InvoiceTest {
protected:
    // The base fixture comes first because the accounts, parameters and twins added here build on
    // it. The program is started and logged in last, when the rows it works with are in place. The
    // deadlock sweep also calls this directly, after TearDown(), so it has to build the full
    // starting state again on a second call.
    void SetUp() override {
        InvoiceTest::SetUp();
        TestInstallation::get().clearTables(
            {"DAT_ATR", "DAT_EPT", "EPT_DTA", "EPT_CTA", "ATR_EXT", "ATR_HCV", "DAT_DVP"});
        purchases = AddAccount({.code = 5101, .name = "Compras Locales", .accountClass = 4});
        imports = AddAccount({.code = 5102, .name = "Compras Exterior", .accountClass = 4});
        // Main and mirror get different CON_PMT numbers, 1 and 2, so that a row can be told apart
        // by the one it carries: the registration test expects COD_CON 1 in ATR_EXT. CPP1_CTC is
        // the purchases account a local invoice debits, 5101 in the journal entry of the retained
        // ITBIS test.
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1, CPP1_CTC = ?, CPP2_CTC = ?",
                  {purchases, imports});
        db().exec(QStringLiteral("UPDATE %1 SET CON_PMT = 2").arg(mirror("DAT_PMT")));
        // Article 5 is the one addLine() buys. Its COD_CSA of 3 is a class the article search
        // offers; the search test adds an article of class 1 to show that it is left out.
        db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA) VALUES (5, 'MAS', "
                  "'Masilla', 3)");
        // The opening entry is there already.
        db().exec("INSERT INTO DAT_EPT (ID_EPT, IDC_DOC, FCH_EPT, EST_EPT) VALUES (1, 0, ?, 'PR')",
                  {Day.addDays(-30)});
        // The mirror keeps the article under a key of its own, so checks there must ask for
        // articleTwin and not for 5.
        articleTwin =
            AddTwin("DAT_ATR", "ID_ATR", 5, "IDN_ATR, NOM_ATR, COD_CSA", {"MAS", "Masilla", 3});
        // The handler has to be in place before the program starts, so that an end of the program
        // during a test runs this empty function.
        SetEndProgramHandler([] {});
        p = StartInventory();
        p.login("ADMIN", TestInstallation::AdminPassword);
    }
    // The program is stopped before the handler is taken away and before the base fixture cleans
    // up, so nothing of it is still running on the data or without its handler.
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
        InvoiceTest::TearDown();
    }

    // A new entry with one line of `quantity` at `price`, as the user types it.
    TfrmMan_EPT2* newEntry(double quantity, const char* price) {
        TfrmMan_EPT2* form = p->Entradas1Click();
        // EXPECT and a plain null test are used because ASSERT can't be used in a function that
        // returns a value. The form comes back open and unsaved; the caller still has to accept
        // it.
        EXPECT_NE(form, nullptr);
        if (form)
            addLine(form, quantity, price);
        return form;
    }
    // Adds one line of article 5 through the line dialog. The dialog is found as a child of the
    // main window, and its values are set in the shared EPT_DTA dataset, on the row that
    // cmdAnadirClick() began. A failed ASSERT leaves this function alone, not the test that called
    // it.
    void addLine(TfrmMan_EPT2* form, double quantity, const char* price) {
        form->cmdAnadirClick();
        auto* line = p->findChild<TfrmMan_PEPT2*>();
        ASSERT_NE(line, nullptr);
        data::Dataset& lines = *p->data().EPT_DTA;
        lines.setValue("COD_ATR", 5);
        lines.setValue("CNT_ATR", quantity);
        lines.setValue("PUS_ATR", Money::parse(QString::fromLatin1(price)));
        line->cmdAceptarClick();
        // A form closed with deleteLater() stays a child of the window until this event is
        // handled. Without the flush a second call could find the old line dialog with findChild()
        // instead of the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A registered entry of 1000.00, saved, and opened again for verification.
    TfrmMan_EPT2* verify(const char* price = "100") {
        // Ten units at `price` fix the inventory value the invoice has to match: 1000.00 by
        // default, 1003.70 for a price of 100.37. The print question is answered with no, so no
        // preview opens, and the form must be gone before the entry is opened again.
        TfrmMan_EPT2* form = newEntry(10, price);
        form->dataset().setValue("FCH_EPT", Day);
        ui::ScriptedDialogs dialogs;
        dialogs.expectConfirm("Desea imprimir esta Entrada de Inventario?", false);
        form->cmdAceptarClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return reopen(true);
    }
    // The last entry opened from the verification list or the maintenance list.
    TfrmMan_EPT2* reopen(bool verification) {
        if (verification) {
            TfrmGen_EPT* list = p->EntradasVerificacion1Click();
            list->dataset().last();
            return list->cmdSeleccionarClick();
        }
        TfrmMan_EPT* list = p->Entradas2Click();
        list->dataset().requery();
        list->dataset().last();
        return list->cmdEditarClick();
    }
    // The invoice page filled in as valid, on `terms` and payment type.
    void fillInvoice(TfrmMan_EPT2* form, int terms = 2, int paymentType = 0,
                     const char* retained = "0") {
        // Terms 2 are credit and 1 cash; on cash, type 2 pays from general cash and 4 by check.
        // The sub-total of 1000 matches the 10 x 100 of verify(), and with 180 of ITBIS the
        // invoice comes to 1180. A `retained` of 54 splits the ITBIS into 54 and 126 and leaves
        // 1126 for the supplier. Origin 1 is local, which requires the sub-total to equal the
        // inventory.
        data::Dataset& e = form->dataset();
        e.setValue("COD_PVD", supplier);
        e.setValue("NFAC_EPT", 7);
        e.setValue("NCF_EPT", "B0100000001");
        e.setValue("COD_CND", terms);
        e.setValue("COD_TPG", paymentType);
        e.setValue("COD_ORG", 1);
        e.setValue("COD_MND", 0);
        e.setValue("STOT_EPT", Money::parse("1000"));
        e.setValue("IMP_EPT", Money::parse("180"));
        e.setValue("IMP2_EPT", Money::parse(QString::fromLatin1(retained)));
        // The values went into the dataset and not through the combo boxes, so the two lookups are
        // refreshed and the payment type's click handler is called by hand, as a user's choice
        // would have done.
        form->cbxProveedor->link().refresh();
        form->cbxMoneda->link().refresh();
        form->cbxTipodePagoClick();
    }
    // On cash terms with type 4 the first accept opens the check dialog and stores nothing yet.
    // The caller finishes the save with the check's own accept, or drops it with its cancel. The
    // bank and number are filled in here because the check needs them to be accepted.
    TfrmMan_CHQC* acceptWithCheck(TfrmMan_EPT2* form) {
        form->cmdAceptarClick();
        TfrmMan_CHQC* check = form->checkDialog();
        EXPECT_NE(check, nullptr);
        if (check) {
            check->DAT_CHQ().setValue("COD_CBN", bank);
            check->DAT_CHQ().setValue("NUM_CHQ", 501);
        }
        return check;
    }
    // The newest entry of the main database. The opening entry has key 1, so before a test
    // registers one of its own this gives 1.
    static int entryId() { return value("SELECT MAX(ID_EPT) FROM DAT_EPT").toInt(); }
    // What is still owed: the payable less the sum applied to it, with COALESCE turning "nothing
    // applied" into 0. Retained ITBIS counts as applied, so 1180.00 with 54.00 retained gives
    // 1126.00. The query names no payable and is meant for tests that have a single one.
    static QString payableBalance() {
        return value("SELECT ROUND(MNT_CXP - COALESCE((SELECT SUM(MNT_ABN) FROM CXP_ABN WHERE "
                     "COD_CXP = ID_CXP), 0), 2) FROM FDC_CXP")
            .toString();
    }
    // Compares the debit and credit sums exactly, without a tolerance. An entry that has no lines
    // sums to NULL, which reads as false, so a missing journal entry can't pass as balanced.
    static bool balanced(int entry) {
        return value("SELECT SUM(DR_CTA) = SUM(CR_CTA) FROM DRO_CTA WHERE COD_DRO = ?", {entry})
            .toBool();
    }

    InventoryProgram p;
    int purchases = 0, imports = 0, articleTwin = 0;
};

TEST_F(StockEntryTest, ARegistrationWritesTheStockSideOnly) {
    TfrmMan_EPT2* form = newEntry(10, "5");
    EXPECT_EQ(form->windowTitle(), "Entradas - Creacion");
    // Verification is closed off while an entry form is open, and the end of the test checks that
    // it comes back once the form is gone.
    EXPECT_FALSE(p->EntradasVerificacion1->isEnabled());
    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectConfirm("Desea imprimir esta Entrada de Inventario?", false);
        form->cmdAceptarClick();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int id = entryId();
    // The two comparisons in one string: IDC_DOC = ID_EPT prints 1 when the entry is its own
    // document, and COD_DRO is 0 as there is no journal entry. The value is 10 x 5 = 50.00.
    EXPECT_EQ(value("SELECT CONCAT(EST_EPT, ' ', IDC_DOC = ID_EPT, ' ', COD_DRO, ' ', "
                    "ROUND(TINV_EPT, 2)) FROM DAT_EPT WHERE ID_EPT = ?",
                    {id})
                  .toString(),
              "PR 1 0 50.00");
    // The stock movement carries the main database's number 1, the entry's key and the 10 units.
    // As no other purchase exists, the average cost checked below is the price itself, 5.0000, in
    // both databases.
    EXPECT_EQ(value("SELECT CONCAT(COD_CON, '/', COD_DOC, '/', CNT_EXT) FROM ATR_EXT").toString(),
              QStringLiteral("1/%1/10").arg(id));
    EXPECT_EQ(value("SELECT PRU2_ATR FROM DAT_ATR WHERE ID_ATR = 5").toString(), "5.0000");
    EXPECT_EQ(
        value(QStringLiteral("SELECT PRU2_ATR FROM %1 WHERE ID_ATR = ?").arg(mirror("DAT_ATR")),
              {articleTwin})
            .toString(),
        "5.0000");
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_FDC"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO"), 0);
    EXPECT_TRUE(p->EntradasVerificacion1->isEnabled());
}

// After each save the entries list stands on the entry as stored (its own
// copy's key, the invoice's journal entry, its state), and the articles show
// their new average cost.
TEST_F(StockEntryTest, AfterASaveTheListsShowTheEntryAndItsArticlesAsStored) {
    data::Dataset& entries = *p->data().DAT_EPT;
    data::Dataset& articles = *p->data().DAT_ATR;
    // Gives three flags and the state of the row the list stands on, so "1 1 1 PR" means the key,
    // the document and the journal entry all agree with the tables. Before the invoice there is no
    // journal entry: COALESCE gives 0, COD_DRO is 0 too, and the third flag is still 1.
    const auto shown = [&] {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(entries.value("ID_EPT").toInt() == entryId())
            .arg(entries.value("IDC_DOC").toInt() == entryId())
            .arg(entries.value("COD_DRO").toInt() ==
                 value("SELECT COALESCE(MAX(ID_DRO), 0) FROM DAT_DRO").toInt())
            .arg(entries.value("EST_EPT").toString())
            .toStdString();
    };
    TfrmMan_EPT2* form = newEntry(10, "100");
    ASSERT_NE(form, nullptr);
    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectConfirm("Desea imprimir esta Entrada de Inventario?", false);
        form->cmdAceptarClick();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shown(), "1 1 1 PR") << "registered";
    // The articles dataset may stand on another row, so the article is located before its cost is
    // read. 10 units at 100 and nothing else bought make an average of 100.00.
    ASSERT_TRUE(articles.locate("ID_ATR", 5));
    EXPECT_EQ(articles.field("PRU2_ATR").asMoney().format(), "100.00");
    form = reopen(true);
    ASSERT_NE(form, nullptr);
    fillInvoice(form);
    form->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_FDC"), 1);
    EXPECT_EQ(shown(), "1 1 1 FC") << "verified";
}

// The origin makes the account lines; taken off, its lines go from the grid
// too, and with no line left to remove the grid stands as it was.
TEST_F(StockEntryTest, TakingTheOriginOffTakesItsLinesOffTheGrid) {
    TfrmMan_EPT2* form = verify();
    ASSERT_NE(form, nullptr);
    fillInvoice(form);
    data::Dataset& accounts = *p->data().EPT_CTA;
    // fillInvoice() sets the origin in the dataset alone, so the account lines appear with this
    // call. No ITBIS is retained here, which leaves two lines: purchases of 1000 and ITBIS of 180.
    form->cbxOrigenClick();
    EXPECT_EQ(accounts.recordCount(), 2) << "purchases and ITBIS";
    form->dataset().setValue("COD_ORG", 0);
    form->cbxOrigenClick();
    EXPECT_EQ(accounts.recordCount(), 1) << "the purchases line alone stays";
    // The table is counted as well as the grid, so a line hidden from view but still stored would
    // show up.
    EXPECT_EQ(count("SELECT COUNT(*) FROM EPT_CTA"), 1);
    form->cbxOrigenClick();
    EXPECT_EQ(accounts.recordCount(), 1) << "nothing left to remove";
}

TEST_F(StockEntryTest, AnEntryWithoutLinesIsRefused) {
    TfrmMan_EPT2* form = p->Entradas1Click();
    ui::ScriptedDialogs dialogs;
    dialogs.expectError("No se han Detallado Productos para Registrar");
    form->cmdAceptarClick();
    // The one row is the opening entry from SetUp.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_EPT"), 1);
}

TEST_F(StockEntryTest, AVerificationChecksTheInvoiceInOrder) {
    TfrmMan_EPT2* form = verify();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->rbResumen->isChecked());
    EXPECT_FALSE(form->cmdAnadir->isEnabled());
    data::Dataset& e = form->dataset();
    // Each case spoils a single field of an otherwise valid invoice, so the message that comes up
    // belongs to that field. The cases follow the order in which the form asks for the fields.
    struct Case {
        const char* message;
        std::function<void()> breakIt;
    } cases[] = {
        {"Tiene que especificar el Nombre del Proveedor", [&] { e.setValue("COD_PVD", 0); }},
        {"Tiene que especificar el Numero de Factura", [&] { e.setValue("NFAC_EPT", 0); }},
        {"Tiene que introducir el Numero de Comprobante Fiscal",
         [&] { e.setValue("NCF_EPT", ""); }},
        {"Tiene que especificar las Condiciones", [&] { e.setValue("COD_CND", 0); }},
        {"Tiene que introducir el Sub-Total", [&] { e.setValue("STOT_EPT", Money()); }},
        {"Tiene que introducir el ITBIS", [&] { e.setValue("IMP_EPT", Money::parse("-1")); }},
        {"Tiene que especificar el Origen", [&] { e.setValue("COD_ORG", 0); }},
        {"Tiene que especificar la Moneda",
         [&] {
             // 99 is no currency the lookup knows. It has to be refreshed after the change, or it
             // would still stand on the currency fillInvoice() chose.
             e.setValue("COD_MND", 99);
             form->cbxMoneda->link().refresh();
         }},
        {"El valor del Inventario Introducido debe\n\rser igual al Sub-Total de la Factura.",
         [&] { e.setValue("STOT_EPT", Money::parse("1000.01")); }},
    };
    for (const auto& c : cases) {
        // Filling the whole page again undoes the field the previous case spoiled. The form can be
        // used for all the cases because a refused save leaves it open.
        fillInvoice(form);
        c.breakIt();
        ui::ScriptedDialogs dialogs;
        dialogs.expectError(QString::fromLatin1(c.message));
        form->cmdAceptarClick();
        EXPECT_EQ(dialogs.pending(), 0) << c.message;
        EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_FDC"), 0) << c.message;
    }
}

TEST_F(StockEntryTest, AnInternationalInvoiceNeedNotMatchTheInventory) {
    TfrmMan_EPT2* form = verify();
    fillInvoice(form);
    // The same cent that stops a local invoice, 1000.01 against an inventory of 1000.00, is
    // accepted with origin 2. The total is then 1000.01 + 180.00 = 1180.01, on credit and so still
    // to be paid (PC).
    form->dataset().setValue("COD_ORG", 2);
    form->dataset().setValue("STOT_EPT", Money::parse("1000.01"));
    form->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(value("SELECT CONCAT(EST_FDC, ' ', ROUND(TOT_FDC, 2), ' ', SIS_FDC, ' ', COD_EPT) "
                    "FROM DAT_FDC")
                  .toString(),
              QStringLiteral("PC 1180.01 1 %1").arg(entryId()));
    EXPECT_EQ(value("SELECT EST_EPT FROM DAT_EPT WHERE ID_EPT = ?", {entryId()}).toString(), "FC");
}

// Each account a verified entry's invoice posts to, left unset in the
// parameters, refuses the save naming it, and nothing is stored.
TEST_F(StockEntryTest, EachUnsetAccountRefusesTheSave) {
    const struct Case {
        const char* name;
        int terms, paymentType;
        QStringList columns;
    } cases[] = {
        {"on credit", 2, 0, {"CPP1_CTC", "IMP2_CTC", "IMP3_CTC", "CXP1_CTC"}},
        {"from general cash", 1, 2, {"CCG_CTC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmMan_EPT2* form = verify();
        // The 54 retained is needed for the retention's account to be used at all; without it,
        // leaving that account unset would not have to refuse the save.
        fillInvoice(form, c.terms, c.paymentType, "54");
        ForEachUnsetParameter(
            c.columns,
            {"DAT_EPT", "DAT_FDC", "FDC_CTA", "FDC_CXP", "CXP_ABN", "DAT_DRO", "DRO_CTA"},
            [&](const QString& message) {
                ExpectUnsetAccount([&] { form->cmdAceptarClick(); }, message);
            });
        // The entry stays registered with its verification dropped. The next case registers
        // another one, and reopen() picks that because it is last.
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(StockEntryTest, RetainedItbisIsKeptBackFromWhatTheSupplierIsOwed) {
    TfrmMan_EPT2* form = verify();
    fillInvoice(form, 2, 0, "54");
    form->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // COD_DRO is the journal entry the save put on the entry. It is 0 on entries that have none,
    // so the maximum finds the one that was verified.
    const int entry = value("SELECT MAX(COD_DRO) FROM DAT_EPT").toInt();
    ASSERT_GT(entry, 0);
    // The invoice's lines still add up to the full 1180. On the entry the ITBIS of 180 is split
    // into 54 retained and 126, beside the 1000 of purchases.
    EXPECT_EQ(value("SELECT SUM(VAL_CTC) FROM FDC_CTA").toString(), "1180.0000");
    EXPECT_EQ(value("SELECT GROUP_CONCAT(ROUND(VAL_CTC, 2) ORDER BY VAL_CTC) FROM EPT_CTA "
                    "WHERE COD_EPT > 0")
                  .toString(),
              "54.00,126.00,1000.00");
    EXPECT_TRUE(balanced(entry));
    // Each item reads account:debit:credit. The credits are 1126 to the supplier and 54 retained;
    // the debits are 126 and 54 of ITBIS and 1000 of purchases, so both sides come to 1180.
    EXPECT_EQ(entryLines(entry),
              QStringLiteral("2101:0.00:1126.00 2105:0.00:54.00 1105:126.00:0.00 "
                             "2105:54.00:0.00 5101:1000.00:0.00"));
    EXPECT_EQ(payableBalance(), "1126.00");
    // The journal entry has its twin, balanced too.
    EXPECT_EQ(
        value(QStringLiteral("SELECT SUM(DR_CTA) - SUM(CR_CTA) FROM %1").arg(mirror("DRO_CTA")))
            .toDouble(),
        0);
}

TEST_F(StockEntryTest, AForeignInvoiceBalancesToTheCentAtItsRate) {
    TfrmMan_EPT2* form = verify("100.37");
    fillInvoice(form);
    form->dataset().setValue("COD_MND", 1);
    form->dataset().setValue("TDC2_EPT", 58.4567);
    // The origin is local, so the sub-total must be exactly 10 x 100.37 = 1003.70 or the save is
    // refused. The amounts are in the foreign currency; the rate is applied when they are posted.
    form->dataset().setValue("STOT_EPT", Money::parse("1003.70"));
    form->dataset().setValue("IMP_EPT", Money::parse("180.67"));
    form->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int entry = value("SELECT MAX(COD_DRO) FROM DAT_EPT").toInt();
    ASSERT_GT(entry, 0);
    // The rate makes amounts of more than four decimals, and each line is rounded separately:
    // 1003.70 gives 58672.9898 and 180.67 gives 10561.3720. Together they must meet the 69234.3618
    // of the total, or the entry would be off by a fraction.
    EXPECT_TRUE(balanced(entry));
    // 1184.37 at 58.4567.
    EXPECT_EQ(value("SELECT SUM(CR_CTA) FROM DRO_CTA").toString(), "69234.3618");
    // The stock cost is taken at the same rate: 100.37 a unit.
    EXPECT_NEAR(value("SELECT CDV_ATR FROM ATR_HCV").toDouble(), 5867.2990, 1e-9);
}

TEST_F(StockEntryTest, ACheckPaidEntryMovedToCreditLosesItsCheck) {
    TfrmMan_EPT2* form = verify();
    // Cash terms paid by check with 54 retained. The check is for what the supplier gets, 1180 -
    // 54 = 1126, the invoice is paid at once (PG) and no payable is made. The bank's key is kept
    // in DOC_TPG.
    fillInvoice(form, 1, 4, "54");
    TfrmMan_CHQC* check = acceptWithCheck(form);
    ASSERT_NE(check, nullptr);
    check->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int id = entryId();
    EXPECT_EQ(value("SELECT CONCAT(EST_EPT, ' ', DOC_TPG) FROM DAT_EPT WHERE ID_EPT = ?", {id})
                  .toString(),
              QStringLiteral("FC %1").arg(bank));
    EXPECT_EQ(value("SELECT ROUND(MNT_CHQ, 2) FROM DAT_CHQ").toString(), "1126.00");
    EXPECT_EQ(value("SELECT SUM(VAL_CTC) FROM CHQ_CTA").toString(), "1126.0000");
    EXPECT_EQ(count("SELECT COUNT(*) FROM CBN_LBN"), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("CBN_LBN"))), 1);
    EXPECT_EQ(value("SELECT EST_FDC FROM DAT_FDC").toString(), "PG");
    EXPECT_EQ(count("SELECT COUNT(*) FROM FDC_CXP"), 0);

    // Edited to credit terms.
    form = reopen(false);
    ASSERT_NE(form, nullptr);
    form->dataset().setValue("COD_CND", 2);
    form->cbxTipodePagoClick();
    form->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The check, its account lines and its bank movement have to go from both databases. A check
    // left in one of them would count the payment again beside the new payable.
    for (const char* table : {"DAT_CHQ", "CHQ_CTA", "CBN_LBN"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 0)
            << table;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror(table))), 0) << table;
    }
    // The payable is stored in full, 1180.00, and the 54.00 retained is applied to it, which
    // leaves a balance of 1126.00.
    EXPECT_EQ(value("SELECT ROUND(MNT_CXP, 2) FROM FDC_CXP").toString(), "1180.00");
    EXPECT_EQ(payableBalance(), "1126.00");
    EXPECT_EQ(value("SELECT EST_FDC FROM DAT_FDC").toString(), "PC");
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_EPT WHERE ID_EPT = ?", {id}), 1);
}

TEST_F(StockEntryTest, ACancelledCheckChangesNothingStored) {
    TfrmMan_EPT2* form = verify();
    // The snapshot is taken after the registration and before the invoice is filled in, so it
    // holds the state a cancelled save must return to. The entry's own row is appended by hand so
    // that its state and invoice fields are compared too.
    const QString before = everything() + WholeRows("DAT_EPT", "ID_EPT");
    fillInvoice(form, 1, 4);
    TfrmMan_CHQC* check = acceptWithCheck(form);
    ASSERT_NE(check, nullptr);
    check->cmdCancelarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(everything() + WholeRows("DAT_EPT", "ID_EPT"), before);
    // The user must be able to correct the invoice or try again, so the form is enabled and its
    // dataset is still in edit mode with the typed values.
    EXPECT_TRUE(form->isEnabled());
    EXPECT_TRUE(form->dataset().isEditing());
}

TEST_F(StockEntryTest, ACreditEntryGoesToCashOnlyWithoutPayments) {
    TfrmMan_EPT2* form = verify();
    fillInvoice(form, 2, 0, "54");
    form->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int payable = value("SELECT ID_CXP FROM FDC_CXP").toInt();
    ASSERT_GT(payable, 0);

    // A payment applied to it keeps it on credit.
    db().exec("INSERT INTO CXP_ABN (COD_CXP, COD_DRO, FCH_ABN, MNT_ABN) VALUES (?, 900, ?, 10)",
              {payable, Day});
    form = reopen(false);
    form->dataset().setValue("COD_CND", 1);
    form->dataset().setValue("COD_TPG", 2);
    form->cbxTipodePagoClick();
    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectError("Esta Entrada tiene Pagos registrados,\r\nsu Factura no puede ser de "
                            "Contado.");
        form->cmdAceptarClick();
    }
    // The two rows are the retained 54 and the payment of 10. The retention alone does not keep an
    // entry on credit, as the second half of the test shows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CXP_ABN"), 2);
    // The refused save left the form open with the cash terms in it; closing it drops them before
    // the entry is opened again.
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Without it the payable and its applications go.
    db().exec("DELETE FROM CXP_ABN WHERE COD_DRO = 900");
    form = reopen(false);
    form->dataset().setValue("COD_CND", 1);
    form->dataset().setValue("COD_TPG", 2);
    form->cbxTipodePagoClick();
    form->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const char* table : {"FDC_CXP", "CXP_ABN"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 0)
            << table;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror(table))), 0) << table;
    }
    // Paid from general cash: the invoice becomes PG and its account is the cash account, for
    // which the comparison prints 1.
    EXPECT_EQ(
        value("SELECT CONCAT(EST_FDC, ' ', COD_CTC = ?) FROM DAT_FDC", {chart.cash}).toString(),
        "PG 1");
}

TEST_F(StockEntryTest, VerificationIsForTheFirstGroupsWithTheEntriesRight) {
    // A cancelled verification leaves the entry registered.
    TfrmMan_EPT2* form = verify();
    ASSERT_NE(form, nullptr);
    // Opening an entry for verification sets FC in the form's dataset straight away. The table
    // keeps PR until the save, so closing the form must leave the stored state alone.
    EXPECT_EQ(form->dataset().value("EST_EPT").toString(), "FC");
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(value("SELECT EST_EPT FROM DAT_EPT WHERE ID_EPT = ?", {entryId()}).toString(), "PR");
    // The loop below starts the program again for each user, so this run has to end first.
    // TearDown() then calls stop() on one that is already stopped.
    p.stop();

    struct Case {
        int group;
        QStringList rights;
        bool opens;
    } cases[] = {
        {3, {"INAC_EST", "INGR_EST", "INEN_EST"}, true},
        {4, {"INAC_EST", "INGR_EST", "INEN_EST"}, false},
        {2, {"INAC_EST", "INGR_EST"}, false},
    };
    for (const auto& c : cases) {
        ClearUsers();
        AddUser({.login = "ALMACEN", .group = c.group, .rights = c.rights});
        p = StartInventory();
        p.login("ALMACEN", QString::fromLatin1(UserPassword));
        ui::ScriptedDialogs dialogs;
        // The message is expected for the group alone. A user without the right gets no form and
        // no message.
        if (c.group > 3)
            dialogs.expectError("No tiene los privilegios necesarios para realizar esta accion");
        EXPECT_EQ(p->EntradasVerificacion1Click() != nullptr, c.opens) << c.group;
        p.stop();
    }
}

TEST_F(StockEntryTest, VerifyingTheOpeningEntryMarksItVerifiedAndTakesItOffTheList) {
    TfrmGen_EPT* list = p->EntradasVerificacion1Click();
    ASSERT_NE(list, nullptr);
    // The opening entry is registered like the others, so it is in this list, and as the oldest it
    // stands first.
    list->dataset().first();
    ASSERT_EQ(list->dataset().value("ID_EPT").toInt(), 1);
    TfrmMan_EPT2* form = list->cmdSeleccionarClick();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->dataset().value("EST_EPT").toString(), "FC");
    addLine(form, 10, "5");
    {
        // Unlike a supplier's verification, the opening entry's save asks about printing, as a
        // registration does.
        ui::ScriptedDialogs dialogs;
        dialogs.expectConfirm("Desea imprimir esta Entrada de Inventario?", false);
        form->cmdAceptarClick();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Its own rule still holds: the stock side of book 0, no invoice.
    EXPECT_EQ(value("SELECT EST_EPT FROM DAT_EPT WHERE ID_EPT = 1").toString(), "FC");
    EXPECT_EQ(value("SELECT CONCAT(COD_CON, '/', COD_DOC, '/', CNT_EXT) FROM ATR_EXT").toString(),
              "0/1/10");
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_FDC"), 0);
    // The list stays open behind the form. It must be usable again and reloaded, since the entry
    // is now FC and no longer waits for verification.
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(list->dataset().locate("ID_EPT", 1));
}

TEST_F(StockEntryTest, TheInvoiceSaveIsRefusedAboveTheThirdGroup) {
    TfrmMan_EPT2* form = verify();
    fillInvoice(form);
    // The group is lowered after the form has been opened, so the check at the menu is already
    // passed and the save has to make its own.
    p->USG_Act = 4;
    ui::ScriptedDialogs dialogs;
    dialogs.expectError("No tiene los privilegios necesarios para realizar esta accion");
    form->cmdAceptarClick();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_FDC"), 0);
}

TEST_F(StockEntryTest, DeletingACheckPaidEntryRemovesAllItPostedInBothDatabases) {
    // An earlier entry the average cost falls back on.
    TfrmMan_EPT2* first = newEntry(10, "50");
    first->dataset().setValue("FCH_EPT", Day.addDays(-1));
    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectConfirm("Desea imprimir esta Entrada de Inventario?", false);
        first->cmdAceptarClick();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TfrmMan_EPT2* form = verify();
    fillInvoice(form, 1, 4);
    TfrmMan_CHQC* check = acceptWithCheck(form);
    ASSERT_NE(check, nullptr);
    check->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // 10 units at 50 and 10 at 100 average (500 + 1000) / 20 = 75. Deleting the second entry must
    // bring this back to 50.
    EXPECT_EQ(value("SELECT PRU2_ATR FROM DAT_ATR WHERE ID_ATR = 5").toString(), "75.0000");
    const int id = entryId();

    TfrmMan_EPT* list = p->Entradas2Click();
    list->dataset().requery();
    list->dataset().last();
    // A failure part way leaves everything as it was.
    const QString before = everything();
    {
        auto admin = TestInstallation::get().adminConnection();
        // The trigger makes the deletion of the entry's own row fail, so whatever was deleted
        // before it in the same operation has to be rolled back. It is created on the
        // administrator's connection, apart from the program's, and dropped in this block because
        // the second delete has to succeed.
        admin->exec(QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 FOR EACH ROW SIGNAL "
                                   "SQLSTATE '45000' SET MESSAGE_TEXT = 'no'")
                        .arg(data::Connection::qualified(TestInstallation::get().mainDatabase(),
                                                         "EPT_FAIL"),
                             data::Connection::qualified(TestInstallation::get().mainDatabase(),
                                                         "DAT_EPT")));
        ui::ScriptedDialogs dialogs;
        dialogs.expectConfirm("Esta seguro que quiere eleminar esta Entrada?", true);
        EXPECT_THROW(list->cmdEliminarClick(), data::DataError);
        admin->exec(QStringLiteral("DROP TRIGGER %1")
                        .arg(data::Connection::qualified(TestInstallation::get().mainDatabase(),
                                                         "EPT_FAIL")));
    }
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ATR_EXT WHERE COD_DOC = ?", {id}), 1);

    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectConfirm("Esta seguro que quiere eleminar esta Entrada?", true);
        list->cmdEliminarClick();
    }
    // The earlier entry was registered but never invoiced, so all the invoice rows belong to the
    // deleted one, and the tables checked must be empty rather than merely shorter, in both
    // databases.
    for (const QString& table : InvoiceTables) {
        if (table == "DAT_DCJ" || table == "CJS_MOV" || table == "NMN_DTA2")
            continue;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0)
            << table.toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable(table))), 0)
            << table.toStdString();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_EPT WHERE ID_EPT = ?", {id}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EPT_DTA WHERE COD_EPT = ?", {id}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ATR_EXT WHERE COD_DOC = ?", {id}), 0);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_EPT = ?").arg(mirror("ATR_HCV")),
              {id}),
        0);
    // The average cost is the earlier entry's again, in both databases.
    EXPECT_EQ(value("SELECT PRU2_ATR FROM DAT_ATR WHERE ID_ATR = 5").toString(), "50.0000");
    EXPECT_EQ(
        value(QStringLiteral("SELECT PRU2_ATR FROM %1 WHERE ID_ATR = ?").arg(mirror("DAT_ATR")),
              {articleTwin})
            .toString(),
        "50.0000");
}

TEST_F(StockEntryTest, PaidOrOpeningEntriesAreNotDeleted) {
    TfrmMan_EPT2* form = verify();
    fillInvoice(form);
    form->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A payment of 10 against the invoice's payable is enough to block the deletion.
    db().exec("INSERT INTO CXP_ABN (COD_CXP, COD_DRO, FCH_ABN, MNT_ABN) SELECT ID_CXP, 900, ?, 10 "
              "FROM FDC_CXP",
              {Day});
    TfrmMan_EPT* list = p->Entradas2Click();
    const QString before = everything();
    struct Case {
        bool opening;
        const char* message;
    } cases[] = {
        {true, "No se puede ELIMINAR la Entrada Inicial"},
        {false, "Esta Entrada no se puede eliminar, porque\r\ntiene Pagos registrados."},
    };
    for (const auto& c : cases) {
        list->dataset().requery();
        // The first row is the opening entry and the last is the paid one. No confirmation is
        // scripted, as both are refused before the question is asked.
        c.opening ? list->dataset().first() : list->dataset().last();
        ui::ScriptedDialogs dialogs;
        dialogs.expectError(QString::fromLatin1(c.message));
        list->cmdEliminarClick();
    }
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_EPT"), 2);
}

TEST_F(StockEntryTest, TheListFiltersByStateAndPrintsTheEntry) {
    TfrmMan_EPT2* form = verify();
    fillInvoice(form);
    form->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TfrmMan_EPT2* second = newEntry(2, "3.5");
    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectConfirm("Desea imprimir esta Entrada de Inventario?", false);
        second->cmdAceptarClick();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TfrmMan_EPT* list = p->Entradas2Click();
    const struct {
        int filter;
        const char* states;
    } filters[] = {{0, "PR,FC,PR"}, {1, "PR,PR"}, {2, "FC"}};
    for (const auto& f : filters) {
        list->cbxFiltro->setCurrentIndex(f.filter);
        QStringList states;
        for (list->dataset().first(); !list->dataset().eof(); list->dataset().next())
            states << list->dataset().value("EST_EPT").toString();
        EXPECT_EQ(states.join(','), f.states) << f.filter;
    }

    // The report is exported as text so its contents can be searched. The newest entry is printed:
    // 2 units at 3.50, 7.00 in all.
    InstallReports({"rptEPT"});
    QTemporaryDir folder;
    const QString path = folder.filePath("rptEPT.txt");
    p->entryReport(entryId())->exportTo(report::ExportFormat::Text, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (const char* expected :
         {"Entrada de Inventario", "Masilla", "3.50", "7.00", "Tot. Inventario:"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n"
                                                            << text.toStdString();
}

// "Si" to the print question after an entry's save, and "&Imprimir" of the
// entry list: once the entry form (or the list) is gone, the entry's preview
// is open.
TEST_F(StockEntryTest, EachPrintShowsTheEntryOnceItsFormIsGone) {
    InstallReports({"rptEPT"});
    // A QPointer turns null when the form is deleted, which is how the test knows that it is gone;
    // a plain pointer would be left dangling. 4 x 12.5 gives the 50.00 looked for in both
    // previews.
    QPointer<QWidget> asker = newEntry(4, "12.5");
    ASSERT_FALSE(asker.isNull());
    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectConfirm("Desea imprimir esta Entrada de Inventario?", true);
        qobject_cast<TfrmMan_EPT2*>(asker.data())->cmdAceptarClick();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(asker.isNull()) << "the entry form closes";
    {
        SCOPED_TRACE("after the save");
        ExpectOnePreviewOnceGone(asker, QStringLiteral("50.00"));
    }
    SCOPED_TRACE("from the list");
    ExpectOnePreviewOnceGone(PrintedFromTheLastRow(p->Entradas2Click()), QStringLiteral("50.00"));
}

TEST_F(StockEntryTest, AWeighedLineTakesTheScalesNetWeightWhenItIsTheExpectedOne) {
    FakeScale scale;
    ASSERT_TRUE(scale.ok());
    // The program has to be started again after the scale is set up, because the one SetUp started
    // knew nothing of it.
    p.stop();
    InstallScaleOn(scale.port());
    p = InventoryProgram::start({QStringLiteral("INVENTARIO")});
    p.login("ADMIN", TestInstallation::AdminPassword);
    // Cans of 5.50 full, 0.50 empty, 0.10 either way.
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA, PPS_ATR) VALUES (6, "
              "'PIN', 'Pintura', 4, 1)");
    db().exec("INSERT INTO DAT_EVS (ID_EVS, NOM_EVS, PSO_EVS, PSO2_EVS, PTA_EVS) VALUES (3, "
              "'Galon', 0.5, 5.5, 0.1)");
    db().exec("INSERT INTO ATR_EVS (COD_ATR, COD_EVS, PSO_EVS, PTA_EVS) VALUES (6, 3, 5.5, 0.1)");
    TfrmMan_EPT2* form = p->Entradas1Click();
    form->cmdAnadirClick();
    auto* line = p->findChild<TfrmMan_PEPT2*>();
    ASSERT_NE(line, nullptr);
    data::Dataset& lines = *p->data().EPT_DTA;
    lines.setValue("COD_ATR", 6);
    lines.setValue("COD_EVS", 3);
    lines.setValue("CNT_ATR", 3.0);
    lines.setValue("PUS_ATR", Money::parse("20"));
    // The values were set in the dataset, so the product's handler is run by hand. It makes the
    // line a weighed one: the scale's button is enabled, and the weight box is read-only, since
    // the weight must come from the scale.
    line->cbxProductoClick();
    EXPECT_TRUE(line->cmdPedirPeso->isEnabled());
    EXPECT_TRUE(line->txtCantidad2->isReadOnly());

    struct Case {
        QByteArray reply;
        double net;
        bool refused;
    } cases[] = {{"  15.50kg\r\n", 0, true}, {"  16.70kg\r\n", 15.2, false}};
    for (const auto& c : cases) {
        scale.answer({{20, c.reply}});
        ui::ScriptedDialogs dialogs;
        if (c.refused)
            dialogs.expectError("El Peso no es el Peso Esperado");
        // P asks the scale and is not typed.
        QTest::keyClick(line->txtCantidad, Qt::Key_P);
        EXPECT_FALSE(line->txtCantidad->text().contains('P'));
        // The button is off while a reply is awaited, so a second request can't be sent in
        // between. Its return tells the test that the reply has been dealt with, and only then is
        // the weight read.
        EXPECT_FALSE(line->cmdPedirPeso->isEnabled());
        ASSERT_TRUE(WaitFor([&] { return line->cmdPedirPeso->isEnabled(); }));
        EXPECT_NEAR(lines.value("CNT2_ATR").toDouble(), c.net, 1e-9) << c.reply.constData();
    }
    // 60.00 over 15.20 pounds.
    EXPECT_EQ(lines.field("PRU_ATR").asMoney(), Money::parse("3.9474"));
    // One request for each key press, with no repeat after the refused weight.
    EXPECT_EQ(scale.requests(), "P\r\nP\r\n");
}

// The article's packaging line sets the full weight and tolerance only where
// it gives them: weights of 0 leave the packaging's "Peso Contenido".
TEST_F(StockEntryTest, TheWeightCheckTakesTheArticlesOwnWeightsOnlyWhenGiven) {
    // These two tables are not among those SetUp names for clearing, so the test empties them
    // before it inserts packaging 3 and again at its end.
    db().exec("DELETE FROM DAT_EVS");
    db().exec("DELETE FROM ATR_EVS");
    // Cans of 5.50 full, 0.50 empty, 0.10 either way.
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA, PPS_ATR) VALUES (6, "
              "'PIN', 'Pintura', 4, 1)");
    db().exec("INSERT INTO DAT_EVS (ID_EVS, NOM_EVS, PSO_EVS, PSO2_EVS, PTA_EVS) VALUES (3, "
              "'Galon', 0.5, 5.5, 0.1)");
    struct Case {
        const char* weight; // the article's PSO_EVS and PTA_EVS
        const char* tolerance;
        double gross;
        double net; // 0 when refused
    } cases[] = {
        {"0", "0", 16.7, 15.2},   // 3 x (5.50 - 0.50) expected
        {"0", "0", 15.5, 0},      // 14.00 is 1.00 short
        {"6", "0.1", 18.0, 16.5}, // 3 x (6.00 - 0.50) expected
        {"6", "0.1", 16.7, 0},    // the packaging's weight is not the article's
        {"6", "0", 18.2, 16.7},   // the packaging's tolerance, 0.30 in all
    };
    TfrmMan_EPT2* form = p->Entradas1Click();
    ASSERT_NE(form, nullptr);
    form->cmdAnadirClick();
    auto* line = p->findChild<TfrmMan_PEPT2*>();
    ASSERT_NE(line, nullptr);
    data::Dataset& lines = *p->data().EPT_DTA;
    for (const Case& c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1/%2 %3").arg(c.weight, c.tolerance).arg(c.gross).toStdString());
        db().exec("DELETE FROM ATR_EVS");
        db().exec("INSERT INTO ATR_EVS (COD_ATR, COD_EVS, PSO_EVS, PTA_EVS) VALUES (6, 3, ?, ?)",
                  {QString::fromLatin1(c.weight), QString::fromLatin1(c.tolerance)});
        // The line's fields are set again each round, after the article's weights have been
        // replaced in the table.
        lines.setValue("COD_ATR", 6);
        lines.setValue("COD_EVS", 3);
        lines.setValue("CNT_ATR", 3.0);
        ui::ScriptedDialogs dialogs;
        if (c.net == 0)
            dialogs.expectError("El Peso no es el Peso Esperado");
        // The weight is handed straight to the line as if the scale had sent it. A refused one
        // must leave 0, even when the round before had stored a net weight such as 15.2.
        line->weighed(c.gross);
        dialogs.verify();
        EXPECT_NEAR(lines.value("CNT2_ATR").toDouble(), c.net, 1e-9);
    }
    db().exec("DELETE FROM DAT_EVS");
    db().exec("DELETE FROM ATR_EVS");
}

TEST_F(StockEntryTest, TheSearchesPickTheSupplierAndTheArticleTheUserTyped) {
    const int other = AddSupplier({.name = "100% Repuestos", .taxId = "101000022"});
    // A good that is not bought through entries.
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA) VALUES (7, 'MASB', "
              "'Masilla en Bien', 1)");
    TfrmMan_EPT2* form = p->Entradas1Click();
    PickSearchWindow* suppliers = form->cmdBuscarPVDClick();
    // The form is disabled while its search is open, so it can't be changed or saved underneath
    // it; choosing a supplier enables it again.
    EXPECT_FALSE(form->isEnabled());
    suppliers->cbxBuscarPor->setCurrentIndex(1);
    // The percent sign is looked for as typed, not as a wildcard.
    suppliers->txtValor->setText("100%");
    ASSERT_EQ(suppliers->results().recordCount(), 1);
    EXPECT_EQ(suppliers->results().value("ID_PVD").toInt(), other);
    // As typed text, "0%" is found inside "100% Repuestos", so the search looks within the name
    // and not just at its start.
    suppliers->txtValor->setText("0%");
    EXPECT_EQ(suppliers->results().recordCount(), 1);
    suppliers->cmdSeleccionarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(form->dataset().value("COD_PVD").toInt(), other);
    EXPECT_TRUE(form->isEnabled());

    form->cmdAnadirClick();
    auto* line = p->findChild<TfrmMan_PEPT2*>();
    ASSERT_NE(line, nullptr);
    data::Dataset& lines = *p->data().EPT_DTA;
    // Quantity and price are entered before the article is chosen, so picking it must keep them
    // and work out the value: 2 x 4 = 8.
    lines.setValue("CNT_ATR", 2.0);
    lines.setValue("PUS_ATR", Money::parse("4"));
    PickSearchWindow* articles = line->cmdBuscarAvanClick();
    articles->cbxBuscarPor->setCurrentIndex(2);
    // Lower case finds "Masilla", so case is ignored. "Masilla en Bien" fits the text as well but
    // is of class 1, which leaves a single result.
    articles->txtValor->setText("masilla");
    ASSERT_EQ(articles->results().recordCount(), 1);
    articles->cmdSeleccionarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(lines.value("COD_ATR").toInt(), 5);
    EXPECT_EQ(line->txtCodigo->text(), "MAS");
    EXPECT_EQ(lines.field("VAL_ATR").asMoney(), Money::parse("8"));
}

TEST_F(StockEntryTest, TheOpeningEntryIsCopiedBesideTheMirrorsOwn) {
    // The mirror's own opening entry with its stock.
    db().exec(QStringLiteral("INSERT INTO %1 (ID_EPT, IDC_DOC, FCH_EPT, NOT2_EPT) VALUES (1, 0, ?, "
                             "'espejo')")
                  .arg(mirror("DAT_EPT")),
              {Day});
    db().exec(
        QStringLiteral("INSERT INTO %1 (COD_CON, COD_TIP, COD_DOC, FCH_EXT, CNT_EXT, COD_ATR) "
                       "VALUES (0, 1, 1, ?, 4, ?)")
            .arg(mirror("ATR_EXT")),
        {Day, articleTwin});
    const QString mirrorsOwn = WholeRows(mirror("DAT_EPT"), "ID_EPT");
    TfrmMan_EPT* list = p->Entradas2Click();
    list->dataset().first();
    TfrmMan_EPT2* form = list->cmdEditarClick();
    ASSERT_NE(form, nullptr);
    addLine(form, 10, "5");
    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectConfirm("Desea imprimir esta Entrada de Inventario?", false);
        form->cmdAceptarClick();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Key 1 is taken in the mirror, so the copy needs a new one. IDC_DOC links the pair both ways:
    // the main entry holds the twin's key and the twin holds 1.
    const int twin = value("SELECT IDC_DOC FROM DAT_EPT WHERE ID_EPT = 1").toInt();
    ASSERT_GT(twin, 1);
    EXPECT_EQ(
        value(QStringLiteral("SELECT IDC_DOC FROM %1 WHERE ID_EPT = ?").arg(mirror("DAT_EPT")),
              {twin})
            .toInt(),
        1);
    // The rows are ordered by key and the mirror's own entry has the lowest, so if it is untouched
    // its text is still the start of the whole.
    EXPECT_TRUE(WholeRows(mirror("DAT_EPT"), "ID_EPT").startsWith(mirrorsOwn));
    EXPECT_EQ(value("SELECT CONCAT(COD_CON, '/', COD_DOC) FROM ATR_EXT").toString(), "0/1");
    // The mirror's own 4 units stay under document 1 and the copied 10 go under the twin's key.
    // Had the main key been used there, both would be counted as one entry's stock.
    EXPECT_EQ(
        value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(COD_CON, '/', COD_DOC, '/', CNT_EXT) "
                             "ORDER BY COD_DOC) FROM %1")
                  .arg(mirror("ATR_EXT")))
            .toString(),
        QStringLiteral("0/1/4,0/%1/10").arg(twin));
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_EPT = ?").arg(mirror("EPT_DTA")),
              {twin}),
        1);

    // Saved again: the same twin, nothing of the mirror's own touched.
    list->dataset().first();
    form = list->cmdEditarClick();
    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectConfirm("Desea imprimir esta Entrada de Inventario?", false);
        form->cmdAceptarClick();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(value("SELECT IDC_DOC FROM DAT_EPT WHERE ID_EPT = 1").toInt(), twin);
    // Two entries and two stock movements, as after the first save: the second one replaces the
    // twin's rows instead of adding more.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_EPT"))), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("ATR_EXT"))), 2);
}

// A save or delete that met a deadlock at any of its statements and ran again
// leaves both databases exactly as one clean run does.
TEST_F(StockEntryTest, ASaveRetriedAfterADeadlockWritesWhatOneRunWrites) {
    // The form and list are set in a case's preparation and used in its action. They point into a
    // program that reset() throws away, so each run has to prepare them anew.
    TfrmMan_EPT2* form = nullptr;
    TfrmMan_EPT* list = nullptr;
    // Takes the fixture down and sets it up again, so that every run starts from the same rows and
    // its result can be compared with the clean one.
    auto reset = [&] {
        TearDown();
        SetUp();
    };
    // Looked up at each call, since a reset starts another program. The return type is spelled out
    // to hand back a reference; without it the lambda would try to return a copy.
    auto connection = [&]() -> data::Connection& { return p->connection(); };
    auto accept = [&] {
        form->cmdAceptarClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    auto checkPaid = [&] {
        form = verify();
        fillInvoice(form, 1, 4, "54");
    };
    // Each case gives a name, the reset, a preparation, the action to be swept and the connection.
    // Work that should not meet the deadlocks belongs in the preparation: the delete case saves
    // the check-paid entry there, so the deletion alone is interrupted. Dialogs are scripted
    // inside the action, as each run of it asks its question again.
    const std::vector<DeadlockSweepCase> cases{
        {"registro", reset,
         [&] {
             form = newEntry(10, "5");
             form->dataset().setValue("FCH_EPT", Day);
         },
         [&] {
             ui::ScriptedDialogs dialogs;
             dialogs.expectConfirm("Desea imprimir esta Entrada de Inventario?", false);
             accept();
         },
         connection},
        {"verificacion a credito", reset,
         [&] {
             form = verify();
             fillInvoice(form, 2, 0, "54");
         },
         accept, connection},
        {"verificacion con cheque", reset, checkPaid,
         [&] {
             TfrmMan_CHQC* check = acceptWithCheck(form);
             ASSERT_NE(check, nullptr);
             check->cmdAceptarClick();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         },
         connection},
        {"eliminacion", reset,
         [&] {
             checkPaid();
             TfrmMan_CHQC* check = acceptWithCheck(form);
             ASSERT_NE(check, nullptr);
             check->cmdAceptarClick();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             list = p->Entradas2Click();
             list->dataset().requery();
             list->dataset().last();
         },
         [&] {
             ui::ScriptedDialogs dialogs;
             dialogs.expectConfirm("Esta seguro que quiere eleminar esta Entrada?", true);
             list->cmdEliminarClick();
         },
         connection},
    };
    for (const DeadlockSweepCase& c : cases)
        SweepDeadlocks(c);
}

} // namespace
