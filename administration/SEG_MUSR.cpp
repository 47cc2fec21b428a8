/*
 * Lists the users and starts the adding, editing, deleting and finding of one. Adding and editing
 * hand the list's own dataset row to TfrmMan_USR2, which works on the same DAT_USR dataset.
 * Refusals are decided from the current row before a form opens or a row is deleted; for edits the
 * form repeats them at save time against the stored row.
 */
#include "administration/SEG_MUSR.h"

#include "administration/DAT_SEG.h"
#include "administration/SEG_BUSR.h"
#include "administration/SEG_MEN.h"
#include "administration/SEG_MUSR2.h"
#include "administration/UserRightsTable.h"
#include "ui/Dialogs.h"

namespace tallora::administration {

using namespace tallora;

TfrmMan_USR::TfrmMan_USR(TfrmMen_Seg& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Usuarios"), *main.data().DAT_USR,
                 {{"ID_USR", "ID#", 50},
                  {"NOM_USG", "Grupo", 100},
                  {"NMR_USR", "Nombre Real", 220},
                  {"CDL_USR", "Cedula", 100},
                  {"TEL_USR", "Telefono", 100}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_USR"));
    setClientSize(620, 360);
    cmdAgregar = addButton(QStringLiteral("&Agregar"), [this] { cmdAgregarClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule();
}

TfrmMan_USR2* TfrmMan_USR::cmdAgregarClick() {
    // The first function fills the new row, the second builds the form for it.
    return editNewRow(
        QStringLiteral("Usuarios - Creacion"),
        [](data::Dataset& usr) {
            usr.setValue("IDC_DOC", 0);
            usr.setValue("NMR_USR", QString());
            usr.setValue("USN_USR", QString());
            usr.setValue("CNT_USR", QString());
            usr.setValue("CVM_USR", QString());
            // The blanks already hold the fixed characters of the form's edit masks in their
            // places: three, seven and one digits for CDL_USR, and three in brackets, three and
            // four for TEL_USR. A change to a mask in TfrmMan_USR2 needs the same change here.
            usr.setValue("CDL_USR", QStringLiteral("   -       - "));
            usr.setValue("TEL_USR", QStringLiteral("(   )   -    "));
            usr.setValue("COD_USG", NewUserGroup);
            // Every rights column gets a 0, so a new user starts without rights and a column added
            // to the table is covered too.
            for (const RightBox& box : UserRightBoxes())
                usr.setValue(box.column, 0);
        },
        [this] { return new TfrmMan_USR2(main_); });
}

TfrmMan_USR2* TfrmMan_USR::cmdEditarClick() {
    data::Dataset& usr = dataset();
    if (usr.isEmpty()) {
        ui::info(QStringLiteral("No hay Usuarios para EDITAR"), this);
        return nullptr;
    }
    // Uses the group shown in the list, which may be older than the database; checkDocument
    // therefore asks again with the stored group.
    const QString refusal =
        EditRefusal(main_, usr.field("ID_USR").asInt(), usr.field("COD_USG").asInt());
    if (!refusal.isEmpty()) {
        ui::info(refusal, this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Usuarios - Edicion"),
                          [this] { return new TfrmMan_USR2(main_); });
}

void TfrmMan_USR::cmdEliminarClick() {
    data::Dataset& usr = dataset();
    if (usr.isEmpty()) {
        ui::info(QStringLiteral("No hay Usuarios para ELIMINAR"), this);
        return;
    }
    if (main_.USG_Act != 1) {
        ui::error(QStringLiteral("Tiene que pertenecer al Grupo de Administradores para poder "
                                 "eleminar a un Usuario"),
                  this);
        return;
    }
    // The tests run from the fixed ones to those that need a query, and the first that applies
    // gives the reason. A session of user 4 in group 1 that picks user 4 stops at the second test,
    // before any query.
    data::Connection& db = main_.connection();
    const int id = usr.field("ID_USR").asInt();
    const auto refuse = [this](const QString& reason) {
        ui::error(QStringLiteral("Este Usuario no se puede eliminar, porque\r\n") + reason, this);
    };
    if (id == 1)
        return refuse(QStringLiteral("es el Administrador General del Sistema."));
    if (id == main_.IDU_Act)
        return refuse(QStringLiteral("es el Usuario de esta Sesion."));
    // One logged action is enough to keep the user; a query without a row gives an invalid value,
    // which lets the deletion go on.
    if (db.scalar(QStringLiteral("SELECT 1 FROM SEG_LOG WHERE COD_USR = ? LIMIT 1"), {id})
            .isValid())
        return refuse(QStringLiteral("tiene Acciones Registradas."));
    if (IsLastAdministrator(db, id))
        return refuse(QStringLiteral("es el ultimo Administrador."));
    // The user, its twin and its warehouses go together.
    deleteCurrentRow(QStringLiteral("Esta seguro que quiere eleminar este Usuario?\r\n") +
                         usr.field("USN_USR").asString(),
                     [id](data::Connection& c) {
                         // Both deletions use the connection passed in and an id copied
                         // beforehand, so they do not depend on where the list's cursor stands.
                         MirrorRemove(c, UserMirror, id, true);
                         c.exec(QStringLiteral("DELETE FROM ALM_DTA WHERE COD_USR = ?"), {id});
                     });
}

// The search window gets the list's own dataset, not a copy of the rows made here.
void TfrmMan_USR::BuscarClick() {
    openChild(new TfrmBus_USR(dataset()));
}

} // namespace tallora::administration
