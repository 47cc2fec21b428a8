/*
 * Lists the sales registers held in DAT_RBS2 and starts the work on the current one. The buttons
 * and the search share the list's dataset, so its current row decides which register is edited,
 * deleted or written to a file. Each button handler refuses an empty list before it reads that
 * row.
 */
#include "accounting/CON_MRBS21.h"

#include "accounting/CON_BRBS21.h"
#include "accounting/CON_MEN.h"
#include "accounting/CON_MRBS22.h"
#include "accounting/DAT_CON.h"
#include "ui/Dialogs.h"

namespace tallora::accounting {

using namespace tallora;

TfrmMan_RBS21::TfrmMan_RBS21(TfrmMen_Con& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Registro de Ventas de Bienes y Servicios"),
                 *main.data().DAT_RBS2,
                 {{"ID_RBS", "ID#", 60},
                  {"FCH_RBS", "Fecha", 80},
                  {"PAN_RBS", "Prd. Año", 60},
                  {"TMFC_RBS", "Tot. Mnt. Facturado", 130, data::DisplayFormat::Money},
                  {"TIMP_RBS", "Tot. ITBIS Facturado", 130, data::DisplayFormat::Money}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_RBS21"));
    setClientSize(560, 340);
    // The buttons call the public handlers through lambdas, which drop the form pointer that
    // cmdEditarClick() returns to direct callers.
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    cmdGenerar = addButton(QStringLiteral("&Generar"), [this] { cmdGenerarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
}

TfrmMan_RBS22* TfrmMan_RBS21::cmdEditarClick() {
    data::Dataset& rbs = dataset();
    if (rbs.isEmpty()) {
        ui::error(QStringLiteral("No hay Registros de Ventas de Bienes y Servicios para EDITAR"),
                  this);
        return nullptr;
    }
    // The form is passed as a factory because its constructor binds to the current DAT_RBS2 row;
    // editCurrentRow() can thus prepare the row before the form is built.
    return editCurrentRow(QStringLiteral("Registro de Ventas de Bienes y Servicios - Edicion"),
                          [this] { return new TfrmMan_RBS22(main_); });
}

void TfrmMan_RBS21::cmdEliminarClick() {
    data::Dataset& rbs = dataset();
    if (rbs.isEmpty()) {
        ui::error(QStringLiteral("No hay Registros de Ventas de Bienes y Servicios para ELIMINAR"),
                  this);
        return;
    }
    // The callback removes the lines that carry the register's key in COD_RBS. The id is copied
    // into the lambda at this point, so the deletion does not depend on where the dataset stands
    // when the callback runs.
    deleteCurrentRow(QStringLiteral("Esta seguro que quiere eleminar este Registros de Ventas de "
                                    "Bienes y Servicios?"),
                     [id = rbs.field("ID_RBS").asInt()](data::Connection& db) {
                         db.exec(QStringLiteral("DELETE FROM RBS2_DTA WHERE COD_RBS=?"), {id});
                     });
}

void TfrmMan_RBS21::cmdGenerarClick() {
    data::Dataset& rbs = dataset();
    if (rbs.isEmpty()) {
        ui::error(QStringLiteral("No hay Registros de Ventas de Bienes y Servicios para Generar "
                                 "Archivo Plano"),
                  this);
        return;
    }
    // Works from the stored register by its key, through the same function the edit form offers
    // after a save.
    GenerateSalesRegisterFile(main_, rbs.field("ID_RBS").asInt(), this);
}

void TfrmMan_RBS21::BuscarClick() {
    // The search gets the list's own dataset, the one the other handlers read their current row
    // from.
    openChild(new TfrmBus_RBS21(dataset()));
}

} // namespace tallora::accounting
