// Pictures of the program's windows for a person to look at: with
// TALLORA_SCREENSHOTS=<folder> (and a real display, e.g. under Xvfb) it fills
// a few funds, departments and applications, opens the AFP list, the hiring
// list and an employee's editor on its two first tabs, and saves the main
// window as PNG files in the folder.

#include "common/Masters.h"
#include "hr/EmployeePhoto.h"
#include "hr/LineDialog.h"
#include "hr/RHM_GEMP.h"
#include "hr/RHM_MEMP2.h"
#include "hr/tests/HrProgram.h"

#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QTabWidget>
#include <QTest>

using namespace tallora;
using namespace tallora::hr;
using namespace tallora::testing;

namespace {

using Screenshots = HrTest;

// Waits 400 ms with the event loop running, so that pending layout and painting are done before
// the window is grabbed. Saving does not create the folder, so it must exist already.
void save(QWidget& window, const QString& folder, const QString& name) {
    QTest::qWait(400);
    window.grab().save(QDir(folder).filePath(name + ".png"));
}

// Does nothing in an ordinary run: without the environment variable it is skipped before any row
// is written.
TEST_F(Screenshots, HumanResourcesWindows) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    // The rows are written by SQL and not through the windows, so the columns the pictures need
    // are filled here by hand.
    db().exec("INSERT INTO DAT_AFP (NOM_AFP, SGL_AFP, TL1_AFP, FAX_AFP, URL_AFP) VALUES "
              "('AFP Cumbres', 'POP', '(809)555-1234', '8095551235', 'www.afpcumbres.do'), "
              "('AFP Cosechas', 'RES', '(809)555-2000', '', 'www.afpcosechas.do')");
    db().exec("INSERT INTO DAT_ARS (NOM_ARS, SGL_ARS) VALUES ('ARS Salud Segura', 'SS')");
    db().exec("INSERT INTO DAT_DEP (NOM_DEP) VALUES ('Desabolladura'), ('Pintura')");
    db().exec("INSERT INTO DAT_SLI (NOM_SLI, APE_SLI, CDL_SLI, FCH_SLI, FCHN_SLI, TEL1_SLI, "
              "EST_SLI) VALUES ('Maria', 'Rodriguez', '00112345678', CURDATE(), '1991-03-02', "
              "'8095550101', 'PR'), ('Pedro', 'Gomez', '00287654321', CURDATE(), '1988-11-20', "
              "'8095550102', 'PR')");
    // These datasets are open already and do not know of rows inserted behind them, so each one
    // reads again before its list is shown.
    for (const auto& ds : {p.data->DAT_AFP.get(), p.data->DAT_ARS.get(), p.data->DAT_DEP.get(),
                           p.data->DAT_SLI.get()})
        ds->requery();
    // A fixed size keeps the pictures comparable from one run to the next.
    p->resize(1280, 800);
    p->show();

    MasterList* funds = p->AdmdeFondosdePensionesAFP1Click();
    ASSERT_NE(funds, nullptr);
    save(*p, folder, "lista-afp");
    // Closed so that the AFP list does not appear in the next picture.
    funds->close();

    TfrmGen_EMP2* hiring = p->Contratacion1Click()->cmdSolicitudClick();
    settle();
    ASSERT_NE(hiring, nullptr);
    save(*p, folder, "contratacion-solicitudes");

    // A photo of our own: a small drawing.
    QImage photo(120, 140, QImage::Format_RGB32);
    // A QImage made from a size alone starts with undefined pixels, so the background is filled
    // before anything is drawn.
    photo.fill(QColor(210, 225, 240));
    {
        // The painter lives in its own block, because it has to finish before the image is read.
        QPainter painter(&photo);
        painter.setBrush(QColor(90, 110, 140));
        painter.drawEllipse(QPoint(60, 50), 26, 26);
        // The centre lies at y 140, the height of the image, so only the upper half of this
        // ellipse shows, like shoulders under the head.
        painter.drawEllipse(QPoint(60, 140), 50, 55);
    }
    // Approving an application opens the employee editor, and DAT_EMP is then the dataset being
    // filled in.
    TfrmMan_EMP2* editor = hiring->cmdAprobarClick();
    settle();
    ASSERT_NE(editor, nullptr);
    editor->setPhoto(BitmapBytes(photo));
    data::Dataset& employee = *p.data->DAT_EMP;
    employee.setValue("DIR_EMP", "C/ Duarte 12, Santiago");
    employee.setValue("EML_EMP", "maria@correo.do");
    // The keys are given by the database, so the lowest one is asked for instead of assuming 1.
    employee.setValue("COD_DEP", count("SELECT MIN(ID_DEP) FROM DAT_DEP"));
    employee.setValue("COD_AFP", count("SELECT MIN(ID_AFP) FROM DAT_AFP"));
    employee.setValue("COD_ARS", count("SELECT MIN(ID_ARS) FROM DAT_ARS"));
    employee.setValue("COD_TIP", 2);
    employee.setValue("COD_TPG", 2);
    employee.setValue("SUBR_EMP", 30000.0);
    employee.setValue("CTA_EMP", "0012345678");
    // Opens the dialog on a new EMP_DTA5 line; the values go straight into that dataset, and
    // cmdGuardarClick then stores them as a user's click would.
    auto* deduction = static_cast<LineDialog*>(editor->cmdAnadirDeduccionClick());
    p.data->EMP_DTA5->setValue("DSC_DDC", "Cooperativa");
    p.data->EMP_DTA5->setValue("COD_TCP", 2);
    p.data->EMP_DTA5->setValue("VAL_DDC", data::Money::parse("500"));
    deduction->cmdGuardarClick();
    settle();
    save(*p, folder, "empleado-datos-personales");
    // Tabs count from 0, so 1 is the second one.
    editor->pctEmpleado->setCurrentIndex(1);
    save(*p, folder, "empleado-datos-laborales");
    editor->close();
    settle();
}

} // namespace
