// The stock entry's account-line dialog (TfrmMan_CEPT2) and its account
// search (TfrmBus_CEPT2). The entry's buttons that open the dialog stay
// disabled, so the dialog is opened from their handlers: a line accepted,
// the two refusals, the number looked up within the entry's 606 class, and
// the search by each of its ways.

#include "inventory/INV_BEPT2.h"
#include "inventory/INV_MCEPT2.h"
#include "inventory/INV_MEPT2.h"
#include "inventory/tests/InventoryProgram.h"
#include "testing/InvoiceFixture.h"
#include "ui/ScriptedDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tallora::inventory;

using namespace tallora;
using namespace tallora::testing;
using namespace invoice_testing;

namespace {

const QString NotClassed = QStringLiteral("No se encontro la Cuenta en el Catalogo y/o la cuenta "
                                          "no esta\r\nclasificada dentro de la Clasificacion "
                                          "606.");

class AccountLineTest : public InvoiceTest {
protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        TestInstallation::get().clearTables({"DAT_EPT", "EPT_DTA", "EPT_CTA"});
        SetEndProgramHandler([] {});
        p = StartInventory();
        p.login("ADMIN", TestInstallation::AdminPassword);
        entry = p->Entradas1Click();
        ASSERT_NE(entry, nullptr);
    }
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
        InvoiceTest::TearDown();
    }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    data::Dataset& lines() { return *p->data().EPT_CTA; }

    InventoryProgram p;
    TfrmMan_EPT2* entry = nullptr;
};

TEST_F(AccountLineTest, TheButtonsStayOffAndTheDialogAcceptsALineOrSaysWhatIsMissing) {
    for (QToolButton* b : {entry->cmdAnadirCTA, entry->cmdRemoverCTA, entry->cmdModificarCTA})
        EXPECT_FALSE(b->isEnabled());

    TfrmMan_CEPT2* dialog = entry->cmdAnadirCTAClick();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Cuentas - Añadir");
    EXPECT_FALSE(entry->isEnabled()) << "the entry waits for the dialog";
    ui::ScriptedDialogs dialogs;
    dialogs.expectError("No ha seleccionado una Cuenta");
    dialog->cmdAceptarClick();
    dialogs.verify();

    // A number of no class is refused; one of a class gives the entry its class.
    struct Case {
        int number;
        int account;
        int entryClass;
    };
    const Case cases[] = {{9999, 0, 0}, {6103, 0, 0}, {6201, otherClass, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        if (c.account == 0)
            dialogs.expectError(NotClassed);
        dialog->speCodigo->setValue(c.number);
        dialog->speCodigoEnter();
        dialogs.verify();
        EXPECT_EQ(lines().value("COD_CTC").toInt(), c.account);
        EXPECT_EQ(entry->dataset().value("COD_CGC").toInt(), c.entryClass);
    }
    // With the entry's class set, an account of another class is refused.
    dialogs.expectError(NotClassed);
    dialog->speCodigo->setValue(6101);
    dialog->speCodigoEnter();
    dialogs.verify();
    EXPECT_EQ(lines().value("COD_CTC").toInt(), 0);
    dialog->speCodigo->setValue(6201);
    dialog->speCodigoEnter();
    EXPECT_EQ(dialog->cbxCuenta->currentText(), "Combustibles");

    for (const char* amount : {"0", "-3"}) {
        lines().setValue("VAL_CTC", Money::parse(QString::fromLatin1(amount)));
        dialogs.expectError("No se ha especificado un Monto");
        dialog->cmdAceptarClick();
        dialogs.verify();
    }
    lines().setValue("VAL_CTC", Money::parse("250"));
    dialog->cmdAceptarClick();
    settle();
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_EQ(value("SELECT CONCAT(COD_CTC, ':', ROUND(VAL_CTC, 2)) FROM EPT_CTA WHERE "
                    "COD_EPT = ?",
                    {entry->temporaryKey()})
                  .toString(),
              QStringLiteral("%1:250.00").arg(otherClass));

    // Modifying shows the line's account by its number; cancelling keeps the line.
    dialog = entry->cmdModificarCTAClick();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Cuentas - Modificar");
    EXPECT_EQ(dialog->speCodigo->value(), 6201);
    dialog->cmdCancelarClick();
    settle();
    EXPECT_EQ(value("SELECT COUNT(*) FROM EPT_CTA").toInt(), 1);
}

TEST_F(AccountLineTest, TheAccountSearchFindsByEachWayAndShowsTheChosenNumber) {
    TfrmMan_CEPT2* dialog = entry->cmdAnadirCTAClick();
    ASSERT_NE(dialog, nullptr);
    PickSearchWindow* search = dialog->cmdBuscarClick();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->windowTitle(), "Buscar - Cuenta");
    QStringList items;
    for (int i = 0; i < search->cbxBuscarPor->count(); ++i)
        items << search->cbxBuscarPor->itemText(i);
    EXPECT_EQ(items, QStringList({"ID. Cuenta:", "Cod. Cuenta:", "Nomb. Cuenta:"}));

    struct Case {
        int way;
        QString value;
        int found; // the one account found; 0: several
        int rows;
    };
    const Case cases[] = {
        {0, QString::number(expense), expense, 1},
        {1, QStringLiteral("6102"), otherExpense, 1},
        {1, QStringLiteral("610"), 0, 0}, // a number is found whole
        {2, QStringLiteral("Gastos de"), 0, 2},
        {2, QStringLiteral("combus"), otherClass, 1},
        {2, QStringLiteral("%"), 0, 0}, // taken literally
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        search->cbxBuscarPor->setCurrentIndex(c.way);
        EXPECT_EQ(search->lblBuscar->text(), items.at(c.way));
        search->txtValor->setText(c.value);
        EXPECT_EQ(search->results().recordCount(), c.rows);
        if (c.found) {
            EXPECT_EQ(search->results().value("ID_CTC").toInt(), c.found);
        }
    }
    search->cbxBuscarPor->setCurrentIndex(1);
    search->txtValor->setText(QStringLiteral("6101"));
    QPointer<PickSearchWindow> open(search);
    search->cmdSeleccionarClick();
    settle();
    EXPECT_TRUE(!open || !open->isVisible());
    EXPECT_EQ(lines().value("COD_CTC").toInt(), expense);
    EXPECT_EQ(dialog->speCodigo->value(), 6101);
    EXPECT_EQ(dialog->cbxCuenta->currentText(), "Gastos de Taller");
}

// Not a check: with TALLORA_SCREENSHOT_DIR set (and a display, e.g. under
// Xvfb), saves the account-line dialog over its entry, and its search, as PNG.
TEST_F(AccountLineTest, ScreenshotsWhenAsked) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOT_DIR not set";
    p->resize(1200, 860);
    p->show();
    auto shoot = [&](const QString& name) {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        p->grab().save(QDir(folder).filePath(name + ".png"));
    };
    TfrmMan_CEPT2* dialog = entry->cmdAnadirCTAClick();
    ASSERT_NE(dialog, nullptr);
    dialog->speCodigo->setValue(6101);
    dialog->speCodigoEnter();
    lines().setValue("VAL_CTC", Money::parse("1250"));
    shoot("entry-account-line");
    PickSearchWindow* search = dialog->cmdBuscarClick();
    search->cbxBuscarPor->setCurrentIndex(2);
    search->txtValor->setText(QStringLiteral("Gastos"));
    shoot("entry-account-search");
    search->close();
    dialog->close();
    settle();
}

} // namespace
