/*
 * Lists the purchase registers and starts the work on the current one: editing, deleting, printing
 * or searching by id. The first three stop with a message when the list is empty, since there is
 * no current row to take an id from. Deletion goes through DeletePurchaseRegister, a free function
 * that needs just a connection and an id, so it does not depend on this window.
 */
#include "accounting/CON_MRBS.h"

#include "accounting/CON_MEN.h"
#include "accounting/CON_MRBS2.h"
#include "accounting/CON_MRBS3.h"
#include "accounting/DAT_CON.h"
#include "data/Transaction.h"
#include "ui/Dialogs.h"

namespace tallora::accounting {

using namespace tallora;

TfrmMan_RBS::TfrmMan_RBS(TfrmMen_Con& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Registro de Compras de Bienes y Servicios"),
                 *main.data().DAT_RBS,
                 {{"ID_RBS", "ID#", 60},
                  {"FCH_RBS", "Fecha", 90},
                  {"PRD_RBS", "Periodo", 70},
                  {"TMFC_RBS", "Tot. Mnt. Facturado", 130},
                  {"TIMP1_RBS", "Tot. ITBIS Facturado", 130},
                  {"TIMP2_RBS", "Tot. ITBIS Retenido", 130}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_RBS"));
    setClientSize(660, 360);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    cmdImprimir = addButton(QStringLiteral("&Imprimir"), [this] { cmdImprimirClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
}

// Returns the opened form, or null when the list is empty, so a caller has to test the result.
TfrmMan_RBS2* TfrmMan_RBS::cmdEditarClick() {
    data::Dataset& registers = dataset();
    if (registers.isEmpty()) {
        ui::error(QStringLiteral("No hay Registros de Compras de Bienes y Servicios para EDITAR"),
                  this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Registro de Compras de Bienes y Servicios - Edicion"),
                          [this] { return new TfrmMan_RBS2(main_); });
}

void TfrmMan_RBS::cmdEliminarClick() {
    data::Dataset& registers = dataset();
    if (registers.isEmpty()) {
        ui::error(QStringLiteral("No hay Registros de Compras de Bienes y Servicios para ELIMINAR"),
                  this);
        return;
    }
    // The id is captured by value when this call is made, so the deletion keeps to the register
    // that was current at that moment.
    deleteCurrentRow(
        QStringLiteral("Esta seguro que quiere eleminar este Registros de Compras de "
                       "Bienes y Servicios?"),
        [id = registers.field("ID_RBS").asInt()](data::Connection& db) {
            DeletePurchaseRegister(db, id);
        },
        RowRemoval::ByRemovals);
}

TfrmMan_RBS3* TfrmMan_RBS::cmdImprimirClick() {
    if (dataset().isEmpty()) {
        ui::error(QStringLiteral("No hay Facturas de Compras y Gastos para IMPRIMIRR"), this);
        return nullptr;
    }
    // The print gets the register's id and not the dataset, so it does not depend on the list
    // staying on this row.
    return OpenPurchaseRegisterPrint(main_, dataset().field("ID_RBS").asInt(), this);
}

CodeSearchWindow* TfrmMan_RBS::BuscarClick() {
    auto* search =
        new CodeSearchWindow(QStringLiteral("Buscar - Reg. de Compra de Bienes y Servicios"),
                             QStringLiteral("ID. Reg. de Compra de B y S:"), dataset(),
                             QStringLiteral("ID_RBS"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_RBS"));
    openChild(search);
    return search;
}

// Both deletes sit in one retried transaction: a new attempt starts again from the lines, and a
// register never loses its lines while its header stays. An id that matches nothing deletes
// nothing and raises no error here.
void DeletePurchaseRegister(data::Connection& db, int id) {
    data::Transaction::retrying(db, [&] {
        // The lines go first because they refer to the register through COD_RBS; in the other
        // order they would point at a row already gone.
        db.exec(QStringLiteral("DELETE FROM RBS_DTA WHERE COD_RBS = ?"), {id});
        db.exec(QStringLiteral("DELETE FROM DAT_RBS WHERE ID_RBS = ?"), {id});
        return 0;
    });
}

} // namespace tallora::accounting
