// Every editor of the program whose save copies into the mirror database:
// a failed copy leaves the form, the list's row and both databases as they were.

#include "common/Masters.h"
#include "hr/RHM_GEMP.h"
#include "hr/RHM_MEMP.h"
#include "hr/RHM_MEMP2.h"
#include "hr/tests/HrProgram.h"
#include "testing/RecordSaveFailure.h"

using namespace tallora;
using namespace tallora::hr;
using namespace tallora::testing;

namespace {

using FailedSaveTest = HrTest;

TEST_F(FailedSaveTest, AFailedMirrorCopyKeepsEachEditorAndBothDatabases) {
    // A stored employee with a deduction, and its twin.
    TfrmMan_EMP2* hired = p->Contratacion1Click()->cmdDirectaClick();
    settle();
    ASSERT_NE(hired, nullptr);
    p.data->DAT_EMP->setValue("NOM_EMP", "Ana");
    hired->cmdAceptarClick();
    settle();
    db().exec("INSERT INTO DAT_AFP (NOM_AFP) VALUES ('Cumbres')");
    p.data->DAT_AFP->requery();

    const QStringList tables{"DAT_EMP", "EMP_DTA4", "EMP_DTA5", "DAT_AFP", "DAT_DEP", "DAT_SLI"};
    {
        SCOPED_TRACE("employee");
        TfrmMan_EMP2* editor = p->ListaEMPClick()->cmdEditarClick();
        ASSERT_NE(editor, nullptr);
        p.data->DAT_EMP->setValue("NOM_EMP", "Ana Maria");
        editor->LimpiarClick();
        ExpectMirrorFailureKeepsForm(editor, tables);
        editor->close();
        settle();
    }
    {
        SCOPED_TRACE("pension fund");
        MasterList* list = p->AdmdeFondosdePensionesAFP1Click();
        EditWindow* editor = list->cmdEditarClick();
        ASSERT_NE(editor, nullptr);
        list->dataset().setValue("NOM_AFP", "Cumbres Dos");
        ExpectMirrorFailureKeepsForm(editor, tables);
        editor->close();
        settle();
    }
    {
        SCOPED_TRACE("new department");
        MasterList* list = p->Departamentos1Click();
        EditWindow* editor = list->cmdAgregarClick();
        ASSERT_NE(editor, nullptr);
        list->dataset().setValue("NOM_DEP", "Pintura");
        ExpectMirrorFailureKeepsForm(editor, tables);
        editor->close();
        settle();
    }
}

} // namespace
