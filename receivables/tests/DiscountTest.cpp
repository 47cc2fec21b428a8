// Customer discounts: the generator's proposal and refusals, the save (entry,
// one application in the invoice's currency, the invoice's state and its
// twin's) bounded by the balance read in its transaction, the list's edit
// (amount and entry kept) and delete (question, undo, twins).

#include "data/Transaction.h"
#include "receivables/CPC_BRPD.h"
#include "receivables/CPC_GRPD.h"
#include "receivables/CPC_MEN.h"
#include "receivables/CPC_MRPD.h"
#include "receivables/CPC_MRPD2.h"
#include "receivables/CollectionPosting.h"
#include "receivables/DAT_CPC.h"
#include "receivables/DiscountPosting.h"
#include "receivables/tests/ReceivableFixture.h"
#include "services/debts/CustomerDebt.h"
#include "services/journalview/GEN_CDRO.h"
#include "testing/RecordSaveFailure.h"
#include "testing/UnsetAccounts.h"
#include "ui/WindowsOnScreen.h"

#include <QComboBox>

#include <QCoreApplication>
#include <QDir>

using namespace tallora;
using namespace tallora::receivables;
using namespace receivable_testing;

namespace {

const QString DeleteQuestion = QStringLiteral("Esta seguro que quiere eleminar este Decuento?");

class DiscountTest : public ReceivableDocumentTest {
protected:
    void SetUp() override {
        tallora::testing::TestInstallation::get().clearTables({"DAT_RPD", "DAT_VND"});
        db().exec(QStringLiteral("DELETE FROM %1").arg(mirror("DAT_RPD")));
        ReceivableDocumentTest::SetUp();
    }

    data::Dataset& rpd() { return *p.data->DAT_RPD; }

    // A credit invoice of Ana in 'PC' with its receivable and the invoice
    // save's advance row, each with its twin.
    int creditInvoice(const char* total, int currency = 0) {
        db().exec("INSERT INTO DAT_FAC (FCH_FAC, COD_CLT, COD_CND, COD_MND, TOT_FAC, EST_FAC) "
                  "VALUES ('2026-03-01', ?, 2, ?, ?, 'PC')",
                  {ana, currency, QString::fromLatin1(total)});
        const int id = value("SELECT MAX(ID_FAC) FROM DAT_FAC").toInt();
        const int twin =
            tallora::testing::AddTwin("DAT_FAC", "ID_FAC", id, "EST_FAC, TOT_FAC, COD_MND",
                                      {QStringLiteral("PC"), QString::fromLatin1(total), currency});
        db().exec("INSERT INTO FAC_CXC (COD_FAC, MNT_CXC) VALUES (?, ?)",
                  {id, QString::fromLatin1(total)});
        const int cxc = value("SELECT MAX(ID_CXC) FROM FAC_CXC").toInt();
        tallora::testing::AddTwin("FAC_CXC", "ID_CXC", cxc, "MNT_CXC, COD_FAC",
                                  {QString::fromLatin1(total), twin});
        db().exec("INSERT INTO CXC_ABN (COD_CXC, COD_DRO, MNT_ABN) VALUES (?, -1, 0)", {cxc});
        return id;
    }
    // Another document's application (a collection's) on `invoice`.
    void applied(int invoice, const char* amount) {
        db().exec("INSERT INTO CXC_ABN (COD_CXC, COD_TPG, COD_DRO, MNT_ABN) SELECT ID_CXC, 2, "
                  "999, ? FROM FAC_CXC WHERE COD_FAC = ?",
                  {QString::fromLatin1(amount), invoice});
    }
    // The discount window for `invoice` opened by the generator, with
    // `amount` typed (none: the proposal kept).
    TfrmMan_RPD2* startDiscount(int invoice, const char* amount = nullptr) {
        TfrmGen_RPD* generator = p->DecuentosCuentasporCobrar1Click();
        if (!generator)
            return nullptr;
        EXPECT_TRUE(generator->DAT_FAC().locate("ID_FAC", invoice));
        if (amount)
            generator->CXC_ABN().setValue("MNT_ABN", Money::parse(QString::fromLatin1(amount)));
        return generator->cmdAceptarClick();
    }
    QString state(int invoice) {
        return value("SELECT CONCAT(F.EST_FAC, ' ', ROUND(" + ReceivableBalance().sql +
                         ", 2)) FROM DAT_FAC F JOIN FAC_CXC ON FAC_CXC.COD_FAC = F.ID_FAC "
                         "WHERE F.ID_FAC = ?",
                     {invoice})
            .toString();
    }
    QString twinState(int invoice) {
        return value(
                   QStringLiteral("SELECT EST_FAC FROM %1 WHERE ID_FAC = ?").arg(mirror("DAT_FAC")),
                   {twinOf("DAT_FAC", "ID_FAC", invoice)})
            .toString();
    }
    int lastDiscount() { return value("SELECT MAX(ID_RPD) FROM DAT_RPD").toInt(); }
    int entryOf(int discount) {
        return value("SELECT COD_DRO FROM DAT_RPD WHERE ID_RPD = ?", {discount}).toInt();
    }
    QString applications(int discount) {
        return value("SELECT GROUP_CONCAT(ROUND(MNT_ABN, 4) SEPARATOR ' ') FROM CXC_ABN WHERE "
                     "COD_DRO = ?",
                     {entryOf(discount)})
            .toString();
    }
};

// The generator proposes the whole balance; the discount is posted at its
// sell rate in another currency, applied in the invoice's currency, and pays
// the invoice (and its twin) exactly when it covers what is owed.
// Each account a discount posts to, left unset in the parameters, refuses
// its save naming it, through the window and through the save itself, and
// nothing is written.
TEST_F(DiscountTest, EachUnsetAccountRefusesTheSave) {
    const int invoice = creditInvoice("1000");
    TfrmMan_RPD2* editor = startDiscount(invoice, "400");
    ASSERT_NE(editor, nullptr);
    tallora::testing::ForEachUnsetParameter(
        {"RPD_CTC", "CXC_CTC"}, DocumentTables + QStringList{"DAT_RPD"},
        [&](const QString& message) {
            tallora::testing::ExpectUnsetAccount([&] { editor->cmdAceptarClick(); }, message);
            tallora::testing::ExpectUnsetAccount(
                [&] {
                    data::Transaction::retrying(db(), [&] { return SaveDiscount(db(), rpd()); });
                },
                message);
            EXPECT_TRUE(rpd().isEditing());
        });
    editor->close();
    Settle();
}

TEST_F(DiscountTest, ADiscountPostsAppliesInTheInvoicesCurrencyAndPaysWhatItCovers) {
    struct Case {
        const char* name;
        const char* total;
        int invoiceCurrency;
        const char* collected; // another document's application first
        const char* typed;     // the generator's amount; null: the proposal
        int discountCurrency;
        const char* amount; // MNT_RPD saved
        const char* applied;
        const char* after;
        const char* lines; // credits, then debits
    } cases[] = {
        {"the whole balance proposed", "1000", 0, nullptr, nullptr, 0, "1000.00", "1000.0000",
         "PG 0.00", "1201:0.00:1000.00 4301:1000.00:0.00"},
        {"in part", "1000", 0, nullptr, "400", 0, "400.00", "400.0000", "PC 600.00",
         "1201:0.00:400.00 4301:400.00:0.00"},
        {"the rest after a collection", "1000", 0, "650.50", nullptr, 0, "349.50", "349.5000",
         "PG 0.00", "1201:0.00:349.50 4301:349.50:0.00"},
        {"US$ on a local invoice", "1000", 0, nullptr, "10", 1, "10.00", "584.7400", "PC 415.26",
         "1201:0.00:584.74 4301:584.74:0.00"},
        {"US$ on a US$ invoice", "100", 1, nullptr, nullptr, 1, "100.00", "100.0000", "PG 0.00",
         "1201:0.00:5847.37 4301:5847.37:0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int invoice = creditInvoice(c.total, c.invoiceCurrency);
        if (c.collected)
            applied(invoice, c.collected);
        const Money owed = CustomerDebt(db(), ana, c.invoiceCurrency);
        TfrmMan_RPD2* editor = startDiscount(invoice, c.typed);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(rpd().field("COD_MND").asInt(), c.invoiceCurrency); // the invoice's, proposed
        EXPECT_EQ(rpd().field("CCT_RPD").asString(),
                  "Abono por Descuento de Cuentas por Cobrer a Factura No.: " +
                      QString::number(invoice));
        rpd().setValue("COD_MND", c.discountCurrency);
        editor->cmdAceptarClick();
        dialogs.verify();
        Settle();
        const int id = lastDiscount();
        EXPECT_EQ(value("SELECT ROUND(MNT_RPD, 2) FROM DAT_RPD WHERE ID_RPD = ?", {id}).toString(),
                  c.amount);
        EXPECT_EQ(applications(id), c.applied);
        // The customer's debt moves by the application.
        EXPECT_EQ(owed - CustomerDebt(db(), ana, c.invoiceCurrency),
                  Money::parse(QString::fromLatin1(c.applied)));
        EXPECT_EQ(state(invoice), c.after);
        EXPECT_EQ(twinState(invoice), QString(c.after).left(2));
        EXPECT_EQ(entryLines(entryOf(id)), c.lines);
        // The tag names the customer, not the discount.
        EXPECT_EQ(value("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entryOf(id)}).toString(),
                  QStringLiteral("[DES][CXC][%1]").arg(ana));
        EXPECT_GT(twinOf("DAT_RPD", "ID_RPD", id), 0);
        EXPECT_GT(twinOf("DAT_DRO", "ID_DRO", entryOf(id)), 0);
        // The application is copied under the entry's twin, on the receivable's twin.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 A JOIN %2 R ON R.ID_CXC = "
                                       "A.COD_CXC WHERE A.COD_DRO = ?")
                            .arg(mirror("CXC_ABN"), mirror("FAC_CXC")),
                        {twinOf("DAT_DRO", "ID_DRO", entryOf(id))})
                      .toInt(),
                  1);
    }
}

TEST_F(DiscountTest, AmountsBeyondTheDebtAreRefusedAndNothingIsWritten) {
    const int invoice = creditInvoice("1000");
    // The generator: nothing, and more than the balance.
    for (const auto& [typed, message] :
         {std::pair{"0", "El Monto especificado no puede ser menor o igual a 0.00"},
          std::pair{"1000.01", "El Monto especificado es mayor a la Deuda"}}) {
        dialogs.expectError(message);
        EXPECT_EQ(startDiscount(invoice, typed), nullptr);
        dialogs.verify();
    }
    Settle();
    for (QWidget* w : p->findChildren<TfrmGen_RPD*>())
        w->close();
    Settle();

    // One cent beyond the bound in the window; then a collection takes part
    // of the balance while the window is open: the save reads it again.
    TfrmMan_RPD2* editor = startDiscount(invoice);
    ASSERT_NE(editor, nullptr);
    const QString before = everything();
    rpd().setValue("MNT_RPD", Money::parse("1000.01"));
    dialogs.expectError(CollectionAmountMessage);
    editor->cmdAceptarClick();
    rpd().setValue("MNT_RPD", Money::parse("1000"));
    applied(invoice, "0.01");
    dialogs.expectError(CollectionAmountMessage);
    editor->cmdAceptarClick();
    dialogs.verify();
    db().exec("DELETE FROM CXC_ABN WHERE COD_DRO = 999");
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_RPD").toInt(), 0);
    // Left without a save: the generator is back, and closing it frees the menu item.
    editor->close();
    Settle();
    TfrmGen_RPD* generator = p->findChild<TfrmGen_RPD*>();
    ASSERT_NE(generator, nullptr);
    EXPECT_TRUE(generator->isEnabled());
    EXPECT_FALSE(p->DecuentosCuentasporCobrar1->isEnabled());
    generator->close();
    Settle();
    EXPECT_TRUE(p->DecuentosCuentasporCobrar1->isEnabled());
}

// An edit keeps the amount and the entry; its bound counts its own
// application, also when the discount paid the invoice. The delete asks, then
// undoes everything; the invoice stays paid when other documents cover it.
TEST_F(DiscountTest, EditKeepsAmountAndEntryDeleteAsksAndUndoes) {
    const int invoice = creditInvoice("1000");
    TfrmMan_RPD2* editor = startDiscount(invoice);
    ASSERT_NE(editor, nullptr);
    editor->cmdAceptarClick();
    Settle();
    const int id = lastDiscount();
    const int entry = entryOf(id);
    ASSERT_EQ(state(invoice), "PG 0.00");

    TfrmMan_RPD* list = p->DecuentosCuentasporCobrar2Click();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->dataset().locate("ID_RPD", id));
    editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->txtMonto->isReadOnly());
    EXPECT_FALSE(list->isEnabled()); // the list waits while its row is in edit
    EXPECT_EQ(editor->BAL_CXC, Money::parse("1000"));
    rpd().setValue("FCH_RPD", QDate(2026, 3, 9));
    rpd().setValue("CCT_RPD", QStringLiteral("Pronto pago"));
    editor->cmdAceptarClick();
    dialogs.verify();
    Settle();
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(entryOf(id), entry);
    EXPECT_EQ(applications(id), "1000.0000");
    EXPECT_EQ(value("SELECT FCH_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toDate(),
              QDate(2026, 3, 9));
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DRO").toInt(), 1);
    EXPECT_EQ(state(invoice), "PG 0.00");
    EXPECT_EQ(twinState(invoice), "PG");

    struct Case {
        const char* name;
        const char* collected;
        const char* after;
    } cases[] = {{"alone", nullptr, "PC"}, {"with a collection covering the rest", "1000", "PG"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.collected) {
            const int other = creditInvoice("1000");
            editor = startDiscount(other, "500");
            ASSERT_NE(editor, nullptr);
            editor->cmdAceptarClick();
            Settle();
            // Another document (stored before any bound) covers the invoice by itself.
            applied(other, c.collected);
            list->dataset().requery();
            ASSERT_TRUE(list->dataset().locate("ID_RPD", lastDiscount()));
        }
        const int doc = list->dataset().field("ID_RPD").asInt();
        const int fac = list->dataset().field("COD_FAC").asInt();
        const int dro = entryOf(doc);
        const int twin = twinOf("DAT_RPD", "ID_RPD", doc);
        const int twinEntry = twinOf("DAT_DRO", "ID_DRO", dro);
        dialogs.expectConfirm(DeleteQuestion, false);
        list->cmdEliminarClick();
        EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_RPD WHERE ID_RPD = ?", {doc}).toInt(), 1);
        dialogs.expectConfirm(DeleteQuestion, true);
        list->cmdEliminarClick();
        dialogs.verify();
        EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_RPD WHERE ID_RPD = ?", {doc}).toInt(), 0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DRO WHERE ID_DRO = ?", {dro}).toInt(), 0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM CXC_ABN WHERE COD_DRO = ?", {dro}).toInt(), 0);
        EXPECT_EQ(
            value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_RPD = ?").arg(mirror("DAT_RPD")),
                  {twin})
                .toInt(),
            0);
        EXPECT_EQ(
            value(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_DRO = ?").arg(mirror("CXC_ABN")),
                {twinEntry})
                .toInt(),
            0);
        EXPECT_EQ(state(fac).left(2), c.after);
        EXPECT_EQ(twinState(fac), c.after);
    }
}

TEST_F(DiscountTest, ListRefusesSearchesInFourWaysAndOpensTheEntry) {
    TfrmMan_RPD* list = p->DecuentosCuentasporCobrar2Click();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->cmdImprimir->isEnabled());
    dialogs.expectError("No hay Decuentos Cuentas por Cobrar para EDITAR")
        .expectError("No hay Decuentos Cuentas por Cobrar para ELIMINAR")
        .expectError("No hay Decuentos Cuentas por Cobrar para Ver su Entrada de Diario")
        .expectInfo("No hay Facturas por Cobrar");
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    list->cmdEliminarClick();
    EXPECT_EQ(list->EntradadeDiario1Click(), nullptr);
    EXPECT_EQ(p->DecuentosCuentasporCobrar1Click(), nullptr);
    dialogs.verify();
    Settle();
    EXPECT_TRUE(p->DecuentosCuentasporCobrar1->isEnabled());

    // Two discounts of Ana, one with its code and salesman, then one made by
    // another document.
    for (const char* total : {"300", "400"}) {
        TfrmMan_RPD2* editor = startDiscount(creditInvoice(total));
        ASSERT_NE(editor, nullptr);
        EXPECT_FALSE(list->isEnabled()); // the list waits for the new row
        editor->cmdAceptarClick();
        Settle();
    }
    db().exec("INSERT INTO DAT_VND (NOM_VND) VALUES ('MARIA LA VENDEDORA')");
    const int first = lastDiscount() - 1, second = lastDiscount();
    db().exec("UPDATE DAT_RPD SET IDN_RPD = 77, COD_VND = (SELECT MAX(ID_VND) FROM DAT_VND) "
              "WHERE ID_RPD = ?",
              {second});
    list->dataset().requery();

    TfrmBus_RPD* search = list->Buscar1Click();
    ASSERT_NE(search, nullptr);
    const struct Way {
        int index; // "ID. Decuento", "Cod. Decuento", "Cliente", "Vendedor"
        QString typed;
        QList<int> found;
    } ways[] = {{0, QString::number(first), {first}},
                {1, "77", {second}},
                {2, "diaz", {first, second}},
                {3, "vendedora", {second}}};
    for (const Way& w : ways) {
        SCOPED_TRACE(w.typed.toStdString());
        search->cbxBuscarpor->setCurrentIndex(w.index);
        search->txtValor->setText(w.typed);
        search->cmdBuscarClick();
        QList<int> found;
        data::Dataset& results = search->results();
        for (results.first(); !results.eof(); results.next())
            found << results.field("ID_RPD").asInt();
        EXPECT_EQ(found, w.found);
    }
    // The chosen one becomes the list's row.
    list->dataset().locate("ID_RPD", first);
    search->cmdSeleccionarClick();
    EXPECT_EQ(list->dataset().field("ID_RPD").asInt(), second);

    TfrmCon_DROG* view = list->EntradadeDiario1Click();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(),
              QStringLiteral("Decuento No.: %1 - Entrada de Diario").arg(second));
    view->close();
    db().exec("UPDATE DAT_RPD SET SIS_RPD = 1 WHERE ID_RPD = ?", {second});
    list->dataset().requery();
    ASSERT_TRUE(list->dataset().locate("ID_RPD", second));
    dialogs.expectError("Este es un Decuentos Cuentas por Cobrar del Sistema no se Puede EDITAR")
        .expectError("Este es un Decuento Cuentas por Cobrar del Sistema no se Puede ELIMINAR");
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    list->cmdEliminarClick();
    dialogs.verify();
}

TEST_F(DiscountTest, AFailedMirrorCopyLeavesBothDatabasesAndTheWindowAsTheyWere) {
    const int invoice = creditInvoice("1000");
    TfrmMan_RPD2* editor = startDiscount(invoice, "250");
    tallora::testing::ExpectMirrorFailureKeepsForm(
        editor, {"DAT_RPD", "DAT_DRO", "DRO_CTA", "CXC_ABN", "DAT_FAC"});
    // Corrected (here: nothing to correct), it saves.
    editor->cmdAceptarClick();
    Settle();
    EXPECT_EQ(state(invoice), "PC 750.00");
}

// The generator and the discount window on a 1280x800 screen: buttons
// inside, columns whole.
TEST_F(DiscountTest, TheGeneratorAndTheDiscountWindowFitTheScreen) {
    ui::ShowAtSize(*p, 1280, 800);
    creditInvoice("1250.50");
    const int dollars = creditInvoice("300", 1);
    TfrmMan_RPD2* editor = startDiscount(dollars, "45.75");
    ASSERT_NE(editor, nullptr);
    rpd().setValue("COD_TIMP", 1);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    EXPECT_EQ(ui::ElidedGridTexts(*p), QStringList());
    // With TALLORA_SCREENSHOT_DIR (and a display, e.g. Xvfb) saved as PNG.
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        p->grab().save(QDir(folder).filePath("discount-editor.png"));
    editor->close();
    Settle();
}

} // namespace
