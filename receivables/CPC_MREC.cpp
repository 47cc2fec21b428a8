/*
 * Shows the receipts of the data module's DAT_REC and acts on the current one. Each action reads
 * the row at the click, turns away what it may not touch, and hands the rest on: to the report, to
 * the editor, to the posting functions or to the journal view. The editor opened here works on the
 * same dataset as the list, so the list must stay on the row until the editor is done.
 */
#include "receivables/CPC_MREC.h"

#include "receivables/CPC_BREC.h"
#include "receivables/CPC_MREC2.h"
#include "receivables/DAT_CPC.h"
#include "receivables/ReceiptPosting.h"
#include "receivables/ReceiptReports.h"
#include "report/ReportEngine.h"
#include "services/journalview/GEN_CDRO.h"
#include "ui/Dialogs.h"

#include <QMenu>

namespace tallora::receivables {

using namespace tallora;

TfrmMan_Rec::TfrmMan_Rec(ReceivablesContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Recibos de Ingreso"), *main.data().DAT_REC,
                 {{"ID_REC", "Recibo No.", 70},
                  {"FCH_REC", "Fecha", 80, data::DisplayFormat::Date},
                  {"RMD_REC", "Recibido de", 200},
                  {"SUM_REC", "La Suma de", 250},
                  {"MNT_REC", "Monto", 100, data::DisplayFormat::Money},
                  {"CCT_REC", "Concepto", 250}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_Rec"));
    setClientSize(720, 380);
    cmdImprimir = addButton(QStringLiteral("&Imprimir"), [this] { cmdImprimirClick(); });
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, [this] { EntradadeDiario1Click(); });
    // "&Imprimir", "&Editar" and "E&liminar" 250, 169 and 88 pixels from the right.
    useBottomButtonsRule(74, 68, 88);
}

void TfrmMan_Rec::cmdImprimirClick() {
    data::Dataset& rec = dataset();
    if (rec.isEmpty())
        return;
    ReceiptReport(main_, rec.field("ID_REC").asInt(), false).engine->preview(this);
}

// Returns the editor opened on the current row, or null after telling the user why not. The
// refusals run from the cheapest to the dearest: the first ones need only the row, the last one
// asks the database.
TfrmMan_Rec2* TfrmMan_Rec::cmdEditarClick() {
    data::Dataset& rec = dataset();
    if (rec.isEmpty()) {
        ui::error(QStringLiteral("No hay Recibos de Ingreso para EDITAR"), this);
        return nullptr;
    }
    if (rec.field("SIS_REC").asInt() == 1) {
        ui::error(QStringLiteral("Este es un Recibos de Ingreso del Sistema no se Puede EDITAR"),
                  this);
        return nullptr;
    }
    const int kind = rec.field("TIP_REC").asInt();
    if (kind != 1 && kind != 2) {
        ui::error(QStringLiteral("No puede Editar un Recibo de Centas por Cobrar"), this);
        return nullptr;
    }
    data::Connection& db = main_.connection();
    const int id = rec.field("ID_REC").asInt();
    // Only a kind 1 receipt can be held by an invoice here; kind 2 goes straight on to the editor.
    if (kind == 1 && AdvanceIsInvoiced(db, id)) {
        ui::error(ReceiptInvoicedEditMessage, this);
        return nullptr;
    }
    // The ceiling is worked out before the editor exists and copied into it, so it is a snapshot
    // of this moment. The editor's save checks the receipt against the database again.
    const data::Money maximum = ReceiptRest(db, kind, rec.field("COD_DOC").asInt(), id);
    return editCurrentRow(QStringLiteral("Recibos"),
                          [this, maximum] { return new TfrmMan_Rec2(main_, maximum); });
}

void TfrmMan_Rec::cmdEliminarClick() {
    data::Dataset& rec = dataset();
    if (rec.isEmpty()) {
        ui::error(QStringLiteral("No hay Recibos de Ingreso para ELIMINAR"), this);
        return;
    }
    if (rec.field("SIS_REC").asInt() == 1) {
        ui::error(QStringLiteral("Este es un Recibo de Ingreso del Sistema no se Puede ELIMINAR"),
                  this);
        return;
    }
    // The id is copied into the callback, so the deletion hits the receipt that was checked,
    // whichever row is current when it runs.
    const int id = rec.field("ID_REC").asInt();
    if (rec.field("TIP_REC").asInt() == 1 && AdvanceIsInvoiced(main_.connection(), id)) {
        ui::error(ReceiptInvoicedDeleteMessage, this);
        return;
    }
    deleteCurrentRow(
        QStringLiteral("Esta seguro que quiere eleminar este Recibo de Ingreso?"),
        [id](data::Connection& db) { DeleteIncomeReceipt(db, id); }, RowRemoval::ByRemovals);
}

TfrmBus_REC* TfrmMan_Rec::BuscarClick() {
    // The search works on the list's own dataset.
    auto* search = new TfrmBus_REC(main_, dataset());
    openChild(search);
    return search;
}

TfrmCon_DROG* TfrmMan_Rec::EntradadeDiario1Click() {
    // The texts cover an empty list and a receipt without an entry, and label the receipt's
    // number.
    return OpenJournalEntryView(*this, dataset(), QStringLiteral("ID_REC"), EntradadeDiario1,
                                {QStringLiteral("No hay Recibos de Ingreso para Ver su Entrada de "
                                                "Diario"),
                                 QStringLiteral("Este Recibo no tiene Entrada de Diario"),
                                 QStringLiteral("Recibo No.: ")},
                                main_.programFolder());
}

} // namespace tallora::receivables
