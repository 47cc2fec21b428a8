// 606 expense classes: the class accounts form with its staged lines and
// mirror copy, and the 606 account check of purchase documents.

#include "accounting/CON_MCCGC2.h"
#include "accounting/CON_MCGC.h"
#include "accounting/CON_MCGC2.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "accounting/tests/AccountingProgram.h"
#include "common/DocumentLines.h"
#include "common/Program.h"
#include "services/accounts/AccountPicker.h"
#include "services/accounts/ExpenseClassCheck.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <gtest/gtest.h>

using namespace tallora::accounting;

using namespace tallora;
using namespace tallora::testing;

namespace {

// Checks how accounts are assigned to expense classes, from the form down to the lookups that
// purchase documents use. The form tests store assignments, open class 2 through the list, change
// its lines with the picker and then cancel or accept, comparing the stored table and its mirror
// copy. The other tests call the lookups directly on assigned accounts. All start from the small
// chart that SetUp rebuilds, and the form tests must flush deferred deletes after closing a
// window, as no event loop runs between their steps.
data::Connection& db() {
    return TestInstallation::get().connection();
}

// Names the table together with its database, so the one test connection can read and clear the
// mirror's copy as well.
QString mirrorLines() {
    return data::Connection::qualified(TestInstallation::get().mirrorDatabase(), "CGC_DTA");
}

class ExpenseClassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"USR_BTR", "DAT_SMOD", "CGC_DTA", "RGM_DTA"});
        // The tests read the whole copy or all of class 2 in it, so a row left by an earlier test
        // would change their result.
        db().exec(QStringLiteral("DELETE FROM %1").arg(mirrorLines()));
        ClearAccounts();
        chart = AddSmallChart();
        // Both switches are off for every test here, so the copy found after accepting shows that
        // it does not depend on them.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
        // The cancel test reads the CGC_DTA flag without a WHERE, so there has to be exactly one
        // row, with any id.
        db().exec("INSERT INTO DAT_SMOD (ID_SMOD) VALUES (77)");
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        SetEndProgramHandler({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Writes to the main table only. The mirror stays empty until the form itself copies, which is
    // why the cancel test can expect no twins at all.
    static void assign(int expenseClass, int account) {
        db().exec("INSERT INTO CGC_DTA (COD_CGC, COD_CTC) VALUES (?, ?)", {expenseClass, account});
    }
    static QString stored() { return WholeRows("CGC_DTA", "COD_CGC, COD_CTC"); }
    static QString twins() { return WholeRows(mirrorLines(), "COD_CGC, COD_CTC"); }

    // Opens the accounts of class 2 from the list.
    TfrmMan_CGC2* openClass(AccountingProgram& a) {
        // Goes through the menu and the list as a user would. The edit button works on the data
        // module's current record, so the cursor is moved to class 2 first. Returns null when the
        // list did not open.
        a->Clasificacion6061Click();
        auto* list = a->mdiArea()->findChild<TfrmMan_CGC*>();
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        a.data->DAT_CGC->locate("ID_CGC", 2);
        return list->cmdEditarClick();
    }

    // Types a code, searches and accepts. The flush at the end destroys the closed picker, so the
    // caller must not use its pointer afterwards. A null picker ends only this helper, not the
    // test.
    static void pick(TfrmMan_CCGC2* picker, const char* code) {
        ASSERT_NE(picker, nullptr);
        picker->pckCuenta->txtCodigo->setText(QString::fromLatin1(code));
        picker->pckCuenta->cmdBuscarClick();
        picker->cmdAceptarClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    SmallChart chart{};
    ui::ScriptedDialogs dialogs;
};

TEST_F(ExpenseClassesTest, CancelLeavesTheStoredAccountsAndTheirCopy) {
    assign(2, chart.cash);
    assign(2, chart.bank);
    auto a = StartAccounting();
    a.login("ADMIN", TestInstallation::AdminPassword);
    // Taken before the form opens, so that rows written while lines are being staged would also
    // count as a difference.
    const QString before = stored();
    TfrmMan_CGC2* form = openClass(a);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->txtClasificacion->text(), "Gastos por Trabajos, Suministros y Servicios");
    EXPECT_EQ(a.data->CGC_DTA->recordCount(), 2);
    pick(form->cmdAnadirClick(), "2101");
    form->cmdRemoverClick();
    pick(form->cmdModificarClick(), "4101");
    // Two accounts, one added, one removed and one changed in place: 2 + 1 - 1 = 2.
    EXPECT_EQ(form->lines().count(), 2);
    form->cmdCancelarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(twins(), "");
    EXPECT_EQ(db().scalar("SELECT CGC_DTA FROM DAT_SMOD").toInt(), 1) << "flag set on every close";
}

TEST_F(ExpenseClassesTest, AcceptReplacesTheAccountsAndCopiesThemWithTheSwitchesOff) {
    assign(2, chart.cash);
    // The same account in another class; accepting class 2 must leave this row alone.
    assign(3, chart.cash);
    auto a = StartAccounting();
    a.login("ADMIN", TestInstallation::AdminPassword);
    TfrmMan_CGC2* form = openClass(a);
    ASSERT_NE(form, nullptr);
    // The picker: unknown codes go back to the line's account, inactive ones are taken.
    TfrmMan_CCGC2* picker = form->cmdAnadirClick();
    ASSERT_NE(picker, nullptr);
    // The message is announced before the click that raises it. Both refusals leave the picker
    // open, and the same one is used again for 4102 below.
    dialogs.expectError("No ha seleccionado una Cuenta");
    picker->cmdAceptarClick();
    dialogs.expectError("No se encontro la Cuenta en el Catalogo");
    picker->pckCuenta->txtCodigo->setText("9999");
    picker->pckCuenta->cmdBuscarClick();
    dialogs.verify();
    pick(picker, "4102"); // inactive: any account may be assigned
    pick(form->cmdAnadirClick(), "2101");
    form->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The original cash account plus 4102 and 2101. The next checks make sure that no line stays
    // under a negative class and that class 3 keeps its row.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CGC_DTA WHERE COD_CGC = 2").toInt(), 3);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CGC_DTA WHERE COD_CGC < 0").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CGC_DTA WHERE COD_CGC = 3").toInt(), 1);
    // The copy holds the accounts' twins, under the same class.
    QList<int> expected;
    // The copy refers to accounts by their id in the mirror, which the chart keeps in IDC_DOC, not
    // by the local id.
    for (int account : {chart.cash, chart.formerSales, chart.payables})
        expected << db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {account}).toInt();
    // Sorted as numbers before they become text, to match the query's ORDER BY: 7 comes before 12,
    // while as text "12" would come first.
    std::sort(expected.begin(), expected.end());
    QStringList texts;
    for (int twin : expected)
        texts << QString::number(twin);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(COD_CTC ORDER BY COD_CTC) FROM %1 "
                                         "WHERE COD_CGC = 2")
                              .arg(mirrorLines()))
                  .toString(),
              texts.join(','));

    // Empty: refused.
    form = openClass(a);
    ASSERT_NE(form, nullptr);
    // One removal for each of the three accounts accepted above, which leaves the form open with
    // no line.
    for (int i = 0; i < 3; ++i)
        form->cmdRemoverClick();
    dialogs.expectInfo("No hay Cuentas para REMOVER")
        .expectInfo("No hay Cuentas para MODIFICAR")
        .expectError("No se han registrado Cuentas");
    form->cmdRemoverClick();
    // With nothing to change no picker may open, so the result is null.
    EXPECT_EQ(form->cmdModificarClick(), nullptr);
    form->cmdAceptarClick();
    dialogs.verify();
}

TEST_F(ExpenseClassesTest, AccountCheckByNumberAndByName) {
    assign(2, chart.cash);
    assign(5, chart.cash);
    assign(3, chart.bank);
    assign(3, chart.formerSales); // inactive
    // Cash is in classes 2 and 5, bank in 3 and the inactive account in 3. `documentClass` 0 means
    // the document has no class yet. A failed lookup gives 0 for both account and class, never
    // just one of them.
    const struct Case {
        qint64 number;
        int documentClass;
        int account, expenseClass;
    } cases[] = {
        {1101, 2, chart.cash, 2},                  // inside the set class
        {1101, 5, chart.cash, 5}, {1102, 2, 0, 0}, // outside it
        {1102, 0, chart.bank, 3},                  // no class yet: the row's class
        {1101, 0, chart.cash, 2},                  // two classes: the lowest
        {4102, 3, 0, 0},                           // inactive
        {4102, 0, 0, 0},          {2101, 0, 0, 0}, // not classified
    };
    for (const Case& c : cases) {
        const ClassedAccount found = FindClassedAccount(db(), c.number, c.documentClass);
        EXPECT_EQ(found.account, c.account) << c.number << " in " << c.documentClass;
        EXPECT_EQ(found.expenseClass, c.expenseClass) << c.number << " in " << c.documentClass;
    }
    // The reverse lookup, from account id to number, follows the same rules: bank is found in
    // class 3 or with no class set, but not in class 2, and an inactive account gives no number
    // even in its own class.
    EXPECT_EQ(ClassedAccountNumber(db(), chart.bank, 3), 1102);
    EXPECT_EQ(ClassedAccountNumber(db(), chart.bank, 0), 1102);
    EXPECT_EQ(ClassedAccountNumber(db(), chart.bank, 2), std::nullopt);
    EXPECT_EQ(ClassedAccountNumber(db(), chart.formerSales, 3), std::nullopt);
    EXPECT_EQ(AccountNotClassedMessage, "No se encontro la Cuenta en el Catalogo y/o la cuenta no "
                                        "esta\r\nclasificada dentro de la Clasificacion 606.");
}

TEST_F(ExpenseClassesTest, DocumentTakesItsClassFromItsWorkingLines) {
    assign(5, chart.cash);
    assign(2, chart.bank);
    DocumentLines lines(db(), "RGM_DTA", "COD_RGM");
    lines.open(0);
    // Asks for the temporary key at each call, so after the lines are closed and opened again the
    // new rows go under the key then in use.
    auto addLine = [&](int account) {
        db().exec("INSERT INTO RGM_DTA (COD_RGM, COD_CTC) VALUES (?, ?)",
                  {lines.temporaryKey(), account});
    };
    EXPECT_EQ(DocumentClass(db(), lines), 0) << "no lines";
    addLine(chart.payables);
    EXPECT_EQ(DocumentClass(db(), lines), 0) << "no classified line";
    addLine(chart.cash);
    EXPECT_EQ(DocumentClass(db(), lines), 5);
    addLine(chart.bank);
    // The classes are now 5 and 2, and the lower one wins although its line was added last.
    EXPECT_EQ(DocumentClass(db(), lines), 2) << "two classes: the lowest";
    // Another document's lines do not count.
    db().exec("INSERT INTO RGM_DTA (COD_RGM, COD_CTC) VALUES (999, ?)", {chart.bank});
    lines.close();
    lines.open(0);
    addLine(chart.cash);
    // Bank would bring the class down to 2, so 5 shows that neither document 999 nor the lines
    // closed before are counted.
    EXPECT_EQ(DocumentClass(db(), lines), 5);
    lines.close();
}

} // namespace
