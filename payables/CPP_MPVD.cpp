/*
 * Lists the suppliers of the shared DAT_PVD dataset and starts the work on them. Adding and
 * editing prepare a row of that same dataset and then open the supplier window on it, so list and
 * editor share one current row. Deleting goes through the common document delete, which is given
 * the refusals, the reference check, the question and the removal as separate pieces.
 */
#include "payables/CPP_MPVD.h"

#include "common/DocumentDelete.h"
#include "common/NamedMasters.h"
#include "payables/CPP_BPVD.h"
#include "payables/CPP_MPVD2.h"
#include "payables/DAT_CPP.h"
#include "ui/Dialogs.h"

namespace tallora::payables {

using namespace tallora;

// Each column gives the field, its heading and its width; the fields must exist in DAT_PVD under
// these names.
TfrmMan_PVD::TfrmMan_PVD(PayablesContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Proveedores"), *main.data().DAT_PVD,
                 {{"ID_PVD", "ID#", 50},
                  {"NOM_PVD", "Nombre", 220},
                  {"DCL_PVD", "RNC o Cedula", 95},
                  {"TPV_PVD", "Tipo", 70},
                  {"DIR_PVD", "Direccion", 200},
                  {"TL1_PVD", "Telefono1", 110},
                  {"TL2_PVD", "Telefono2", 110},
                  {"FAX_PVD", "Fax", 110},
                  {"EML_PVD", "E-Mail", 150},
                  {"OBS_PVD", "Observaciones", 200}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_PVD"));
    setClientSize(720, 400);
    cmdAgregar = addButton(QStringLiteral("&Agregar"), [this] { cmdAgregarClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule();
}

TfrmMan_PVD2* TfrmMan_PVD::cmdAgregarClick() {
    // The first function fills the new row's starting values, the second creates the window, so
    // the supplier window finds the defaults already in place.
    return editNewRow(
        QStringLiteral("Proveedores - Creacion"),
        [](data::Dataset& pvd) {
            pvd.setValue("IDC_DOC", 0);
            pvd.setValue("COD_TPV", 1);
            pvd.setValue("CTC_PVD", 0);
            pvd.setValue("COD_CTC", 0);
        },
        [this] { return new TfrmMan_PVD2(main_); });
}

TfrmMan_PVD2* TfrmMan_PVD::cmdEditarClick() {
    // Editing needs a current row, so an empty list is answered with a message and no window.
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Proveedores para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Proveedores - Edicion"),
                          [this] { return new TfrmMan_PVD2(main_); });
}

void TfrmMan_PVD::cmdEliminarClick() {
    data::Dataset& pvd = dataset();
    const bool empty = pvd.isEmpty();
    // The key is read once and copied into the functions below, so the reference check and the
    // removal concern the same supplier: with 15 current, both get 15. An empty list gives 0
    // without reading a field, and the first refusal then applies.
    const int id = empty ? 0 : pvd.field("ID_PVD").asInt();
    // Every table of every program that names a supplier keeps him, here
    // and, through the twin, in the other database. The save always makes
    // the twin, so the delete always takes it along.
    DeleteCurrentDocument(
        *this,
        {.refusals = {{[&] { return empty; }, QStringLiteral("No hay Proveedores para ELIMINAR"),
                       DocumentDelete::Shown::AsInformation}},
         .master = DocumentDelete::Master{"DAT_PVD", "ID_PVD", id,
                                          [id](data::Connection& db) {
                                              // Looks for rows naming this supplier in whichever
                                              // database it is handed, which is why the connection
                                              // is a parameter and not taken from the window.
                                              return ReferenceTo(db, SupplierMaster(), id);
                                          }},
         .question = empty ? QString()
                           : QStringLiteral("Esta seguro que quiere eleminar este Proveedor?\r\n") +
                                 pvd.field("NOM_PVD").asString(),
         .removals = [id](data::Connection& db) { MirrorRemove(db, SupplierMirror, id, true); }});
}

void TfrmMan_PVD::BuscarClick() {
    // The search gets the list's own dataset, not a copy, so it works on the same rows this window
    // shows.
    openChild(new TfrmBus_PVD(dataset()));
}

} // namespace tallora::payables
