/*
 * Shows the fixed assets of the shared DAT_ACT dataset and starts work on the current one. Adding,
 * editing and taking out of service put that dataset in insert or edit state and open a form bound
 * to the same row, so the form completes or cancels what the list began. Deleting opens no edit
 * form: it hands the asset's key to DeleteCurrentDocument, with the checks and removals to run for
 * it.
 */
#include "assets/CDA_MACT.h"

#include "assets/CDA_MACT2.h"
#include "assets/CDA_MACT3.h"
#include "assets/DAT_CDA.h"
#include "common/DocumentDelete.h"
#include "common/NamedMasters.h"
#include "ui/Dialogs.h"

#include <QDate>

namespace tallora::assets {

using namespace tallora;

// The base class takes its dataset from the parameter `main`, not from main_, because bases are
// built before members. The copy in main_ is what the edit forms get later.
TfrmMan_ACT::TfrmMan_ACT(AssetsContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Activos Fijos"), *main.data().DAT_ACT,
                 {{"ID_ACT", "ID#", 50},
                  {"DSC_ACT", "Descripcion", 220},
                  {"CLS_ACT", "Clasificacion", 90},
                  {"FCH_ACT", "Fecha de Adquisicion", 110, data::DisplayFormat::Date},
                  {"VAL_ACT", "Valor de Adquisicion", 120, data::DisplayFormat::Money},
                  {"NTS_ACT", "Notas", 200},
                  {"EST_ACT", "Estado", 50}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_ACT"));
    setClientSize(720, 400);
    cmdEliminar = addButton(QStringLiteral("&Eliminar"), [this] { cmdEliminarClick(); });
    cmdAgregar = addButton(QStringLiteral("&Agregar"), [this] { cmdAgregarClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdSalida = addButton(QStringLiteral("&Salida"), [this] { cmdSalidaClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule(77, 68, 83);
}

TfrmMan_ACT2* TfrmMan_ACT::cmdAgregarClick() {
    return editNewRow(
        QStringLiteral("Activos Fijo - Agregar"),
        [](data::Dataset& act) {
            // 0 means the asset has no twin in the mirror database yet.
            act.setValue("IDC_DOC", 0);
            act.setValue("DSC_ACT", QString());
            act.setValue("COD_CLS", 0);
            act.setValue("FCH_ACT", QDate::currentDate());
            act.setValue("VAL_ACT", data::Money());
            // 0 stands for no account. The asset can be saved like this, but saving a depreciation
            // run refuses a non-zero charge on it until an account is set.
            act.setValue("COD_CTC", 0);
            // No exit date, and exit type 0 below: the exit form refuses to save while the type is
            // still 0.
            act.setValue("FSL_ACT", QVariant());
            act.setValue("COD_SAL", 0);
            act.setValue("VLS_ACT", data::Money());
            act.setValue("NTS_ACT", QString());
            // "AC" is the state a depreciation run selects when it adds the active assets, so a
            // new asset is picked up from then on.
            act.setValue("EST_ACT", QStringLiteral("AC"));
        },
        [this] { return new TfrmMan_ACT2(main_); });
}

TfrmMan_ACT2* TfrmMan_ACT::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::error(QStringLiteral("No Activos Fijos para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Activos Fijos - Edicion"),
                          [this] { return new TfrmMan_ACT2(main_); });
}

TfrmMan_ACT3* TfrmMan_ACT::cmdSalidaClick() {
    if (dataset().isEmpty()) {
        ui::error(QStringLiteral("No Activos Fijos para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Activos Fijos - Salida"), [this] {
        // Set inside the window factory because the row has to be in edit state by now. The change
        // belongs to the pending edit, so it is stored together with the exit data or dropped with
        // it. "IC" keeps the asset out of the active assets a run gathers.
        dataset().setValue("EST_ACT", QStringLiteral("IC"));
        return new TfrmMan_ACT3(main_);
    });
}

void TfrmMan_ACT::cmdEliminarClick() {
    data::Dataset& act = dataset();
    const bool empty = act.isEmpty();
    // An empty list has no row to read the key from, so 0 stands in and the refusal on `empty`
    // covers that case.
    const int id = empty ? 0 : act.field("ID_ACT").asInt();
    // Every save makes the twin, so the delete always takes it along.
    DeleteCurrentDocument(
        *this, {.refusals = {{[&] { return empty; },
                              QStringLiteral("No hay Activos Fijos para ELIMINAR")}},
                .master = DocumentDelete::Master{"DAT_ACT", "ID_ACT", id,
                                                 [id](data::Connection& db) {
                                                     return ReferenceTo(db, AssetMaster(), id);
                                                 }},
                .question = QStringLiteral("Esta seguro que quiere eleminar este Activo Fijo?"),
                .removals = [id](data::Connection& db) {
                    // ACT_DTA rows point to their asset through COD_ACT, so they would be left
                    // without an owner if they stayed.
                    db.exec(QStringLiteral("DELETE FROM ACT_DTA WHERE COD_ACT = ?"), {id});
                    MirrorRemove(db, AssetMirror, id, true);
                }});
}

CodeSearchWindow* TfrmMan_ACT::BuscarClick() {
    auto* search = new CodeSearchWindow(QStringLiteral("Buscar - Activos Fijo"),
                                        QStringLiteral("ID. Activo Fijo:"), dataset(),
                                        QStringLiteral("ID_ACT"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_ACT"));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    openChild(search);
    return search;
}

} // namespace tallora::assets
