/*
 * Lists the transaction locks and opens the lock form on a new or an existing row. COD_CRE
 * separates the two kinds of lock: 0 for one made here, any other value for one that belongs to an
 * accounting close. Additions set it to 0, and deletion refuses the rest. A permitted deletion
 * takes the copy in the mirror database along with the row.
 */
#include "accounting/CON_MBDT.h"

#include "accounting/CON_BBDT.h"
#include "accounting/CON_MBDT2.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "data/Transaction.h"
#include "ui/Dialogs.h"

namespace tallora::accounting {

using namespace tallora;

TfrmMan_BDT::TfrmMan_BDT(TfrmMen_Con& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Cierre Contable"), *main.data().DAT_BDT,
                 {{"ID_BDT", "ID#", 60},
                  {"FINI_BDT", "Fch. Inicio", 80},
                  {"FFIN_BDT", "Fch. Final", 80},
                  {"NTS_BDT", "Notas", 330}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_BDT"));
    setClientSize(600, 340);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    cmdAgregar = addButton(QStringLiteral("&Agregar"), [this] { cmdAgregarClick(); });
    // A lock has no journal entry of its own, so the list offers none to see.
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
}

TfrmMan_BDT2* TfrmMan_BDT::cmdAgregarClick() {
    return editNewRow(
        QStringLiteral("Cierre Contable - Generacion"),
        [](data::Dataset& bdt) {
            // A new lock starts as a single day, today for both ends, already in force (HAB_BDT
            // 1). Read once into a local, so both dates agree even if midnight passes in between.
            const QDate today = QDate::currentDate();
            bdt.setValue("FINI_BDT", today);
            bdt.setValue("FFIN_BDT", today);
            // Marks the lock as made by hand. cmdEliminarClick tests this value, so a lock created
            // with anything else could not be deleted from this list.
            bdt.setValue("COD_CRE", 0);
            bdt.setValue("HAB_BDT", 1);
            bdt.setValue("NTS_BDT", QString());
        },
        [this] { return new TfrmMan_BDT2(main_); });
}

TfrmMan_BDT2* TfrmMan_BDT::cmdEditarClick() {
    data::Dataset& bdt = dataset();
    // Tested before editCurrentRow, because an empty list has no current row to put in edit.
    if (bdt.isEmpty()) {
        ui::error(QStringLiteral("Cierres Contables para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Cierre Contable - Edicion"),
                          [this] { return new TfrmMan_BDT2(main_); });
}

void TfrmMan_BDT::cmdEliminarClick() {
    data::Dataset& bdt = dataset();
    if (bdt.isEmpty()) {
        ui::error(QStringLiteral("Cierres Contables para ELIMINAR"), this);
        return;
    }
    // With COD_CRE 7 the deletion stops here; with 0 it goes on to the question. The test comes
    // after the empty check because it reads the current row.
    if (bdt.field("COD_CRE").asInt() != 0) {
        ui::error(QStringLiteral("No se Puede Elminar un Bloqueo de un Cierre"), this);
        return;
    }
    // The lock and its twin go together or not at all.
    deleteCurrentRow(QStringLiteral("Esta seguro que quiere eleminar este Cierre Contable?"),
                     [id = bdt.field("ID_BDT").asInt()](data::Connection& db) {
                         // id was copied when the lambda was made, so finding the twin does not
                         // depend on where the dataset stands when this runs.
                         MirrorRemove(db, TransactionLockMirror, id);
                     });
}

TfrmBus_BDT* TfrmMan_BDT::BuscarClick() {
    auto* search = new TfrmBus_BDT(dataset());
    openChild(search);
    return search;
}

} // namespace tallora::accounting
