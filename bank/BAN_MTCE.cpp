/*
 * Shows the rows of the data module's DAT_TCE in a grid and offers the actions on the current one.
 * Editing and deleting both refuse an empty list and a row with SIS_TCE 1. Deletion hands its
 * database work to DeleteTransfer, while the search and the journal view go to shared windows. The
 * dataset is the state these actions share, so they work on whichever row is current when they are
 * called.
 */
#include "bank/BAN_MTCE.h"

#include "bank/BAN_MTCE2.h"
#include "bank/CheckPosting.h"
#include "bank/DAT_BAN.h"
#include "common/DocumentDelete.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "services/journalview/GEN_CDRO.h"
#include "ui/Dialogs.h"

#include <QMenu>
#include <QRegularExpressionValidator>

namespace tallora::bank {

using namespace tallora;

TfrmMan_TCE::TfrmMan_TCE(BankContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Movimientos - Transferencias"),
                 *main.data().DAT_TCE,
                 {{"ID_TCE", "ID#", 50},
                  {"CBNN_TCE", "Nombre Cta.", 160},
                  {"CBNC_TCE", "No. Cuenta", 110},
                  {"FCH_TCE", "Fecha", 80, data::DisplayFormat::Date},
                  {"NUM_TCE", "Numero", 70},
                  {"BNF_TCE", "Beneficiario", 180},
                  {"MNT_TCE", "Monto", 110, data::DisplayFormat::Money},
                  {"CCT_TCE", "Concepto", 220}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_TCE"));
    setClientSize(780, 400);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    // Kept in a member because EntradadeDiario1Click passes this action on to
    // OpenJournalEntryView.
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, &TfrmMan_TCE::EntradadeDiario1Click);
    useBottomButtonsRule();
}

TfrmMan_TCE2* TfrmMan_TCE::cmdEditarClick() {
    // Emptiness is tested first, since the next test reads a field of the current row.
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Transferencias para EDITAR"), this);
        return nullptr;
    }
    if (dataset().field("SIS_TCE").asInt() == 1) {
        ui::info(QStringLiteral("Esta es un Transferencia del Sistema no se puede EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Movimientos - Transferencias - Edicion"),
                          [this] { return new TfrmMan_TCE2(main_); });
}

void TfrmMan_TCE::cmdEliminarClick() {
    // The keys and the question are read up front, with 0 and an empty text for an empty list, so
    // no field is read when there is no row.
    data::Dataset& chq = dataset();
    const bool empty = chq.isEmpty();
    const int id = empty ? 0 : chq.field("ID_TCE").asInt();
    const int entry = empty ? 0 : chq.field("COD_DRO").asInt();
    const QString question =
        empty ? QString()
              : QStringLiteral(
                    "Esta seguro que quiere eleminar esta Transferencia?\r\nDe la Cuenta:") +
                    chq.field("CBNC_TCE").asString() + QStringLiteral(" Fechado el: ") +
                    data::formatDate(chq.field("FCH_TCE").asDate()) + QStringLiteral(" y de No: ") +
                    chq.field("NUM_TCE").asString();
    // The removal captures its two keys by value, so it deletes the transfer named in the question
    // even if the current row moves meanwhile. The empty list is refused first because the second
    // refusal reads a field.
    DeleteCurrentDocument(
        *this,
        {.refusals = {{[&] { return empty; }, QStringLiteral("No hay Transferencias para ELIMINAR"),
                       DocumentDelete::Shown::AsInformation},
                      {[&] { return dataset().field("SIS_TCE").asInt() == 1; },
                       QStringLiteral("No se puede eliminar una Transferencia del Sistema"),
                       DocumentDelete::Shown::AsInformation}},
         .question = question,
         .removals = [=](data::Connection& c) { DeleteTransfer(c, id, entry); },
         .removalsDeleteRow = true});
}

void TfrmMan_TCE::BuscarClick() {
    auto* search = new CodeSearchWindow(QStringLiteral("Buscar - Transferencia"),
                                        QStringLiteral("ID. Transferencia:"), dataset(),
                                        QStringLiteral("ID_TCE"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_TCE"));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    // One to nine digits without a leading zero: 1 to 999999999, below the 32-bit limit of
    // 2147483647, so a typed key cannot overflow the Int32 search.
    search->txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), search->txtValor));
    openChild(search);
}

void TfrmMan_TCE::EntradadeDiario1Click() {
    OpenJournalEntryView(*this, dataset(), QStringLiteral("ID_TCE"), EntradadeDiario1,
                         {QStringLiteral("No hay Transferencias para Ver su Entrada de Diario"),
                          QStringLiteral("Este Transferencia no tiene Entrada de Diario"),
                          QStringLiteral("Transferencia ID#: ")},
                         main_.programFolder());
}

} // namespace tallora::bank
