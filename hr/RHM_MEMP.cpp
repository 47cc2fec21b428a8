/*
 * Shows the employees of the DAT_EMP dataset as a list and works on its current row: edit, guarded
 * delete, and a search window that is given the same dataset. Because list and editor share that
 * dataset, an editing state left by a hire or an open editor blocks both a second editor and a
 * delete, with one common message. A finished delete also queries DAT_EMP2, the second employee
 * dataset, again so that it drops the removed row.
 */
#include "hr/RHM_MEMP.h"

#include "common/DocumentDelete.h"
#include "common/NamedMasters.h"
#include "data/Dataset.h"
#include "hr/DAT_RHM.h"
#include "hr/Employees.h"
#include "hr/RHM_MEMP2.h"
#include "hr/RHM_MEN.h"
#include "ui/Dialogs.h"

#include <QRegularExpressionValidator>

namespace tallora::hr {

using namespace tallora;

const QString EmployeeBeingEditedMessage =
    QStringLiteral("Hay un Empleado abierto en Edicion; termine con el primero");

TfrmMan_EMP::TfrmMan_EMP(TfrmMen_RHM& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Empleados"), *main.data().DAT_EMP,
                 {{"ID_EMP", "ID#", 50},
                  {"NOM_EMP", "Nombre", 120},
                  {"APE_EMP", "Apellido", 120},
                  {"DEP_EMP", "Departamento", 120},
                  {"TIP_EMP", "Nomina", 70},
                  {"DIR_EMP", "Direccion", 180},
                  {"TEL1_EMP", "Telefono1", 85},
                  {"TEL2_EMP", "Telefono2", 85},
                  {"CEL_EMP", "Celular", 85},
                  {"EML_EMP", "E-mail", 140},
                  {"CDL_EMP", "Cedula", 90},
                  {"EST_EMP", "Estado Empleado", 60}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_EMP"));
    setClientSize(760, 400);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule();
}

// Both refusals come before an editor is built, so a null result from them leaves the row and the
// main window as they were.
TfrmMan_EMP2* TfrmMan_EMP::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Empleados para EDITAR"), this);
        return nullptr;
    }
    // A hire holds a new row: a second editor would take it over.
    if (dataset().isEditing()) {
        ui::info(EmployeeBeingEditedMessage, this);
        return nullptr;
    }
    TfrmMan_EMP2* editor = editCurrentRow(QStringLiteral("Empleados - Edicion"),
                                          [this] { return new TfrmMan_EMP2(main_); });
    // A null editor means none was opened, so there is no window for the main form to tie its
    // hiring item to.
    if (editor)
        main_.holdHiringItem(editor);
    return editor;
}

void TfrmMan_EMP::cmdEliminarClick() {
    data::Dataset& ds = dataset();
    const bool empty = ds.isEmpty();
    // The number is taken once, before the question, and copied into the steps below, so they keep
    // to this employee even if the current row moves. An empty list gives 0, which goes with the
    // first refusal.
    const int id = empty ? 0 : ds.field("ID_EMP").asInt();
    if (DeleteCurrentDocument(
            *this,
            {.refusals = {{[&] { return empty; }, QStringLiteral("No hay Empleados para ELIMINAR"),
                           DocumentDelete::Shown::AsInformation},
                          {[&] { return ds.isEditing(); }, EmployeeBeingEditedMessage,
                           DocumentDelete::Shown::AsInformation}},
             .master = DocumentDelete::Master{"DAT_EMP", "ID_EMP", id,
                                              [id](data::Connection& db) {
                                                  return ReferenceTo(db, EmployeeMaster(), id);
                                              }},
             .question = empty ? QString()
                               : QStringLiteral("Esta seguro que quiere eleminar este "
                                                "Empleado?\r\n") +
                                     ds.field("NOM_EMP").asString(),
             .removals = [id](data::Connection& db) { RemoveEmployee(db, id); },
             .removalsDeleteRow = true}))
        main_.data().DAT_EMP2->requery();
}

void TfrmMan_EMP::BuscarClick() {
    openChild(new TfrmBus_EMP(dataset()));
}

TfrmBus_EMP::TfrmBus_EMP(data::Dataset& employees, QWidget* parent)
    : CodeSearchWindow(QStringLiteral("Buscar - Empleado"), QStringLiteral("ID. Empleado:"),
                       employees, QStringLiteral("ID_EMP"), CodeSearchWindow::Kind::Int32, parent) {
    setObjectName(QStringLiteral("frmBus_EMP"));
    setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    // One to nine digits without a leading zero, so 1 to 999999999, which fits the Int32 this
    // search is set to. For example 45 passes, while 0, 045 and a ten-digit number do not.
    txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), txtValor));
}

} // namespace tallora::hr
