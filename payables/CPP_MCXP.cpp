/*
 * Lists supplier payments with their suppliers' names and acts on the selected one. The
 * constructor opens the query once, with a book condition taken from the main window, and then
 * builds the grid, the buttons and the "Ver" menu. Editing, deleting, printing and viewing the
 * entry all identify the payment by the ID_RPP of the current row, and each has its own message
 * for an empty list. The editor and the report also need the main window, which is why main_ is
 * kept as a reference and must outlive this list.
 */
#include "payables/CPP_MCXP.h"

#include "payables/CPP_MEN.h"
#include "payables/CPP_MRPPC.h"
#include "payables/SupplierPayments.h"
#include "report/ReportEngine.h"
#include "services/journalview/GEN_CDRO.h"
#include "ui/Dialogs.h"

#include <QMenu>

namespace tallora::payables {

using namespace tallora;

TfrmMan_CXP::TfrmMan_CXP(TfrmMen_CPP& main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Cuentas por Pagar"), main.connection(), parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_CXP"));
    // The condition is appended straight after IDC_DOC, so it has to bring its own comparison
    // operator and value. It is set before the query is built; changing CCondicion later does not
    // alter the list already opened.
    CCondicion = BookCondition(main.CON_PMT);
    // The LEFT JOIN keeps a payment whose supplier row is missing, with an empty name; an inner
    // join would drop it from the list.
    dataset().openQuery(
        QStringLiteral("SELECT DAT_RPP.ID_RPP, DAT_RPP.TIP_RPP, DAT_RPP.COD_DOC, DAT_RPP.COD_DRO, "
                       "DAT_RPP.COD_PVD, DAT_PVD.NOM_PVD, DAT_RPP.COD_TPG, DAT_RPP.FCH_RPP, "
                       "DAT_RPP.MNT_RPP FROM DAT_RPP LEFT JOIN DAT_PVD ON DAT_PVD.ID_PVD = "
                       "DAT_RPP.COD_PVD WHERE DAT_RPP.TIP_RPP IN (3, 4, 5) AND DAT_RPP.IDC_DOC") +
        CCondicion + QStringLiteral(" ORDER BY DAT_RPP.ID_RPP"));
    grdDatos->setDataset(dataset(), {{"ID_RPP", "Registro de Pago No.", 125},
                                     {"FCH_RPP", "Fecha", 80},
                                     {"COD_PVD", "Proveedor No.", 95},
                                     {"NOM_PVD", "Proveedor", 220},
                                     {"MNT_RPP", "Monto", 110}});
    setClientSize(640, 360);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    cmdImprimir = addButton(QStringLiteral("&Imprimir"), [this] { cmdImprimirClick(); });
    ppmDatos->addAction(QStringLiteral("Buscar"));
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, [this] { EntradadeDiario1Click(); });
    useBottomButtonsRule();
}

TfrmMan_RPPC* TfrmMan_CXP::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Cuentas por Pagar para EDITAR"), this);
        return nullptr;
    }
    auto* editor = new TfrmMan_RPPC(main_, *this, dataset().field("ID_RPP").asInt());
    openEditor(editor, QStringLiteral("Registro de Pagos"));
    return editor;
}

void TfrmMan_CXP::cmdEliminarClick() {
    data::Dataset& list = dataset();
    if (list.isEmpty()) {
        ui::info(QStringLiteral("No hay Cuentas por Pagar para ELIMINAR"), this);
        return;
    }
    // The ID is copied into the lambda before deleteCurrentRow starts, so the payment deleted is
    // the one that was current when the button was pressed, even if the list moves in between.
    deleteCurrentRow(
        QStringLiteral("Esta seguro que desea eliminar este Abono"),
        [id = list.field("ID_RPP").asInt()](data::Connection& db) { DeletePayment(db, id); },
        RowRemoval::ByRemovals);
}

void TfrmMan_CXP::cmdImprimirClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Cuentas por Pagar para IMPRIMIR"), this);
        return;
    }
    main_.paymentReport(dataset().field("ID_RPP").asInt())->preview(&main_);
}

TfrmCon_DROG* TfrmMan_CXP::EntradadeDiario1Click() {
    // The three texts are matched by position: one for an empty list, one for a payment without an
    // entry, and a caption that ends ready for the payment's number.
    return OpenJournalEntryView(
        *this, dataset(), QStringLiteral("ID_RPP"), EntradadeDiario1,
        {QStringLiteral("No hay Cuentas por Pagar para Ver su Entrada de Diario"),
         QStringLiteral("Esta Cuenta por Pagar no tiene Entrada de Diario"),
         QStringLiteral("Cuentas por Pagar - Registro de Pago No.: ")},
        main_.Wdir);
}

} // namespace tallora::payables
