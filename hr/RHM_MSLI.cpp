/*
 * Shows the job applications in a list and lets the user edit, delete or search them. All three
 * actions work on the dataset the list displays, the same DAT_SLI that the editor and the
 * new-application item use, so at most one application can be in insert or edit state at a time.
 * Edit and delete therefore look first for an empty list, then for an open edit, and only then
 * read the current row.
 */
#include "hr/RHM_MSLI.h"

#include "common/DocumentDelete.h"
#include "common/NamedMasters.h"
#include "data/Dataset.h"
#include "hr/DAT_RHM.h"
#include "hr/RHM_MEN.h"
#include "hr/RHM_MSLI2.h"
#include "ui/Dialogs.h"

#include <QRegularExpressionValidator>

namespace tallora::hr {

using namespace tallora;

// The base class is built before main_ is set, so its arguments must use the parameter main and
// not the member.
TfrmMan_SLI::TfrmMan_SLI(TfrmMen_RHM& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Solicitudes de Empleo"), *main.data().DAT_SLI,
                 {{"ID_SLI", "ID#", 50},
                  {"FCH_SLI", "Fecha", 75, data::DisplayFormat::Date},
                  {"NOM_SLI", "Nombre", 110},
                  {"APE_SLI", "Apellido", 110},
                  {"CDL_SLI", "Cedula", 90},
                  {"DIR_SLI", "Direccion", 170},
                  {"TEL1_SLI", "Telefono1", 85},
                  {"TEL2_SLI", "Telefono2", 85},
                  {"CEL_SLI", "Celular", 85},
                  {"EML_SLI", "E-mail", 130},
                  {"EST_SLI", "Estado Solicitud", 60}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_SLI"));
    setClientSize(760, 400);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule();
}

// Returns the editor, or null after a message when the list is empty, another application is being
// edited, or the current one is already decided. The state is read last because it needs a current
// row that no editor is changing.
TfrmMan_SLI2* TfrmMan_SLI::cmdEditarClick() {
    data::Dataset& ds = dataset();
    if (ds.isEmpty()) {
        ui::info(QStringLiteral("No hay Solicitudes de Empleo para EDITAR"), this);
        return nullptr;
    }
    // A new application is open in its editor: a second one would take its row over.
    if (ds.isEditing()) {
        ui::info(QStringLiteral("Hay una Solicitud de Empleo abierta en Edicion; termine con la "
                                "primera"),
                 this);
        return nullptr;
    }
    const QString state = ds.field("EST_SLI").asString();
    if (state == QLatin1String("AP")) {
        ui::info(QStringLiteral("Esta Solicitud de Empleo ya fue aprobada"), this);
        return nullptr;
    }
    if (state == QLatin1String("RE")) {
        ui::info(QStringLiteral("Esta Solicitud de Empleo ya fue rechazada"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Solicitudes de Empleo - Edicion"), [this] {
        auto* editor = new TfrmMan_SLI2(main_);
        // The editor holds the same menu item as a new application does. Without this the user
        // could start a new application, whose append would act on the row still being edited.
        editor->setOpenedBy(main_.SolicitudesdeEmpleo1);
        return editor;
    });
}

void TfrmMan_SLI::cmdEliminarClick() {
    data::Dataset& ds = dataset();
    if (ds.isEmpty()) {
        ui::info(QStringLiteral("No hay Solicitudes de Empleo para ELIMINAR"), this);
        return;
    }
    if (ds.isEditing())
        return;
    // The number is copied now and captured by value, so the callbacks below keep to this
    // application even if the current row changes before they run.
    const int id = ds.field("ID_SLI").asInt();
    // The lines go with the application.
    DeleteCurrentDocument(
        *this,
        {.master = DocumentDelete::Master{"DAT_SLI", "ID_SLI", id,
                                          [id](data::Connection& db) {
                                              return ReferenceTo(db, ApplicationMaster(), id);
                                          }},
         .question =
             QStringLiteral("Esta seguro que quiere eleminar esta Solicitud de Empleo?\r\n") +
             ds.field("NOM_SLI").asString(),
         .removals = [id](data::Connection& db) {
             // The table name cannot be a bound parameter, so it is put into the text from this
             // fixed list, while the number is bound. For application 57 three statements run,
             // each deleting the rows with COD_SLI = 57. A new line table must be added here, or
             // its rows would be left behind.
             for (const char* table : {"SLI_DTA1", "SLI_DTA2", "SLI_DTA3"})
                 db.exec(QStringLiteral("DELETE FROM %1 WHERE COD_SLI = ?")
                             .arg(QString::fromLatin1(table)),
                         {id});
         }});
}

void TfrmMan_SLI::BuscarClick() {
    openChild(new TfrmBus_SLI(dataset()));
}

TfrmBus_SLI::TfrmBus_SLI(data::Dataset& applications, QWidget* parent)
    : CodeSearchWindow(QStringLiteral("Buscar - Solicitud de Empleo"),
                       QStringLiteral("ID. Solicitud:"), applications, QStringLiteral("ID_SLI"),
                       CodeSearchWindow::Kind::Int32, parent) {
    setObjectName(QStringLiteral("frmBus_SLI"));
    setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    // Accepts one to nine digits without a leading zero, so the largest entry is 999999999, which
    // fits the 32-bit search kind; ten digits could pass its limit of 2147483647. The validator
    // belongs to the text box and is deleted with it.
    txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), txtValor));
}

} // namespace tallora::hr
