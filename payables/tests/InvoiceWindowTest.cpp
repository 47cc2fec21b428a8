// The invoice window, its line dialog and its payment routing; the invoice
// list with its gates, delete and journal view; the opening balances; the
// invoice report. Driven as a user would, on the running payables program.

#include "common/Program.h"
#include "payables/CPP_BCFDC2.h"
#include "payables/CPP_BPVFDC2.h"
#include "payables/CPP_MBIP.h"
#include "payables/CPP_MBIP2.h"
#include "payables/CPP_MCFDC2.h"
#include "payables/CPP_MFDC.h"
#include "payables/CPP_MFDC2.h"
#include "payables/CPP_MPVD.h"
#include "payables/CPP_MPVD2.h"
#include "payables/tests/PayablesProgram.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "services/accounts/AccountPicker.h"
#include "services/journalview/GEN_CDRO.h"
#include "testing/DeadlockSweep.h"
#include "testing/InvoiceFixture.h"
#include "testing/Previews.h"
#include "testing/RecordSaveFailure.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"

#include "testing/UnsetAccounts.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>

using namespace tallora::payables;

using namespace tallora;
using namespace invoice_testing;

namespace {

// Asked after a successful save. Most tests answer no, so that no preview opens, and expecting the
// question also shows that the save got that far.
const QString PrintQuestion = QStringLiteral("Desea imprimir esta Factura de Gasto?");

// Drives the window through its handlers while reading and writing the program's own dataset. The
// helpers work on `window`, so newInvoice, or an assignment from the list's edit, has to come
// before type and addLine.
class InvoiceWindowTest : public WithPayables<InvoiceTest> {
protected:
    static void SetUpTestSuite() { tallora::testing::InstallReports({"rptFDC"}); }

    // The editor and the invoice list work on this one dataset. Setting a field here is therefore
    // like typing into the open window, and moving in the list moves the same record.
    data::Dataset& fdc() { return *p.data->DAT_FDC; }

    // The invoice's data as typed: supplier, numbers, terms, origin, amounts.
    void type(int terms = 2, int paymentType = 0, const char* subtotal = "1000",
              const char* tax = "180", const char* withheld = "54") {
        // The fields are set in the dataset and not through the widgets, so the payment type's
        // handler and the totals are called by hand at the end. With the defaults the total is
        // 1000 + 180 = 1180, and what is left to pay after the 54 withheld is 1126.
        fdc().setValue("COD_PVD", supplier);
        fdc().setValue("NFAC_FDC", 4410);
        fdc().setValue("NCF_FDC", QStringLiteral("B0100000000000000012").left(19));
        fdc().setValue("COD_CND", terms);
        fdc().setValue("COD_ORG", 1);
        fdc().setValue("COD_TPG", paymentType);
        fdc().setValue("STOT_FDC", Money::parse(subtotal));
        fdc().setValue("IMP_FDC", Money::parse(tax));
        fdc().setValue("IMP2_FDC", Money::parse(withheld));
        window->cbxTipodePagoClick();
        window->totales();
    }
    // A line through the line dialog, its account found by number.
    void addLine(const char* number, const char* amount) {
        // An ASSERT in a helper leaves just the helper, not the test that called it. Without the
        // dialog the line is simply not added and the test goes on, already marked as failed.
        window->cmdAnadirClick();
        auto* dialog = p->mdiArea()->findChild<TfrmMan_CFDC2*>();
        ASSERT_NE(dialog, nullptr);
        dialog->pckCuenta->txtCodigo->setText(QString::fromLatin1(number));
        dialog->pckCuenta->cmdBuscarClick();
        dialog->dataset().setValue("VAL_CTC", Money::parse(amount));
        dialog->cmdAceptarClick();
        // Lets the accepted dialog finish closing. The next call looks its dialog up by type, and
        // one still lingering could be found in place of the new one.
        settle();
    }
    TfrmMan_FDC2* newInvoice() {
        window = p->FacturasdeCompras1Click();
        return window;
    }

    // Turns null by itself when the window is destroyed, so a test can ask whether the window has
    // survived a save or a close.
    QPointer<TfrmMan_FDC2> window;
};

TEST_F(InvoiceWindowTest, ChecksComeInOrderAndNeverDuplicateTheAutomaticLines) {
    newInvoice();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Generar - Factura de Compras y Gastos");
    EXPECT_FALSE(p->FacturasdeCompras1->isEnabled()) << "open once";
    // Each case holds the message expected first and the change that satisfies that check. As the
    // changes pile up, the next accept must get past the earlier checks and stop at the following
    // one, which is what proves their order.
    struct Case {
        const char* message;
        std::function<void(data::Dataset&)> fix; // makes this check pass
    };
    // The fiscal number appears twice on purpose. The first fix supplies one that is a character
    // too short, so the same message must come again, and the second supplies the full 19
    // characters.
    const std::vector<Case> cases{
        {"Tiene que especificar el Nombre del Proveedor",
         [&](data::Dataset& f) { f.setValue("COD_PVD", supplier); }},
        {"Tiene que especificar el Numero de Factura",
         [](data::Dataset& f) { f.setValue("NFAC_FDC", 7); }},
        {"Tiene que introducir el Numero de Comprobante Fiscal",
         [](data::Dataset& f) { f.setValue("NCF_FDC", QStringLiteral("B01000000000000123")); }},
        {"Tiene que introducir el Numero de Comprobante Fiscal",
         [](data::Dataset& f) { f.setValue("NCF_FDC", QStringLiteral("B010000000000001234")); }},
        {"Tiene que especificar las Condiciones",
         [](data::Dataset& f) { f.setValue("COD_CND", 2); }},
        {"Tiene que introducir el Sub-Total",
         [](data::Dataset& f) { f.setValue("STOT_FDC", Money::parse("1000")); }},
        {"Tiene que introducir el ITBIS",
         [](data::Dataset& f) { f.setValue("IMP_FDC", Money::parse("180")); }},
        {"Tiene que especificar el Origen", [](data::Dataset& f) { f.setValue("COD_ORG", 1); }},
        {"Tiene que especificar la Moneda", [](data::Dataset& f) { f.setValue("COD_MND", 0); }},
        {"Tiene que especificar las Cuentas a Registrar", [&](data::Dataset&) {}},
        {"El total a acreditar y debitar es diferente al total,\n\rde la Factura de Gastos",
         [&](data::Dataset&) { addLine("6101", "1000"); }},
    };
    // These values break later checks from the start: a negative tax and no currency. They must
    // stay unreported until their turn, so the messages show the order of the checks and not just
    // which fields are empty.
    fdc().setValue("IMP_FDC", Money::parse("-1"));
    fdc().setValue("COD_MND", QVariant());
    fdc().setValue("IMP2_FDC", Money::parse("54"));
    // An empty fiscal number with blanks: the tax only (no sub-total) is no invoice either.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].message);
        if (QString::fromLatin1(cases[i].message).startsWith("Tiene que especificar las Cuentas")) {
            // The automatic lines come only with the ITBIS: none yet.
            fdc().setValue("IMP_FDC", Money());
            fdc().setValue("IMP2_FDC", Money());
        }
        // The answer has to be queued before the click, because the handler shows its message
        // while the click is still running. verify then confirms that the queued message really
        // came.
        dialogs.expectError(QString::fromLatin1(cases[i].message));
        window->cmdAceptarClick();
        dialogs.verify();
        cases[i].fix(fdc());
        if (QString::fromLatin1(cases[i].message).startsWith("Tiene que especificar las Cuentas")) {
            // Puts the tax and the withheld part back, so the next accept builds the automatic
            // lines. They do not reach the total without an expense line, which gives the last
            // message of the list.
            fdc().setValue("IMP_FDC", Money::parse("180"));
            fdc().setValue("IMP2_FDC", Money::parse("54"));
        }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_FDC"), 0);
    // Clicking "Origen:" and accepting again rebuild the tax lines, never twice.
    window->cbxOrigenClick();
    window->cbxOrigenClick();
    // One typed line and two automatic ones, the tax and the part withheld. Had the second click
    // added to the lines without dropping the earlier ones, there would be more than three.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FDC_CTA WHERE COD_FDC = ?", {window->DTA_COD}), 3);
    dialogs.expectConfirm(PrintQuestion, false);
    window->cmdAceptarClick();
    dialogs.verify();
    const int id = value("SELECT MAX(ID_FDC) FROM DAT_FDC").toInt();
    // The tax of 180 is split into 126 on account 1105 and the withheld 54 on 2105. With the 1000
    // on 6101 the lines add up to the invoice's total of 1180.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(CONCAT(c.IDN_CTC, ':', ROUND(l.VAL_CTC, 2)) ORDER BY "
                    "c.IDN_CTC SEPARATOR ' ') FROM FDC_CTA l JOIN DAT_CTC c ON c.ID_CTC = "
                    "l.COD_CTC WHERE l.COD_FDC = ?",
                    {id})
                  .toString(),
              "1105:126.00 2105:54.00 6101:1000.00");
    // No fix above sets COD_CGC, so the 2 was given to the invoice by the account of its line.
    EXPECT_EQ(value("SELECT CONCAT(EST_FDC, ' ', COD_CGC) FROM DAT_FDC WHERE ID_FDC = ?", {id})
                  .toString(),
              "PC 2");
    // The window stays for the next invoice, empty and new.
    settle();
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(fdc().state(), data::DatasetState::Insert);
    EXPECT_EQ(fdc().field("EST_FDC").asString(), "PR");
    // The working lines were stored under a temporary key until the save. Any left under the new
    // window's key would turn up on the next invoice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FDC_CTA WHERE COD_FDC = ?", {window->temporaryKey()}), 0);
}

TEST_F(InvoiceWindowTest, LineDialogAppliesThe606CheckEveryWay) {
    newInvoice();
    type();
    window->cmdAnadirClick();
    auto* dialog = p->mdiArea()->findChild<TfrmMan_CFDC2*>();
    ASSERT_NE(dialog, nullptr);
    const QString notClassed = QStringLiteral("No se encontro la Cuenta en el Catalogo y/o la "
                                              "cuenta no esta\r\nclasificada dentro de la "
                                              "Clasificacion 606.");
    // Unknown and unclassed numbers are refused aloud; so is an unclassed name.
    for (const char* number : {"9999", "6103"}) {
        // Both numbers end in the same message, whether the account is missing from the chart or
        // lacks a class. The line's account must still be 0 afterwards, so a refused number leaves
        // nothing half chosen.
        dialogs.expectError(notClassed);
        dialog->pckCuenta->txtCodigo->setText(QString::fromLatin1(number));
        dialog->pckCuenta->cmdBuscarClick();
        dialogs.verify();
        EXPECT_EQ(dialog->dataset().field("COD_CTC").asInt(), 0) << number;
    }
    dialogs.expectError(notClassed);
    // Goes by the account's key, the way a choice by name arrives, so the class check has to hold
    // on this path as well as in the search by number.
    dialog->accountChosen(unclassed);
    dialogs.verify();
    EXPECT_EQ(dialog->dataset().field("COD_CTC").asInt(), 0);
    // A classed account gives the invoice its class; one of another class is refused.
    dialog->accountChosen(expense);
    EXPECT_EQ(fdc().field("COD_CGC").asInt(), 2);
    dialogs.expectError(notClassed);
    // The invoice took class 2 from the account just accepted, and from then on an account of
    // another class is refused although it is classed itself. The first account is then chosen
    // again so that the amount checks have a valid line to work on.
    dialog->accountChosen(otherClass);
    dialogs.verify();
    dialog->accountChosen(expense);
    for (const char* amount : {"0", "-5"}) {
        dialog->dataset().setValue("VAL_CTC", Money::parse(amount));
        dialogs.expectError("No se ha especificado un Monto");
        dialog->cmdAceptarClick();
        dialogs.verify();
    }
    // Cancelled: nothing stays.
    dialog->cmdCancelarClick();
    settle();
    // Counts the whole table, not just this invoice's key. It also shows that typing the tax alone
    // has stored no automatic lines yet.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FDC_CTA"), 0);
    EXPECT_TRUE(window->isEnabled());
    // The supplier search finds by any of its data, its text taken literally.
    window->cmdBuscarPVDClick();
    auto* search = p->mdiArea()->findChild<TfrmBus_PVFDC2*>();
    ASSERT_NE(search, nullptr);
    // Part of the name and the tax number each find the supplier. The percent sign and the
    // underscore are wildcards in an SQL LIKE, and if they were passed on unescaped they would
    // match the supplier and give 1 instead of 0.
    for (const auto& [text, found] :
         std::vector<std::pair<QString, int>>{{"cibao", 1}, {"101000011", 1}, {"%", 0}, {"_", 0}}) {
        search->txtValor->setText(text);
        EXPECT_EQ(search->results().recordCount(), found) << text.toStdString();
    }
    // Clears the supplier that type() had set. Otherwise the last check would pass even if the
    // selection did nothing.
    fdc().setValue("COD_PVD", 0);
    search->txtValor->setText("Cibao");
    search->cmdSeleccionarClick();
    EXPECT_EQ(fdc().field("COD_PVD").asInt(), supplier);
}

TEST_F(InvoiceWindowTest, EnterMovesThroughTheHeaderAndTabKeysLeaveTheGrid) {
    newInvoice();
    // Qt gives keyboard focus to widgets of the active window, so the program has to be shown and
    // activated before any focus can be checked.
    p->show();
    QApplication::setActiveWindow(p.main.get());
    // The labels as the form writes them, and the account's code in its own box.
    QStringList labels;
    for (const QLabel* label : window->findChildren<QLabel*>())
        labels << label->text();
    for (const char* caption : {"Num. Factura", "Condiciones", "Codigo:"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(caption))) << caption;
    // On cash terms with type 3 the window fills in an account by itself. The code box must then
    // be visible and show that account's number, not its key.
    fdc().setValue("COD_CND", 1);
    fdc().setValue("COD_TPG", 3);
    window->cbxTipodePagoClick();
    EXPECT_TRUE(window->pckCuenta->txtCodigo->isVisible());
    EXPECT_EQ(
        window->pckCuenta->txtCodigo->text(),
        value("SELECT IDN_CTC FROM DAT_CTC WHERE ID_CTC = ?", {fdc().field("COD_CTC").asInt()})
            .toString());

    // A masked fiscal number moves on once it is complete.
    fdc().setValue("NCF_FDC", QStringLiteral("B010000000000000012"));
    struct Case {
        const char* name;
        QWidget* from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* to;
    };
    // The first five rows follow Enter through the header in order. The last two leave the grid,
    // where a plain Tab would not serve, backwards to the fiscal number and forwards to the accept
    // button.
    const Case cases[] = {
        {"Fecha", window->txtFecha, Qt::Key_Return, {}, window->cbxProveedor},
        {"Proveedor", window->cbxProveedor, Qt::Key_Return, {}, window->txtNumFactura},
        {"Num. Factura", window->txtNumFactura, Qt::Key_Return, {}, window->cbxCondiciones},
        {"Condiciones", window->cbxCondiciones, Qt::Key_Return, {}, window->txtNCF},
        {"Numero de C.F.", window->txtNCF, Qt::Key_Return, {}, window->txtSubTotal},
        {"grid, Shift+Tab", window->grdCuentas, Qt::Key_Backtab, Qt::ShiftModifier, window->txtNCF},
        {"grid, Ctrl+Tab", window->grdCuentas, Qt::Key_Tab, Qt::ControlModifier,
         window->cmdAceptar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own starting widget, so one wrong move does not upset those after it.
        // The ASSERT tells a widget that cannot take focus from a key that went to the wrong
        // place.
        c.from->setFocus();
        ASSERT_TRUE(c.from->hasFocus());
        QTest::keyClick(c.from, c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.to);
    }
}

TEST_F(InvoiceWindowTest, TheAccountSearchSelectsOnEnterAndItsKeysLeaveTheGrid) {
    newInvoice();
    p->show();
    QApplication::setActiveWindow(p.main.get());
    type();
    window->cmdAnadirClick();
    auto* dialog = p->mdiArea()->findChild<TfrmMan_CFDC2*>();
    ASSERT_NE(dialog, nullptr);
    dialog->cmdBuscarCuentasClick();
    // Held in a QPointer because choosing an account may destroy the search window. The last line
    // of the test accepts either outcome, destroyed or merely hidden.
    QPointer<TfrmBus_CFDC2> search = p->mdiArea()->findChild<TfrmBus_CFDC2*>();
    ASSERT_NE(search, nullptr);
    search->txtValor->setText(QStringLiteral("Taller"));
    ASSERT_EQ(search->results().recordCount(), 1);
    // The focus is put back on the grid before each key, since the key before it has just moved it
    // away.
    search->grdDatos->setFocus();
    QTest::keyClick(search->grdDatos, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), search->txtValor);
    search->grdDatos->setFocus();
    QTest::keyClick(search->grdDatos, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), search->cmdSeleccionar);
    search->grdDatos->setFocus();
    QTest::keyClick(search->grdDatos, Qt::Key_Return);
    settle();
    EXPECT_EQ(dialog->dataset().field("COD_CTC").asInt(), expense);
    EXPECT_TRUE(!search || !search->isVisible());
}

TEST_F(InvoiceWindowTest, CashInvoicesArePaidAsTheirTypeSays) {
    // Types 2 and 3 are saved at once on their account; no payable, check or box move.
    struct Case {
        int type;
        int chosen;
        int credited;
    };
    // Type 2 credits the cash account and type 3 the employee loan account, unless another was
    // chosen. The third case chooses the bank's account by hand and expects it to be the one
    // stored.
    for (const Case& c :
         {Case{2, 0, chart.cash}, Case{3, 0, employeeLoans}, Case{3, chart.bank, chart.bank}}) {
        SCOPED_TRACE(c.type);
        newInvoice();
        // Sets the account through the payment type's handler, so a chosen account has to be
        // written after it. The handler is then called once more and must leave that choice alone.
        type(1, c.type, "1000", "180", "0");
        if (c.chosen)
            fdc().setValue("COD_CTC", c.chosen);
        window->cbxTipodePagoClick();
        EXPECT_EQ(window->pckCuenta->isEnabled(), c.type == 3);
        addLine("6101", "1000");
        dialogs.expectConfirm(PrintQuestion, false);
        window->cmdAceptarClick();
        dialogs.verify();
        const int id = value("SELECT MAX(ID_FDC) FROM DAT_FDC").toInt();
        // PG shows the invoice as paid at once, against the PC of the credit invoice in the first
        // test, and the number after it is the account credited.
        EXPECT_EQ(value("SELECT CONCAT(EST_FDC, ' ', COD_CTC) FROM DAT_FDC WHERE ID_FDC = ?", {id})
                      .toString(),
                  QStringLiteral("PG %1").arg(c.credited));
        window->close();
        settle();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM FDC_CXP") + count("SELECT COUNT(*) FROM DAT_CHQ") +
                  count("SELECT COUNT(*) FROM DAT_DCJ"),
              0);

    // Type 4 opens the check; cancelling it saves nothing and gives the window back.
    newInvoice();
    type(1, 4);
    addLine("6101", "1000");
    window->cbxOrigenClick(); // as "&Aceptar" does, in the working set only
    // Taken after the automatic lines were built. Accepting builds them too, so an earlier
    // snapshot would differ from the later one even though the cancelled check had stored nothing.
    const QString before = everything();
    window->cmdAceptarClick();
    ASSERT_NE(window->checkDialog(), nullptr);
    EXPECT_FALSE(window->isEnabled());
    EXPECT_EQ(window->checkDialog()->DAT_CHQ().field("BNF_CHQ").asString(), "PINTURAS DEL CIBAO");
    // The check is made out for what is left after the withheld tax: 1000 + 180 - 54 = 1126.
    EXPECT_EQ(window->checkDialog()->DAT_CHQ().field("MNT_CHQ").asMoney(), Money::parse("1126"));
    window->checkDialog()->cmdCancelarClick();
    settle();
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(everything(), before);
    // The cancelled check must leave the invoice as typed, so accepting again opens a new check
    // without anything being entered a second time.
    window->cmdAceptarClick();
    TfrmMan_CHQC* check = window->checkDialog();
    check->DAT_CHQ().setValue("COD_CBN", bank);
    check->DAT_CHQ().setValue("NUM_CHQ", 88);
    dialogs.expectConfirm(PrintQuestion, false);
    check->cmdAceptarClick();
    dialogs.verify();
    settle();
    const int byCheck = value("SELECT MAX(ID_FDC) FROM DAT_FDC").toInt();
    const int entry = value("SELECT COD_DRO FROM DAT_FDC WHERE ID_FDC = ?", {byCheck}).toInt();
    // The check carries the invoice's entry key, which shows that the two share one journal entry
    // and the payment is not posted a second time.
    EXPECT_EQ(value("SELECT CONCAT(COD_DRO, ' ', NUM_CHQ, ' ', ROUND(MNT_CHQ, 2)) FROM DAT_CHQ")
                  .toString(),
              QStringLiteral("%1 88 1126.00").arg(entry));
    EXPECT_EQ(value("SELECT DOC_TPG FROM DAT_FDC WHERE ID_FDC = ?", {byCheck}).toInt(), bank);
    // The invoice's lines but the ITBIS kept back: they add up to the check.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(CONCAT(COD_CTC, ' ', ROUND(VAL_CTC, 2)) ORDER BY COD_CTC "
                    "SEPARATOR '; ') FROM CHQ_CTA")
                  .toString(),
              value("SELECT GROUP_CONCAT(CONCAT(COD_CTC, ' ', ROUND(DR_CTA - CR_CTA, 2)) ORDER BY "
                    "COD_CTC SEPARATOR '; ') FROM DRO_CTA WHERE COD_DRO = ? AND COD_CTC <> ? AND "
                    "COD_CTC <> (SELECT IMP3_CTC FROM DAT_PMT LIMIT 1)",
                    {entry, chart.bank})
                  .toString());
    // The two lines are the expense of 1000 and the tax of 126. The bank's side and the withheld
    // tax are left out of the comparison above, so the remaining lines come to the 1126 paid.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHQ_CTA"), 2);
    EXPECT_EQ(value("SELECT ROUND(SUM(VAL_CTC), 2) FROM CHQ_CTA").toString(), "1126.00");
    // The mirror has keys of its own, so the bank move is looked for under the bank's twin and not
    // under the key used in the main database.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_CBN = ?").arg(mirror("CBN_LBN")),
              {bankTwin}),
        1);
    EXPECT_EQ(fdc().state(), data::DatasetState::Insert) << "the next invoice";

    // Type 1 opens the disbursement on the box; its move in both books.
    type(1, 1);
    // The same window goes on with its next invoice. Type 1 follows the check's path, with an
    // amount paid from the box: accepting opens the dialog, and the invoice is saved when the
    // dialog is accepted.
    addLine("6101", "1000");
    window->cmdAceptarClick();
    TfrmMan_DCJC3* disbursement = window->disbursementDialog();
    ASSERT_NE(disbursement, nullptr);
    disbursement->DAT_DCJ().setValue("COD_CJS", box);
    dialogs.expectConfirm(PrintQuestion, false);
    disbursement->cmdAceptarClick();
    dialogs.verify();
    const int byBox = value("SELECT MAX(ID_FDC) FROM DAT_FDC").toInt();
    // As with the check, the disbursement and its invoice must point to the same journal entry.
    EXPECT_EQ(value("SELECT COD_DRO FROM DAT_DCJ").toInt(),
              value("SELECT COD_DRO FROM DAT_FDC WHERE ID_FDC = ?", {byBox}).toInt());
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_CJS = ?").arg(mirror("CJS_MOV")),
              {boxTwin}),
        1);
}

TEST_F(InvoiceWindowTest, TheAccountListFollowsTermsAndPaymentType) {
    // An employee loan on cash terms offers the credited account and the
    // active accounts of class 2; anything else the credited account and
    // every active account. The list is rebuilt as the type changes.
    db().exec("UPDATE DAT_CTC SET EST_CTC = 'IC' WHERE ID_CTC = ?", {employeeCredit});
    newInvoice();
    // Reads the keys the combo offers, in their order. Items without a valid key are skipped, as
    // they stand for no account.
    auto listed = [this] {
        std::vector<int> keys;
        for (int i = 0; i < window->pckCuenta->cbxCuenta->count(); ++i)
            if (const QVariant key = window->pckCuenta->cbxCuenta->itemData(i); key.isValid())
                keys.push_back(key.toInt());
        return keys;
    };
    // Listed in the order the window shows them, because the vectors are compared element by
    // element. The employee credit account was made inactive above, so it is missing here.
    const std::vector<int> classTwo{chart.liabilities, chart.currentLiabilities, chart.payables,
                                    foreignPayables, itbisWithheld};
    type(1, 3);
    std::vector<int> expected{employeeLoans};
    expected.insert(expected.end(), classTwo.begin(), classTwo.end());
    EXPECT_EQ(listed(), expected) << "the loan account, then class 2";

    // An inactive account that the invoice already holds. It must stay in the list, or opening
    // such an invoice would show no account and could lose it.
    fdc().setValue("COD_CTC", chart.formerSales);
    window->cbxTipodePagoClick();
    expected = {chart.formerSales};
    expected.insert(expected.end(), classTwo.begin(), classTwo.end());
    // The list is ordered by IDO_CTC, so the extra account belongs at its own place among the
    // others and not at the front. Sorting the expected keys by the same column finds that place.
    std::sort(expected.begin(), expected.end(), [this](int a, int b) {
        return value("SELECT IDO_CTC FROM DAT_CTC WHERE ID_CTC = ?", {a}).toLongLong() <
               value("SELECT IDO_CTC FROM DAT_CTC WHERE ID_CTC = ?", {b}).toLongLong();
    });
    EXPECT_EQ(listed(), expected) << "an inactive current account stays offered";

    // Covers cash terms with type 2 and credit terms, the two situations that offer the whole
    // chart.
    for (const auto& [terms, paymentType] : {std::pair{1, 2}, {2, 0}}) {
        SCOPED_TRACE(paymentType);
        type(terms, paymentType);
        const std::vector<int> keys = listed();
        auto has = [&keys](int key) {
            return std::find(keys.begin(), keys.end(), key) != keys.end();
        };
        EXPECT_TRUE(has(fdc().field("COD_CTC").asInt()));
        EXPECT_TRUE(has(expense));
        EXPECT_TRUE(has(chart.sales));
        EXPECT_FALSE(has(chart.formerSales)) << "inactive";
        EXPECT_FALSE(has(employeeCredit)) << "inactive";
        // Equal to the number of active accounts, so the credited account, itself active, is not
        // listed a second time.
        EXPECT_EQ(int(keys.size()),
                  count("SELECT COUNT(*) FROM DAT_CTC WHERE ID_CTC > 0 AND EST_CTC = 'AC'"));
    }
    type(1, 3); // keeps the payables account it holds, itself of class 2
    EXPECT_EQ(listed(), classTwo) << "back to class 2";
}

TEST_F(InvoiceWindowTest, AForeignInvoiceIsPaidWhatItsEntryCreditsTheBank) {
    newInvoice();
    type(1, 4);
    fdc().setValue("COD_MND", 1);
    // The rate is chosen so that the converted amounts do not end at the cent: the tax of 126
    // times 58.4737 is 7367.6862. Lines and total rounded apart from each other could then
    // disagree.
    fdc().setValue("TDC2_FDC", 58.4737);
    addLine("6101", "1000");
    window->cmdAceptarClick();
    TfrmMan_CHQC* check = window->checkDialog();
    ASSERT_NE(check, nullptr);
    check->DAT_CHQ().setValue("COD_CBN", bank);
    dialogs.expectConfirm(PrintQuestion, false);
    check->cmdAceptarClick();
    dialogs.verify();
    const int entry = value("SELECT COD_DRO FROM DAT_CHQ").toInt();
    // Compared as text and without ROUND, so the check and the bank's credit must agree to the
    // last stored decimal.
    EXPECT_EQ(
        value("SELECT MNT_CHQ FROM DAT_CHQ").toString(),
        value("SELECT CR_CTA FROM DRO_CTA WHERE COD_DRO = ? AND COD_CTC = ?", {entry, chart.bank})
            .toString());
    // The bank book has to carry the same figure, or the book and the journal would drift apart by
    // fractions on foreign invoices.
    EXPECT_EQ(value("SELECT DR_LBN FROM CBN_LBN").toString(),
              value("SELECT MNT_CHQ FROM DAT_CHQ").toString());
    // The check's lines in its own money, adding up to it to the last place.
    EXPECT_EQ(value("SELECT SUM(VAL_CTC) FROM CHQ_CTA").toString(),
              value("SELECT MNT_CHQ FROM DAT_CHQ").toString());
    // The withheld tax is not paid to the supplier, so its account must not appear among the lines
    // of the check.
    EXPECT_EQ(count("SELECT COUNT(*) FROM CHQ_CTA WHERE COD_CTC = (SELECT IMP3_CTC FROM DAT_PMT "
                    "LIMIT 1)"),
              0);
}

TEST_F(InvoiceWindowTest, ACancelledEditLeavesBothDatabasesAsTheyWere) {
    newInvoice();
    type();
    addLine("6101", "1000");
    dialogs.expectConfirm(PrintQuestion, false);
    window->cmdAceptarClick();
    window->close();
    settle();
    // Taken after the window is closed and settled, since an open invoice window keeps working
    // lines of its own in the database.
    const QString saved = everything();

    TfrmMan_FDC* list = p->FacturasdeCompras2Click();
    ASSERT_NE(list, nullptr);
    list->cmdUltimoClick();
    window = list->cmdEditarClick();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Factura de Compras y Gastos - Edicion");
    // The list is locked while its invoice is edited, because both stand on the same dataset.
    // Cancelling has to unlock it again, which is checked further down.
    EXPECT_FALSE(list->isEnabled());
    // Lines changed, removed and added, amounts raised, charged to an employee...
    window->cmdRemoverClick();
    addLine("6102", "1100");
    fdc().setValue("STOT_FDC", Money::parse("1100"));
    window->chxEmpleado->setChecked(true);
    window->cbxOrigenClick();
    // ...and then "&Cancelar".
    window->cmdCancelarClick();
    settle();
    EXPECT_TRUE(list->isEnabled());
    // Compares the full snapshot, so a line changed in place, a leftover working line or a changed
    // header would each show.
    EXPECT_EQ(everything(), saved);
}

TEST_F(InvoiceWindowTest, MovingInTheListNeverStoresTheInvoiceBeingTyped) {
    // One stored invoice for the list to move over.
    newInvoice();
    type();
    addLine("6101", "1000");
    dialogs.expectConfirm(PrintQuestion, false);
    window->cmdAceptarClick();
    window->close();
    settle();
    const QString saved = everything();

    newInvoice();
    type(2, 0, "500", "90", "0");
    // Opens the list over the dataset that is still inserting the new invoice, so a move from here
    // would have to post or drop that record.
    TfrmMan_FDC* list = p->FacturasdeCompras2Click();
    ASSERT_NE(list, nullptr);
    for (QPushButton* move :
         {list->cmdPrimero, list->cmdAnterior, list->cmdSiguiente, list->cmdUltimo}) {
        dialogs.expectError(data::MoveWhileEditingMessage);
        // The click raises an error that is reported to the user, and runReportingErrors returns
        // false for it. The move has to be refused before the record is posted, for all four
        // buttons.
        EXPECT_FALSE(ui::runReportingErrors([&] { move->click(); }));
        dialogs.verify();
    }
    EXPECT_EQ(everything(), saved);
    EXPECT_EQ(fdc().state(), data::DatasetState::Insert);
    // The refused moves must not only keep the database unchanged but also leave the typed amounts
    // in the editor.
    EXPECT_EQ(fdc().field("STOT_FDC").asMoney(), Money::parse("500"));
    // The editor still saves its invoice whole.
    addLine("6101", "500");
    dialogs.expectConfirm(PrintQuestion, false);
    window->cmdAceptarClick();
    dialogs.verify();
    // Two invoices, each with its entry and its payable: the one stored at the start and the one
    // whose typing the moves interrupted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_FDC"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_FDC WHERE COD_DRO > 0"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FDC_CXP"), 2);
}

// A save or delete that met a deadlock at any of its statements and ran again
// leaves both databases exactly as one clean run does.
TEST_F(InvoiceWindowTest, ASaveRetriedAfterADeadlockWritesWhatOneRunWrites) {
    // Assigned again by `stored` in each run. The reset ends the program the earlier window
    // belonged to, so the old pointer must not be used after it.
    TfrmMan_FDC* list = nullptr;
    // Tears the fixture down and builds it anew, so each run starts from the same rows and the
    // results of a retried run and a clean run can be compared.
    auto reset = [&] {
        TearDown();
        SetUp();
    };
    // Passed as a function and not as a reference, because each reset starts another program and
    // the connection has to be asked of the one now running.
    auto connection = [&]() -> data::Connection& { return p->connection(); };
    auto save = [&] {
        dialogs.expectConfirm(PrintQuestion, false);
        window->cmdAceptarClick();
        dialogs.verify();
    };
    // Prepares a saved invoice with the list on its last row. The edit and the delete both start
    // from here, and this preparation is kept apart from the step that is put to the test.
    auto stored = [&] {
        newInvoice();
        type();
        addLine("6101", "1000");
        save();
        window->close();
        settle();
        list = p->FacturasdeCompras2Click();
        list->cmdUltimoClick();
    };
    const std::vector<tallora::testing::DeadlockSweepCase> cases{
        {"factura nueva a credito", reset,
         [&] {
             newInvoice();
             type();
             addLine("6101", "1000");
         },
         save, connection},
        {"factura editada a contado", reset,
         [&] {
             stored();
             // Turns a credit invoice into one paid from general cash, so the retried save has to
             // replace what the first save stored and not just add rows.
             window = list->cmdEditarClick();
             fdc().setValue("COD_CND", 1);
             fdc().setValue("COD_TPG", 2);
             window->cbxTipodePagoClick();
         },
         save, connection},
        {"factura eliminada", reset, stored,
         [&] {
             // The question is expected once. The retries happen after the user has answered, so a
             // delete that runs again must not ask a second time.
             dialogs.expectConfirm(
                 "Esta seguro que quiere eleminar esta Factura de Compras y Gastos?", true);
             list->cmdEliminarClick();
             dialogs.verify();
         },
         connection},
    };
    for (const auto& c : cases)
        tallora::testing::SweepDeadlocks(c);
}

// After an edit's save the list stands on the invoice as stored: its terms,
// its entry and its twin.
TEST_F(InvoiceWindowTest, AnEditedInvoiceIsShownAsStoredOnItsRow) {
    newInvoice();
    type();
    addLine("6101", "1000");
    dialogs.expectConfirm(PrintQuestion, false);
    window->cmdAceptarClick();
    dialogs.verify();
    window->close();
    settle();
    TfrmMan_FDC* list = p->FacturasdeCompras2Click();
    ASSERT_NE(list, nullptr);
    list->cmdUltimoClick();
    // Kept before the edit, to show afterwards that the dataset still stands on the same invoice
    // and has not moved to another row.
    const int id = fdc().field("ID_FDC").asInt();
    window = list->cmdEditarClick();
    ASSERT_NE(window, nullptr);
    fdc().setValue("COD_CND", 1);
    fdc().setValue("COD_TPG", 2);
    window->cbxTipodePagoClick();
    dialogs.expectConfirm(PrintQuestion, false);
    window->cmdAceptarClick();
    dialogs.verify();
    EXPECT_EQ(fdc().field("ID_FDC").asInt(), id);
    EXPECT_EQ(fdc().field("COD_CND").asInt(), 1);
    // The count helper simply reads a number here. The entry key shown in the list must equal the
    // stored one, since later actions such as the journal view go by it.
    EXPECT_EQ(fdc().field("COD_DRO").asInt(),
              count("SELECT COD_DRO FROM DAT_FDC WHERE ID_FDC = ?", {id}));
    EXPECT_EQ(fdc().field("IDC_DOC").asInt(),
              count("SELECT IDC_DOC FROM DAT_FDC WHERE ID_FDC = ?", {id}));
    // The comparison before this would also hold if both sides were 0, that is, without a twin.
    // This makes sure there is one.
    EXPECT_GT(fdc().field("IDC_DOC").asInt(), 0);
}

// "Si" to the print question after the save (the window goes on to the next
// invoice and is then closed) and "&Imprimir" of the list: once the window
// is gone, the invoice's preview is open.
TEST_F(InvoiceWindowTest, EachPrintShowsTheInvoiceOnceItsWindowIsGone) {
    for (const bool fromList : {false, true}) {
        SCOPED_TRACE(fromList ? "from the list" : "after the save");
        newInvoice();
        ASSERT_NE(window, nullptr);
        type();
        addLine("6101", "1000");
        // Yes on the first pass, so the print follows the save. On the second pass the answer is
        // no, so the one preview expected can come from the list alone.
        dialogs.expectConfirm(PrintQuestion, !fromList);
        window->cmdAceptarClick();
        dialogs.verify();
        // Holds whichever window asked for the print, the editor first or what the list returns,
        // so that the check can wait until it is gone. The text looked for is the invoice's total,
        // 1000 + 180.
        QPointer<QWidget> asker = window.data();
        if (fromList) {
            window->close();
            settle();
            asker = tallora::testing::PrintedFromTheLastRow(p->FacturasdeCompras2Click());
        }
        tallora::testing::ExpectOnePreviewOnceGone(asker, QStringLiteral("1,180.00"));
    }
}

TEST_F(InvoiceWindowTest, ListGatesDeleteAndJournalView) {
    TfrmMan_FDC* list = p->FacturasdeCompras2Click();
    // The answers are used up in the order of the calls below. With no rows, the two calls that
    // return a window must return null.
    dialogs.expectError("No hay Facturas de Compras y Gastos para EDITAR")
        .expectError("No hay Facturas de Compras y Gastos para ELIMINAR")
        .expectError("No hay Facturas de Compras y Gastos para IMPRIMIRR")
        .expectError("No hay Facturas de Compras y Gastos para Ver su Entrada de Diario");
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    list->cmdEliminarClick();
    list->cmdImprimirClick();
    EXPECT_EQ(list->EntradadeDiario1Click(), nullptr);
    dialogs.verify();

    // Made by another program; sharing its entry with a stock entry; an
    // invoice without entry beside a stock entry without one.
    db().exec("INSERT INTO DAT_FDC (COD_PVD, SIS_FDC, COD_DRO) VALUES (?, 1, 0), (?, 0, 31), "
              "(?, 0, 0)",
              {supplier, supplier, supplier});
    // Gives the second invoice a stock entry with the same entry key, 31. The 0 is there to show
    // that two rows without an entry do not count as sharing one.
    db().exec("INSERT INTO DAT_EPT (COD_DRO) VALUES (31), (0)");
    // The rows were written behind the dataset's back, so it has to be read again before the list
    // can move over them.
    fdc().requery();
    // The first row has SIS_FDC set to 1, so it can be neither edited nor deleted. The next move
    // goes to the one sharing entry 31, and the last to the one without an entry.
    list->cmdPrimeroClick();
    dialogs.expectInfo("Esta es una Facturas de Compras y Gastos del Sistema y no se puede EDITAR")
        .expectInfo("No se puede eliminar una Facturas de Compras y Gastos del Sistema");
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    list->cmdEliminarClick();
    list->cmdSiguienteClick();
    dialogs
        .expectError("Este Factura no se puede EDITAR, porque\r\nviene de una Entrada de "
                     "Inventario")
        .expectError("Este Factura no se puede eliminar, porque\r\nviene de una Entrada de "
                     "Inventario");
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    list->cmdEliminarClick();
    dialogs.verify();
    list->cmdSiguienteClick();
    dialogs.expectInfo("Esta Factura de Compras y Gastos no tiene Entrada de Diario");
    EXPECT_EQ(list->EntradadeDiario1Click(), nullptr);
    dialogs.verify();
    TfrmMan_FDC2* editor = list->cmdEditarClick();
    EXPECT_NE(editor, nullptr) << "entry 0 shares nothing with the stock entry's 0";
    editor->close();
    settle();
    // Removes the rows made by hand, so that the last row and the empty tables checked below
    // concern the saved invoice alone.
    tallora::testing::TestInstallation::get().clearTables({"DAT_FDC", "DAT_EPT"});

    // A saved credit invoice: refused while paid, deleted with its own application only.
    newInvoice();
    type();
    addLine("6101", "1000");
    dialogs.expectConfirm(PrintQuestion, false);
    window->cmdAceptarClick();
    window->close();
    settle();
    fdc().requery();
    list->cmdUltimoClick();
    const int id = fdc().field("ID_FDC").asInt();
    TfrmCon_DROG* view = list->EntradadeDiario1Click();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(),
              QStringLiteral("Factura de Compras y Gastos ID#: %1 - Entrada de Diario").arg(id));
    view->close();
    settle();
    // Stands in for a payment of 5 on the invoice's payable. It is given entry 0 so that it can be
    // told from the application the invoice wrote itself.
    db().exec("INSERT INTO CXP_ABN (COD_CXP, COD_DRO, MNT_ABN) SELECT ID_CXP, 0, 5 FROM FDC_CXP");
    dialogs.expectError("Este Factura no se puede eliminar, porque\r\ntiene Pagos registrados.");
    list->cmdEliminarClick();
    dialogs.verify();
    // Takes away just the row added above. The invoice's own application stays and must not keep
    // the delete from going through.
    db().exec("DELETE FROM CXP_ABN WHERE COD_DRO = 0");
    dialogs.expectConfirm("Esta seguro que quiere eleminar esta Factura de Compras y Gastos?",
                          true);
    list->cmdEliminarClick();
    dialogs.verify();
    // Goes through each invoice table in both databases, so a delete that forgot the entry, the
    // payable or a twin would be caught.
    for (const QString& table : InvoiceTables) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0)
            << table.toStdString();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1")
                            .arg(tallora::testing::MirrorTable(table))),
                  0)
            << table.toStdString();
    }
}

// Each account the window's invoice or opening balance posts to, left unset
// in the parameters, refuses "&Aceptar" naming it, and nothing is stored
// (the window's working lines are its own).
TEST_F(InvoiceWindowTest, EachUnsetAccountRefusesTheSave) {
    using tallora::testing::ExpectUnsetAccount;
    using tallora::testing::ForEachUnsetParameter;
    QStringList stored = InvoiceTables;
    stored.removeAll(QStringLiteral("FDC_CTA"));
    // Each case names the parameter columns whose account that kind of invoice needs: the payables
    // account on credit, the general cash account when paid from cash.
    const struct Case {
        const char* name;
        int terms, paymentType;
        const char* withheld;
        QStringList columns;
    } cases[] = {
        {"on credit", 2, 0, "54", {"CXP1_CTC"}},
        {"from general cash", 1, 2, "0", {"CCG_CTC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newInvoice();
        type(c.terms, c.paymentType, "1000", "180", c.withheld);
        addLine("6101", "1000");
        // One open invoice serves every column in turn. That works because a refused save leaves
        // it in editing, which the check inside the callback confirms.
        ForEachUnsetParameter(c.columns, stored, [&](const QString& message) {
            ExpectUnsetAccount([&] { window->cmdAceptarClick(); }, message);
            EXPECT_TRUE(fdc().isEditing());
        });
        window->close();
        settle();
    }
    TfrmMan_BIP* list = p->BalancesIniciales1Click();
    ASSERT_NE(list, nullptr);
    TfrmMan_BIP2* editor = list->cmdAgregarClick();
    data::Dataset& bip = *p.data->PVD_BIP;
    bip.setValue("COD_PVD", supplier);
    bip.setValue("VAL_BIP", Money::parse("500"));
    bip.setValue("COD_ORG", 1);
    // An opening balance posts to two accounts, so each is left unset in turn. PVD_BIP joins the
    // tables that must not change.
    ForEachUnsetParameter({"CXP1_CTC", "CDA_CTC"}, InvoiceTables + QStringList{"PVD_BIP"},
                          [&](const QString& message) {
                              ExpectUnsetAccount([&] { editor->cmdAceptarClick(); }, message);
                              EXPECT_TRUE(bip.isEditing());
                          });
    editor->close();
    settle();
}

TEST_F(InvoiceWindowTest, OpeningBalancesPostByOriginInBothBooks) {
    TfrmMan_BIP* list = p->BalancesIniciales1Click();
    ASSERT_NE(list, nullptr);
    struct Case {
        int origin, currency;
        double rate;
        QString lines; // credits, then debits
    };
    // The first case has no currency and posts 500 as typed. The second is in currency 1 at 58.25,
    // so its entry carries 500 x 58.25 = 29,125.00, and its payables account changes from 2101 to
    // 2102.
    const std::vector<Case> cases{
        {1, 0, 0, "2101:0.00:500.00 3101:500.00:0.00"},
        {2, 1, 58.25, "2102:0.00:29125.00 3101:29125.00:0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        TfrmMan_BIP2* editor = list->cmdAgregarClick();
        data::Dataset& bip = *p.data->PVD_BIP;
        bip.setValue("VAL_BIP", Money::parse("500"));
        // Two accepts use up these two messages: the first without a supplier, the second with the
        // supplier but still without an origin.
        dialogs.expectError("Tiene que especificar un Nombre")
            .expectError("Tiene que especificar el Origen");
        editor->cmdAceptarClick();
        bip.setValue("COD_PVD", supplier);
        editor->cmdAceptarClick();
        dialogs.verify();
        bip.setValue("COD_ORG", c.origin);
        bip.setValue("COD_MND", c.currency);
        bip.setValue("TDC_BIP", c.rate);
        editor->cmdAceptarClick();
        settle();
        // After the save the dataset stands on the new balance, so its key and its entry can be
        // read from it directly.
        const int id = bip.field("ID_BIP").asInt();
        const int entry = bip.field("COD_DRO").asInt();
        EXPECT_EQ(value("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toString(),
                  QStringLiteral("[CXP][BIP][%1]").arg(id));
        EXPECT_EQ(entryLines(entry), c.lines);
        const int twin = twinOf("PVD_BIP", "ID_BIP", id);
        ASSERT_GT(twin, 0);
        const int entryTwin = twinOf("DAT_DRO", "ID_DRO", entry);
        // Accounts are compared by number, because their keys may differ between the databases.
        // The same text must come out of the twin entry.
        EXPECT_EQ(entryLines(entryTwin, mirror("DRO_CTA"), mirror("DAT_CTC")), c.lines);
        // The twin row must point to the mirror's own supplier and entry. Copying the main
        // database's keys unchanged would tie it to the wrong rows.
        EXPECT_EQ(value(QStringLiteral("SELECT CONCAT(COD_PVD, ' ', COD_DRO) FROM %1 WHERE "
                                       "ID_BIP = ?")
                            .arg(mirror("PVD_BIP")),
                        {twin})
                      .toString(),
                  QStringLiteral("%1 %2").arg(supplierTwin).arg(entryTwin));
    }
    // A paid balance stays; an unpaid one goes with its entry and twins.
    data::Dataset& bip = *p.data->PVD_BIP;
    bip.first();
    const int paid = bip.field("ID_BIP").asInt();
    // A payment row naming this balance is enough to block the delete. It is removed again below
    // so that both balances can go.
    db().exec("INSERT INTO DAT_RPP (TIP_RPP, COD_DOC, MNT_RPP) VALUES (5, ?, 100)", {paid});
    dialogs.expectError("Este Balance Inicial no se puede eliminar, porque\r\ntiene Pagos "
                        "registrados.");
    list->cmdEliminarClick();
    dialogs.verify();
    db().exec("DELETE FROM DAT_RPP");
    // Two balances were stored, one per case, and each round deletes the one the list stands on.
    // The tables can be empty afterwards only if the entries went too.
    for (int i = 0; i < 2; ++i) {
        dialogs.expectConfirm("Esta seguro que quiere eleminar este Balance Inicial?", true);
        list->cmdEliminarClick();
    }
    dialogs.verify();
    for (const char* table : {"PVD_BIP", "DAT_DRO", "DRO_CTA"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0) << table;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror(table))), 0) << table;
    }
}

TEST_F(InvoiceWindowTest, InvoiceReportShowsTheInvoice) {
    db().exec("DELETE FROM DAT_CMP");
    db().exec("INSERT INTO DAT_CMP (NOM_CMP) VALUES ('Taller La Esquina')");
    // The company row was replaced with plain SQL, so the program's dataset has to be read again
    // before the report can show the new name.
    p.data->DAT_CMP->requery();
    // Written straight into the table, without the window, so the report is tested on known values
    // and does not depend on a save.
    db().exec("INSERT INTO DAT_FDC (FCH_FDC, COD_PVD, NFAC_FDC, COD_CND, NCF_FDC, STOT_FDC, "
              "IMP_FDC, IMP2_FDC, TOT_FDC, EST_FDC, NOT_FDC) VALUES ('2026-03-14', ?, 4410, 2, "
              "'B01000000000000001', 1000, 180, 54, 1180, 'PC', 'Pintura azul')",
              {supplier});
    const int id = value("SELECT MAX(ID_FDC) FROM DAT_FDC").toInt();
    const auto engine = p->invoiceReport(id);
    const QString text = report::renderText(engine->layOut());
    // Not a check: with TALLORA_REPORT_PDF_DIR set, the report as a PDF there to look at.
    if (const QString folder = qEnvironmentVariable("TALLORA_REPORT_PDF_DIR"); !folder.isEmpty())
        engine->exportTo(report::ExportFormat::Pdf, QDir(folder).filePath("rptFDC.pdf"));
    // Checks the text as printed: the date with the day first, amounts with thousands separators,
    // and the supplier and the terms by name although the row stores just their keys.
    for (const char* shown : {"Taller La Esquina", "Factura de Compras y Gastos", "14/03/2026",
                              "Pinturas del Cibao", "4410", "Credito 30 dias", "B01000000000000001",
                              "1,000.00", "180.00", "1,180.00", "54.00", "Pintura azul"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown << "\n"
                                                               << text.toStdString();
}

// Not a check: with TALLORA_SCREENSHOT_DIR set (and a display, e.g. under
// Xvfb), saves the invoice window with its lines, the check that pays it and
// the invoice list as PNG there, for a person to look at.
TEST_F(InvoiceWindowTest, ScreenshotsWhenAsked) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOT_DIR not set";
    p->resize(1200, 860);
    p->show();
    // Handles pending events several times before grabbing, because showing one window can queue
    // layout and paint work that queues more.
    auto shoot = [&](const QString& name) {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        p->grab().save(QDir(folder).filePath(name + ".png"));
    };
    newInvoice();
    type(1, 4);
    fdc().setValue("NOT_FDC", QStringLiteral("Pintura y materiales de la orden 118"));
    addLine("6101", "600");
    addLine("6102", "400");
    // Builds the automatic tax lines, which typing alone does not, so that the picture shows the
    // invoice with its complete lines and totals.
    window->cbxOrigenClick();
    window->totales();
    shoot("invoice");
    window->cmdAceptarClick();
    TfrmMan_CHQC* check = window->checkDialog();
    ASSERT_NE(check, nullptr);
    check->DAT_CHQ().setValue("COD_CBN", bank);
    check->DAT_CHQ().setValue("NUM_CHQ", 1045);
    shoot("check");
    dialogs.expectConfirm(PrintQuestion, false);
    check->cmdAceptarClick();
    // Goes on in the same window, now on credit, so the list in the last picture shows both an
    // invoice paid by check and one still owed.
    type(2, 0, "2500", "450", "0");
    addLine("6101", "2500");
    dialogs.expectConfirm(PrintQuestion, false);
    window->cmdAceptarClick();
    window->close();
    settle();
    p->FacturasdeCompras2Click();
    shoot("list");
}

// The supplier and opening-balance editors save through the record editor's
// steps: a failed mirror copy leaves the form as typed, the list on its row and
// both databases as they were; the save then goes through, and a save that met
// a deadlock anywhere and ran again writes what one clean run writes.
class RecordEditorsTest : public InvoiceWindowTest {
public:
    // These members are public because the test below takes pointers to the openers as
    // &RecordEditorsTest::name. From a derived class, C++ does not allow that for protected
    // members.
    void SetUp() override {
        InvoiceWindowTest::SetUp();
        tallora::testing::TestInstallation::get().clearTables({"PVD_BIP"});
    }
    // Each of the three openers returns an editor with its changes typed but not accepted, so the
    // caller decides when the save happens and under which failure.
    EditWindow* editedSupplier() {
        p->Proveedores1Click();
        TfrmMan_PVD* list = p->supplierList();
        EXPECT_TRUE(list->dataset().locate("ID_PVD", supplier));
        EditWindow* editor = list->cmdEditarClick();
        p.data->DAT_PVD->setValue("NOM_PVD", "Pinturas del Cibao, SRL");
        return editor;
    }
    EditWindow* newSupplier() {
        p->Proveedores1Click();
        EditWindow* editor = p->supplierList()->cmdAgregarClick();
        p.data->DAT_PVD->setValue("NOM_PVD", "Repuestos Norte");
        return editor;
    }
    EditWindow* newOpeningBalance() {
        EditWindow* editor = p->BalancesIniciales1Click()->cmdAgregarClick();
        data::Dataset& bip = *p.data->PVD_BIP;
        bip.setValue("COD_PVD", supplier);
        bip.setValue("VAL_BIP", Money::parse("500"));
        bip.setValue("COD_ORG", 1);
        bip.setValue("COD_MND", 0);
        return editor;
    }
};

TEST_F(RecordEditorsTest, AMirrorCopyThatFailsKeepsTheFormTheRowAndBothDatabases) {
    const QStringList tables{"DAT_PVD", "PVD_BIP", "DAT_DRO", "DRO_CTA"};
    const std::vector<std::pair<const char*, EditWindow* (RecordEditorsTest::*)()>> cases{
        {"edited supplier", &RecordEditorsTest::editedSupplier},
        {"new supplier", &RecordEditorsTest::newSupplier},
        {"new opening balance", &RecordEditorsTest::newOpeningBalance},
    };
    for (const auto& [what, open] : cases) {
        SCOPED_TRACE(what);
        // Held in a QPointer, since the test must see the form alive after the failed save and
        // gone after the good one.
        QPointer<EditWindow> editor = (this->*open)();
        tallora::testing::ExpectMirrorFailureKeepsForm(editor, tables);
        ASSERT_FALSE(editor.isNull());
        // Taken after the failure, so the difference found below comes from the second accept
        // alone. Nothing is typed again in between, which shows the form kept its data.
        const QStringList before = tallora::testing::RowsOfBothDatabases(db(), tables);
        editor->cmdAceptarClick();
        settle();
        EXPECT_TRUE(editor.isNull()) << "saved, the form closes";
        EXPECT_NE(tallora::testing::RowsOfBothDatabases(db(), tables), before);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_PVD WHERE NOM_PVD = 'Pinturas del Cibao, SRL'"), 1);
    // The failed attempt came first, so a count of 1 also shows that it left no second opening
    // balance behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PVD_BIP WHERE COD_DRO > 0"), 1);
}

TEST_F(RecordEditorsTest, ASaveRetriedAfterADeadlockWritesWhatOneRunWrites) {
    // Shared by the preparing step, which fills it, and by `save`, which accepts it. Each reset
    // destroys the form, so the preparation has to open a new one before every save.
    QPointer<EditWindow> editor;
    auto reset = [&] {
        TearDown();
        SetUp();
    };
    auto connection = [&]() -> data::Connection& { return p->connection(); };
    auto save = [&] {
        editor->cmdAceptarClick();
        settle();
    };
    const std::vector<tallora::testing::DeadlockSweepCase> cases{
        {"proveedor editado", reset, [&] { editor = editedSupplier(); }, save, connection},
        {"proveedor nuevo", reset, [&] { editor = newSupplier(); }, save, connection},
        {"balance inicial nuevo", reset, [&] { editor = newOpeningBalance(); }, save, connection},
    };
    for (const auto& c : cases)
        tallora::testing::SweepDeadlocks(c);
}

} // namespace
