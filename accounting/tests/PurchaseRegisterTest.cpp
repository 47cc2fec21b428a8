// The purchase register 606: regeneration from the month's documents, the
// line form's refusals, staged line changes, save, print, file and delete.

#include "accounting/tax/PurchaseRegister.h"
#include "accounting/CON_GRBS.h"
#include "accounting/CON_GRBS2.h"
#include "accounting/CON_MEN.h"
#include "accounting/CON_MRBS.h"
#include "accounting/CON_MRBS2.h"
#include "accounting/CON_MRBS3.h"
#include "accounting/CON_MRRBS2.h"
#include "accounting/DAT_CON.h"
#include "accounting/tests/AccountingProgram.h"
#include "common/Program.h"
#include "data/Command.h"
#include "platform/ui/tests/Printing.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tallora::accounting;

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

QString text(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params).toString();
}

// Closed forms are destroyed only when their DeferredDelete events are delivered, and no event
// loop runs here to do it. Tests call this after a step that closes a form, before they search for
// windows or check that one has gone.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The lines under `key` as
// "type:doc:supplier:rnc/idtype:class:ncf|modified:day:billed/retained/amount".
QString lines(int key) {
    // FORMAT adds thousands separators, so 1000 reads 1,000.00. CONCAT gives NULL when one of its
    // columns is NULL, and GROUP_CONCAT skips NULL, so a line with such a column would be missing
    // from the text instead of showing a gap.
    return text("SELECT GROUP_CONCAT(CONCAT(COD_TIP, ':', COD_DOC, ':', COD_PVD, ':', DCL_RBS, "
                "'/', TDC_RBS, ':', COD_CGC, ':', TRIM(NCF1_RBS), '|', TRIM(NCF2_RBS), ':', "
                "FCF_RBS, ':', FORMAT(IMP1_RBS, 2), '/', FORMAT(IMP2_RBS, 2), '/', "
                "FORMAT(MFC_RBS, 2)) ORDER BY COD_TIP, COD_DOC SEPARATOR ' ') FROM RBS_DTA "
                "WHERE COD_RBS = ?",
                {key});
}

// Each test starts with emptied registers and source documents, one company and three suppliers.
// The helpers insert documents directly in the database and return their ids, because register
// lines refer to a document by its id and the expected texts are built from them.
class PurchaseRegisterTest : public ::testing::Test {
protected:
    // The two report definitions are installed once for the whole suite, as the tests only read
    // them.
    static void SetUpTestSuite() { InstallReports({"rptRBS", "rptRBS2"}); }

    void SetUp() override {
        TestInstallation::get().clearTables({"DAT_RBS", "RBS_DTA", "DAT_FDC", "DAT_DVP", "DAT_RGM",
                                             "DAT_RPI", "DAT_NDB", "DAT_CBN", "DAT_BAN", "NCF_CTL",
                                             "DAT_PVD", "DAT_CMP", "DAT_SMOD"});
        // The digits of this RNC, 101123456, come back in the name and the first record of the 606
        // file that PrintFileAndDelete expects.
        db().exec("INSERT INTO DAT_CMP (NOM_CMP, RNC_CMP) VALUES ('Taller Hermanos Peña', "
                  "'101-12345-6')");
        // The three tax ids cover the ways a number is classed once its dashes are gone: 9 digits
        // give type 1, 11 digits give type 2, and the 4 digits of the last supplier give type 0,
        // which keeps its documents out of the register.
        rnc = AddSupplier({.name = "Pinturas del Cibao", .taxId = "101-12345-6"});
        cedula = AddSupplier({.name = "Jose Reyes", .taxId = "001-0000001-1"});
        invalid = AddSupplier({.name = "Sin RNC", .taxId = "1234"});
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        // The test body has ended by now, so its own program object is gone and the settle below
        // deals with what was left for deferred deletion.
        SetEndProgramHandler({});
        settle();
    }

    AccountingProgram start() {
        auto a = StartAccounting();
        a.login("ADMIN", TestInstallation::AdminPassword);
        return a;
    }

    // The amounts are fixed so that expected lines can be written down: a subtotal of 1000 with
    // 180 of tax gives a total of 1180, and the register takes the 1000 as its amount and the 180
    // as billed tax. The default origin of 1 is one that regeneration accepts.
    int invoice(const QDate& date, int supplier, const char* ncf, int origin = 1) {
        data::Command insert(db(), "INSERT INTO DAT_FDC (FCH_FDC, COD_PVD, NCF_FDC, COD_ORG, "
                                   "COD_CGC, STOT_FDC, IMP_FDC, IMP2_FDC, TOT_FDC) "
                                   "VALUES (?, ?, ?, ?, 2, 1000, 180, 0, 1180)");
        insert.bind(date).bind(supplier).bind(ncf).bind(origin).exec();
        return int(insert.lastInsertId());
    }
    // Minor-expense and informal-supplier documents hold no number of their own but the id of a
    // row here in COD_NCCL. The returned id is what they must store for this NCF to appear in
    // their register line.
    int fiscalNumber(const char* ncf) {
        data::Command insert(db(),
                             "INSERT INTO NCF_CTL (COD_NCF, NCF_NCF, USD_NCF) VALUES (1, ?, 1)");
        insert.bind(ncf).exec();
        return int(insert.lastInsertId());
    }
    // A stored register of March 2012 with lines of the given amounts.
    int storedRegister(const QStringList& amounts) {
        // The register's total TMFC_RBS is not set here, so a test that needs it must store it.
        data::Command insert(db(), "INSERT INTO DAT_RBS (FCH_RBS, PAN_RBS, COD_MES, PRD_RBS) "
                                   "VALUES ('2012-04-02', '2012', 3, '201203')");
        insert.exec();
        const int id = int(insert.lastInsertId());
        int n = 0;
        // The counter goes into the last digit, so each line has an NCF of its own: the first ends
        // in 1, the second in 2. With up to nine amounts the NCF keeps its length of 19
        // characters.
        for (const QString& amount : amounts)
            db().exec("INSERT INTO RBS_DTA (COD_RBS, COD_TIP, COD_DOC, DCL_RBS, TDC_RBS, COD_CGC, "
                      "NCF1_RBS, FCF_RBS, MFC_RBS) VALUES (?, 0, -1, '101123456', 1, 2, ?, 5, ?)",
                      {id, QStringLiteral("A01001001010000000%1").arg(++n), amount});
        return id;
    }

    int rnc = 0, cedula = 0, invalid = 0;
};

// December 2012 from 2012/12/1 to before 2013/1/1, each source with its
// values, and what the line form would refuse left out.
TEST_F(PurchaseRegisterTest, RegenerationTakesTheMonthsDocuments) {
    // Left out: the day before, the first of the next month, an import
    // (origin 2) and a supplier whose RNC gives type 0.
    invoice(QDate(2012, 11, 30), rnc, "A010010010100000001");
    // The first and the last day of the month are the ones to get right, so both invoices sit
    // exactly on the limits and their ids are kept for the expected text.
    const int first = invoice(QDate(2012, 12, 1), rnc, "A010010010100000002");
    const int last = invoice(QDate(2012, 12, 31), cedula, "A010010010100000003");
    invoice(QDate(2013, 1, 1), rnc, "A010010010100000004");
    invoice(QDate(2012, 12, 10), rnc, "A010010010100000005", 2);
    invoice(QDate(2012, 12, 11), invalid, "A010010010100000006");
    // A return carries two numbers: its own and, in NCF2_DVP, that of the invoice it modifies,
    // here the one of December 1. It is the only source in this test whose second number reaches
    // the register filled in.
    db().exec("INSERT INTO DAT_DVP (FCH_DVP, COD_PVD, NCF_DVP, NCF2_DVP, COD_ORG, COD_CGC, "
              "STOT_DVP, IMP_DVP, IMP2_DVP, TOT_DVP) VALUES ('2012-12-15', ?, "
              "'A010010010400000001', 'A010010010100000002', 1, 2, 100, 18, 0, 118)",
              {rnc});
    const int returned = db().scalar("SELECT MAX(ID_DVP) FROM DAT_DVP").toInt();
    // A minor-expense register without a fiscal number and a debit note
    // without one are left out too.
    db().exec("INSERT INTO DAT_RGM (FCH_RGM, COD_CGC, COD_NCCL, IMP2_RGM, TOT_RGM) VALUES "
              "('2012-12-20', 9, ?, 9, 350), ('2012-12-21', 9, 0, 0, 80)",
              {fiscalNumber("A010010011300000001")});
    // Two rows went in with one statement and only the first should be taken. It has the lower id,
    // hence MIN; the debit notes below are read back the same way.
    const int minor = db().scalar("SELECT MIN(ID_RGM) FROM DAT_RGM").toInt();
    db().exec("INSERT INTO DAT_RPI (FCH_RPI, COD_PVD, COD_CGC, COD_NCCL, IMP_RPI, IMP2_RPI, "
              "TOT_RPI) VALUES ('2012-12-22', ?, 3, ?, 36, 36, 236)",
              {cedula, fiscalNumber("A010010011100000001")});
    const int informal = db().scalar("SELECT MAX(ID_RPI) FROM DAT_RPI").toInt();
    // A debit note has no supplier, so its line is expected with the bank's tax number, 101010101,
    // and the bank's id negated, -3, as the supplier.
    db().exec("INSERT INTO DAT_BAN (ID_BAN, DCL_BAN) VALUES (3, '1-01-01010-1')");
    const int account = AddBankAccount({.bank = 3});
    db().exec("INSERT INTO DAT_NDB (COD_CBN, FCH_NDB, NCF_NDB, TOT_NDB) VALUES "
              "(?, '2012-12-28', 'A010010010200000009', 25), (?, '2012-12-29', '', 40)",
              {account, account});
    const int note = db().scalar("SELECT MIN(ID_NDB) FROM DAT_NDB").toInt();

    // Twelve documents were entered. Two of the six invoices, the return, one of the two
    // minor-expense registers, the informal-supplier document and one of the two debit notes
    // remain, which makes 6.
    EXPECT_EQ(RegeneratePurchaseLines(db(), -77, 2012, 12), 6);

    // Each arg call fills the lowest numbered marker still left, so the calls must follow the
    // order %1 to %8; %2 and %4 occur more than once and are filled together. The return comes
    // last because COD_TIP is sorted as a number, with 12 after 4.
    const QString expected =
        QStringLiteral("1:%1:%2:101123456/1:2:A010010010100000002|:1:180.00/0.00/1,000.00 "
                       "1:%3:%4:00100000011/2:2:A010010010100000003|:31:180.00/0.00/1,000.00 "
                       "2:%5:0:101123456/1:9:A010010011300000001|:20:9.00/9.00/350.00 "
                       "3:%6:%4:00100000011/2:3:A010010011100000001|:22:36.00/36.00/236.00 "
                       "4:%7:-3:101010101/1:7:A010010010200000009|:28:0.00/0.00/25.00 "
                       "12:%8:%2:101123456/1:2:A010010010400000001|A010010010100000002:15:"
                       "18.00/0.00/100.00")
            .arg(first)
            .arg(rnc)
            .arg(last)
            .arg(cedula)
            .arg(minor)
            .arg(informal)
            .arg(note)
            .arg(returned);
    EXPECT_EQ(lines(-77), expected);
    // The modified NCF as stored: an invoice's empty, a return's its own, the
    // registers' and notes' 19 blanks.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(CONCAT(COD_TIP, ':', LENGTH(NCF2_RBS)) ORDER BY COD_TIP, "
                   "COD_DOC SEPARATOR ' ') FROM RBS_DTA WHERE COD_RBS = -77"),
              "1:0 1:0 2:19 3:19 4:19 12:19");
    db().exec("DELETE FROM RBS_DTA WHERE COD_RBS = -77");
}

// A debit note on a foreign account enters at its rate; a local one as it is.
TEST_F(PurchaseRegisterTest, ADebitNoteOnAForeignAccountCountsAtItsRate) {
    db().exec("INSERT INTO DAT_BAN (ID_BAN, DCL_BAN) VALUES (3, '1-01-01010-1')");
    const int foreign = AddBankAccount({.number = "200-1", .bank = 3});
    const int local = AddBankAccount({.number = "200-2", .bank = 3});
    // Only this account gets the currency code 1. Both notes below carry the rate 58.257, so it is
    // the account's currency, and not the presence of a rate, that decides whether it is applied.
    db().exec("UPDATE DAT_CBN SET COD_MND = 1 WHERE ID_CBN = ?", {foreign});
    db().exec("INSERT INTO DAT_NDB (COD_CBN, FCH_NDB, NCF_NDB, TOT_NDB, TDC2_NDB) VALUES "
              "(?, '2012-12-28', 'A010010010200000009', 100, 58.257), "
              "(?, '2012-12-29', 'A010010010200000010', 40.5, 58.257)",
              {foreign, local});
    EXPECT_EQ(RegeneratePurchaseLines(db(), -78, 2012, 12), 2);
    // 100 at 58.257 is 5825.70, while the 40.5 of the local account stays as it is. The amounts
    // are read without FORMAT, so they show the four decimals of the column.
    EXPECT_EQ(text("SELECT GROUP_CONCAT(MFC_RBS ORDER BY COD_DOC) FROM RBS_DTA WHERE COD_RBS = "
                   "-78"),
              "5825.7000,40.5000");
    db().exec("DELETE FROM RBS_DTA WHERE COD_RBS = -78");
}

// "&Regenerar" and the line buttons change the working set only: cancel
// leaves the stored register as it was; saved and new lines total together.
TEST_F(PurchaseRegisterTest, LineChangesStayStagedUntilAccepted) {
    const int id = storedRegister({"100", "200"});
    const QString stored = lines(id);
    // The date lies in the month of the stored register, March 2012, so regenerating it replaces
    // the lines of 100 and 200 by this one invoice of 1000.
    invoice(QDate(2012, 3, 9), rnc, "A010010010100000042");
    auto a = start();
    a->ComprasdeBienesyServicios2Click();
    auto* list = a->mdiArea()->findChild<TfrmMan_RBS*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->dataset().locate(QStringLiteral("ID_RBS"), id));

    TfrmMan_RBS2* form = list->cmdEditarClick();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->windowTitle(), "Registro de Compras de Bienes y Servicios - Edicion");
    EXPECT_FALSE(list->isEnabled());
    form->cmdRegenerarClick();
    EXPECT_EQ(a.data->DAT_RBS->field("TMFC_RBS").asMoney(), Money::fromInteger(1000));
    form->cmdRemoverClick();
    // Closing the form without accepting is the cancel. By then the working set has been both
    // regenerated and cut by a line, and neither change may reach the stored register.
    form->close();
    settle();
    EXPECT_EQ(lines(id), stored);
    EXPECT_TRUE(list->isEnabled());
    // Lines under edit live in RBS_DTA under a negative key, so any left after the close would be
    // rows that belong to no register.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RBS_DTA WHERE COD_RBS < 0").toInt(), 0);

    // Edited again: a line added beside the stored ones.
    form = list->cmdEditarClick();
    ASSERT_NE(form, nullptr);
    form->cmdAnadirClick();
    auto* line = a->mdiArea()->findChild<TfrmMan_RRBS2*>();
    ASSERT_NE(line, nullptr);
    // The values are set in the dataset that the line form is editing, not typed in its fields.
    // The id type is not set, yet the stored line shows it as 2, derived from the 11 digits of
    // DCL_RBS.
    data::Dataset& rows = *a.data->RBS_DTA;
    rows.setValue("DCL_RBS", "00100000011");
    rows.setValue("COD_CGC", 4);
    rows.setValue("NCF1_RBS", "A010010010100000077");
    rows.setValue("MFC_RBS", Money::fromInteger(50));
    line->cmdAceptarClick();
    settle();
    // The total covers the stored lines and the new one: 100 + 200 + 50 = 350. The cancelled
    // regeneration has left no trace in it.
    EXPECT_EQ(a.data->DAT_RBS->field("TMFC_RBS").asMoney(), Money::fromInteger(350));
    ui::ScriptedDialogs dialogs;
    const QPointer<TfrmMan_RBS2> editor(form);
    form->cmdAceptarClick();
    // The save opens the print form and closes the editor, which goes with
    // the deferred deletes.
    const QPointer<TfrmMan_RBS3> print(form->printForm());
    settle();
    EXPECT_TRUE(editor.isNull());
    dialogs.verify();
    EXPECT_EQ(db().scalar("SELECT TMFC_RBS FROM DAT_RBS WHERE ID_RBS = ?", {id}).toString(),
              "350.0000");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RBS_DTA WHERE COD_RBS = ?", {id}).toInt(), 3);
    EXPECT_TRUE(lines(id).contains("00100000011/2:4:A010010010100000077"));
    ASSERT_FALSE(print.isNull());
    EXPECT_EQ(a->mdiArea()->findChild<TfrmMan_RBS3*>(), print.data());
    print->close();
    settle();
}

// The line form refuses in its order; the register refuses without lines
// or total.
TEST_F(PurchaseRegisterTest, RefusalsInTheirOrder) {
    auto a = start();
    a->ComprasdeBienesyServicios1Click();
    auto* options = a->mdiArea()->findChild<TfrmGen_RBS*>();
    ASSERT_NE(options, nullptr);
    TfrmMan_RBS2* form = options->cmdBlancoClick();
    ASSERT_NE(form, nullptr);
    settle();
    ui::ScriptedDialogs dialogs;
    // The expected message is scripted before the click that raises it, and verify afterwards
    // checks that it came.
    dialogs.expectError("No se han Detallado Cuentas para Registrar");
    form->cmdAceptarClick();
    dialogs.verify();

    form->cmdAnadirClick();
    auto* line = a->mdiArea()->findChild<TfrmMan_RRBS2*>();
    ASSERT_NE(line, nullptr);
    data::Dataset& rows = *a.data->RBS_DTA;
    // The refusal is the one given while the value is still missing or wrong, and the value is
    // what is set after it. Each step thus checks the state left by the step before.
    struct Step {
        const char* field;
        QVariant value;
        const char* refusal; // before the value is set
    };
    const Step steps[] = {
        {"DCL_RBS", "1012345", "Tiene que especificar un RNC o Cedula Validos"},
        {"DCL_RBS", "101123456", "Tiene que especificar un RNC o Cedula Validos"},
        {"COD_CGC", 2, "No se ha especificado un Tipo de Bienes y Servicios Comprados"},
        {"NCF1_RBS", "A010010010100000001",
         "No se ha especificado un Numero de Comprobante Fiscal"},
        {"MFC_RBS", QVariant::fromValue(Money::fromInteger(-5)),
         "No se ha especificado un Monto Facturado"},
        {"MFC_RBS", QVariant::fromValue(Money::fromInteger(500)),
         "No se ha especificado un Monto Facturado"},
    };
    // With an empty id the first accept is refused; 1012345 has only 7 digits and is refused with
    // the same message; 101123456 passes, and the next refusal is about the class. In the same way
    // -5 counts as no amount, and the 500 set by the last step lets the accept after the loop
    // succeed.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.refusal);
        dialogs.expectError(QString::fromUtf8(step.refusal));
        line->cmdAceptarClick();
        dialogs.verify();
        rows.setValue(QString::fromLatin1(step.field), step.value);
    }
    EXPECT_EQ(rows.field("TDC_RBS").asInt(), 1);
    line->cmdAceptarClick();
    settle();
    dialogs.verify();
    EXPECT_EQ(a.data->DAT_RBS->field("TMFC_RBS").asMoney(), Money::fromInteger(500));
}

// A saved register prints its two reports and writes its 606 file into the
// documents folder; the list deletes one register with its lines only.
TEST_F(PurchaseRegisterTest, PrintFileAndDelete) {
    const int id = storedRegister({"1000", "250.50"});
    const int other = storedRegister({"75"});
    // The lines add up to 1000 + 250.50 = 1250.50. The total is stored by hand since
    // storedRegister leaves it out, and the file's first record is expected to show it.
    db().exec("UPDATE DAT_RBS SET TMFC_RBS = 1250.50 WHERE ID_RBS = ?", {id});
    // Giving the second line a modified NCF makes it one that takes away in the report by class,
    // which is what sets the two reports apart below.
    db().exec("UPDATE RBS_DTA SET NCF2_RBS = 'A010010010100000009', IMP1_RBS = 18 WHERE "
              "COD_RBS = ? AND MFC_RBS = 250.50",
              {id});
    QTemporaryDir documents;
    db().exec("UPDATE DAT_PMT SET DDS_PMT = ?", {documents.path()});
    auto a = start();
    // Another folder typed in the open parameter form, not accepted: the
    // file goes where the stored parameters say.
    QTemporaryDir typed;
    a->Parametros1Click();
    // The new folder exists only in the dataset under edit, so a file written there would show
    // that the unsaved value had been used.
    a.data->DAT_PMT->setValue("DDS_PMT", typed.path());
    a->ComprasdeBienesyServicios2Click();
    auto* list = a->mdiArea()->findChild<TfrmMan_RBS*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->dataset().locate(QStringLiteral("ID_RBS"), id));

    TfrmMan_RBS3* print = list->cmdImprimirClick();
    ASSERT_NE(print, nullptr);
    EXPECT_FALSE(list->isEnabled());
    ui::ScriptedDialogs dialogs;
    dialogs.expectError("Tiene que seleccionar alguna opcion de Impresion");
    print->cmdAceptarClick();
    dialogs.verify();
    print->chkArchivo->setChecked(true);
    const QString written = QDir(documents.path()).filePath("DGII_F_606_101123456_201203.TXT");
    dialogs.expectInfo("Archivo generado: " + QDir::toNativeSeparators(written));
    print->cmdAceptarClick();
    dialogs.verify();
    settle();
    EXPECT_TRUE(list->isEnabled());
    QFile file(written);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first record is the form number 606, the RNC filled with blanks, the period 201203, then
    // the number of lines, 2, and the total, 1250.50, both filled with zeros on the left.
    EXPECT_TRUE(file.readAll().startsWith("606101123456  2012030000000000020000000001250.50\r\n"));

    // By class, the line that modifies an NCF takes away; in detail it adds.
    const QString pdfs = qEnvironmentVariable("TALLORA_REPORT_PDF_DIR");
    // The detail adds both lines, 1000 + 250.50 = 1,250.50, and the report by class subtracts the
    // one with a modified NCF, 1000 - 250.50 = 749.50.
    for (auto [kind, name, expected] :
         {std::tuple{PurchaseRegisterReport::Kind::Detail, "rptRBS", "1,250.50"},
          std::tuple{PurchaseRegisterReport::Kind::ByClass, "rptRBS2", "749.50"}}) {
        PurchaseRegisterReport report(db(), a->Wdir, id, kind);
        const QString printed = report::renderText(report.engine().layOut());
        for (const char* shown : {"Registro de Compras de Bienes y Servicios",
                                  "Taller Hermanos Peña", "201203", expected})
            EXPECT_TRUE(printed.contains(QString::fromUtf8(shown))) << name << ": " << shown << "\n"
                                                                    << printed.toStdString();
        // The PDFs are written only when the environment names a folder for them, and nothing is
        // checked on them.
        if (!pdfs.isEmpty())
            report.engine().exportTo(report::ExportFormat::Pdf,
                                     QDir(pdfs).filePath(QString::fromLatin1(name) + ".pdf"));
    }

    dialogs.expectConfirm(
        "Esta seguro que quiere eleminar este Registros de Compras de Bienes y Servicios?", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_RBS WHERE ID_RBS = ?", {id}).toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RBS_DTA WHERE COD_RBS = ?", {id}).toInt(), 0);
    // The second register was stored just so that this count can show the delete went by key and
    // did not empty the table.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM RBS_DTA WHERE COD_RBS = ?", {other}).toInt(), 1);
}

// Not a check: with TALLORA_SCREENSHOT_DIR set (and a display, e.g. under
// Xvfb), shows a regenerated register and its line form and saves them as PNG.
TEST_F(PurchaseRegisterTest, ScreenshotsWhenAsked) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOT_DIR not set";
    invoice(QDate(2012, 3, 5), rnc, "A010010010100000001");
    invoice(QDate(2012, 3, 19), cedula, "A010010010100000002");
    auto a = start();
    a->resize(1200, 800);
    a->show();
    // The window is activated and raised first, then a few rounds of events let pending layout and
    // paint work finish. The picture is of the whole main window, so the form appears in its
    // surroundings.
    auto shoot = [&](QWidget* w, const QString& name) {
        a->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w));
        w->raise();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        a->grab().save(QDir(folder).filePath(name + ".png"));
    };
    a->ComprasdeBienesyServicios1Click();
    auto* options = a->mdiArea()->findChild<TfrmGen_RBS*>();
    ASSERT_NE(options, nullptr);
    TfrmGen_RBS2* period = options->cmdPeriodoClick();
    settle();
    // Year and month go straight into the dataset in place of being typed, and must be there
    // before the selection below, which builds the register for that period. Both invoices above
    // fall in March 2012.
    a.data->DAT_RBS->setValue("PAN_RBS", "2012");
    a.data->DAT_RBS->setValue("COD_MES", 3);
    TfrmMan_RBS2* form = period->cmdSeleccionarClick();
    settle();
    ASSERT_NE(form, nullptr);
    shoot(form, "register-606");
    form->cmdModificarClick();
    auto* line = a->mdiArea()->findChild<TfrmMan_RRBS2*>();
    ASSERT_NE(line, nullptr);
    shoot(line, "register-606-line");
    // The forms are closed from the inner one outwards, the line before the register it belongs
    // to, and settle then destroys them.
    line->close();
    form->close();
    settle();
}

} // namespace
