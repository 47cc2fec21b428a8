/*
 * Edits a debit note and adds its fiscal number and accounting entry to the save run by the base
 * editor. Opening the window proposes a number without claiming it. beforeHeaderPost claims the
 * number and posts the entry, and leaves what it read and posted in params_ and posting_, so
 * postEntries and mirrorCopy depend on it having run first. Once saved, the shared lists are read
 * again and the print is offered.
 */
#include "invoicing/FCT_MNTD2.h"

#include "data/ChangeStamp.h"
#include "data/Dataset.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/DebitNotes.h"
#include "invoicing/NoteLines.h"
#include "invoicing/NoteReports.h"
#include "report/ReportEngine.h"
#include "services/fiscal/FiscalNumbers.h"
#include "ui/Dialogs.h"

namespace tallora::invoicing {

using namespace tallora;

TfrmMan_NTD2::TfrmMan_NTD2(InvoicingContext main, QWidget* parent)
    : NoteEditor(main, *main.data().DAT_NTD, *main.data().NTD_DTA, QStringLiteral("NTD"), parent) {
    setObjectName(QStringLiteral("frmMan_NTD2"));
    setWindowTitle(QStringLiteral("Notas de Debito"));
    setFixedClientSize(640, 560);
    deliveryMessage_ = QStringLiteral("Tiene que especificar quien recibe la Cotizacion");
    data::Dataset& note = dataset();
    txtNumerodeCF = new ui::LineEdit;
    txtNumerodeCF->setObjectName(QStringLiteral("txtNumerodeCF"));
    txtNumerodeCF->bind(note, QStringLiteral("NCCL_NTD"));
    txtNumerodeCF->setReadOnly(true);
    layOut({{QStringLiteral("Numero de C.F.:"), txtNumerodeCF}});

    // A stored note keeps the number it was given; a new one is offered the
    // lowest free number of type 7, claimed at the save.
    if (note.state() == data::DatasetState::Edit)
        storedNumber_ = note.field("COD_NCCL").asInt();
    // A COD_NCCL of 0 means no number yet, so a stored note that was saved without one is offered
    // a number here as well. With no customer chosen nothing is proposed and the field stays as it
    // is.
    if (storedNumber_ == 0 && note.field("COD_CLT").asInt() != 0 &&
        customerType() != FiscalType::NoNumber) {
        const FiscalNumberProposal p = asignar_ncf(connection(), FiscalType::DebitNote, this);
        if (p.outcome == FiscalNumberProposal::Outcome::NoneLeft)
            openRefused = true;
        note.setValue("COD_NCCL", p.COD_NCCL);
    }
}

// Reads the customer's row at each call, so the save goes by the type held then, not the one seen
// when the window opened.
int TfrmMan_NTD2::customerType() const {
    return main_.connection()
        .scalar(QStringLiteral("SELECT NCTP_CLT FROM DAT_CLT WHERE ID_CLT = ?"),
                {dataset().field("COD_CLT").asInt()})
        .toInt();
}

NoteLineEditor* TfrmMan_NTD2::makeLineEditor() {
    return new TfrmMan_PNTD2(main_);
}

void TfrmMan_NTD2::beforeHeaderPost(data::DatasetState state) {
    data::Dataset& note = dataset();
    data::Connection& db = connection();
    params_ = DebitNoteParameters::read(db);
    // storedNumber_ is not changed by a save, so a save that runs again after a failure claims
    // again and does not rely on the number the failed try left in the row.
    if (storedNumber_ == 0)
        note.setValue("COD_NCCL",
                      !params_.assignsNumbers || customerType() == FiscalType::NoNumber
                          ? 0
                          : ClaimFiscalNumber(db, FiscalType::DebitNote,
                                              note.field("COD_NCCL").asInt(),
                                              data::NewChangeStamp(note.field("COD_EDM").asInt())));
    // A stored note's entry as stored (not as a failed try left it).
    const int id = state == data::DatasetState::Edit ? note.field("ID_NTD").asInt() : 0;
    const int storedEntry =
        id > 0 ? db.scalar(QStringLiteral("SELECT COD_DRO FROM DAT_NTD WHERE ID_NTD = ?"), {id})
                     .toInt()
               : 0;
    // The entry goes first: the note's row is posted once, with its entry.
    posting_ = DebitNotePosting::of(note);
    PostDebitNoteEntry(db, params_, posting_, id, storedEntry);
    note.setValue("COD_DRO", posting_.entry);
}

void TfrmMan_NTD2::postEntries(int id, data::DatasetState) {
    FinishDebitNote(connection(), posting_, id);
}

void TfrmMan_NTD2::mirrorCopy(int id, data::DatasetState state) {
    MirrorDebitNote(connection(), params_, id, posting_, state);
}

void TfrmMan_NTD2::afterSave(int id) {
    TFCT_Dat& data = main_.data();
    // The save may have used up a fiscal number and annulled an invoice, so both lists would
    // otherwise show their old rows.
    data.NCF_CTL->requery();
    data.DAT_FAC->requery();
    if (ui::confirm(QStringLiteral("Desea imprimir esta Nota de Debito?"), this))
        NoteReport(main_, NoteKind::Debit, id).engine->preview(this);
}

} // namespace tallora::invoicing
