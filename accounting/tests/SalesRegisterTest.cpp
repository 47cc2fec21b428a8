// The sales register (607): generation from the year's numbered invoices,
// the line form's checks, staged line changes, save with the file question,
// the list's "&Generar" and deletion.

#include "accounting/CON_GRBS21.h"
#include "accounting/CON_GRBS22.h"
#include "accounting/CON_MRBS21.h"
#include "accounting/CON_MRBS22.h"
#include "accounting/CON_MRRBS22.h"
#include "accounting/DAT_CON.h"
#include "accounting/tests/TaxFixture.h"
#include "platform/ui/tests/Printing.h"
#include "ui/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace tallora::accounting;

using namespace tax_test;

namespace {

// The tests drive the sales register forms as a user would: start the program, click through
// options, period, register and line forms, then compare the forms' datasets and the database
// tables with expected values. Until a register is accepted its lines sit in RBS2_DTA under the
// form's temporary key; saving puts them under the key of the DAT_RBS2 row. The open forms share
// the program's DAT_RBS2 and RBS2_DTA datasets, so rows changed by direct SQL need a requery
// before the next click. Calls to flush() come between steps that open or close forms.
const QString SaveQuestion =
    QStringLiteral("Desea Generar Archivo Plano de,\nRegistro de Ventas de Bienes y Servicios?");

// Adds to the tax fixture a known company, a clean output file name and helpers that generate,
// read back and save a register. Tests call generated() and then save(), and use lines() on either
// side of the save with the matching key.
class SalesRegisterTest : public TaxTestBase {
protected:
    // The base set-up runs first, then the company table is cut down to one row whose RNC fixes
    // the name of the output file. Removing the 2012 file matters because tests check both its
    // absence and its presence, and a file left by an earlier run would spoil either check.
    void SetUp() override {
        TaxTestBase::SetUp();
        db().exec("DELETE FROM DAT_CMP");
        db().exec("INSERT INTO DAT_CMP (NOM_CMP, RNC_CMP) VALUES ('Taller', '101-12345-6')");
        QFile::remove(fileOf("2012"));
    }
    // The name carries the company's RNC without dashes, so 101-12345-6 becomes 101123456. It must
    // stay in step with the row that SetUp inserts.
    static QString fileOf(const char* year) {
        return TestInstallation::get().programFolder() + "/DGII_F_607_101123456_" + year + ".TXT";
    }

    // A register of 2012 generated from the invoices, through the options form.
    static TfrmMan_RBS22* generated(AccountingProgram& a, const char* year = "2012") {
        // Leaves the register form open and unsaved: the new DAT_RBS2 row is still being edited
        // and its lines are under the temporary key. Callers finish with save().
        a->VentasdeBienesyServicios1Click();
        auto* options = newest<TfrmGen_RBS21>(a);
        TfrmGen_RBS22* period = options->cmdPeriodoClick();
        flush();
        // The year goes both into the edit box and into the field of the row being edited, so the
        // selection finds 2012 in either place.
        period->txtAno->setText(QString::fromLatin1(year));
        a->data().DAT_RBS2->setValue("PAN_RBS", QString::fromLatin1(year));
        TfrmMan_RBS22* form = period->cmdSeleccionarClick();
        flush();
        return form;
    }
    // The lines of a register (its key, or the form's working set) as text.
    static QString lines(int key) {
        // One line reads, for example, 101123456/1/A010010010100000001/19/20120101/16.00/116.00:
        // tax id, its type, fiscal number, length of the second number, date, tax and amount. The
        // explicit ORDER BY keeps the text independent of insertion order. CONCAT gives NULL when
        // one part is NULL and GROUP_CONCAT skips it, so a line with a missing value would vanish
        // from the text.
        return db()
            .scalar("SELECT GROUP_CONCAT(CONCAT(DCL_RBS, '/', TDC_RBS, '/', NCF1_RBS, '/', "
                    "LENGTH(NCF2_RBS), '/', DATE_FORMAT(FCF_RBS, '%Y%m%d'), '/', "
                    "FORMAT(IMP_RBS, 2), '/', FORMAT(MFC_RBS, 2)) ORDER BY FCF_RBS, NCF1_RBS "
                    "SEPARATOR ' ') FROM RBS2_DTA WHERE COD_RBS = ?",
                    {key})
            .toString();
    }
    // Accepts the form and answers the file question with the value of file; verify() then fails
    // the test if the question was not asked. The script must exist before the click, since the
    // dialog comes up during it.
    static void save(TfrmMan_RBS22* form, bool file) {
        ui::ScriptedDialogs dialogs;
        dialogs.expectConfirm(SaveQuestion, file);
        form->cmdAceptarClick();
        dialogs.verify();
        flush();
    }
};

TEST_F(SalesRegisterTest, GenerationTakesTheYearsNumberedInvoicesButAnnulledOnes) {
    // The three tax ids cover the three types seen in the expected lines: nine digits give 1,
    // eleven give 2, and anything else, such as 12345, gives 0. Dashes are dropped on the way.
    const int rnc = AddCustomer({.name = "Repuestos SRL", .taxId = "101-12345-6"});
    const int cedula = AddCustomer({.name = "Ana Diaz", .taxId = "001-0000001-1"});
    const int odd = AddCustomer({.name = "Sin RNC", .taxId = "12345"});
    // This invoice and the next fall on the first and last day of 2012, so both ends of the year
    // must be included.
    AddInvoice({.date = QDate(2012, 1, 1),
                .itbis = "16",
                .total = "116",
                .ncf = "A010010010100000001",
                .customer = rnc});
    AddInvoice({.date = QDate(2012, 12, 31),
                .itbis = "32",
                .total = "232",
                .ncf = "A010010010100000003",
                .customer = cedula});
    AddInvoice({.date = QDate(2012, 3, 5),
                .itbis = "180",
                .total = "1180",
                .ncf = "A010010010100000002",
                .customer = odd,
                .state = "PG"});
    // One day past the year, and the next invoice one day before it: neither may be taken.
    AddInvoice({.date = QDate(2013, 1, 1),
                .itbis = "1",
                .total = "7",
                .ncf = "A010010010100000009",
                .customer = rnc});
    AddInvoice({.date = QDate(2011, 12, 31),
                .itbis = "1",
                .total = "7",
                .ncf = "A010010010100000008",
                .customer = rnc});
    // No fiscal number, so it stays out although its date is within the year.
    AddInvoice({.date = QDate(2012, 6, 1), .itbis = "1", .total = "7", .customer = rnc});
    // Annulled, with amounts large enough to show at once in the totals if it were taken. The paid
    // state PG above does not keep an invoice out.
    AddInvoice({.date = QDate(2012, 6, 2),
                .itbis = "999",
                .total = "9999",
                .ncf = "A010010010100000004",
                .customer = rnc,
                .state = "AN"});
    // A fiscal number that no NCF_CTL row holds any longer.
    const int lost = AddInvoice({.date = QDate(2012, 6, 3),
                                 .itbis = "5",
                                 .total = "50",
                                 .ncf = "A010010010100000005",
                                 .customer = rnc});
    db().exec("DELETE FROM NCF_CTL WHERE ID_NCCL = (SELECT COD_NCCL FROM DAT_FAC WHERE ID_FAC = ?)",
              {lost});

    auto a = start();
    TfrmMan_RBS22* form = generated(a);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->txtRNC->text(), "101-12345-6");
    EXPECT_EQ(lines(form->temporaryKey()),
              "101123456/1/A010010010100000001/19/20120101/16.00/116.00 "
              "12345/0/A010010010100000002/19/20120305/180.00/1,180.00 "
              "00100000011/2/A010010010100000003/19/20121231/32.00/232.00");
    // 116 + 1180 + 232 = 1528, and below 16 + 180 + 32 = 228. The invoice without its NCF_CTL row
    // would have made them 1578 and 233.
    EXPECT_EQ(a->data().DAT_RBS2->field("TMFC_RBS").asMoney(), money("1528"));
    EXPECT_EQ(a->data().DAT_RBS2->field("TIMP_RBS").asMoney(), money("228"));
    // The menu item is disabled while a new register is under way and comes back once it is saved.
    EXPECT_FALSE(a->VentasdeBienesyServicios1->isEnabled());

    save(form, false);
    const int id = db().scalar("SELECT MAX(ID_RBS) FROM DAT_RBS2").toInt();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RBS2_DTA WHERE COD_RBS = ?", {id}).toInt(), 3);
    // No working lines may stay behind under a negative key after the save.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RBS2_DTA WHERE COD_RBS < 0").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT CONCAT(PAN_RBS, ' ', TMFC_RBS, ' ', TIMP_RBS) FROM DAT_RBS2")
                  .toString(),
              "2012 1528.0000 228.0000");
    EXPECT_FALSE(QFile::exists(fileOf("2012")));
    EXPECT_TRUE(a->VentasdeBienesyServicios1->isEnabled());
}

TEST_F(SalesRegisterTest, PeriodCancelGoesBackToTheOptionsAndDropsTheRow) {
    auto a = start();
    a->VentasdeBienesyServicios1Click();
    TfrmGen_RBS22* period = newest<TfrmGen_RBS21>(a)->cmdPeriodoClick();
    flush();
    EXPECT_TRUE(a->data().DAT_RBS2->isEditing());
    TfrmGen_RBS21* options = period->cmdCancelarClick();
    flush();
    // Cancelling the period drops the row being edited, but the options form is open again, so the
    // menu item stays disabled.
    EXPECT_FALSE(a->data().DAT_RBS2->isEditing());
    EXPECT_FALSE(a->VentasdeBienesyServicios1->isEnabled());
    // Closed any other way, the new row goes and the menu item comes back.
    period = options->cmdPeriodoClick();
    flush();
    period->close();
    flush();
    EXPECT_FALSE(a->data().DAT_RBS2->isEditing());
    EXPECT_TRUE(a->VentasdeBienesyServicios1->isEnabled());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_RBS2").toInt(), 0);
}

TEST_F(SalesRegisterTest, LineFormRefusesInOrder) {
    auto a = start();
    a->VentasdeBienesyServicios1Click();
    TfrmMan_RBS22* form = newest<TfrmGen_RBS21>(a)->cmdBlancoClick();
    flush();
    // The year must be set before a line is added: the new line's date starts at 1 January of it,
    // and the line form checks dates against it.
    a->data().DAT_RBS2->setValue("PAN_RBS", QStringLiteral("2012"));
    TfrmMan_RRBS22* line = form->cmdAnadirClick();
    data::Dataset& l = line->dataset();
    EXPECT_EQ(l.field("FCF_RBS").asDate(), QDate(2012, 1, 1));
    // A new line's fiscal number already has the full width of 19 characters, which is why the
    // blank case below is 19 spaces and not an empty string.
    EXPECT_EQ(l.field("NCF1_RBS").asString().size(), 19);
    const struct {
        const char* taxId;
        const char* ncf;
        QDate date;
        const char* amount;
        const char* refusal; // none: accepted
    } cases[] = {
        {"1234567890", "A010010010100000001", QDate(2012, 5, 1), "10",
         "Tiene que especificar un RNC o Cedula Validos"},
        {"101123456", "                   ", QDate(2012, 5, 1), "10",
         "No se ha especificado un Numero de Comprobante Fiscal"},
        {"101123456", "A010010010100000001", QDate(2013, 1, 1), "10",
         "Tiene que especificar una Fecha dentro del Periodo"},
        {"101123456", "A010010010100000001", QDate(2011, 12, 31), "10",
         "Tiene que especificar una Fecha dentro del Periodo"},
        {"101123456", "A010010010100000001", QDate(2012, 12, 31), "0",
         "No se ha especificado un Monto Facturado"},
        {"101123456", "A010010010100000001", QDate(2012, 12, 31), "-5",
         "No se ha especificado un Monto Facturado"},
        {"00100000011", "A010010010100000001", QDate(2012, 12, 31), "10", nullptr},
    };
    // All cases go through the same line form, which stays open after a refusal. The accepted case
    // therefore has to come last.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal ? c.refusal : "accepted");
        l.setValue("DCL_RBS", QString::fromLatin1(c.taxId));
        l.setValue("NCF1_RBS", QString::fromLatin1(c.ncf));
        l.setValue("FCF_RBS", c.date);
        l.setValue("MFC_RBS", money(c.amount));
        ui::ScriptedDialogs dialogs;
        if (c.refusal)
            dialogs.expectError(QString::fromLatin1(c.refusal));
        line->cmdAceptarClick();
        dialogs.verify();
        // For the accepted case nothing is scripted, so this count of 0 is what proves that no
        // message appeared.
        EXPECT_EQ(dialogs.shown().size(), c.refusal ? 1 : 0);
    }
    flush();
    // A single line shows that the refused attempts stored nothing. The tax is 0.00 because no
    // case sets IMP_RBS, and 31 December is accepted as the last day of the period.
    EXPECT_EQ(lines(form->temporaryKey()),
              "00100000011/2/A010010010100000001/19/20121231/0.00/10.00");
    EXPECT_EQ(a->data().DAT_RBS2->field("TMFC_RBS").asMoney(), money("10"));
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(SalesRegisterTest, SaveRefusalsAndTheFileAfterSaving) {
    auto a = start();
    a->VentasdeBienesyServicios1Click();
    TfrmMan_RBS22* form = newest<TfrmGen_RBS21>(a)->cmdBlancoClick();
    flush();
    a->data().DAT_RBS2->setValue("PAN_RBS", QStringLiteral("2012"));
    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectError("No se han Detallado Cuentas para Registrar");
        form->cmdAceptarClick();
        dialogs.verify();
    }
    // A line of amount 0 stored by hand: the total is not above 0.
    db().exec("INSERT INTO RBS2_DTA (COD_RBS, DCL_RBS, TDC_RBS, NCF1_RBS, FCF_RBS, IMP_RBS, "
              "MFC_RBS) VALUES (?, '101123456', 1, 'A010010010100000001', '2012-03-05', 0, 0)",
              {form->temporaryKey()});
    // The row was inserted behind the dataset's back; without the requery the form would still see
    // no lines and give the first refusal again.
    a->data().RBS2_DTA->requery();
    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectError("El Total del Dia debe ser mayor a 0.00");
        form->cmdAceptarClick();
        dialogs.verify();
    }
    db().exec("UPDATE RBS2_DTA SET IMP_RBS = 180, MFC_RBS = 1180 WHERE COD_RBS = ?",
              {form->temporaryKey()});
    a->data().RBS2_DTA->requery();
    save(form, true);
    QFile file(fileOf("2012"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The record starts with 607, then the tax id padded with two spaces to eleven characters,
    // then 2012.
    EXPECT_TRUE(file.readAll().startsWith("607101123456  2012000000000001"));
}

TEST_F(SalesRegisterTest, LineChangesStayStagedUntilAccepted) {
    const int customer = AddCustomer({.taxId = "101123456"});
    AddInvoice({.date = QDate(2012, 3, 5),
                .itbis = "180",
                .total = "1180",
                .ncf = "A010010010100000001",
                .customer = customer});
    AddInvoice({.date = QDate(2012, 3, 6),
                .itbis = "18",
                .total = "118",
                .ncf = "A010010010100000002",
                .customer = customer});
    auto a = start();
    save(generated(a), false);
    const int id = db().scalar("SELECT MAX(ID_RBS) FROM DAT_RBS2").toInt();
    // Snapshot of the saved lines, compared again after the edits and after closing without
    // accepting.
    const QString stored = lines(id);

    a->VentasdeBienesyServicios2Click();
    auto* list = newest<TfrmMan_RBS21>(a);
    TfrmMan_RBS22* form = list->cmdEditarClick();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Registro de Ventas de Bienes y Servicios - Edicion");
    // With two lines stored, one is removed and the one left is changed to 5000. A total of
    // exactly 5000 below shows that the removed line no longer counts.
    form->cmdRemoverClick();
    TfrmMan_RRBS22* line = form->cmdModificarClick();
    line->dataset().setValue("MFC_RBS", money("5000"));
    line->cmdAceptarClick();
    flush();
    EXPECT_EQ(lines(id), stored);
    EXPECT_EQ(a->data().DAT_RBS2->field("TMFC_RBS").asMoney(), money("5000"));
    form->close();
    flush();
    EXPECT_EQ(lines(id), stored);
    // 1180 + 118 = 1298, the total as first saved: closing the form discards the staged total
    // along with the staged lines.
    EXPECT_EQ(db().scalar("SELECT TMFC_RBS FROM DAT_RBS2 WHERE ID_RBS = ?", {id}).toString(),
              "1298.0000");
    EXPECT_TRUE(list->isEnabled());

    // Accepted, the stored lines and totals are those of the form.
    form = list->cmdEditarClick();
    form->cmdRemoverClick();
    save(form, false);
    // One of the two lines is left, and the stored total must equal its amount, whichever line was
    // removed.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RBS2_DTA WHERE COD_RBS = ?", {id}).toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT TMFC_RBS FROM DAT_RBS2 WHERE ID_RBS = ?", {id}).toString(),
              db().scalar("SELECT MFC_RBS FROM RBS2_DTA WHERE COD_RBS = ?", {id}).toString());
}

TEST_F(SalesRegisterTest, ListDeletesOneRegisterAndGeneratesItsFile) {
    const int customer = AddCustomer({.taxId = "101123456"});
    AddInvoice({.date = QDate(2012, 3, 5),
                .itbis = "180",
                .total = "1180",
                .ncf = "A010010010100000001",
                .customer = customer});
    auto a = start();
    save(generated(a), false);
    // The same invoice is taken into a second register of the same year; an earlier register does
    // not block it.
    save(generated(a), false);
    const int first = db().scalar("SELECT MIN(ID_RBS) FROM DAT_RBS2").toInt();
    const int second = db().scalar("SELECT MAX(ID_RBS) FROM DAT_RBS2").toInt();
    a->VentasdeBienesyServicios2Click();
    auto* list = newest<TfrmMan_RBS21>(a);

    // Generating and deleting both act on the list's current row, so the older register is
    // selected first.
    list->dataset().locate("ID_RBS", first);
    {
        ui::ScriptedDialogs dialogs;
        list->cmdGenerarClick();
        EXPECT_TRUE(dialogs.shown().isEmpty());
    }
    // Both saves declined the file and SetUp removed any old one, so it can come from the list's
    // button alone. Unlike saving, the button asks nothing.
    EXPECT_TRUE(QFile::exists(fileOf("2012")));
    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectConfirm("Esta seguro que quiere eleminar este Registros de Ventas de Bienes "
                              "y Servicios?",
                              true);
        list->cmdEliminarClick();
        dialogs.verify();
    }
    // If both registers were left, the text would be two keys joined by a comma, which toInt()
    // turns into 0, so the comparison also proves that one row remains. The next check does the
    // same for the lines.
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(ID_RBS) FROM DAT_RBS2").toInt(), second);
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(DISTINCT COD_RBS) FROM RBS2_DTA").toInt(), second);
    // Deleting a register leaves the invoice it was generated from.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_FAC").toInt(), 1);

    db().exec("DELETE FROM RBS2_DTA");
    db().exec("DELETE FROM DAT_RBS2");
    // The rows were deleted by SQL, so the list must read again before it can see that it is
    // empty.
    list->dataset().requery();
    const struct {
        std::function<void()> action;
        const char* refusal;
    } empty[] = {
        {[&] { list->cmdEditarClick(); },
         "No hay Registros de Ventas de Bienes y Servicios para EDITAR"},
        {[&] { list->cmdEliminarClick(); },
         "No hay Registros de Ventas de Bienes y Servicios para ELIMINAR"},
        {[&] { list->cmdGenerarClick(); },
         "No hay Registros de Ventas de Bienes y Servicios para Generar Archivo Plano"},
    };
    for (const auto& c : empty) {
        ui::ScriptedDialogs dialogs;
        dialogs.expectError(c.refusal);
        c.action();
        dialogs.verify();
    }
}

} // namespace

namespace {

// With TALLORA_SCREENSHOTS=<folder> (and a real display), the sales register
// form of a generated year is saved as a PNG in the folder.
TEST_F(SalesRegisterTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    // Without the variable the test is skipped, not failed, so ordinary runs need no display.
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    const int rnc = AddCustomer({.name = "Repuestos SRL", .taxId = "101-12345-6"});
    const int cedula = AddCustomer({.name = "Ana Diaz", .taxId = "001-0000001-1"});
    AddInvoice({.date = QDate(2012, 3, 5),
                .itbis = "180",
                .total = "1180",
                .ncf = "A010010010100000001",
                .customer = rnc});
    AddInvoice({.date = QDate(2012, 7, 12),
                .itbis = "432",
                .total = "3132",
                .ncf = "A010010010100000002",
                .customer = cedula});
    // Annulled, so it should not show in the picture.
    AddInvoice({.date = QDate(2012, 8, 1),
                .itbis = "90",
                .total = "590",
                .ncf = "A010010010100000003",
                .customer = cedula,
                .state = "AN"});
    auto a = start();
    a->showMaximized();
    a->resize(1280, 800);
    generated(a);
    // Runs the event loop for 400 ms so that the forms are laid out and painted before the grab.
    QTest::qWait(400);
    // The folder must already exist, since saving a pixmap does not create one.
    a->grab().save(QDir(folder).filePath("registro-607.png"));
}

} // namespace
