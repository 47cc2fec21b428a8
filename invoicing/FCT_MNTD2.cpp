#include "invoicing/FCT_MNTD2.h"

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
    if (storedNumber_ == 0 && note.field("COD_CLT").asInt() != 0 &&
        customerType() != FiscalType::NoNumber) {
        const FiscalNumberProposal p = asignar_ncf(connection(), FiscalType::DebitNote, this);
        if (p.outcome == FiscalNumberProposal::Outcome::NoneLeft)
            openRefused = true;
        note.setValue("COD_NCCL", p.COD_NCCL);
    }
}

int TfrmMan_NTD2::customerType() const {
    return main_.connection()
        .scalar(QStringLiteral("SELECT NCTP_CLT FROM DAT_CLT WHERE ID_CLT = ?"),
                {dataset().field("COD_CLT").asInt()})
        .toInt();
}

NoteLineEditor* TfrmMan_NTD2::makeLineEditor() {
    return new TfrmMan_PNTD2(main_);
}

void TfrmMan_NTD2::postEntries(int id, data::DatasetState) {
    data::Dataset& note = dataset();
    data::Connection& db = connection();
    int number = note.field("COD_NCCL").asInt();
    if (storedNumber_ == 0) {
        if (customerType() == FiscalType::NoNumber ||
            ProposeFiscalNumber(db, FiscalType::DebitNote).outcome ==
                FiscalNumberProposal::Outcome::NotAssigned)
            number = 0;
        else
            number =
                ClaimFiscalNumber(db, FiscalType::DebitNote, number, note.field("COD_EDM").asInt());
    }
    const int stored = note.field("COD_DRO").asInt();
    const int entry = PostDebitNote(db, id, stored);
    if (entry != stored || number != note.field("COD_NCCL").asInt()) {
        note.edit();
        note.setValue("COD_DRO", entry);
        note.setValue("COD_NCCL", number);
        note.post();
    }
}

void TfrmMan_NTD2::mirrorCopy(int id, data::DatasetState state) {
    MirrorDebitNote(connection(), id, state);
}

void TfrmMan_NTD2::afterSave(int id) {
    TFCT_Dat& data = main_.data();
    data.NCF_CTL->requery();
    data.DAT_FAC->requery();
    if (ui::confirm(QStringLiteral("Desea imprimir esta Nota de Debito?"), this))
        NoteReport(main_, NoteKind::Debit, id).engine->preview(this);
}

} // namespace tallora::invoicing
