// Job applications and hiring: which applications may be edited or deleted,
// the required names, and the hiring chain from an application or directly.

#include "hr/RHM_GEMP.h"
#include "hr/RHM_MEMP2.h"
#include "hr/RHM_MSLI.h"
#include "hr/RHM_MSLI2.h"
#include "hr/tests/HrProgram.h"
#include "testing/DocumentDeletes.h"

#include <QPushButton>

using namespace tallora;
using namespace tallora::hr;
using namespace tallora::testing;

namespace {

// The helpers write rows with SQL straight into the tables, and the tests then drive the windows
// and read the tables back. HrTest empties the tables before each test, so queries here can count
// without a WHERE.
class ApplicationsTest : public HrTest {
protected:
    // An application in `state` with `education`, `experience` and `references` lines.
    int addApplication(const char* state, const QString& cedula = {}, int education = 0,
                       int experience = 0, int references = 0) {
        db().exec("INSERT INTO DAT_SLI (NOM_SLI, APE_SLI, CDL_SLI, FCH_SLI, FCHN_SLI, EST_SLI, "
                  "ING_HAB) VALUES ('Ana', 'Diaz', ?, CURDATE(), '1990-05-01', ?, 1)",
                  {cedula, QString::fromLatin1(state)});
        // Read back before another insert, so the highest key is the row just added; the line
        // loops and the tests use it as the application's id.
        const int id = count("SELECT MAX(ID_SLI) FROM DAT_SLI");
        // COD_SLI ties each line to its application. Counts of 2, 1 and 1 write two rows in
        // SLI_DTA1 and one each in SLI_DTA2 and SLI_DTA3; the default of 0 skips a loop.
        for (int i = 0; i < education; ++i)
            db().exec("INSERT INTO SLI_DTA1 (COD_SLI, CDE_SLI) VALUES (?, 'Liceo')", {id});
        for (int i = 0; i < experience; ++i)
            db().exec("INSERT INTO SLI_DTA2 (COD_SLI, EPA_SLI, SLA_SLI) VALUES (?, 'Taller', 9000)",
                      {id});
        for (int i = 0; i < references; ++i)
            db().exec("INSERT INTO SLI_DTA3 (COD_SLI, NTS_SLI) VALUES (?, 'Vecino')", {id});
        // The inserts went around the dataset, so it has to read the table again before a test can
        // locate the new row in it.
        p.data->DAT_SLI->requery();
        return id;
    }
    // Asks the table and not the dataset, so a state counts here once it is stored.
    QString stateOf(int application) {
        return db()
            .scalar("SELECT EST_SLI FROM DAT_SLI WHERE ID_SLI = ?", {application})
            .toString();
    }
    // Adds up the lines of all employees, with no filter by key. That works because SetUp emptied
    // the three tables and the tests using it hire one person at most.
    int employeeLines() {
        return count("SELECT (SELECT COUNT(*) FROM EMP_DTA1) + (SELECT COUNT(*) FROM EMP_DTA2) + "
                     "(SELECT COUNT(*) FROM EMP_DTA3)");
    }
    // Goes from the menu item through the choice window to the list of applications. settle() then
    // deletes the windows that closed on the way.
    TfrmGen_EMP2* hiringList() {
        TfrmGen_EMP* options = p->Contratacion1Click();
        EXPECT_NE(options, nullptr);
        TfrmGen_EMP2* list = options->cmdSolicitudClick();
        settle();
        return list;
    }
};

// An application in AP or RE is refused with its own message, while FC and PR open the editor. The
// empty list is tried first, before a row exists.
TEST_F(ApplicationsTest, OnlyApplicationsNeitherApprovedNorRejectedAreEditable) {
    const struct {
        const char* state;
        const char* refusal;
    } cases[] = {
        {"AP", "Esta Solicitud de Empleo ya fue aprobada"},
        {"RE", "Esta Solicitud de Empleo ya fue rechazada"},
        {"FC", nullptr},
        {"PR", nullptr},
    };
    TfrmMan_SLI* list = p->SolicitudesdeEmpleo2Click();
    ASSERT_NE(list, nullptr);
    // The dialogs are scripted, so the expected one is queued before the click that raises it, and
    // verify() follows.
    dialogs.expectInfo("No hay Solicitudes de Empleo para EDITAR");
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    dialogs.verify();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const int id = addApplication(c.state);
        // Rows of the earlier cases are still in the list, so the current row has to be moved to
        // this case's application.
        ASSERT_TRUE(list->dataset().locate("ID_SLI", id));
        if (c.refusal)
            dialogs.expectInfo(c.refusal);
        TfrmMan_SLI2* editor = list->cmdEditarClick();
        dialogs.verify();
        // An editor must come back exactly when the case has no refusal: "AP" gives null, "PR"
        // gives a window.
        EXPECT_EQ(editor != nullptr, c.refusal == nullptr);
        if (editor) {
            EXPECT_EQ(editor->windowTitle(), "Solicitudes de Empleo - Edicion");
            EXPECT_FALSE(p->SolicitudesdeEmpleo1->isEnabled());
            // Ticked because addApplication stores ING_HAB as 1.
            EXPECT_TRUE(editor->languages.chkHablaIngles->isChecked());
            editor->close();
            // Closing leaves the deletion of the window pending; settle() carries it out before
            // the menu item is checked again.
            settle();
            EXPECT_TRUE(p->SolicitudesdeEmpleo1->isEnabled());
        }
    }
}

// Each name is emptied in turn with the other one filled, so one missing name is enough to refuse
// the save. The last save then has to store the names, a language box and the added line together.
TEST_F(ApplicationsTest, BothNamesAreRequiredAndTheLinesAreSavedWithTheApplication) {
    const int id = addApplication("PR");
    TfrmMan_SLI* list = p->SolicitudesdeEmpleo2Click();
    ASSERT_TRUE(list->dataset().locate("ID_SLI", id));
    TfrmMan_SLI2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    // The new line is filled in through the SLI_DTA2 dataset and posted there, ahead of the
    // application's own save.
    editor->cmdAnadirClick(1);
    p.data->SLI_DTA2->setValue("EPA_SLI", "Taller Sur");
    p.data->SLI_DTA2->post();
    for (const char* emptied : {"APE_SLI", "NOM_SLI"}) {
        p.data->DAT_SLI->setValue(emptied, QString());
        dialogs.expectError("Tiene que especificar el Nombre y/o Apellido");
        editor->cmdAceptarClick();
        dialogs.verify();
        // Both passes must still read AnaDiaz: in the second, the form already holds X as the
        // surname, but nothing has been saved.
        EXPECT_EQ(db().scalar("SELECT CONCAT(NOM_SLI, APE_SLI) FROM DAT_SLI").toString(),
                  "AnaDiaz");
        // Filled again so that the next pass, or the final save, has no other empty name.
        p.data->DAT_SLI->setValue(emptied, QStringLiteral("X"));
    }
    editor->languages.chkEscribeFrances->setChecked(true);
    editor->cmdAceptarClick();
    settle();
    // The two X are the names set in the loop, and the 1 is FRA_ESC from the ticked box.
    EXPECT_EQ(db().scalar("SELECT CONCAT(NOM_SLI, APE_SLI, FRA_ESC) FROM DAT_SLI").toString(),
              "XX1");
    // The line must end up under the application's real key, with none left under a negative one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SLI_DTA2 WHERE COD_SLI = ?", {id}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM SLI_DTA2 WHERE COD_SLI < 0"), 0);
}

TEST_F(ApplicationsTest, AnApplicationNamedByAnEmployeeIsKeptAnyOtherGoesWithItsLines) {
    const int hired = addApplication("FC", {}, 1, 1, 1);
    const int other = addApplication("PR", {}, 2, 1, 1);
    // This COD_SLI is the reference that blocks the delete. The refusal comes in place of the
    // question, so no confirmation is scripted for it.
    db().exec("INSERT INTO DAT_EMP (NOM_EMP, COD_SLI) VALUES ('Ana', ?)", {hired});
    TfrmMan_SLI* list = p->SolicitudesdeEmpleo2Click();
    ASSERT_TRUE(list->dataset().locate("ID_SLI", hired));
    dialogs.expectError(
        "Esta Solicitud de Empleo no se puede eliminar, porque\r\ntiene Referencias "
        "relacionadas");
    list->cmdEliminarClick();
    dialogs.verify();
    ASSERT_TRUE(list->dataset().locate("ID_SLI", other));
    // The second argument is the answer given, here yes. The text has to match the program's
    // letter for letter.
    dialogs.expectConfirm("Esta seguro que quiere eleminar esta Solicitud de Empleo?\r\nAna", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_SLI"), 1);
    // Looking at both keys shows that the delete took the lines of its own application and no
    // others: 0 left for one, 1 in each table for the other.
    for (const char* table : {"SLI_DTA1", "SLI_DTA2", "SLI_DTA3"}) {
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_SLI = ?").arg(table), {other}),
            0);
        EXPECT_EQ(
            count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_SLI = ?").arg(table), {hired}),
            1);
    }
}

TEST_F(ApplicationsTest, HiringChainHoldsTheItemAndAnEmptyListSaysSo) {
    TfrmGen_EMP* options = p->Contratacion1Click();
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(p->Contratacion1->isEnabled());
    TfrmGen_EMP2* list = options->cmdSolicitudClick();
    settle();
    EXPECT_FALSE(p->Contratacion1->isEnabled()) << "the list holds it";
    // With no application in process, approving and rejecting give the same message.
    for (QPushButton* button : {list->cmdAprobar, list->cmdRechazar}) {
        dialogs.expectInfo("No hay Solicitudes de Empleo en Proceso");
        button->click();
        dialogs.verify();
    }
    // Cancelled: back to the choice, the item still held; the choice closed: free.
    list->cmdCancelarClick();
    settle();
    EXPECT_FALSE(p->Contratacion1->isEnabled());
    // The choice window is looked up anew among the main window's children, since the first
    // pointer may belong to a window already deleted.
    auto* again = p->findChild<TfrmGen_EMP*>();
    ASSERT_NE(again, nullptr);
    again->close();
    settle();
    EXPECT_TRUE(p->Contratacion1->isEnabled());

    // Directly: the editor holds it until it closes.
    TfrmMan_EMP2* editor = p->Contratacion1Click()->cmdDirectaClick();
    settle();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(p->Contratacion1->isEnabled());
    // The new row has its state before anything is saved; closing the editor then leaves DAT_EMP
    // empty.
    EXPECT_EQ(p.data->DAT_EMP->field("EST_EMP").asString(), "AC");
    editor->close();
    settle();
    EXPECT_TRUE(p->Contratacion1->isEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_EMP"), 0);
}

TEST_F(ApplicationsTest, AnApplicantAlreadyEmployedIsNotHiredAndMayBeRejected) {
    db().exec("INSERT INTO DAT_EMP (NOM_EMP, CDL_EMP) VALUES ('Ana', '00112345678')");
    // Carries the same CDL number as the employee above, which is how the applicant is recognised
    // as already employed.
    const int id = addApplication("PR", "00112345678");
    TfrmGen_EMP2* list = hiringList();
    // No comes first: it leaves the application in PR and in the list, so the second pass can
    // answer yes for the same row.
    for (bool reject : {false, true}) {
        dialogs.expectInfo("Este Solicitante ya esta empleado en la Nomina")
            .expectConfirm("Desea rechazar esta Solicitud?", reject);
        EXPECT_EQ(list->cmdAprobarClick(), nullptr);
        dialogs.verify();
        EXPECT_EQ(stateOf(id), reject ? "RE" : "PR");
    }
    EXPECT_TRUE(list->applications().isEmpty()) << "the rejected one left the list";
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_EMP"), 1);
}

TEST_F(ApplicationsTest, ApprovedApplicationFillsTheEditorAndIsHiredOnlyWhenItSaves) {
    // Two, one and three lines, different enough to tell the tables apart; together they make the
    // 6 counted after the save.
    const int id = addApplication("PR", "00199999999", 2, 1, 3);
    TfrmMan_EMP2* editor = hiringList()->cmdAprobarClick();
    settle();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Contratacion - Empleado");
    // The application's lines are already in the employee's datasets here, though closing the
    // editor below must leave none stored.
    EXPECT_EQ(p.data->EMP_DTA1->recordCount(), 2);
    EXPECT_EQ(p.data->EMP_DTA2->recordCount(), 1);
    EXPECT_EQ(p.data->EMP_DTA3->recordCount(), 3);
    EXPECT_TRUE(editor->languages.chkHablaIngles->isChecked());
    EXPECT_FALSE(p->Contratacion1->isEnabled());
    editor->close();
    settle();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_EMP"), 0);
    EXPECT_EQ(employeeLines(), 0);
    EXPECT_EQ(stateOf(id), "PR");
    EXPECT_TRUE(p->Contratacion1->isEnabled());

    // The closed editor left the application in PR, so the same one can be approved again and this
    // time saved.
    editor = hiringList()->cmdAprobarClick();
    settle();
    ASSERT_NE(editor, nullptr);
    editor->cmdAceptarClick();
    settle();
    EXPECT_EQ(stateOf(id), "FC");
    // The new employee takes name, number, birth date and language from the application, keeps its
    // id in COD_SLI and starts as AC.
    EXPECT_EQ(db().scalar("SELECT CONCAT_WS(' ', NOM_EMP, CDL_EMP, COD_SLI, EST_EMP, FCHN_EMP, "
                          "ING_HAB) FROM DAT_EMP")
                  .toString(),
              QStringLiteral("Ana 00199999999 %1 AC 1990-05-01 1").arg(id));
    const int employee = count("SELECT ID_EMP FROM DAT_EMP");
    EXPECT_EQ(count("SELECT COUNT(*) FROM EMP_DTA3 WHERE COD_EMP = ?", {employee}), 3);
    EXPECT_EQ(employeeLines(), 6);
    EXPECT_TRUE(p->Contratacion1->isEnabled());
}

// Another user hires from the application between the delete's question and
// its answer: the delete sees the employee and keeps the application.
TEST_F(ApplicationsTest, DeleteSeesAnEmployeeHiredDuringItsQuestion) {
    // Filled by .open and used by .remove, both capturing it by reference, so the list has to be
    // opened before the delete runs.
    TfrmMan_SLI* list = nullptr;
    CheckDeleteSeesADocumentSavedMeanwhile(
        {.name = "application",
         .table = "DAT_SLI",
         .key = "ID_SLI",
         .store = [&] { return addApplication("PR", {}, 2, 1, 1); },
         .open = [&]() -> ListWindow* { return list = p->SolicitudesdeEmpleo2Click(); },
         .remove = [&] { list->cmdEliminarClick(); },
         .question = "Esta seguro que quiere eleminar esta Solicitud de Empleo?\r\nAna",
         .refusal = "Esta Solicitud de Empleo no se puede eliminar, porque\r\ntiene Referencias "
                    "relacionadas",
         .nameIt =
             [](data::Connection& other, int id) {
                 // Runs on the other connection, as the second user would, and names the
                 // application by its id.
                 other.exec("INSERT INTO DAT_EMP (NOM_EMP, COD_SLI) VALUES ('Ana', ?)", {id});
             }});
}

} // namespace
