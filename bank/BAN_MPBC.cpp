/*
 * Shows the rows of DAT_PBC and starts the work on whichever one is current. The editor
 * TfrmMan_PBC2, the search window and the journal entry view all work on that same dataset, so
 * they share its cursor with the list. Deleting copies the row's keys into plain values first,
 * then leaves the refusals, the question and the removals to DeleteCurrentDocument.
 */
#include "bank/BAN_MPBC.h"

#include "bank/BAN_MPBC2.h"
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

// The base class is built from the parameter main, not from main_: bases are initialised before
// members, so main_ does not exist yet when the dataset is handed over.
TfrmMan_PBC::TfrmMan_PBC(BankContext main, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Movimientos - Prestamos"), *main.data().DAT_PBC,
                 {{"ID_PBC", "ID#", 50},
                  {"CBNN_PBC", "Nombre Cta.", 160},
                  {"CBNC_PBC", "No. Cuenta", 110},
                  {"FCH_PBC", "Fecha", 80, data::DisplayFormat::Date},
                  {"NUM_PBC", "Numero", 100},
                  {"MNT_PBC", "Monto", 120, data::DisplayFormat::Money}},
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmMan_PBC"));
    setClientSize(700, 400);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, &TfrmMan_PBC::EntradadeDiario1Click);
    useBottomButtonsRule();
}

// Returns the editor, or null after a message when the list is empty. The editor is passed as a
// factory, so nothing is constructed before editCurrentRow asks for it.
TfrmMan_PBC2* TfrmMan_PBC::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::info(QStringLiteral("No hay Prestamos para EDITAR"), this);
        return nullptr;
    }
    return editCurrentRow(QStringLiteral("Movimientos - Prestamos - Edicion"),
                          [this] { return new TfrmMan_PBC2(main_); });
}

// An empty list has no current row to read, so the keys become 0 and the question an empty text;
// the first refusal below then ends the attempt. The removals capture the keys by value, so they
// do not depend on where the dataset's cursor stands when they run.
void TfrmMan_PBC::cmdEliminarClick() {
    data::Dataset& pbc = dataset();
    const bool empty = pbc.isEmpty();
    const int id = empty ? 0 : pbc.field("ID_PBC").asInt();
    const int twin = empty ? 0 : pbc.field("IDC_DOC").asInt();
    const int entry = empty ? 0 : pbc.field("COD_DRO").asInt();
    const QString question =
        empty ? QString()
              : QStringLiteral("Esta seguro que quiere eleminar este Prestamo?\r\nDe la Cuenta:") +
                    pbc.field("CBNC_PBC").asString() + QStringLiteral(" Fechado el: ") +
                    data::formatDate(pbc.field("FCH_PBC").asDate()) + QStringLiteral(" y de No: ") +
                    pbc.field("NUM_PBC").asString();
    DeleteCurrentDocument(
        *this,
        {.refusals = {{[&] { return empty; }, QStringLiteral("No hay Prestamos para ELIMINAR"),
                       DocumentDelete::Shown::AsInformation}},
         // Its payments would be left paying a loan that no longer exists; a
         // payment's save locks the loan as this delete does.
         .master = DocumentDelete::Master{"DAT_PBC", "ID_PBC", id,
                                          [id](data::Connection& c) {
                                              // LIMIT 1 is enough, as one payment already blocks
                                              // the deletion. A loan with three payments yields a
                                              // single 1, which is a valid value and gives the
                                              // refusal text; a loan with none yields no row, an
                                              // invalid value and so an empty text, meaning no
                                              // objection.
                                              return c.scalar(QStringLiteral(
                                                                  "SELECT 1 FROM DAT_PDP WHERE "
                                                                  "COD_PBC = ? LIMIT 1"),
                                                              {id})
                                                             .isValid()
                                                         ? QStringLiteral(
                                                               "Este Prestamo no se puede "
                                                               "eliminar, porque\r\ntiene Pagos "
                                                               "registrados.")
                                                         : QString();
                                          }},
         .question = question,
         .removals = [=](data::Connection& c) { RemoveLoan(c, id, twin, entry); }});
}

void TfrmMan_PBC::BuscarClick() {
    auto* search =
        new CodeSearchWindow(QStringLiteral("Buscar - Prestamo"), QStringLiteral("ID. Prestamo:"),
                             dataset(), QStringLiteral("ID_PBC"), CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_PBC"));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    // One to nine digits without a leading zero: the largest key that can be typed, 999999999,
    // still fits the 32-bit integer asked for by Kind::Int32, and 0 is not accepted.
    search->txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), search->txtValor));
    openChild(search);
}

// The three texts are, in order, for an empty list, for a loan without an entry, and the label put
// before the loan's key.
void TfrmMan_PBC::EntradadeDiario1Click() {
    OpenJournalEntryView(*this, dataset(), QStringLiteral("ID_PBC"), EntradadeDiario1,
                         {QStringLiteral("No hay Prestamos para Ver su Entrada de Diario"),
                          QStringLiteral("Este Prestamo no tiene Entrada de Diario"),
                          QStringLiteral("Prestamo ID#: ")},
                         main_.programFolder());
}

} // namespace tallora::bank
