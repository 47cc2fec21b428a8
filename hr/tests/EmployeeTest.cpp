// Employees: the save with its twin (own pay type and salary, twin keys),
// the photo, staged line changes, and the guarded delete.

#include "hr/EmployeePhoto.h"
#include "hr/LineDialog.h"
#include "hr/RHM_GEMP.h"
#include "hr/RHM_MEMP.h"
#include "hr/RHM_MEMP2.h"
#include "hr/tests/HrProgram.h"
#include "testing/DocumentDeletes.h"
#include "testing/OutsideFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace tallora;
using namespace tallora::hr;
using namespace tallora::testing;

namespace {

// The editor works on the shared DAT_EMP dataset, so the tests set fields through employee() in
// place of typing, save with accept() and read both databases back. In the mirror, a twin is found
// by its IDC_DOC, which holds the employee's id here.
class EmployeeTest : public HrTest {
protected:
    // A direct hire's editor.
    TfrmMan_EMP2* hire() {
        TfrmGen_EMP* options = p->Contratacion1Click();
        EXPECT_NE(options, nullptr);
        // Without a choice window this returns null, and the callers' assertion on the editor
        // stops the test.
        TfrmMan_EMP2* editor = options ? options->cmdDirectaClick() : nullptr;
        settle();
        return editor;
    }
    data::Dataset& employee() { return *p.data->DAT_EMP; }
    // The list's editor over employee `id`.
    TfrmMan_EMP2* edit(int id) {
        // The edit button acts on the list's current row, so the row is located first.
        TfrmMan_EMP* list = p->ListaEMPClick();
        EXPECT_TRUE(list->dataset().locate("ID_EMP", id));
        return list->cmdEditarClick();
    }
    void accept(TfrmMan_EMP2* editor) {
        editor->cmdAceptarClick();
        settle();
    }
    // Gives the newest employee, so call it right after a save. On an empty table MAX is null and
    // the result is 0, which is why a test may check for more than 0.
    int savedId() { return count("SELECT MAX(ID_EMP) FROM DAT_EMP"); }
    // Pay type and salary of the twin as one text: type 1 and 30000 read "1 / 30,000.00", since
    // FORMAT adds the comma and two decimals.
    QString twinPay(int id) {
        return db()
            .scalar(QStringLiteral("SELECT CONCAT(COD_TPG, ' / ', FORMAT(SUBR_EMP, 2)) "
                                   "FROM %1 WHERE IDC_DOC = ?")
                        .arg(MirrorTable("DAT_EMP")),
                    {id})
            .toString();
    }
};

// Follows one employee through a first save, an edit after the twin's pay was changed, and a save
// after the twin was deleted. A last hire checks that the other application is left alone.
TEST_F(EmployeeTest, TwinKeepsItsOwnPayAndGetsTwinKeysAndTheDeductions) {
    db().exec("INSERT INTO DAT_DEP (NOM_DEP) VALUES ('Pintura')");
    const int dep = count("SELECT MAX(ID_DEP) FROM DAT_DEP");
    db().exec("INSERT INTO DAT_AFP (NOM_AFP) VALUES ('Popular')");
    db().exec("INSERT INTO DAT_ARS (NOM_ARS) VALUES ('Salud')");
    const int afp = count("SELECT MAX(ID_AFP) FROM DAT_AFP");
    const int ars = count("SELECT MAX(ID_ARS) FROM DAT_ARS");
    // The twins have keys of their own in the mirror. The employee is given the keys of this
    // database, and the saved twin must carry these instead.
    const int twinDep = AddTwin("DAT_DEP", "ID_DEP", dep);
    const int twinAfp = AddTwin("DAT_AFP", "ID_AFP", afp);
    const int twinArs = AddTwin("DAT_ARS", "ID_ARS", ars);
    // The hire names application 5; number 6 is there to show that the save changes no other.
    db().exec("INSERT INTO DAT_SLI (ID_SLI, NOM_SLI, EST_SLI) VALUES (5, 'Ana', 'PR'), "
              "(6, 'Eva', 'PR')");

    TfrmMan_EMP2* editor = hire();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Contratacion - Empleado");
    employee().setValue("NOM_EMP", "Ana");
    employee().setValue("COD_TPG", 1);
    employee().setValue("SUBR_EMP", 30000.0);
    employee().setValue("COD_DEP", dep);
    employee().setValue("COD_AFP", afp);
    employee().setValue("COD_ARS", ars);
    employee().setValue("COD_SLI", 5);
    // The leading zeros must survive in both databases, so the account is handled as text.
    employee().setValue("CTA_EMP", "0012345");
    editor->cmdAnadirDeduccionClick();
    p.data->EMP_DTA5->setValue("DSC_DDC", "Cooperativa");
    p.data->EMP_DTA5->setValue("COD_TCP", 1);
    p.data->EMP_DTA5->setValue("VAL_DDC", data::Money::parse("2.50"));
    p.data->EMP_DTA5->post();
    accept(editor);
    const int id = savedId();
    ASSERT_GT(id, 0);

    const QString twins = MirrorTable("DAT_EMP");
    EXPECT_EQ(twinPay(id), "1 / 30,000.00") << "a new twin takes this database's";
    // The twin has the mirror's keys for department, AFP and ARS, and 0 as its application
    // although the employee here names 5. CONCAT_WS skips nulls, so a null field would shorten the
    // text and fail the comparison.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CONCAT_WS(' ', COD_DEP, COD_AFP, COD_ARS, "
                                         "COD_SLI, EST_EMP, CTA_EMP) FROM %1 WHERE IDC_DOC = ?")
                              .arg(twins),
                          {id})
                  .toString(),
              QStringLiteral("%1 %2 %3 0 AC 0012345").arg(twinDep).arg(twinAfp).arg(twinArs));
    // The link runs both ways: the twin's IDC_DOC is the employee's id, and the employee's IDC_DOC
    // is the twin's.
    const int twin =
        count(QStringLiteral("SELECT ID_EMP FROM %1 WHERE IDC_DOC = ?").arg(twins), {id});
    EXPECT_EQ(count("SELECT IDC_DOC FROM DAT_EMP WHERE ID_EMP = ?", {id}), twin);
    // The copied deduction hangs from the twin's key, not from the employee's. The amount 2.50
    // reads back as 2.5000 with the column's four decimals.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CONCAT(DSC_DDC, ' ', COD_TCP, ' ', VAL_DDC) FROM "
                                         "%1 WHERE COD_EMP = ?")
                              .arg(MirrorTable("EMP_DTA5")),
                          {twin})
                  .toString(),
              "Cooperativa 1 2.5000");
    // Saving the hire moves the application it names from PR to FC.
    EXPECT_EQ(db().scalar("SELECT EST_SLI FROM DAT_SLI WHERE ID_SLI = 5").toString(), "FC");
    EXPECT_EQ(db().scalar("SELECT EST_SLI FROM DAT_SLI WHERE ID_SLI = 6").toString(), "PR");

    // The second book pays its own way: an edit here leaves the twin's pay.
    db().exec(
        QStringLiteral("UPDATE %1 SET COD_TPG = 2, SUBR_EMP = 9000 WHERE IDC_DOC = ?").arg(twins),
        {id});
    editor = edit(id);
    ASSERT_NE(editor, nullptr);
    employee().setValue("NOM_EMP", "Ana Maria");
    accept(editor);
    // The edit reached the twin, as the new name below shows, but its pay type and salary stayed
    // as the mirror had them.
    EXPECT_EQ(twinPay(id), "2 / 9,000.00");
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT NOM_EMP FROM %1 WHERE IDC_DOC = ?").arg(twins), {id})
            .toString(),
        "Ana Maria");

    // A lost twin comes back with this database's pay, never 0 and 0.
    db().exec(QStringLiteral("DELETE FROM %1 WHERE IDC_DOC = ?").arg(twins), {id});
    editor = edit(id);
    ASSERT_NE(editor, nullptr);
    // Nothing was changed in the form; accepting it is enough to create the missing twin again,
    // and just one.
    accept(editor);
    EXPECT_EQ(twinPay(id), "1 / 30,000.00");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(twins)), 1);

    // A direct hire names no application: none changes.
    editor = hire();
    employee().setValue("NOM_EMP", "Luis");
    accept(editor);
    EXPECT_EQ(db().scalar("SELECT EST_SLI FROM DAT_SLI WHERE ID_SLI = 6").toString(), "PR");
}

// The bank reads the company account as one number: the box takes its
// digits and nothing else.
TEST_F(EmployeeTest, TheCompanyAccountTakesDigitsOnly) {
    // Commas, hyphens, quotes, letters and spaces are dropped and the digits keep their order:
    // "12-34;5\"6" becomes 123456. Of the 21 digits in the last case the first 20 are stored.
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"0012345678", "0012345678"}, {"111,9999999", "1119999999"},
                 {"12-34;5\"6", "123456"},     {"A1B2", "12"},
                 {"123 456", "123456"},        {"123456789012345678901", "12345678901234567890"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TfrmMan_EMP2* editor = hire();
        ASSERT_NE(editor, nullptr);
        employee().setValue("NOM_EMP", "Ana");
        // The box is found by its object name, which is the field's name.
        auto* box = editor->findChild<QLineEdit*>("CTA_EMP");
        ASSERT_NE(box, nullptr);
        box->setFocus();
        // Typing starts at the left end, so the characters go in in the order of the case.
        box->setCursorPosition(0);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        // Leaves the box as a user would before accepting.
        QTest::keyClick(box, Qt::Key_Tab);
        accept(editor);
        // Each pass hires another employee, so savedId() gives the one of this case.
        EXPECT_EQ(
            db().scalar("SELECT CTA_EMP FROM DAT_EMP WHERE ID_EMP = ?", {savedId()}).toString(),
            QString::fromLatin1(c.stored));
    }
}

// Two images of different formats compare as unequal, and a BMP may load in another format than it
// was made in. Both are brought to RGB32 first, so only size and colours count.
bool SamePixels(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// A photo goes from a file into the editor, from there into both databases with the save, out
// again to a file, and is finally cleared back to the placeholder.
TEST_F(EmployeeTest, PhotoIsReadThroughTheCapsKeptInMemoryAndStoredWithTheSave) {
    QTemporaryDir files;
    // Six different colours in a 3 by 2 picture, so that a flipped, shifted or channel-swapped
    // copy would not match.
    QImage picture(3, 2, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0),    qRgb(0, 0, 255),
                            qRgb(9, 9, 9),   qRgb(200, 100, 50), qRgb(1, 2, 3)};
    // Fills row by row: i = 4 gives column 1, row 1.
    for (int i = 0; i < 6; ++i)
        picture.setPixel(i % 3, i / 3, colours[i]);
    const QString bmp = files.filePath("foto.bmp");
    ASSERT_TRUE(picture.save(bmp, "BMP"));
    const QString text = files.filePath("notas.bmp");
    {
        // The block closes the file before the editor reads it.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("esto no es una imagen");
    }
    const QString huge = files.filePath("grande.bmp");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit; resize() sets the length without any picture being written.
        ASSERT_TRUE(f.resize(MaxPhotoFileBytes + 1));
    }
    // Compared again at the end: handling the photo must leave no new file in the program folder.
    const QStringList folderBefore = QDir(TestInstallation::get().programFolder()).entryList();
    const QImage placeholder(PlaceholderPath());
    ASSERT_FALSE(placeholder.isNull());

    TfrmMan_EMP2* editor = hire();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(SamePixels(*ReadPhoto(editor->photo()), placeholder)) << "a hire starts with it";
    QString chosen;
    // Stands in for the file dialog. It captures chosen by reference, so assigning that variable
    // decides what the next click picks.
    editor->choosePhotoFile = [&](bool) { return chosen; };
    // After a refusal the editor must keep the photo it had, here still the placeholder.
    for (const QString& refused : {text, huge}) {
        chosen = refused;
        dialogs.expectError(PhotoRefusedMessage);
        editor->AbrirClick();
        dialogs.verify();
        EXPECT_TRUE(SamePixels(*ReadPhoto(editor->photo()), placeholder)) << refused.toStdString();
    }
    chosen = bmp;
    // The picture is only in the editor at this point; accepting stores it in the employee and in
    // the twin.
    editor->AbrirClick();
    employee().setValue("NOM_EMP", "Ana");
    accept(editor);
    const int id = savedId();
    EXPECT_TRUE(
        SamePixels(*ReadPhoto(db().scalar("SELECT IMG_EMP FROM DAT_EMP").toByteArray()), picture));
    EXPECT_TRUE(SamePixels(
        *ReadPhoto(db().scalar(QStringLiteral("SELECT IMG_EMP FROM %1").arg(MirrorTable("DAT_EMP")))
                       .toByteArray()),
        picture))
        << "the twin has it too";

    editor = edit(id);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(SamePixels(*ReadPhoto(editor->photo()), picture));
    // Saved under the name typed, ".bmp" not doubled.
    editor->choosePhotoFile = [&](bool save) {
        // The argument tells saving from opening, and this button must ask for saving.
        EXPECT_TRUE(save);
        return files.filePath("copia.bmp");
    };
    editor->GuardarClick();
    EXPECT_TRUE(SamePixels(QImage(files.filePath("copia.bmp")), picture));
    EXPECT_FALSE(QFile::exists(files.filePath("copia.bmp.bmp")));
    // Clearing puts the placeholder back in the form, and the save then stores it over the
    // picture.
    editor->LimpiarClick();
    accept(editor);
    EXPECT_TRUE(SamePixels(*ReadPhoto(db().scalar("SELECT IMG_EMP FROM DAT_EMP").toByteArray()),
                           placeholder));
    EXPECT_EQ(QDir(TestInstallation::get().programFolder()).entryList(), folderBefore);
}

// "Guardar..." writes the photo under exactly the name the dialog confirmed,
// readable by its owner alone, and never through a symbolic link (which
// would put it over another file than the one confirmed).
TEST_F(EmployeeTest, ThePhotoIsSavedPrivatelyUnderTheNameChosenAndNeverThroughALink) {
    QTemporaryDir files;
    const OutsideFile victim;
    const QDir folder(files.path());
    // The link sits in the chosen folder but leads to a file outside it, whose content is checked
    // at the end.
    ASSERT_TRUE(QFile::link(victim.path(), folder.filePath("enlace.bmp")));
    ASSERT_TRUE(OutsideFile::write(folder.filePath("vieja.bmp"), "vieja"));
    TfrmMan_EMP2* editor = hire();
    ASSERT_NE(editor, nullptr);
    const QImage placeholder(PlaceholderPath());
    QString chosen;
    editor->choosePhotoFile = [&](bool) { return chosen; };
    // The refusal names the folder with its links resolved, and the temporary folder's own path
    // may contain some.
    const QString canonical = QDir(files.path()).canonicalPath();
    const struct {
        const char* name;
        const char* refusal; // none: written
    } cases[] = {
        {"foto-copia", nullptr}, // as confirmed: no suffix added
        {"vieja.bmp", nullptr},  // a file confirmed for replacing
        {"enlace.bmp", "no es un archivo comun: no se reemplaza"},
    };
    // With this mask an ordinary new file would be readable by others (0644), so the 0600 checked
    // below has to come from the save itself. The old mask is put back after the loop, since it
    // belongs to the whole process.
    const mode_t umask = ::umask(022);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chosen = folder.filePath(QString::fromLatin1(c.name));
        if (c.refusal)
            dialogs.expectError(
                QStringLiteral("No se puede guardar la Imagen: \"%1/%2\" %3")
                    .arg(canonical, QString::fromLatin1(c.name), QString::fromLatin1(c.refusal)));
        editor->GuardarClick();
        dialogs.verify();
        // A refused name leaves no picture to compare; the file behind the link is checked after
        // the loop.
        if (c.refusal)
            continue;
        // The format is given because "foto-copia" has no suffix to tell it by.
        EXPECT_TRUE(SamePixels(QImage(chosen, "BMP"), placeholder));
        // Holds for the replaced file as well as for the new one.
        EXPECT_EQ(OutsideFile::modeOf(chosen), 0600);
    }
    ::umask(umask);
    EXPECT_FALSE(QFile::exists(folder.filePath("foto-copia.bmp")));
    EXPECT_TRUE(victim.untouched());
    editor->close();
}

// Line changes of a stored employee wait for "&Aceptar": "&Cancelar" leaves
// the stored lines and the twin's as they were.
TEST_F(EmployeeTest, LineChangesWaitForAcceptAndCancelLeavesTheStoredOnes) {
    TfrmMan_EMP2* editor = hire();
    ASSERT_NE(editor, nullptr);
    employee().setValue("NOM_EMP", "Ana");
    editor->cmdAnadirDeduccionClick();
    p.data->EMP_DTA5->setValue("DSC_DDC", "Club");
    p.data->EMP_DTA5->setValue("VAL_DDC", data::Money::parse("100"));
    p.data->EMP_DTA5->post();
    // The click returns a more general type, and the test needs the line dialog's own save button.
    auto* comment = static_cast<LineDialog*>(editor->cmdAnadirComentarioClick());
    p.data->EMP_DTA4->setValue("NTS_EMP", "Puntual");
    comment->cmdGuardarClick();
    accept(editor);
    const int id = savedId();
    // A snapshot of the comments, the deductions and the twin's deductions, compared as one text
    // after cancelling.
    const QString stored = WholeRows("EMP_DTA4", "NTS_EMP") + WholeRows("EMP_DTA5", "DSC_DDC") +
                           WholeRows(MirrorTable("EMP_DTA5"), "DSC_DDC");

    editor = edit(id);
    ASSERT_NE(editor, nullptr);
    auto* change = static_cast<LineDialog*>(editor->cmdModificarDeduccionClick());
    p.data->EMP_DTA5->setValue("VAL_DDC", data::Money::parse("5"));
    // Saves the line within the form only; the employee itself has not been accepted yet.
    change->cmdGuardarClick();
    settle();
    dialogs.expectConfirm("Esta seguro que quiere eleminar el comentario?", true);
    editor->cmdRemoverComentarioClick();
    dialogs.verify();
    editor->cmdCancelar->click();
    settle();
    // Both the changed amount and the removed comment must be undone. Standard strings let a
    // failure print readable text.
    EXPECT_EQ((WholeRows("EMP_DTA4", "NTS_EMP") + WholeRows("EMP_DTA5", "DSC_DDC") +
               WholeRows(MirrorTable("EMP_DTA5"), "DSC_DDC"))
                  .toStdString(),
              stored.toStdString());

    editor = edit(id);
    ASSERT_NE(editor, nullptr);
    editor->cmdModificarDeduccionClick();
    p.data->EMP_DTA5->setValue("VAL_DDC", data::Money::parse("5"));
    // The same change as before, posted directly and this time accepted, so it must reach both
    // databases.
    p.data->EMP_DTA5->post();
    accept(editor);
    // VAL_DDC has decimals and count() wants a whole number, hence the rounding.
    EXPECT_EQ(count("SELECT ROUND(VAL_DDC) FROM EMP_DTA5 WHERE COD_EMP = ?", {id}), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT ROUND(VAL_DDC) FROM %1").arg(MirrorTable("EMP_DTA5"))),
              5);
    // Once saved, the lines carry the employee's real key; none may remain under a negative one.
    for (const char* table : {"EMP_DTA1", "EMP_DTA2", "EMP_DTA3", "EMP_DTA4", "EMP_DTA5"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_EMP < 0").arg(table)), 0)
            << table;
}

TEST_F(EmployeeTest, DeleteIsRefusedWhileAnyTableOfEitherDatabaseNamesTheEmployeeOrItsTwin) {
    TfrmMan_EMP2* editor = hire();
    ASSERT_NE(editor, nullptr);
    employee().setValue("NOM_EMP", "Ana");
    editor->cmdAnadirDeduccionClick();
    p.data->EMP_DTA5->setValue("DSC_DDC", "Club");
    p.data->EMP_DTA5->post();
    accept(editor);
    const int id = savedId();
    // The mirror holds one employee here, so no filter is needed to find the twin.
    const int twin = count(QStringLiteral("SELECT ID_EMP FROM %1").arg(MirrorTable("DAT_EMP")));
    ASSERT_GT(twin, 0);
    // A line of the employee's own does not block the delete: it goes with the employee, as the
    // counts at the end show.
    db().exec("INSERT INTO EMP_DTA1 (COD_EMP, CDE_EMP) VALUES (?, 'Liceo')", {id});

    TfrmMan_EMP* list = p->ListaEMPClick();
    const char* const tables[] = {"NMN_DTA",  "NMN_DTA2", "NMN_DTA3", "DAT_PTEM",
                                  "ADEM_DTA", "NHE_DTA",  "DAT_AJR"};
    for (const char* t : tables) {
        const QString table = QString::fromLatin1(t);
        // Each table is tried three ways: the employee's id here, the twin's id in the mirror, and
        // the employee's id in the mirror. Seven tables make 21 refusals.
        for (const auto& [where, key] : {std::pair{table, id}, std::pair{MirrorTable(table), twin},
                                         std::pair{MirrorTable(table), id}}) {
            SCOPED_TRACE(where.toStdString() + " " + std::to_string(key));
            db().exec(QStringLiteral("INSERT INTO %1 (COD_EMP) VALUES (?)").arg(where), {key});
            dialogs.expectError(
                "Este Empleado no se puede eliminar, porque\r\ntiene Referencias relacionadas");
            list->cmdEliminarClick();
            dialogs.verify();
            EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_EMP"), 1);
            // Empties the table again, so each refusal is due to the one row just inserted and the
            // final delete finds none.
            db().exec(QStringLiteral("DELETE FROM %1").arg(where));
        }
    }
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Empleado?\r\nAna", true);
    list->cmdEliminarClick();
    dialogs.verify();
    // The delete takes the employee, its lines, the twin and the twin's deductions.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_EMP"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EMP_DTA1") + count("SELECT COUNT(*) FROM EMP_DTA5"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable("DAT_EMP"))), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable("EMP_DTA5"))), 0);
    // With the last employee gone, the same button now reports an empty list.
    dialogs.expectInfo("No hay Empleados para ELIMINAR");
    list->cmdEliminarClick();
    dialogs.verify();
}

// A hire holds a new row of the employees: the list opens no second editor
// over it, nor deletes under it.
TEST_F(EmployeeTest, TheListLeavesTheRowAHireHolds) {
    // Written around the dataset, hence the requery before the list is opened.
    db().exec("INSERT INTO DAT_EMP (NOM_EMP) VALUES ('Luis')");
    p.data->DAT_EMP->requery();
    TfrmMan_EMP* list = p->ListaEMPClick();
    TfrmMan_EMP2* editor = hire();
    ASSERT_NE(editor, nullptr);
    // One message for the edit and one for the delete that follow.
    dialogs.expectInfo(EmployeeBeingEditedMessage).expectInfo(EmployeeBeingEditedMessage);
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    list->cmdEliminarClick();
    dialogs.verify();
    // The hire still has its own new row after both refusals: the name goes to that row, and Luis
    // keeps his.
    employee().setValue("NOM_EMP", "Ana");
    accept(editor);
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(NOM_EMP ORDER BY ID_EMP) FROM DAT_EMP").toString(),
              "Luis,Ana");
}

// Another user saves a payroll line of the employee between the delete's
// question and its answer: the delete sees it and keeps the employee.
TEST_F(EmployeeTest, DeleteSeesAPayrollLineSavedDuringItsQuestion) {
    // Set when .open runs and used by .remove, which captures it by reference.
    TfrmMan_EMP* list = nullptr;
    CheckDeleteSeesADocumentSavedMeanwhile(
        {.name = "employee",
         .table = "DAT_EMP",
         .key = "ID_EMP",
         .store =
             [&] {
                 db().exec("INSERT INTO DAT_EMP (NOM_EMP) VALUES ('Ana')");
                 return savedId();
             },
         .open = [&]() -> ListWindow* { return list = p->ListaEMPClick(); },
         .remove = [&] { list->cmdEliminarClick(); },
         .question = "Esta seguro que quiere eleminar este Empleado?\r\nAna",
         .refusal = "Este Empleado no se puede eliminar, porque\r\ntiene Referencias relacionadas",
         .nameIt =
             [](data::Connection& other, int id) {
                 // A payroll line saved through the second connection; its COD_EMP is the
                 // reference the delete has to notice after the question is answered.
                 other.exec("INSERT INTO NMN_DTA (COD_NMN, COD_EMP) VALUES (7, ?)", {id});
             }});
}

} // namespace
