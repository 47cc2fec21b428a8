/*
 * Lists the checks over the data module's DAT_CHQ dataset and decides what may be done to the
 * current row. Editing and deleting both refuse an empty list, then a check that isSystemCheck
 * assigns to another document. An accepted edit opens TfrmMan_CHQ2 on that same dataset, while a
 * deletion goes through DeleteCurrentDocument with keys read beforehand. Searching and the journal
 * view do not consult isSystemCheck, so they are open to system checks too.
 */
#include "bank/BAN_MCHQ.h"

#include "bank/BAN_MCHQ2.h"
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

TfrmMan_CHQ::TfrmMan_CHQ(BankContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Movimientos - Cheques"), *main.data().DAT_CHQ,
                 {{"ID_CHQ", "ID#", 50},
                  {"CBNN_CHQ", "Nombre Cta.", 160},
                  {"CBNC_CHQ", "No. Cuenta", 110},
                  {"FCH_CHQ", "Fecha", 80, data::DisplayFormat::Date},
                  {"NUM_CHQ", "Numero", 70},
                  {"BNF_CHQ", "Beneficiario", 180},
                  {"MNT_CHQ", "Monto", 110, data::DisplayFormat::Money},
                  {"CCT_CHQ", "Concepto", 220}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_CHQ"));
    setClientSize(780, 400);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, &TfrmMan_CHQ::EntradadeDiario1Click);
    useBottomButtonsRule();
}

// Reads the current row, so the list must not be empty; both callers deal with that case first.
bool TfrmMan_CHQ::isSystemCheck() {
    data::Dataset& chq = dataset();
    if (chq.field("SIS_CHQ").asInt() == 1)
        return true;
    // A petty-cash replenishment's check is its document's, as the paying
    // documents' are: its entry is the replenishment's.
    const int entry = chq.field("COD_DRO").asInt();
    // A check without an entry skips the query. Otherwise one DAT_RCJ row with the same entry key
    // is enough to claim the check, hence the LIMIT 1 and the test for a valid result instead of a
    // value.
    return entry > 0 &&
           main_.connection()
               .scalar(QStringLiteral("SELECT 1 FROM DAT_RCJ WHERE COD_DRO = ? LIMIT 1"), {entry})
               .isValid();
}

TfrmMan_CHQ2* TfrmMan_CHQ::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Cheques para EDITAR"), this);
        return nullptr;
    }
    if (isSystemCheck()) {
        ui::info(QStringLiteral("Este es un Cheque del Sistema no se puede EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Movimientos - Cheques - Edicion"),
                          [this] { return new TfrmMan_CHQ2(main_); });
}

// The keys and the question are read from the row up front, with 0 and an empty text standing in
// when there is no row to read.
void TfrmMan_CHQ::cmdEliminarClick() {
    data::Dataset& chq = dataset();
    const bool empty = chq.isEmpty();
    const int id = empty ? 0 : chq.field("ID_CHQ").asInt();
    const int entry = empty ? 0 : chq.field("COD_DRO").asInt();
    const QString question =
        empty ? QString()
              : QStringLiteral("Esta seguro que quiere eleminar este Cheque?\r\nDe la Cuenta:") +
                    chq.field("CBNC_CHQ").asString() + QStringLiteral(" Fechado el: ") +
                    data::formatDate(chq.field("FCH_CHQ").asDate()) + QStringLiteral(" y de No: ") +
                    chq.field("NUM_CHQ").asString();
    // The refusals capture by reference, which holds because they are used within this call. The
    // removal captures id and entry by value, so it works on the check the question named and does
    // not read the current row again. removalsDeleteRow says that DeleteCheck takes the check's
    // own row as well.
    DeleteCurrentDocument(
        *this, {.refusals = {{[&] { return empty; }, QStringLiteral("No hay Cheques para ELIMINAR"),
                              DocumentDelete::Shown::AsInformation},
                             {[&] { return isSystemCheck(); },
                              QStringLiteral("No se puede eliminar un Cheque del Sistema"),
                              DocumentDelete::Shown::AsInformation}},
                .question = question,
                .removals = [=](data::Connection& c) { DeleteCheck(c, id, entry); },
                .removalsDeleteRow = true});
}

void TfrmMan_CHQ::BuscarClick() {
    auto* search =
        new CodeSearchWindow(QStringLiteral("Buscar - Cheque"), QStringLiteral("ID. Cheque:"),
                             dataset(), QStringLiteral("ID_CHQ"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_CHQ"));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    // One nonzero digit and up to eight more allow 1 to 999999999, which fits the Int32 search; 0
    // and leading zeros cannot be entered.
    search->txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), search->txtValor));
    openChild(search);
}

void TfrmMan_CHQ::EntradadeDiario1Click() {
    OpenJournalEntryView(*this, dataset(), QStringLiteral("ID_CHQ"), EntradadeDiario1,
                         {QStringLiteral("No hay Cheques para Ver su Entrada de Diario"),
                          QStringLiteral("Este Cheque no tiene Entrada de Diario"),
                          QStringLiteral("Cheque ID#: ")},
                         main_.programFolder());
}

} // namespace tallora::bank
