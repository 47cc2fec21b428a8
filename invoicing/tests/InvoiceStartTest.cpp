// Starting an invoice: the options and the menu item held through the
// chain, the work-order and deductible choices (each order and each
// deductible billed once), the owner step with its literal name search and
// "&Crear", and the vehicle step among the owner's vehicles with the insurer
// billed.

#include "invoicing/FCT_GFAC.h"
#include "invoicing/FCT_GFAC2.h"
#include "invoicing/FCT_GFAC22.h"
#include "invoicing/FCT_GFAC3.h"
#include "invoicing/FCT_MCLT2.h"
#include "invoicing/FCT_MFAC2.h"
#include "invoicing/FCT_MFAC4.h"
#include "invoicing/InvoiceReports.h"
#include "invoicing/tests/InvoiceWindowsFixture.h"
#include "report/ReportEngine.h"
#include "testing/Previews.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace invoice_windows;

namespace {

// Walks the ways of starting an invoice, from the options window through a work order, a
// deductible, or the owner and vehicle steps, up to the editor. The tests call the windows' click
// methods directly and follow the pointer each returns, where null means the step was refused. All
// steps share the one invoice record behind fac(), so its fields and state show what each window
// wrote. Dialog expectations are set before the click that raises the dialog, and settle() comes
// before checks that depend on windows having opened or closed.
class InvoiceStartTest : public InvoiceWindowsTest {
protected:
    // The options, opened as the menu opens them.
    TfrmGen_FAC* options() {
        // EXPECT is used because the ASSERT macros compile only in functions returning void; a
        // null pointer is recorded as a failure and still handed to the caller.
        TfrmGen_FAC* o = p->Facturas1Click();
        EXPECT_NE(o, nullptr);
        return o;
    }
    // The owner step of a blank invoice.
    TfrmGen_FAC3* ownerStep() {
        TfrmGen_FAC3* step = options()->cmdBlancoClick();
        settle();
        EXPECT_NE(step, nullptr);
        return step;
    }
    // Changes the book between two runs: the program is stopped, the setting written, and a new
    // program started and logged in as JEFE. Windows obtained from the earlier program must not be
    // used afterwards, so callers open their choice again.
    void restartInBook(int book) {
        p.stop();
        db().exec("UPDATE DAT_PMT SET CON_PMT = ?", {book});
        p = StartInvoicing();
        login("JEFE");
    }
};

TEST_F(InvoiceStartTest, OptionsHoldTheItemUntilTheChainEndsAndRefuseBlankToGroupThree) {
    login("MIRA");
    TfrmGen_FAC* o = options();
    EXPECT_FALSE(p->Facturas1->isEnabled());
    EXPECT_FALSE(p->cmdFactura->isEnabled());
    dialogs.expectError("No tiene los privilegios necesarios para realizar esta accion");
    // The refusal must leave no trace: no owner step is returned and no invoice record has been
    // opened. The same options window goes on to serve the order choice below.
    EXPECT_EQ(o->cmdBlancoClick(), nullptr);
    EXPECT_FALSE(fac().isEditing());

    // A choice closed without choosing brings back one options window.
    TfrmGen_FAC2* choice = o->cmdOrdenClick();
    settle();
    choice->cmdCancelar->click();
    settle();
    ASSERT_EQ(open<TfrmGen_FAC>().size(), 1);
    EXPECT_TRUE(open<TfrmGen_FAC2>().isEmpty());
    // The menu item stays disabled because the chain is still alive in the options window. Closing
    // that window is what releases both the item and the button.
    EXPECT_FALSE(p->Facturas1->isEnabled());
    open<TfrmGen_FAC>().first()->close();
    settle();
    EXPECT_TRUE(p->Facturas1->isEnabled());
    EXPECT_TRUE(p->cmdFactura->isEnabled());
}

TEST_F(InvoiceStartTest, OrderChoiceOffersTheClosedOrdersOfTheBooksSideThatNoInvoiceBills) {
    const int ana = customer("Ana Diaz");
    const int car = vehicle("A100001", ana);
    // Makes an order for the same owner and vehicle with the fixture's default state, varying just
    // the side and the kind. Each order below therefore differs from the plain one in the single
    // property under test.
    const auto closed = [&](const QString& side = QStringLiteral("A"), int kind = 1) {
        return order({.billed = ana, .owner = ana, .vehicle = car, .side = side, .kind = kind});
    };
    const int plain = closed();
    // Left out of the expected list because of its state, as the order of kind 2 below is because
    // of its kind.
    order({.billed = ana, .owner = ana, .vehicle = car, .state = "PR"});
    const int sideB = closed("B");
    closed("A", 2);
    // Closed, yet billed by a stored invoice: never offered again.
    const int billed = closed();
    invoice({.order = billed, .billed = ana, .owner = ana, .vehicle = car, .state = "PC"});
    // Its only invoice annulled, or only a deductible invoice naming it: offered.
    const int annulled = closed();
    invoice({.order = annulled, .billed = ana, .owner = ana, .vehicle = car, .state = "AN"});
    const int deductibleOnly = closed();
    // The line with the deductible article is what sets this invoice apart: it names the order but
    // does not count as billing the repair.
    line(invoice({.order = deductibleOnly, .billed = ana, .owner = ana, .vehicle = car}),
         deductibleArticle);

    login("JEFE");
    TfrmGen_FAC2* choice = options()->cmdOrdenClick();
    settle();
    // The comparison covers sequence as well as content, so the orders must appear in the order
    // they were created.
    EXPECT_EQ(ids(choice->list(), "ID_ORD"), (QList<int>{plain, annulled, deductibleOnly}));
    choice->GEN_FAC = true; // leave without the options
    choice->close();
    settle();

    // The same data seen from the other book: the side A orders vanish and the one closed order of
    // side B appears.
    restartInBook(2);
    choice = options()->cmdOrdenClick();
    settle();
    EXPECT_EQ(ids(choice->list(), "ID_ORD"), (QList<int>{sideB}));
}

TEST_F(InvoiceStartTest, ChosenOrderOpensTheEditorWithItsValuesAndLines) {
    const int ana = customer("Ana Diaz");
    const int insurer = customer("Seguros Cosechas");
    // There is no WHERE, so both customers get the same terms. The check for COD_CND = 2 further
    // down therefore shows that terms were taken over, not which customer they came from.
    db().exec("UPDATE DAT_CLT SET COD_CND = 2, IMP_CLT = 1");
    const int car = vehicle("A100001", ana, insurer);
    const int id = order({.billed = insurer, .owner = ana, .vehicle = car});
    // Services of 600 and 400, parts of 500: at 10 % off the services and
    // 16 % ITBIS, 1,624.00.
    db().exec("INSERT INTO ORD_DTA (COD_ORD, CTD_ORD, COD_TIP, COD_ATR, DSC_ATR, PRE_ORD, "
              "VAL_ORD, COD_CLF) VALUES (?, 1, 1, 0, 'Desabollar', 600, 600, 1), "
              "(?, 2, 1, 0, 'Pintar', 200, 400, 2), (?, 1, 1, 0, 'Bumper', 500, 500, 3)",
              {id, id, id});
    // Both cases bill the same lines: 600 + 400 in services less 100, plus 500 in parts, is 1400.
    // With ANC_PMT at 1, 16 % adds 224 and a fiscal number is proposed; at 0 the rate, the tax and
    // the number are all zero and the total stays 1400.
    const struct {
        int fiscalNumbers; // ANC_PMT
        int rate;
        const char* itbis;
        const char* total;
        int number; // COD_NCCL proposed
    } cases[] = {{1, 16, "224.0000", "1624.0000", 1}, {0, 0, "0.0000", "1400.0000", 0}};
    login("CAJA");
    // The same order can be chosen twice because each pass closes the editor without accepting, so
    // no stored invoice bills it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fiscalNumbers);
        // Changed while the program is running and without a restart, so the test also requires
        // the new value to count for the next invoice.
        db().exec("UPDATE DAT_PMT SET ANC_PMT = ?", {c.fiscalNumbers});
        TfrmGen_FAC2* choice = options()->cmdOrdenClick();
        settle();
        TfrmMan_FAC2* editor = choice->cmdSeleccionarClick();
        settle();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), "Generar - Factura");
        EXPECT_FALSE(p->Facturas1->isEnabled());
        // The field checks below need an open new record, so a wrong state ends the test here.
        ASSERT_EQ(fac().state(), data::DatasetState::Insert);
        EXPECT_EQ(fac().field("COD_TIP").asInt(), 2);
        EXPECT_EQ(fac().field("COD_ORD").asInt(), id);
        // An order's two parties stay apart in the invoice: COD_CLT is the one billed, here the
        // insurer, and COD_CLT2 the vehicle's owner.
        EXPECT_EQ(fac().field("COD_CLT").asInt(), insurer);
        EXPECT_EQ(fac().field("COD_CLT2").asInt(), ana);
        EXPECT_EQ(fac().field("COD_VHC").asInt(), car);
        EXPECT_EQ(fac().field("FCH_FAC").asDate(), QDate::currentDate());
        EXPECT_EQ(fac().field("NOT_FAC").asString(), "Chapa y pintura");
        EXPECT_EQ(fac().field("EST_FAC").asString(), "PR");
        EXPECT_EQ(fac().field("TDC2_FAC").asDouble(), 59.0);
        EXPECT_EQ(fac().field("COD_USR1").asInt(),
                  db().scalar("SELECT ID_USR FROM DAT_USR WHERE USN_USR = 'CAJA'").toInt());
        // The order's lines under the working key, the totals worked out from
        // them, the billed party's terms and fiscal number.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM FAC_DTA WHERE COD_FAC = ?", {editor->DTA_COD()})
                      .toInt(),
                  3);
        // Only the lines of class 1 and 2 go into this subtotal, 600 + 400; the 500 of class 3 is
        // left out, and the 10 % discount is taken from the 1000 alone.
        EXPECT_EQ(fac().field("STOT1_FAC").asMoney().toSqlText(), "1000.0000");
        EXPECT_EQ(fac().field("DES2_FAC").asMoney().toSqlText(), "100.0000");
        EXPECT_EQ(fac().field("IMP_FAC").asInt(), c.rate);
        EXPECT_EQ(fac().field("IMP2_FAC").asMoney().toSqlText(), c.itbis);
        EXPECT_EQ(fac().field("TOT_FAC").asMoney().toSqlText(), c.total);
        EXPECT_EQ(fac().field("COD_CND").asInt(), 2);
        EXPECT_EQ(fac().field("COD_NCCL").asInt(), c.number);
        editor->close();
        settle();
        EXPECT_FALSE(fac().isEditing());
        EXPECT_TRUE(p->Facturas1->isEnabled());
    }

    // Takes every order out of the closed state, so the choice opens with nothing to select. The
    // refusal keeps the choice window on screen and starts no invoice.
    db().exec("UPDATE DAT_ORD SET EST_ORD = 'FC'");
    TfrmGen_FAC2* choice = options()->cmdOrdenClick();
    settle();
    dialogs.expectError("No hay Ordenes de Trabajo para Seleccionar");
    EXPECT_EQ(choice->cmdSeleccionarClick(), nullptr);
    EXPECT_FALSE(fac().isEditing());
    EXPECT_FALSE(choice->isHidden());
}

TEST_F(InvoiceStartTest, DeductibleChoiceOffersEachDeductibleUntilItIsBilled) {
    const int ana = customer("Ana Diaz");
    const int insurer = customer("Seguros Cosechas");
    const int car = vehicle("A100001", ana, insurer);
    // Each call makes an order of its own for the invoice. That matters because a deductible is
    // matched to its invoice through the order: a shared order would let one billed deductible
    // hide the others.
    const auto insured = [&](int twin = 0, const QString& state = QStringLiteral("PR")) {
        return invoice({.order = order({.billed = insurer, .owner = ana, .vehicle = car}),
                        .billed = insurer,
                        .owner = ana,
                        .vehicle = car,
                        .state = state,
                        .deductible = "116",
                        .twin = twin});
    };
    // Bills the deductible of an insured invoice: it looks up that invoice's order and adds an
    // invoice to the owner for the same order, with one line of the deductible article.
    const auto billDeductible = [&](int insuredInvoice, const QString& state) {
        const int o =
            db().scalar("SELECT COD_ORD FROM DAT_FAC WHERE ID_FAC = ?", {insuredInvoice}).toInt();
        line(invoice({.order = o, .billed = ana, .owner = ana, .vehicle = car, .state = state}),
             deductibleArticle);
    };
    const int open = insured();
    const int billed = insured();
    billDeductible(billed, "PR");
    // An annulled deductible invoice does not use the deductible up, so this one is expected in
    // the list again.
    const int annulledDeductible = insured();
    billDeductible(annulledDeductible, "AN");
    invoice({.billed = ana, .owner = ana, .vehicle = car}); // no deductible
    insured(0, "AN");                                       // annulled: nothing left to bill
    // A non-zero twin is the one difference from the first invoice. It is offered in the first
    // book and missing from the list in book 2.
    const int mirrored = insured(77);

    login("JEFE");
    TfrmGen_FAC22* choice = options()->cmdDeducibleClick();
    settle();
    EXPECT_EQ(ids(choice->list(), "ID_FAC"), (QList<int>{open, annulledDeductible, mirrored}));
    choice->GEN_FAC = true;
    choice->close();
    settle();

    // In book 2 only the invoices made there.
    restartInBook(2);
    choice = options()->cmdDeducibleClick();
    settle();
    EXPECT_EQ(ids(choice->list(), "ID_FAC"), (QList<int>{open, annulledDeductible}));
}

TEST_F(InvoiceStartTest, ChosenDeductibleIsBilledToTheOwnerInOneLineAndThenNoLongerOffered) {
    const int ana = customer("Ana Diaz");
    const int insurer = customer("Seguros Cosechas");
    db().exec("UPDATE DAT_CLT SET COD_CND = 1, IMP_CLT = 1");
    const int car = vehicle("A100001", ana, insurer);
    // The repair order is already in state FC, which keeps it out of the order choice, yet its
    // deductible must still be offered.
    const int repair = order({.billed = insurer, .owner = ana, .vehicle = car, .state = "FC"});
    const int insured = invoice(
        {.order = repair, .billed = insurer, .owner = ana, .vehicle = car, .deductible = "116"});
    login("JEFE");
    TfrmGen_FAC22* choice = options()->cmdDeducibleClick();
    settle();
    ASSERT_EQ(ids(choice->list(), "ID_FAC"), (QList<int>{insured}));
    TfrmMan_FAC2* editor = choice->cmdSeleccionarClick();
    settle();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Generar - Factura");
    EXPECT_EQ(fac().field("COD_TIP").asInt(), 1);
    EXPECT_EQ(fac().field("COD_ORD").asInt(), repair);
    // Both parties are the owner here, while the insured invoice bills the insurer; the order and
    // the vehicle are carried over unchanged.
    EXPECT_EQ(fac().field("COD_CLT").asInt(), ana);
    EXPECT_EQ(fac().field("COD_CLT2").asInt(), ana);
    EXPECT_EQ(fac().field("COD_VHC").asInt(), car);
    EXPECT_EQ(fac().field("IMP_FAC").asInt(), 16);
    // 116.00 with 16 % ITBIS: one line of 100.00 of the deductible article.
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(CONCAT(CTD_FAC, ':', COD_TIP, ':', COD_ATR, ':', "
                          "PRE_FAC, ':', VAL_FAC, ':', COD_CLF)) FROM FAC_DTA WHERE COD_FAC = ?",
                          {editor->DTA_COD()})
                  .toString(),
              QStringLiteral("1:6:%1:100.0000:100.0000:0").arg(deductibleArticle));
    EXPECT_EQ(fac().field("TOT_FAC").asMoney().toSqlText(), "116.0000");

    fac().setValue("NUM_SIN", QStringLiteral("S-2041"));
    // The print question names the number the invoice will get, so it is worked out before the
    // save as the highest id plus one.
    const int next = db().scalar("SELECT MAX(ID_FAC) + 1 FROM DAT_FAC").toInt();
    // Answered with no, so the test goes on without a preview.
    dialogs.expectConfirm(QStringLiteral("Desea imprimir la Facturacion %1?").arg(next), false);
    editor->cmdAceptarClick();
    settle();
    // The insured invoice and its new deductible invoice. The reopened choice must then be empty,
    // because the order now has a stored invoice with a deductible line.
    ASSERT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_FAC").toInt(), 2);

    choice = options()->cmdDeducibleClick();
    settle();
    EXPECT_TRUE(ids(choice->list(), "ID_FAC").isEmpty());
}

TEST_F(InvoiceStartTest, OwnerStepFindsNamesLiterallyAndTakesTheCustomerItCreates) {
    // The two names are picked to expose wildcards. Read as an SQL pattern, "100%" would also find
    // "Taller 1000 Motores", and "_aller" would find both; taken literally they find one name and
    // none.
    const int percent = customer("Taller 100% Garantizado");
    customer("Taller 1000 Motores");
    login("CAJA");
    TfrmGen_FAC3* step = ownerStep();
    ASSERT_EQ(fac().state(), data::DatasetState::Insert);
    EXPECT_EQ(fac().field("COD_TIP").asInt(), 1);
    EXPECT_EQ(fac().field("IMP_FAC").asInt(), 16);
    EXPECT_EQ(step->results().recordCount(), 2); // the name search run once

    step->txtValor->setText("100%");
    EXPECT_EQ(ids(step->results(), "ID_CLT"), (QList<int>{percent}));
    step->txtValor->setText("_aller");
    EXPECT_EQ(step->results().recordCount(), 0);

    dialogs.expectError("No ha Seleccionado el Propietario");
    // Refused because no owner has been chosen yet; the step remains in use for the rest of the
    // test.
    EXPECT_EQ(step->cmdSiguienteClick(), nullptr);

    // "&Crear": the customer form over the step; what it saves is the owner.
    TfrmMan_CLT32* form = step->cmdCrearClick();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->COD_ORG, 31);
    EXPECT_EQ(form->windowTitle(), "Clientes - Creacion");
    // The step is locked while the customer form is open over it and must be usable again once the
    // form has saved.
    EXPECT_FALSE(step->isEnabled());
    p.data->DAT_CLT->setValue("NOM_CLT", QStringLiteral("Rosa Peña"));
    p.data->DAT_CLT->setValue("COD_PRC", 2);
    form->cmdAceptarClick();
    settle();
    const int rosa = db().scalar("SELECT ID_CLT FROM DAT_CLT WHERE NOM_CLT = 'Rosa Peña'").toInt();
    ASSERT_GT(rosa, 0);
    EXPECT_TRUE(step->isEnabled());
    // Saving the customer must not disturb the invoice in progress: it is still a new record, now
    // with the created customer as its owner.
    EXPECT_EQ(fac().state(), data::DatasetState::Insert);
    EXPECT_EQ(fac().field("COD_CLT2").asInt(), rosa);
    EXPECT_EQ(step->lblPropietario->text(), "Rosa Peña");
    EXPECT_EQ(db().scalar("SELECT SEG_CLT FROM DAT_CLT WHERE ID_CLT = ?", {rosa}).toInt(), 0);

    // Choosing another customer; "&Siguiente" bills the owner.
    step->txtValor->setText("100%");
    // Replaces the owner just created, which shows that a choice can be changed for as long as the
    // step is open.
    step->cmdSeleccionarClick();
    EXPECT_EQ(fac().field("COD_CLT2").asInt(), percent);
    TfrmGen_FAC4* vehicles = step->cmdSiguienteClick();
    settle();
    ASSERT_NE(vehicles, nullptr);
    // COD_CLT is filled on the way to the next step. With no insurer known at this point, the
    // owner is the party billed.
    EXPECT_EQ(fac().field("COD_CLT").asInt(), percent);

    // Cancelled at any later step, the new invoice goes and the item comes back.
    vehicles->cmdCancelar->click();
    settle();
    EXPECT_FALSE(fac().isEditing());
    EXPECT_TRUE(p->Facturas1->isEnabled());
}

TEST_F(InvoiceStartTest, VehicleStepSearchesTheOwnersVehiclesLiterallyAndBillsTheInsurer) {
    const int ana = customer("Ana Diaz");
    const int insurer = customer("Seguros Cosechas");
    const int other = customer("Luis Perez");
    // The plates test literal search and ownership together. As a pattern, "B%1" would match both
    // AB%12 and AB912; the third plate belongs to another owner and must not turn up in this step.
    const int percent = vehicle("AB%12", ana);
    const int nine = vehicle("AB912", ana, insurer, "Azul");
    const int otherCar = vehicle("AB%99", other);
    login("CAJA");
    TfrmGen_FAC3* owner = ownerStep();
    owner->txtValor->setText("Ana");
    owner->cmdSeleccionarClick();
    TfrmGen_FAC4* step = owner->cmdSiguienteClick();
    settle();
    ASSERT_NE(step, nullptr);
    // Before anything is typed the step already lists the owner's two vehicles and leaves the
    // third out.
    EXPECT_EQ(ids(step->results(), "ID_VHC"), (QList<int>{percent, nine}));

    // Beyond the literal plate search, the cases cover part of a word in another letter case
    // ("azu" for "Azul"), a search on the owner's name that finds both vehicles, and one that
    // finds nothing.
    const struct {
        VehicleSearch::Criterion criterion;
        const char* typed;
        QList<int> found;
    } cases[] = {
        {VehicleSearch::Placa, "B%1", {percent}},
        {VehicleSearch::Todo, "B%1", {percent}},
        {VehicleSearch::Color, "azu", {nine}},
        {VehicleSearch::DatosdelPropietario, "Ana", {percent, nine}},
        {VehicleSearch::Marca, "x", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The criterion is used directly as the index, so the entries of the combo box must stay
        // in the same order as the enum.
        step->cbxBuscarpor->setCurrentIndex(c.criterion);
        step->txtValor->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(ids(step->results(), "ID_VHC"), c.found);
    }

    step->cbxBuscarpor->setCurrentIndex(VehicleSearch::Placa);
    step->txtValor->setText("AB9");
    EXPECT_EQ(step->results().recordCount(), 1);
    dialogs.expectError("No ha Seleccionado el Vehiculo");
    // One vehicle found is not yet one chosen: going on is refused until it has been selected
    // explicitly.
    EXPECT_EQ(step->cmdSiguienteClick(), nullptr);
    step->cmdSeleccionarClick();
    EXPECT_EQ(fac().field("COD_VHC").asInt(), nine);
    EXPECT_TRUE(step->lblVehiculo->text().startsWith("[AB912]"));

    // "&Anterior" keeps the owner chosen before.
    TfrmGen_FAC3* back = step->cmdAnteriorClick();
    settle();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->lblPropietario->text(), "Ana Diaz");
    // Neither step is asked to select again. The owner and the vehicle are kept in the invoice
    // record, so going back and forward twice reaches the editor with both intact.
    step = back->cmdSiguienteClick();
    settle();
    TfrmMan_FAC2* editor = step->cmdSiguienteClick();
    settle();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Generar - Facturas");
    // The owner step had put the owner in COD_CLT; the chosen vehicle has an insurer, so that one
    // is billed instead and the owner stays in COD_CLT2.
    EXPECT_EQ(fac().field("COD_CLT").asInt(), insurer);
    EXPECT_EQ(fac().field("COD_CLT2").asInt(), ana);
    EXPECT_EQ(fac().field("COD_VHC").asInt(), nine);

    // The editor's "Buscar Cliente": every vehicle, the one chosen with its rule.
    auto* search = qobject_cast<TfrmMan_FAC4*>(editor->cmdBuscarVHCClick());
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->windowTitle(), "Buscar - Vehiculo");
    EXPECT_FALSE(editor->isEnabled());
    search->cbxBuscarpor->setCurrentIndex(VehicleSearch::Placa);
    // Finds the other owner's vehicle, which the vehicle step would not list. As a pattern "B%9"
    // would match AB912 too, so the single result again shows a literal search.
    search->txtValor->setText("B%9");
    ASSERT_EQ(search->results().recordCount(), 1);
    search->cmdSeleccionarClick();
    EXPECT_EQ(fac().field("COD_VHC").asInt(), otherCar);
    // Choosing a vehicle here also replaces the invoice's owner with the owner of that vehicle, so
    // the two fields keep matching.
    EXPECT_EQ(fac().field("COD_CLT2").asInt(), other);
    search->cmdCancelar->click();
    settle();
    EXPECT_TRUE(editor->isEnabled());
}

} // namespace

namespace {

// Pictures for a person to look at: with TALLORA_SCREENSHOTS=<folder> and a
// display (Xvfb), a credito fiscal invoice made from a work order of two
// lines and saved with "Si" to the print question: the screen with its
// preview over the program, and the invoice as PDF.
TEST_F(InvoiceStartTest, ScreenshotOfThePreviewAfterTheSave) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    InstallReports({"rptFAC", "rptFAC12"});
    SetCompany({.name = "TALLER LA CEIBA",
                .taxId = "1-01-23456-7",
                .address = "CALLE LAS PALMAS 12, LOS ALMENDROS, SANTO DOMINGO ESTE"});
    db().exec("INSERT INTO DAT_NCF (ID_NCF, INC_NCF, COD_TIP, CNT_NCF, MIN_NCF) VALUES (3, "
              "'B0100000041', 1, 9, 0)");
    // An unused number, together with its sequence above, so that the saved invoice has a fiscal
    // number to take for the firm's receipt type.
    db().exec("INSERT INTO NCF_CTL (ID_NCCL, COD_NCF, NCF_NCF, USD_NCF) VALUES (41, 3, "
              "'B0100000041', 0)");
    const int ana = customer(QStringLiteral("ANA DIAZ"), QStringLiteral("00112345678"));
    const int firm =
        AddCustomer({.name = "ASEGURADORA DEL ESTE SRL", .taxId = "130987654", .receiptType = 1});
    db().exec("UPDATE DAT_CLT SET COD_CND = 2, IMP_CLT = 1");
    const int car = vehicle(QStringLiteral("A100001"), ana, firm);
    const int job = order({.billed = firm, .owner = ana, .vehicle = car});
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR) VALUES (81, 'MO-DES', "
              "'DESABOLLADURA DE PUERTA DELANTERA'), (82, 'RP-BMP', 'BUMPER DELANTERO')");
    // The line descriptions are blank and the readable names are in the article rows above, to
    // which the lines point by COD_ATR.
    db().exec("INSERT INTO ORD_DTA (COD_ORD, CTD_ORD, COD_TIP, COD_ATR, DSC_ATR, PRE_ORD, "
              "VAL_ORD, COD_CLF) VALUES (?, 1, 1, 81, ' ', 1000, 1000, 2), (?, 1, 1, 82, ' ', "
              "500, 500, 3)",
              {job, job});
    p->resize(1280, 800);
    p->show();
    login("JEFE");
    TfrmGen_FAC2* choice = options()->cmdOrdenClick();
    settle();
    // Puts the list on the new order first, since the selection that follows acts on the list's
    // current row.
    ASSERT_TRUE(choice->list().locate("ID_ORD", job));
    // QPointer turns null when the window is destroyed, so the check after the save can tell that
    // the editor is gone without touching freed memory.
    QPointer<TfrmMan_FAC2> editor = choice->cmdSeleccionarClick();
    settle();
    ASSERT_FALSE(editor.isNull());
    fac().setValue("NUM_SIN", QStringLiteral("S-2026-118"));
    // DAT_FAC may have no rows yet, and MAX over none is NULL; COALESCE turns that into 0, so the
    // first invoice is expected as number 1.
    const int next = db().scalar("SELECT COALESCE(MAX(ID_FAC), 0) + 1 FROM DAT_FAC").toInt();
    dialogs.expectConfirm(QStringLiteral("Desea imprimir la Facturacion %1?").arg(next), true);
    editor->cmdAceptarClick();
    settle();
    ASSERT_TRUE(editor.isNull());
    QTest::qWait(600);
    // Takes the whole screen, because grabbing the main window would leave out a preview lying
    // over it. The wait before it gives the preview time to paint.
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(folder).filePath("factura-vista-previa.png"));
    // The PDF comes from a report built anew for the saved number, so it does not depend on the
    // preview on screen.
    InvoiceReport(*p, next).engine->exportTo(report::ExportFormat::Pdf,
                                             QDir(folder).filePath("factura-credito-fiscal.pdf"));
    TakeOpenPreviews();
}

} // namespace
