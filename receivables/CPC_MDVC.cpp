/*
 * Lists the returned checks and starts the work on the current one: edit, delete, search by number
 * and view of its journal entry. List, search and editor share the one DAT_DVC dataset, so a row
 * being edited anywhere shows up here as isEditing(), and editing and deleting then do nothing.
 * The posting code does the deletion itself; this window asks the question and passes the id.
 */
#include "receivables/CPC_MDVC.h"

#include "receivables/CPC_MDVC2.h"
#include "receivables/DAT_CPC.h"
#include "receivables/ReturnedCheckPosting.h"
#include "services/journalview/GEN_CDRO.h"
#include "ui/Dialogs.h"

#include <QMenu>
#include <QRegularExpressionValidator>

namespace tallora::receivables {

using namespace tallora;

TfrmBus_DVC::TfrmBus_DVC(data::Dataset& checks, QWidget* parent)
    : CodeSearchWindow(QStringLiteral("Buscar - Cheque"), QStringLiteral("ID. Cheque:"), checks,
                       QStringLiteral("ID_DVC"), CodeSearchWindow::Kind::Int32, parent) {
    setObjectName(QStringLiteral("frmBus_DVC"));
    setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    // Accepts one to nine digits without a leading zero, so 1 to 999999999, which fits the Int32
    // kind given above. Both "0" and "007" are refused.
    txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), txtValor));
}

// The base class is initialised before main_, so the dataset is taken from the parameter main and
// not from the member.
TfrmMan_DVC::TfrmMan_DVC(ReceivablesContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Movimientos - Cheques Devueltos"),
                 *main.data().DAT_DVC,
                 {{"ID_DVC", "ID#", 50},
                  {"FCH_DVC", "Fecha", 80, data::DisplayFormat::Date},
                  {"NCHQ_DVC", "Numero", 70},
                  {"NOM_CLT", "Cliente", 180},
                  {"NOM_BAN", "Banco", 120},
                  {"NOM_CBN", "Nombre Cta.", 120},
                  {"CTA_CBN", "No. Cuenta", 100},
                  {"MNT_DVC", "Monto", 100, data::DisplayFormat::Money},
                  {"CMS_DVC", "Comision Bancaria", 100, data::DisplayFormat::Money},
                  {"MND_DVC", "Moneda", 60},
                  {"NOT_DVC", "Notas", 200}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_DVC"));
    setClientSize(700, 360);
    setMinimumSize(539, 327);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    Buscar1 = addPopupItem(QStringLiteral("Buscar"), [this] { Buscar1Click(); });
    // This item sits in a submenu and not directly in the popup, so it is created and connected by
    // hand instead of through addPopupItem.
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, [this] { EntradadeDiario1Click(); });
    useBottomButtonsRule();
}

TfrmMan_DVC2* TfrmMan_DVC::cmdEditarClick() {
    data::Dataset& dvc = dataset();
    // A new returned check is open on the shared row: it is left alone.
    if (dvc.isEditing())
        return nullptr;
    if (dvc.isEmpty()) {
        ui::info(QStringLiteral("No hay Cheques Devueltos para EDITAR"), this);
        return nullptr;
    }
    // The function passed here builds the editor, which binds its fields to the same DAT_DVC row
    // this list stands on.
    return editCurrentRow(QStringLiteral("Movimientos - Cheques Devueltos - Edicion"),
                          [this] { return new TfrmMan_DVC2(main_); });
}

// Leaves silently while a row is being edited, and tells the user when there is nothing to delete.
// Customer, date and number go into the question so that the user can recognise the check.
void TfrmMan_DVC::cmdEliminarClick() {
    data::Dataset& dvc = dataset();
    if (dvc.isEditing())
        return;
    if (dvc.isEmpty()) {
        ui::info(QStringLiteral("No hay Cheques Devueltos para ELIMINAR"), this);
        return;
    }
    const QString question =
        QStringLiteral("Esta seguro que quiere eleminar este Cheque Devuelto?\r\nDel Cliente:") +
        dvc.field("NOM_CLT").asString() + QStringLiteral(" Fechado al: ") +
        dvc.field("FCH_DVC").asDate().toString(QStringLiteral("dd/MM/yyyy")) +
        QStringLiteral(" y de No: ") + dvc.field("NCHQ_DVC").asString();
    // The id is copied into the lambda when the call is made, so the deletion does not depend on
    // where the shared dataset stands when it runs.
    deleteCurrentRow(
        question,
        [id = dvc.field("ID_DVC").asInt()](data::Connection& db) { DeleteReturnedCheck(db, id); },
        RowRemoval::ByRemovals);
}

// Makes a new search window at each call; it works on the list's own dataset.
TfrmBus_DVC* TfrmMan_DVC::Buscar1Click() {
    auto* search = new TfrmBus_DVC(dataset());
    search->setOpenedBy(Buscar1);
    openChild(search);
    return search;
}

TfrmCon_DROG* TfrmMan_DVC::EntradadeDiario1Click() {
    return OpenJournalEntryView(
        *this, dataset(), QStringLiteral("ID_DVC"), EntradadeDiario1,
        {QStringLiteral("No hay Cheques Devueltos para Ver su Entrada de "
                        "Diario"),
         QStringLiteral("Este Cheques Devueltos no tiene Entrada de Diario"),
         QStringLiteral("Cheque ID#: ")},
        main_.programFolder());
}

} // namespace tallora::receivables
