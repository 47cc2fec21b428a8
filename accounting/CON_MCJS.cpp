/*
 * Lists the petty-cash boxes and adds, edits, searches and deletes them. A box has a twin in the
 * mirror database, keyed by IDC_DOC, and each of the two has an opening movement in CJS_MOV of its
 * own database. The box form writes those rows, and deletion here has to undo all of them.
 * BoxInUse keeps a box from being deleted once anything beyond its opening movement refers to it.
 */
#include "accounting/CON_MCJS.h"

#include "accounting/CON_MCJS2.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "common/DocumentDelete.h"
#include "common/NamedMasters.h"
#include "posting/InterDatCom.h"
#include "posting/Posting.h"
#include "ui/Dialogs.h"

namespace tallora::accounting {

using namespace tallora;

TfrmMan_CJS::TfrmMan_CJS(TfrmMen_Con& main, QWidget* parent)
    : ListWindow(
          QStringLiteral("Mantenimiento - Cajas"), *main.data().DAT_CJS,
          {{"ID_CJS", "ID#", 50}, {"NOM_CJS", "Nombre", 220}, {"DSC_CJS", "Descripcion", 300}},
          parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_CJS"));
    setClientSize(600, 340);
    cmdAgregar = addButton(QStringLiteral("&Agregar"), [this] { cmdAgregarClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
}

TfrmMan_CJS2* TfrmMan_CJS::cmdAgregarClick() {
    return editNewRow(
        QStringLiteral("Cajas - Creacion"),
        [](data::Dataset& cjs) {
            // 0 means no twin yet. cmdEliminarClick reads this column as the twin's key and acts
            // on it only when it is above 0.
            cjs.setValue("IDC_DOC", 0);
            cjs.setValue("FCH_CJS", QDate::currentDate());
            cjs.setValue("NOM_CJS", QString());
            cjs.setValue("VAL_CJS", data::Money());
            cjs.setValue("DSC_CJS", QString());
        },
        [this] { return new TfrmMan_CJS2(main_); });
}

TfrmMan_CJS2* TfrmMan_CJS::cmdEditarClick() {
    data::Dataset& cjs = dataset();
    // Checked first, since editCurrentRow needs a current row; the caller gets null when there is
    // none.
    if (cjs.isEmpty()) {
        ui::info(QStringLiteral("No hay Cajas para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Cajas - Edicion"),
                          [this] { return new TfrmMan_CJS2(main_); });
}

// The opening movement carries COD_TIP 1 and the box's own key as COD_DOC. For box 5, a movement
// of type 1 with document 5 is ignored, while type 1 with document 9, or any other type, counts as
// use. The four placeholders all take the same key, in the order of the query.
bool BoxInUse(data::Connection& db, int box) {
    return db.scalar(QStringLiteral("SELECT (EXISTS (SELECT 1 FROM DAT_DCJ WHERE COD_CJS = ?)) OR "
                                    "(EXISTS (SELECT 1 FROM DAT_RCJ WHERE COD_CJS = ?)) OR "
                                    "(EXISTS (SELECT 1 FROM CJS_MOV WHERE COD_CJS = ? AND "
                                    "NOT (COD_TIP = 1 AND COD_DOC = ?)))"),
                     {box, box, box, box})
               .toInt() != 0;
}

// Describes the deletion to DeleteCurrentDocument as refusals, master row, question and further
// removals. The lambdas for the database work hold copies of the keys, so they do not depend on
// the current row of the list.
void TfrmMan_CJS::cmdEliminarClick() {
    data::Dataset& cjs = dataset();
    // The values below are worked out before the refusal is tested, so an empty list must not have
    // its fields read: both keys become 0 and the question stays blank.
    const bool empty = cjs.isEmpty();
    const int id = empty ? 0 : cjs.field("ID_CJS").asInt();
    const int twin = empty ? 0 : cjs.field("IDC_DOC").asInt();
    // The box, its twin and the opening rows that belong to them alone.
    DeleteCurrentDocument(
        *this,
        {.refusals = {{[&] { return empty; }, QStringLiteral("No hay Cajas para ELIMINAR"),
                       DocumentDelete::Shown::AsInformation}},
         .master = DocumentDelete::Master{"DAT_CJS", "ID_CJS", id,
                                          [id](data::Connection& c) {
                                              // Gives the message that refuses the deletion when
                                              // the box is in use, and an empty text when nothing
                                              // stands in the way.
                                              return BoxInUse(c, id) ? BoxMaster().referencedMessage
                                                                     : QString();
                                          }},
         .question = empty ? QString()
                           : QStringLiteral("Esta seguro que quiere eleminar esta Caja?\r\n") +
                                 cjs.field("NOM_CJS").asString(),
         .removals = [id, twin](data::Connection& c) {
             const QString mirror = c.mirrorDatabaseName();
             // Must come before the check on the twin below, which looks at whether the twin's row
             // is still there.
             MirrorRemove(c, BoxMirror, id);
             // Type 1 with the box's own key is the opening movement, the same row that BoxInUse
             // leaves out of its count.
             DeletePettyCash(c, c.databaseName(), id, 1);
             // The twin's opening movement goes only when the twin itself is gone. With box 5 and
             // twin 12, the query looks for 12 in the mirror's DAT_CJS: no row gives an invalid
             // value and the movement is deleted, while a row still found keeps its movement.
             if (twin > 0 &&
                 !c.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE ID_CJS = ?")
                               .arg(data::Connection::qualified(mirror, QStringLiteral("DAT_CJS"))),
                           {twin})
                      .isValid())
                 DeletePettyCash(c, mirror, twin, 1);
         }});
}

void TfrmMan_CJS::BuscarClick() {
    // The code typed is matched against ID_CJS as a 32-bit integer, and the search works on the
    // list's own dataset.
    auto* search =
        new CodeSearchWindow(QStringLiteral("Buscar - Caja"), QStringLiteral("ID. Caja:"),
                             dataset(), QStringLiteral("ID_CJS"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_CJS"));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    openChild(search);
}

} // namespace tallora::accounting
