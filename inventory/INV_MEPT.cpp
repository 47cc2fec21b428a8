/*
 * Lists stock entries in two windows, one to maintain them and one to pick an entry for
 * verification, both fed by the same query and columns. Each window reads through its own dataset
 * and hands only the selected id to OpenEntry, which finds that id in the data module's DAT_EPT,
 * puts it in edit and opens the entry form. Since the datasets are separate, a change made through
 * one shows in the other only after a requery. Entry 1, the opening entry, takes its own path in
 * editing, deleting and verifying.
 */
#include "inventory/INV_MEPT.h"

#include "inventory/DAT_INV.h"
#include "inventory/EntryDelete.h"
#include "inventory/INV_MEN.h"
#include "inventory/INV_MEPT2.h"
#include "report/ReportEngine.h"
#include "ui/Dialogs.h"

#include <QComboBox>

namespace tallora::inventory {

using namespace tallora;

// PVD_EPT, CND_EPT, CLF_EPT, ORG_EPT, TPG_EPT, MND_EPT and TIMP_EPT are aliases made by
// EntryListQuery, not columns of DAT_EPT, so renaming one means changing both functions.
QList<data::GridColumn> EntryListColumns() {
    using F = data::DisplayFormat;
    return {{"ID_EPT", "Codigo", 60},
            {"FCH_EPT", "Fecha", 80, F::Date},
            {"NFAC_EPT", "Num. Factura", 80},
            {"PVD_EPT", "Proveedor", 200},
            {"CND_EPT", "Condiciones", 80},
            {"NCF_EPT", "Num. de Comp. Fiscal", 150},
            {"NCF2_EPT", "NCF Modificado", 150},
            {"CLF_EPT", "Clasificacion", 90},
            {"ORG_EPT", "Origen", 90},
            {"TPG_EPT", "Tipo de Pago", 120},
            {"MND_EPT", "Moneda", 50},
            {"TINV_EPT", "Tot. Inventario", 100, F::Money},
            {"STOT_EPT", "Sub-Total", 100, F::Money},
            {"IMP_EPT", "ITBIS", 90, F::Money},
            {"TIMP_EPT", "Tipo de Retencion", 150},
            {"IMP2_EPT", "ITBIS Retenido", 90, F::Money},
            {"TDC_EPT", "Tasa de Cambio", 70, F::Rate},
            {"TDC2_EPT", "Tasa de Cambio 2", 70, F::Rate},
            {"TOT_EPT", "Total", 100, F::Money},
            {"NOT_EPT", "Notas", 200},
            {"EST_EPT", "Estado", 50}};
}

// The condition is placed as it stands after WHERE, so it must be a whole SQL expression with its
// columns qualified by table; an empty one lists every entry. The left joins keep entries whose
// supplier, terms or other code has no match, with that text null.
QString EntryListQuery(const QString& condition) {
    return QStringLiteral(
               "SELECT DAT_EPT.*, DAT_PVD.NOM_PVD AS PVD_EPT, DAT_CND.DSC_CND AS CND_EPT, "
               "FDC_CLF.DSC_CLF AS CLF_EPT, FDC_ORG.DSC_ORG AS ORG_EPT, DAT_TPG.DSC_TPG AS "
               "TPG_EPT, DAT_MND.DSC_MND AS MND_EPT, IMP_TIP.DSC_TIP AS TIMP_EPT FROM DAT_EPT "
               "LEFT JOIN DAT_PVD ON DAT_PVD.ID_PVD = DAT_EPT.COD_PVD LEFT JOIN DAT_CND ON "
               "DAT_CND.ID_CND = DAT_EPT.COD_CND LEFT JOIN FDC_CLF ON FDC_CLF.ID_CLF = "
               "DAT_EPT.COD_CLF LEFT JOIN FDC_ORG ON FDC_ORG.ID_ORG = DAT_EPT.COD_ORG LEFT JOIN "
               "DAT_TPG ON DAT_TPG.ID_TPG = DAT_EPT.COD_TPG LEFT JOIN DAT_MND ON DAT_MND.ID_MND "
               "= DAT_EPT.COD_MND LEFT JOIN IMP_TIP ON IMP_TIP.ID_TIP = DAT_EPT.COD_TIMP%1 ORDER "
               "BY DAT_EPT.ID_EPT")
        .arg(condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition);
}

namespace {

// Puts the data module's entry on `id` in edit and opens the entry form over
// `list`, with the pages, terms and view the list gives it.
TfrmMan_EPT2* OpenEntry(TfrmMen_Inv& main, ListWindow& list, int id, bool verification) {
    data::Dataset& ept = *main.data().DAT_EPT;
    // The list may show an entry that DAT_EPT has not read yet, so it is reread before the search.
    // An id deleted meanwhile is not found, and the caller gets null with nothing put in edit.
    ept.requery();
    if (!ept.locate(QStringLiteral("ID_EPT"), id))
        return nullptr;
    ept.edit();
    // The new state is only part of the pending edit: nothing here posts it, so it is left to the
    // form to save along with the rest.
    if (verification)
        ept.setValue(QStringLiteral("EST_EPT"), QStringLiteral("FC"));
    auto* form = new TfrmMan_EPT2(main);
    if (id != 1) {
        // A credit invoice already paid keeps its terms.
        const QVariant paid = ept.connection().scalar(
            QStringLiteral("SELECT 1 FROM DAT_FDC WHERE COD_EPT = ? AND EST_FDC = 'PG' AND "
                           "COD_CND > 1"),
            {id});
        // No matching row gives null and leaves the terms open to change. A PG invoice with
        // COD_CND 2 yields 1 and locks them; one with COD_CND 1 is not counted.
        form->cbxCondiciones->setEnabled(paid.isNull());
        form->showPagesFor(main.USG_Act);
        form->setSummaryView(verification);
    }
    if (verification && id != 1) {
        // The verification list closes; the entry form belongs to the main window.
        form->setWindowTitle(QStringLiteral("Entradas - Edicion"));
        // This path bypasses openEditor, so the list's rights check is handed over here, before
        // the form is shown and the list closes.
        form->requireRights(list.rightsCheck());
        main.showChild(form);
    } else {
        list.openEditor(form, QStringLiteral("Entradas - Edicion"));
    }
    return form;
}

// "Buscar - Entrada" (TfrmBus_EPT): the list's entry by its number.
void OpenEntrySearch(ListWindow& list) {
    // The search works on the list's own dataset, so an entry left out by the current filter is
    // not among its rows.
    auto* search = new CodeSearchWindow(QStringLiteral("Buscar - Entrada"),
                                        QStringLiteral("Entrada:"), list.dataset(),
                                        QStringLiteral("ID_EPT"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_EPT"));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    list.openChild(search);
}

} // namespace

TfrmMan_EPT::TfrmMan_EPT(TfrmMen_Inv& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Entradas"), main.connection(), parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_EPT"));
    dataset().openQuery(EntryListQuery());
    grdDatos->setDataset(dataset(), EntryListColumns());
    setClientSize(900, 450);
    cbxFiltro = new QComboBox(body());
    cbxFiltro->setObjectName(QStringLiteral("cbxFiltro"));
    cbxFiltro->addItems(
        {QStringLiteral("Todos"), QStringLiteral("Por Verificar"), QStringLiteral("Verificados")});
    cbxFiltro->move(8, 4);
    // Connected after the items are added: filling an empty combo moves its index from -1 to 0,
    // which would otherwise run the query a second time.
    connect(cbxFiltro, &QComboBox::currentIndexChanged, this, &TfrmMan_EPT::cbxFiltroChange);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    cmdImprimir = addButton(QStringLiteral("&Imprimir"), [this] { cmdImprimirClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
}

void TfrmMan_EPT::cbxFiltroChange() {
    static const QString conditions[] = {
        {}, QStringLiteral("DAT_EPT.EST_EPT = 'PR'"), QStringLiteral("DAT_EPT.EST_EPT <> 'PR'")};
    // An index of -1, when nothing is selected, is clamped to 0 and lists everything.
    dataset().openQuery(EntryListQuery(conditions[std::clamp(cbxFiltro->currentIndex(), 0, 2)]));
    grdDatos->setDataset(dataset(), EntryListColumns());
}

// Returns null when the list is empty, the user lacks the right, or the entry is no longer in
// DAT_EPT.
TfrmMan_EPT2* TfrmMan_EPT::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Entradas para EDITAR"), this);
        return nullptr;
    }
    if (!main_.mayDo(InventoryAction::MantenimientoEntradas))
        return nullptr;
    return OpenEntry(main_, *this, dataset().value(QStringLiteral("ID_EPT")).toInt(), false);
}

void TfrmMan_EPT::cmdEliminarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Entradas para ELIMINAR"), this);
        return;
    }
    // The id is taken before the confirmation and captured by value, so the checks and the
    // deletion concern the same entry.
    const int id = dataset().value(QStringLiteral("ID_EPT")).toInt();
    if (id == 1) {
        ui::error(QStringLiteral("No se puede ELIMINAR la Entrada Inicial"), this);
        return;
    }
    auto& db = main_.connection();
    if (HasPayments(db, id)) {
        ui::error(QStringLiteral("Esta Entrada no se puede eliminar, porque\r\ntiene Pagos "
                                 "registrados."),
                  this);
        return;
    }
    // The lambda uses the connection deleteCurrentRow passes to it, which hides the outer db.
    // DAT_EPT is reread only when the call reports true, as it may still hold the deleted row.
    if (deleteCurrentRow(
            QStringLiteral("Esta seguro que quiere eleminar esta Entrada?"),
            [id](data::Connection& db) { DeleteStockEntry(db, id); }, RowRemoval::ByRemovals))
        main_.data().DAT_EPT->requery();
}

void TfrmMan_EPT::cmdImprimirClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Facturas de Compras y Gastos para IMPRIMIRR"), this);
        return;
    }
    // The report engine is a temporary that is destroyed at the end of this statement, so preview
    // must be finished with it when it returns.
    main_.entryReport(dataset().value(QStringLiteral("ID_EPT")).toInt())->preview(&main_);
}

void TfrmMan_EPT::BuscarClick() {
    OpenEntrySearch(*this);
}

TfrmGen_EPT::TfrmGen_EPT(TfrmMen_Inv& main, QWidget* parent)
    : ListWindow(QStringLiteral("Generar - Entradas Verificacion"), main.connection(), parent),
      main_(main) {
    setObjectName(QStringLiteral("frmGen_EPT"));
    dataset().openQuery(EntryListQuery(QStringLiteral("DAT_EPT.EST_EPT = 'PR'")));
    grdDatos->setDataset(dataset(), EntryListColumns());
    setClientSize(900, 450);
    cmdSeleccionar = addButton(QStringLiteral("&Seleccionar"), [this] { cmdSeleccionarClick(); });
    cmdCancelar = addButton(QStringLiteral("&Cancelar"), [this] {
        // Gen_EPT tells how the list was left, false for cancelled and true for an entry selected.
        // It is set before close() so that anything run on closing already sees it.
        Gen_EPT = false;
        close();
    });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    disableWhileOpen(main.Entradas1);
}

TfrmMan_EPT2* TfrmGen_EPT::cmdSeleccionarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Entradas para VERIFICAR"), this);
        return nullptr;
    }
    // The right and the group are asked again at the moment of the action.
    if (!main_.mayDo(InventoryAction::EntradasVerificacion))
        return nullptr;
    // Lower group numbers carry more privilege: a group equal to LastInvoiceGroup still passes,
    // and the next one up is refused.
    if (main_.USG_Act > TfrmMan_EPT2::LastInvoiceGroup) {
        ui::error(QStringLiteral("No tiene los privilegios necesarios para realizar esta accion"),
                  this);
        return nullptr;
    }
    const int id = dataset().value(QStringLiteral("ID_EPT")).toInt();
    auto* form = OpenEntry(main_, *this, id, true);
    // The list closes only once a form exists; if OpenEntry returns null it stays open and Gen_EPT
    // is unchanged. Entry 57, for instance, is set to FC, its form goes to the main window and the
    // list closes, while entry 1 keeps the list beneath it and rereads it when the form closes.
    if (form && id != 1) {
        Gen_EPT = true;
        close();
    } else if (form) {
        // The opening entry is edited over the list, which must lose it once saved.
        connect(form, &ui::ChildWindow::closed, this, [this] { dataset().requery(); });
    }
    return form;
}

void TfrmGen_EPT::BuscarClick() {
    OpenEntrySearch(*this);
}

} // namespace tallora::inventory
