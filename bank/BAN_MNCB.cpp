/*
 * Lists the notes of one kind, credit or debit, and starts the actions on them. The kind given to
 * the constructor picks the table, and its suffix builds the column and object names, so the same
 * code serves both lists. Edit, delete and the journal entry view work from the list's own
 * dataset: editing hands over to TfrmMan_NCB2 with the same kind, while deleting collects the
 * row's keys first and leaves the work to DeleteCurrentDocument and DeleteBankNote.
 */
#include "bank/BAN_MNCB.h"

#include "bank/BAN_MNCB2.h"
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

// The fiscalNumber flag doubles as the switch between the tables: set, the list reads DAT_NDB,
// otherwise DAT_NCB. The suffix must belong to the same table, since a suffix of NDB makes the
// columns ID_NDB, FCH_NDB and so on. kind_ is kept as a reference, so the kind must outlive the
// window.
TfrmMan_NCB::TfrmMan_NCB(BankContext main, const BankNoteKind& kind, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - Notas de ") + kind.name,
                 kind.fiscalNumber ? *main.data().DAT_NDB : *main.data().DAT_NCB,
                 {{"ID_" + kind.suffix, "ID#", 50},
                  {"FCH_" + kind.suffix, "Fecha", 80, data::DisplayFormat::Date},
                  {"CBNN_" + kind.suffix, "Nombre Cta.", 180},
                  {"CBNC_" + kind.suffix, "No. Cuenta", 120},
                  {"TOT_" + kind.suffix, "Total", 110, data::DisplayFormat::Money}},
                 parent),
      main_(main), kind_(kind) {
    setObjectName(QStringLiteral("frmMan_") + kind.suffix);
    setClientSize(640, 400);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    QMenu* ver = ppmDatos->addMenu(QStringLiteral("Ver"));
    EntradadeDiario1 = ver->addAction(QStringLiteral("Entrada de Diario"));
    connect(EntradadeDiario1, &QAction::triggered, this, &TfrmMan_NCB::EntradadeDiario1Click);
    useBottomButtonsRule();
}

TfrmMan_NCB2* TfrmMan_NCB::cmdEditarClick() {
    if (dataset().isEmpty()) {
        ui::error(QStringLiteral("No hay Notas de %1 para EDITAR").arg(kind_.name), this);
        return nullptr;
    }
    // The editor gets the same context and kind as this list, which makes it bind to the same
    // table and so to the row chosen here.
    return editCurrentRow(QStringLiteral("Notas de %1 - Edicion").arg(kind_.name),
                          [this] { return new TfrmMan_NCB2(main_, kind_); });
}

void TfrmMan_NCB::cmdEliminarClick() {
    data::Dataset& note = dataset();
    const QString s = kind_.suffix;
    const bool empty = note.isEmpty();
    // Both keys are read up front because the removal works from copies, not from the dataset's
    // current row. An empty list gives 0 for both and no question, so no field is read without a
    // row.
    const int id = empty ? 0 : note.field("ID_" + s).asInt();
    const int entry = empty ? 0 : note.field("COD_DRO").asInt();
    const QString question =
        empty ? QString()
              : QStringLiteral("Esta seguro que quiere eleminar esta Nota de %1?\r\nDe la Cuenta:")
                        .arg(kind_.name) +
                    note.field("CBNC_" + s).asString() + QStringLiteral(" y de Fecha: ") +
                    data::formatDate(note.field("FCH_" + s).asDate());
    // A local reference lets the removal capture the kind itself rather than this window's member
    // through the this pointer.
    const BankNoteKind& kind = kind_;
    // The refusal test captures a local by reference, so it is valid only while this method runs.
    // The removal holds id and entry by value, and removalsDeleteRow states that it deletes the
    // note's row as well.
    DeleteCurrentDocument(
        *this, {.refusals = {{[&] { return empty; },
                              QStringLiteral("No hay Notas de %1 para ELIMINAR").arg(kind_.name),
                              DocumentDelete::Shown::AsInformation}},
                .question = question,
                .removals = [=, &kind](data::Connection& c) { DeleteBankNote(c, kind, id, entry); },
                .removalsDeleteRow = true});
}

void TfrmMan_NCB::BuscarClick() {
    auto* search =
        new CodeSearchWindow(QStringLiteral("Buscar - Nota de ") + kind_.name,
                             QStringLiteral("ID. Notas de %1:").arg(kind_.name), dataset(),
                             "ID_" + kind_.suffix, CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_") + kind_.suffix);
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    // One to nine digits without a leading zero: 999999999 is the largest key that can be typed
    // and fits a 32-bit integer, while 0 and 007 are not accepted. The text field owns the
    // validator.
    search->txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), search->txtValor));
    openChild(search);
}

void TfrmMan_NCB::EntradadeDiario1Click() {
    OpenJournalEntryView(
        *this, dataset(), "ID_" + kind_.suffix, EntradadeDiario1,
        {QStringLiteral("No hay Notas de %1 para Ver su Entrada de Diario").arg(kind_.name),
         QStringLiteral("Esta Nota de %1 no tiene Entrada de Diario").arg(kind_.name),
         QStringLiteral("Nota de %1 ID#: ").arg(kind_.name)},
        main_.programFolder());
}

} // namespace tallora::bank
