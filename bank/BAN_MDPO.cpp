/*
 * Lists the deposits over the data module's DAT_DPO dataset and controls what may be done to the
 * current one. SIS_DPO alone marks a deposit as belonging to another document, and both editing
 * and deleting refuse it after ruling out an empty list. Editing opens TfrmMan_DPO2 on the same
 * dataset, so list and editor share one current row. Deleting hands DeleteCurrentDocument the
 * refusals, the question and the removal, and the search and journal view work for every deposit
 * listed.
 */
#include "bank/BAN_MDPO.h"

#include "bank/BAN_MDPO2.h"
#include "bank/DAT_BAN.h"
#include "bank/Deposits.h"
#include "common/DocumentDelete.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "services/journalview/GEN_CDRO.h"
#include "ui/Dialogs.h"

#include <QMenu>
#include <QRegularExpressionValidator>

namespace tallora::bank {

using namespace tallora;

TfrmMan_DPO::TfrmMan_DPO(BankContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Movimientos - Depositos"), *main.data().DAT_DPO,
                 {{"ID_DPO", "ID#", 50},
                  {"CBNN_DPO", "Nombre Cta.", 160},
                  {"CBNC_DPO", "No. Cuenta", 110},
                  {"FCH_DPO", "Fecha", 80, data::DisplayFormat::Date},
                  {"NUM_DPO", "Numero", 70},
                  {"MNT_DPO", "Monto", 110, data::DisplayFormat::Money},
                  {"CCT_DPO", "Concepto", 240}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_DPO"));
    setClientSize(780, 400);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, &TfrmMan_DPO::EntradadeDiario1Click);
    useBottomButtonsRule();
}

// Returns null for both refusals. The empty list is tested first because SIS_DPO is read from the
// current row.
TfrmMan_DPO2* TfrmMan_DPO::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Depositos para EDITAR"), this);
        return nullptr;
    }
    if (dataset().field("SIS_DPO").asInt() == 1) {
        ui::info(QStringLiteral("Este es un Deposito del Sistema no se puede EDITAR"), this);
        return nullptr;
    }
    // The editor is passed as a factory, so it is built by editCurrentRow and not before the call.
    return editCurrentRow(QStringLiteral("Movimientos - Depositos - Edicion"),
                          [this] { return new TfrmMan_DPO2(main_); });
}

void TfrmMan_DPO::cmdEliminarClick() {
    data::Dataset& dpo = dataset();
    // With no row, the keys become 0 and the question stays empty; the first refusal covers that
    // case with its own message.
    const bool empty = dpo.isEmpty();
    const int id = empty ? 0 : dpo.field("ID_DPO").asInt();
    const int entry = empty ? 0 : dpo.field("COD_DRO").asInt();
    const QString question =
        empty ? QString()
              : QStringLiteral("Esta seguro que quiere eleminar este Deposito?\r\nDe la Cuenta:") +
                    dpo.field("CBNC_DPO").asString() + QStringLiteral(" Fechado el: ") +
                    data::formatDate(dpo.field("FCH_DPO").asDate()) + QStringLiteral(" y de No: ") +
                    dpo.field("NUM_DPO").asString();
    // The refusals read live state by reference during the call, and the empty list stands ahead
    // of the test that needs a row. The removal carries copies of id and entry, so it deletes the
    // deposit described in the question. DeleteDeposit also removes the deposit's own row, as
    // removalsDeleteRow states.
    DeleteCurrentDocument(
        *this,
        {.refusals = {{[&] { return empty; }, QStringLiteral("No hay Depositos para ELIMINAR"),
                       DocumentDelete::Shown::AsInformation},
                      {[&] { return dpo.field("SIS_DPO").asInt() == 1; },
                       QStringLiteral("No se puede eliminar un Deposito del Sistema"),
                       DocumentDelete::Shown::AsInformation}},
         .question = question,
         .removals = [=](data::Connection& c) { DeleteDeposit(c, id, entry); },
         .removalsDeleteRow = true});
}

void TfrmMan_DPO::BuscarClick() {
    auto* search =
        new CodeSearchWindow(QStringLiteral("Buscar - Deposito"), QStringLiteral("ID. Deposito:"),
                             dataset(), QStringLiteral("ID_DPO"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_DPO"));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    // Accepts 1 to 999999999 without leading zeros, well inside the Int32 range of the search. The
    // edit box is the validator's parent and deletes it.
    search->txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), search->txtValor));
    openChild(search);
}

void TfrmMan_DPO::EntradadeDiario1Click() {
    OpenJournalEntryView(*this, dataset(), QStringLiteral("ID_DPO"), EntradadeDiario1,
                         {QStringLiteral("No hay Depositos para Ver su Entrada de Diario"),
                          QStringLiteral("Este Deposito no tiene Entrada de Diario"),
                          QStringLiteral("Deposito ID#: ")},
                         main_.programFolder());
}

} // namespace tallora::bank
