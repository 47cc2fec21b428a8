/*
 * Shows the rows of DAT_PDP and starts the work on the current one, much as the loan list does for
 * loans. Editing opens TfrmMan_PDP2 over the same row. Deleting a payment also affects the loan it
 * paid, so the loan's key goes along to DeleteLoanPayment and DAT_PBC is read again afterwards.
 */
#include "bank/BAN_MPDP.h"

#include "bank/BAN_MPBC2.h"
#include "bank/BAN_MPDP2.h"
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

// TOT_PDP is a stored field, not one computed by the grid: TfrmMan_PDP2::totales fills it with the
// sum of the three amounts shown before it, so 1,000 with 50 of interest and 10 of other charges
// is listed as 1,060.
TfrmMan_PDP::TfrmMan_PDP(BankContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Pagos"), *main.data().DAT_PDP,
                 {{"ID_PDP", "ID#", 50},
                  {"FCH_PDP", "Fecha", 80, data::DisplayFormat::Date},
                  {"COD_PBC", "Prestamo", 60},
                  {"NUM_PBC", "Numero", 90},
                  {"MNT_PDP", "Monto", 100, data::DisplayFormat::Money},
                  {"INT_PDP", "Intereses", 90, data::DisplayFormat::Money},
                  {"OCF_PDP", "Otros Cargos", 90, data::DisplayFormat::Money},
                  {"TOT_PDP", "Total", 100, data::DisplayFormat::Money},
                  {"NTS_PDP", "Notas", 180}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_PDP"));
    setClientSize(820, 400);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, &TfrmMan_PDP::EntradadeDiario1Click);
    useBottomButtonsRule();
}

// Returns the payment window, or null after a message when there is no payment to edit.
TfrmMan_PDP2* TfrmMan_PDP::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Pagos para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Pagos - Edicion"),
                          [this] { return new TfrmMan_PDP2(main_); });
}

// The keys are read before anything is removed and captured by value, because the row they come
// from is itself deleted. On an empty list they stay 0 and the refusal stops the deletion.
void TfrmMan_PDP::cmdEliminarClick() {
    data::Dataset& pdp = dataset();
    const bool empty = pdp.isEmpty();
    const int id = empty ? 0 : pdp.field("ID_PDP").asInt();
    const int entry = empty ? 0 : pdp.field("COD_DRO").asInt();
    const int loan = empty ? 0 : pdp.field("COD_PBC").asInt();
    const QString question =
        empty ? QString()
              : QStringLiteral("Esta seguro que quiere eleminar este Pago?\r\nDe la Cuenta:") +
                    pdp.field("CBNC_PDP").asString() + QStringLiteral(" Fechado el: ") +
                    data::formatDate(pdp.field("FCH_PDP").asDate());
    // removalsDeleteRow tells the helper that the removals take the payment's own row away too, so
    // it must not expect to delete that row itself.
    DeleteCurrentDocument(
        *this, {.refusals = {{[&] { return empty; }, QStringLiteral("No hay Pagos para ELIMINAR"),
                              DocumentDelete::Shown::AsInformation}},
                .question = question,
                .removals = [=](data::Connection& c) { DeleteLoanPayment(c, id, loan, entry); },
                .removalsDeleteRow = true});
    TBan_Dat& data = main_.data();
    // The loan's state may have changed, so the loans are read again. This is skipped while a loan
    // is being inserted or edited, as a requery would disturb the unsaved row.
    if (!data.DAT_PBC->isEditing())
        data.DAT_PBC->requery();
}

void TfrmMan_PDP::BuscarClick() {
    auto* search =
        new CodeSearchWindow(QStringLiteral("Buscar - Pagos"), QStringLiteral("ID. Pagos:"),
                             dataset(), QStringLiteral("ID_PDP"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_PDP"));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    // Keys of up to nine digits fit a 32-bit integer; 0 and a leading zero, as in 012, are not
    // accepted.
    search->txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), search->txtValor));
    openChild(search);
}

// The texts cover an empty list, a payment without an entry, and the label before the payment's
// key.
void TfrmMan_PDP::EntradadeDiario1Click() {
    OpenJournalEntryView(*this, dataset(), QStringLiteral("ID_PDP"), EntradadeDiario1,
                         {QStringLiteral("No hay Pagos para Ver su Entrada de Diario"),
                          QStringLiteral("Este Pagos no tiene Entrada de Diario"),
                          QStringLiteral("Pagos ID#: ")},
                         main_.programFolder());
}

} // namespace tallora::bank
