#include "services/payments/CPP_MCHQC.h"

#include "common/NamedMasters.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "data/Transaction.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>

using namespace tallora;

namespace {

// The dialog's own check rows: the one of a stored entry, none for entry 0.
const QString ChecksOfEntry = QStringLiteral(
    "SELECT DAT_CHQ.* FROM DAT_CHQ WHERE DAT_CHQ.COD_DRO = ? AND DAT_CHQ.COD_DRO > 0");

} // namespace

TfrmMan_CHQC::TfrmMan_CHQC(data::Connection& db, data::Dataset& bankAccounts, QWidget* parent)
    : EditWindow(*new data::Dataset(db), parent), db_(db) {
    dataset().setParent(this);
    setObjectName(QStringLiteral("frmMan_CHQC"));
    setWindowTitle(QStringLiteral("Generar - Cheque"));
    setFixedClientSize(460, 330);
    data::Dataset& chq = dataset();
    chq.openQuery(ChecksOfEntry, {.params = {0}, .updateTable = QStringLiteral("DAT_CHQ")});

    cbxNombreCta = new ui::LookupCombo;
    cbxNombreCta->setList(bankAccounts, "ID_CBN", "NOM_CBN");
    cbxNombreCta->bind(chq, "COD_CBN");
    cbxNoCuenta = new ui::LookupCombo;
    cbxNoCuenta->setList(bankAccounts, "ID_CBN", "CTA_CBN");
    cbxNoCuenta->bind(chq, "COD_CBN");
    txtFecha = new ui::LineEdit;
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(chq, "FCH_CHQ");
    txtNumero = new ui::LineEdit;
    txtNumero->bind(chq, "NUM_CHQ");
    txtBeneficiario = new ui::LineEdit;
    txtBeneficiario->setUpperCase(true);
    txtBeneficiario->bind(chq, "BNF_CHQ");
    txtMonto = new ui::LineEdit;
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->bind(chq, "MNT_CHQ");
    txtMonto->setReadOnly(true);
    memConcepto = new ui::Memo;
    memConcepto->bind(chq, "CCT_CHQ");

    fields()->addRow(QStringLiteral("Nombre Cta.:"), cbxNombreCta);
    fields()->addRow(QStringLiteral("No. Cuenta:"), cbxNoCuenta);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Numero:"), txtNumero);
    fields()->addRow(QStringLiteral("Beneficiario:"), txtBeneficiario);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);
    fields()->addRow(QStringLiteral("Concepto:"), memConcepto);
}

TfrmMan_CHQC::~TfrmMan_CHQC() = default;

void TfrmMan_CHQC::prepare(int entry, const PaymentPrefill& values) {
    data::Dataset& chq = dataset();
    if (chq.isEditing())
        chq.cancel();
    chq.setParams({entry});
    Guar = false;
    if (!chq.isEmpty()) {
        chq.edit();
    } else {
        chq.append();
        chq.setValue("IDC_DOC", 0);
        chq.setValue("COD_CBN", values.source);
        chq.setValue("COD_DRO", 0);
        chq.setValue("NUM_CHQ", 0);
        chq.setValue("CCT_CHQ", values.conceptText);
        chq.setValue("TDC_CHQ", values.rate);
        chq.setValue("TDC2_CHQ", values.rate2);
        chq.setValue("SIS_CHQ", 1);
    }
    chq.setValue("FCH_CHQ", values.date);
    chq.setValue("BNF_CHQ", values.beneficiary.left(50).toUpper());
    chq.setValue("MNT_CHQ", values.amount);
}

void TfrmMan_CHQC::closeEvent(QCloseEvent* event) {
    EditWindow::closeEvent(event);
    if (event->isAccepted() && dataset().isEditing())
        dataset().cancel();
}

void TfrmMan_CHQC::cmdAceptarClick() {
    data::Dataset& chq = dataset();
    if (!chq.isEditing())
        return;
    if (chq.field("COD_CBN").asInt() == 0) {
        ui::error(QStringLiteral("Tiene que seleccionar una Cuenta de Banco"), this);
        return;
    }
    if (chq.field("NUM_CHQ").isNull() || txtNumero->text().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que introducir el Numero del Cheque"), this);
        return;
    }
    if (chq.field("BNF_CHQ").asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que especificar el Beneficiario"), this);
        return;
    }
    if (chq.field("MNT_CHQ").asMoney().isZero()) {
        ui::error(QStringLiteral("Tiene que especificar el Monto"), this);
        return;
    }
    if (chq.field("CCT_CHQ").asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que especificar el Concepto"), this);
        return;
    }
    const data::DatasetState state = chq.state();
    // The document first (it gives the entry the check belongs to), then the
    // check with its lines, bank-ledger rows and twins: all or nothing.
    data::Transaction::retrying(db_, [&] {
        if (partner_.save)
            chq.setValue("COD_DRO", partner_.save(chq.field("COD_CBN").asInt()));
        // The bank account may have been deleted since it was chosen.
        LockNamedMasters(db_, chq);
        chq.post();
        const int check = chq.field("ID_CHQ").asInt();
        ReplaceCheckLines(db_, check, partner_.lines ? partner_.lines() : std::vector<CheckLine>{});
        const QString beneficiary = chq.field("BNF_CHQ").asString();
        const QString conceptText = chq.field("CCT_CHQ").asString();
        PostCheck(db_, check, state,
                  partner_.ledgerText ? partner_.ledgerText(beneficiary, conceptText)
                                      : QStringLiteral("Pago Proveedor: ") + beneficiary,
                  partner_.ledgerType);
    });
    Guar = true;
    const std::function<void()> saved = partner_.saved;
    close();
    if (saved)
        saved();
}
