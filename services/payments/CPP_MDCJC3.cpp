/*
 * Shows one petty-cash disbursement in a form and stores it together with the document it pays.
 * The constructor binds the inputs to a dataset that starts empty, and prepare() then leaves that
 * dataset in edit or insert state with the document's values in it. cmdAceptarClick() relies on
 * that state: with no edit pending it does nothing. Closing the window drops an edit that was not
 * posted, so prepare() must run before each use.
 */
#include "services/payments/CPP_MDCJC3.h"

#include "common/NamedMasters.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "data/Transaction.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>

using namespace tallora;

namespace {

// The dialog's own disbursement rows: the one of a stored entry, none for entry 0.
const QString DisbursementsOfEntry = QStringLiteral(
    "SELECT DAT_DCJ.* FROM DAT_DCJ WHERE DAT_DCJ.COD_DRO = ? AND DAT_DCJ.COD_DRO > 0");

} // namespace

TfrmMan_DCJC3::TfrmMan_DCJC3(data::Connection& db, data::Dataset& boxes, QWidget* parent)
    : EditWindow(*new data::Dataset(db), parent), db_(db) {
    // The base class takes the dataset by reference, so it is allocated in the initializer list,
    // before any member exists; parenting it here makes the dialog delete it.
    dataset().setParent(this);
    setObjectName(QStringLiteral("frmMan_DCJC3"));
    setWindowTitle(QStringLiteral("Movimientos - Desembolsos"));
    setFixedClientSize(460, 300);
    data::Dataset& dcj = dataset();
    // Entry 0 can't satisfy both COD_DRO = 0 and COD_DRO > 0, so this opens no rows but gives the
    // inputs a set to bind to.
    dcj.openQuery(DisbursementsOfEntry, {.params = {0}, .updateTable = QStringLiteral("DAT_DCJ")});

    txtCodigo = new QLineEdit;
    txtCodigo->setReadOnly(true);
    txtCodigo->setFocusPolicy(Qt::NoFocus);
    cbxCaja = new ui::LookupCombo;
    cbxCaja->setList(boxes, "ID_CJS", "NOM_CJS");
    cbxCaja->bind(dcj, "COD_CJS");
    txtFecha = new ui::LineEdit;
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(dcj, "FCH_DCJ");
    txtFecha->setReadOnly(true);
    txtBeneficiario = new ui::LineEdit;
    txtBeneficiario->setUpperCase(true);
    txtBeneficiario->bind(dcj, "BNF_DCJ");
    txtMonto = new ui::LineEdit;
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->bind(dcj, "MNT_DCJ");
    txtMonto->setReadOnly(true);
    memConcepto = new ui::Memo;
    memConcepto->bind(dcj, "CCT_DCJ");

    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Caja:"), cbxCaja);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Beneficiario:"), txtBeneficiario);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);
    fields()->addRow(QStringLiteral("Concepto:"), memConcepto);
}

TfrmMan_DCJC3::~TfrmMan_DCJC3() = default;

void TfrmMan_DCJC3::prepare(int entry, const PaymentPrefill& values) {
    data::Dataset& dcj = dataset();
    if (dcj.isEditing())
        dcj.cancel();
    // The entry picks the mode: 0 matches no row and leads to append(), while an entry with a
    // stored disbursement leads to edit().
    dcj.setParams({entry});
    Guar = false;
    if (!dcj.isEmpty()) {
        dcj.edit();
    } else {
        dcj.append();
        dcj.setValue("IDC_DOC", 0);
        dcj.setValue("COD_CJS", values.source);
        // Placeholder until the partner's save returns the real entry.
        dcj.setValue("COD_DRO", 0);
        dcj.setValue("COD_CTC", values.account);
        dcj.setValue("CCT_DCJ", values.conceptText);
        dcj.setValue("TDC_DCJ", values.rate);
        dcj.setValue("TDC2_DCJ", values.rate2);
        dcj.setValue("SIS_DCJ", 1);
    }
    // Written in both modes; a stored disbursement keeps its own box, concept and rates.
    dcj.setValue("FCH_DCJ", values.date);
    dcj.setValue("BNF_DCJ", values.beneficiary.left(50).toUpper());
    dcj.setValue("MNT_DCJ", values.amount);
    const int id = dcj.field("ID_DCJ").asInt();
    txtCodigo->setText(id > 0 ? QString::number(id) : QString());
}

void TfrmMan_DCJC3::closeEvent(QCloseEvent* event) {
    EditWindow::closeEvent(event);
    // A refused close keeps the pending edit.
    if (event->isAccepted() && dataset().isEditing())
        dataset().cancel();
}

void TfrmMan_DCJC3::cmdAceptarClick() {
    data::Dataset& dcj = dataset();
    if (!dcj.isEditing())
        return;
    if (const QString refusal = DisbursementRefusal(dcj); !refusal.isEmpty()) {
        ui::error(refusal, this);
        return;
    }
    // Taken before post() ends the edit, because PostDisbursement() needs to know whether the row
    // was inserted or edited.
    const data::DatasetState state = dcj.state();
    // The document first (it gives the entry), then the disbursement with its
    // petty-cash moves and twin: all or nothing.
    data::Transaction::retrying(db_, [&] {
        if (partner_.save)
            dcj.setValue("COD_DRO", partner_.save(dcj.field("COD_CJS").asInt()));
        // The box may have been deleted since it was chosen.
        LockNamedMasters(db_, dcj);
        // Posted before ID_DCJ is read for the next call.
        dcj.post();
        PostDisbursement(db_, dcj.field("ID_DCJ").asInt(), state);
    });
    Guar = true;
    // Copied first, so the call after close() doesn't depend on the dialog's member.
    const std::function<void()> saved = partner_.saved;
    close();
    if (saved)
        saved();
}
