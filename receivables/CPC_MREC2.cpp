/*
 * Edits one income receipt through controls bound to its dataset row, so most of what is typed
 * lives in the row and not in the window. checkDocument judges the row and the boxes; the save
 * then goes through routeSave, where beforeHeaderPost, postEntries and mirrorCopy hand the work to
 * the posting functions. They share two things: rest_, which beforeHeaderPost must set before
 * postEntries uses it, and the twin's key, kept by mirrorCopy and asked for in afterSave.
 */
#include "receivables/CPC_MREC2.h"

#include "data/Formats.h"
#include "receivables/DAT_CPC.h"
#include "receivables/ReceiptPosting.h"
#include "receivables/ReceiptReports.h"
#include "report/ReportEngine.h"
#include "services/words/VAL_A_LET.h"
#include "ui/Dialogs.h"

namespace tallora::receivables {

using namespace tallora;
using data::Money;

namespace {

// Makes a box that shows a value but takes neither typing nor focus. It is not bound: the
// constructor fills it once, and later changes of the row do not reach it.
QLineEdit* ReadOnlyBox(const char* name) {
    auto* box = new QLineEdit;
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

} // namespace

TfrmMan_Rec2::TfrmMan_Rec2(ReceivablesContext main, Money maximum, QWidget* parent)
    : TfrmMan_Rec2(main, *main.data().DAT_REC, maximum, parent) {}

// The receipts may be another dataset than the module's DAT_REC, so the controls bind to
// dataset(), while the lookup lists still come from the data module.
TfrmMan_Rec2::TfrmMan_Rec2(ReceivablesContext main, data::Dataset& receipts, Money maximum,
                           QWidget* parent)
    : DocumentEditor(receipts, QStringLiteral("ID_REC"), parent), MNT_MAX(maximum), main_(main) {
    setObjectName(QStringLiteral("frmMan_Rec2"));
    setWindowTitle(QStringLiteral("Recibos"));
    setFixedClientSize(560, 560);
    TCPC_Dat& data = main.data();
    data::Dataset& rec = dataset();
    data::Connection& db = main.connection();

    txtReciboNo = ReadOnlyBox("txtReciboNo");
    // A new receipt shows no number; only a row in edit state has one to show.
    if (rec.state() == data::DatasetState::Edit)
        txtReciboNo->setText(rec.field("ID_REC").asString());
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(rec, "FCH_REC");
    txtRecibidode = ReadOnlyBox("txtRecibidode");
    // The name is looked up from the customer's code, not taken from the receipt. An unknown
    // customer leaves the box empty, and checkDocument then refuses the save.
    txtRecibidode->setText(db.scalar(QStringLiteral("SELECT NOM_CLT FROM DAT_CLT WHERE ID_CLT = ?"),
                                     {rec.field("COD_CLT").asInt()})
                               .toString()
                               .toUpper());
    cbxMoneda = new ui::LookupCombo;
    cbxMoneda->setObjectName(QStringLiteral("cbxMoneda"));
    cbxMoneda->setList(*data.DAT_MND, "ID_MND", "DSC_MND");
    cbxMoneda->bind(rec, "COD_MND");
    txtLaSumade = new ui::LineEdit;
    txtLaSumade->setObjectName(QStringLiteral("txtLaSumade"));
    txtLaSumade->setUpperCase(true);
    txtLaSumade->setReadOnly(true);
    txtLaSumade->bind(rec, "SUM_REC");
    txtMonto = new ui::LineEdit;
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->setAlignment(Qt::AlignRight);
    txtMonto->bind(rec, "MNT_REC");
    txtMontoDescuento = new ui::LineEdit;
    txtMontoDescuento->setObjectName(QStringLiteral("txtMontoDescuento"));
    txtMontoDescuento->setDisplayFormat(data::DisplayFormat::Money);
    txtMontoDescuento->setAlignment(Qt::AlignRight);
    txtMontoDescuento->bind(rec, "MNT_RPD");
    cbxTipodeRetencion = new ui::LookupCombo;
    cbxTipodeRetencion->setObjectName(QStringLiteral("cbxTipodeRetencion"));
    cbxTipodeRetencion->setList(*data.IMP_TIP, "ID_TIP", "DSC_TIP");
    cbxTipodeRetencion->bind(rec, "COD_TIMP");
    txtClienteNo = ReadOnlyBox("txtClienteNo");
    txtClienteNo->setText(rec.field("COD_CLT").asString());
    memConcepto = new ui::Memo;
    memConcepto->setObjectName(QStringLiteral("memConcepto"));
    memConcepto->setMaximumHeight(60);
    memConcepto->bind(rec, "CCT_REC");
    txtSocioNo = ReadOnlyBox("txtSocioNo");
    txtSocioNo->setText(rec.field("COD_VND").asString());

    // Both helpers take the member pointer by reference, because they create the control as well
    // as bind it. The boxes get their parent later, when they are added to the form's rows.
    auto payment = [&](ui::CheckBox*& box, const char* name, const char* caption,
                       const char* flag) {
        box = new ui::CheckBox(QString::fromUtf8(caption));
        box->setObjectName(QString::fromLatin1(name));
        box->bind(rec, QString::fromLatin1(flag));
    };
    auto number = [&](ui::LineEdit*& box, const char* name, const char* field) {
        box = new ui::LineEdit;
        box->setObjectName(QString::fromLatin1(name));
        box->bind(rec, QString::fromLatin1(field));
    };
    payment(chxEfectivo, "chxEfectivo", "Efectivo", "PEFE_REC");
    payment(chxCheque, "chxCheque", "Cheque", "PCHQ_REC");
    number(txtCheque, "txtCheque", "NCHQ_REC");
    payment(chxTarjetadeCredito, "chxTarjetadeCredito", "Tarjeta de Credito", "PTAR_REC");
    number(txtTarjeta, "txtTarjeta", "NTAR_REC");
    payment(chxTransfElectronica, "chxTransfElectronica", "Transf. Electronica", "PACH_REC");
    number(txtTransf, "txtTransf", "NACH_REC");
    payment(chxCreditoCliente, "chxCreditoCliente", "Credito Cliente", "PCCLT_REC");
    number(txtCredito, "txtCredito", "CCLT_REC");
    txtCredito->setDisplayFormat(data::DisplayFormat::Money);
    txtCredito->setAlignment(Qt::AlignRight);

    fields()->addRow(QStringLiteral("Recibo No.:"), txtReciboNo);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Recibido de:"), txtRecibidode);
    fields()->addRow(QStringLiteral("Moneda:"), cbxMoneda);
    fields()->addRow(QStringLiteral("La Suma de:"), txtLaSumade);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);
    fields()->addRow(QStringLiteral("Monto Descuento:"), txtMontoDescuento);
    fields()->addRow(QStringLiteral("Tipo de Retencion:"), cbxTipodeRetencion);
    fields()->addRow(QStringLiteral("Cliente No.:"), txtClienteNo);
    fields()->addRow(QStringLiteral("Concepto:"), memConcepto);
    fields()->addRow(QStringLiteral("Socio No.:"), txtSocioNo);
    fields()->addRow(chxEfectivo);
    fields()->addRow(chxCheque, txtCheque);
    fields()->addRow(chxTarjetadeCredito, txtTarjeta);
    fields()->addRow(chxTransfElectronica, txtTransf);
    fields()->addRow(chxCreditoCliente, txtCredito);

    // The number boxes show for the checked forms only.
    txtCheque->setVisible(chxCheque->isChecked());
    txtTarjeta->setVisible(chxTarjetadeCredito->isChecked());
    txtTransf->setVisible(chxTransfElectronica->isChecked());
    txtCredito->setVisible(chxCreditoCliente->isChecked());
    // The signal is clicked and not toggled: it fires for the user's action but not when code sets
    // the box, so loading a row cannot empty a stored number.
    connect(chxCheque, &QCheckBox::clicked, this, &TfrmMan_Rec2::chxChequeClick);
    connect(chxTarjetadeCredito, &QCheckBox::clicked, this,
            &TfrmMan_Rec2::chxTarjetadeCreditoClick);
    connect(chxTransfElectronica, &QCheckBox::clicked, this,
            &TfrmMan_Rec2::chxTransfElectronicaClick);
    connect(chxCreditoCliente, &QCheckBox::clicked, this, &TfrmMan_Rec2::chxCreditoClienteClick);
    connect(txtMonto, &QLineEdit::editingFinished, this, &TfrmMan_Rec2::txtLaSumadeEnter);
    // The words are brought in line with the amount the row already holds, as no edit of txtMonto
    // has happened yet.
    txtLaSumadeEnter();
    openDocument();
}

// Runs when the form opens, when the amount is left and again before the checks, so the words
// cannot lag behind the amount. A row that is not being edited is left untouched.
void TfrmMan_Rec2::txtLaSumadeEnter() {
    data::Dataset& rec = dataset();
    if (!rec.isEditing())
        return;
    QString words;
    // An amount that cannot be worded gives empty words instead of an error here; checkDocument
    // then stops on the empty SUM_REC. Other exceptions pass through.
    try {
        words = AmountToWords(1, 1, rec.field("MNT_REC").asMoney());
    } catch (const AmountToWordsError&) {
        words.clear();
    }
    // Anything beyond 200 characters is cut off.
    rec.setValue("SUM_REC", words.left(200));
}

// Outside editing neither the box nor the row changes. Unchecking both hides the number and
// empties its field, so a form of payment that was dropped does not leave its number in the saved
// receipt.
void TfrmMan_Rec2::follow(ui::CheckBox* box, QWidget* number, const char* field,
                          const QVariant& empty) {
    data::Dataset& rec = dataset();
    if (!rec.isEditing())
        return;
    number->setVisible(box->isChecked());
    if (!box->isChecked())
        rec.setValue(QString::fromLatin1(field), empty);
}

void TfrmMan_Rec2::chxChequeClick() {
    follow(chxCheque, txtCheque, "NCHQ_REC", QString());
}

void TfrmMan_Rec2::chxTarjetadeCreditoClick() {
    follow(chxTarjetadeCredito, txtTarjeta, "NTAR_REC", QString());
}

void TfrmMan_Rec2::chxTransfElectronicaClick() {
    follow(chxTransfElectronica, txtTransf, "NACH_REC", QString());
}

// The credit is an amount, so it is emptied to zero money where the other forms get an empty text.
void TfrmMan_Rec2::chxCreditoClienteClick() {
    follow(chxCreditoCliente, txtCredito, "CCLT_REC", QVariant::fromValue(Money()));
}

// The amount alone must be above zero, but the ceiling applies to amount plus discount. With
// MNT_MAX at 1000, an amount of 950 with a discount of 50 passes, while a discount of 60 makes
// 1010 and is refused.
bool TfrmMan_Rec2::amountRefused(Money amount, Money received) const {
    return !(amount > Money()) || received > MNT_MAX;
}

QString TfrmMan_Rec2::amountMessage() const {
    return RestExceededMessage;
}

QString TfrmMan_Rec2::conceptMessage() const {
    return QStringLiteral("Tiene que especificar el Concepto");
}

// Returns false after showing the first failed check, so the order of the table is the order in
// which the user meets the messages.
bool TfrmMan_Rec2::checkDocument() {
    txtLaSumadeEnter();
    data::Dataset& rec = dataset();
    const Money amount = rec.field("MNT_REC").asMoney();
    const Money received = amount + rec.field("MNT_RPD").asMoney();
    const bool credit = chxCreditoCliente->isChecked();
    const Money creditUsed = rec.field("CCLT_REC").asMoney();
    // The conditions are all worked out before the first one is looked at, so none may rely on an
    // earlier one having passed. The credit must be above zero and at most the amount: for a
    // receipt of 500, a credit of 500 passes, and 0 or 501 fails.
    const std::pair<bool, QString> checks[] = {
        {txtRecibidode->text().trimmed().isEmpty(),
         "Tiene que especificar de quien se recibe el monto"},
        {rec.field("SUM_REC").asString().trimmed().isEmpty(),
         "Tiene que especificar la suma textualmente"},
        {amountRefused(amount, received), amountMessage()},
        {rec.field("COD_CLT").asInt() < 1,
         "Tiene que especificar un Cliente del maestro de Clientes"},
        {rec.field("CCT_REC").asString().trimmed().isEmpty(), conceptMessage()},
        {!chxEfectivo->isChecked() && !chxCheque->isChecked() &&
             !chxTarjetadeCredito->isChecked() && !chxTransfElectronica->isChecked() && !credit,
         "Tiene que especificar la forma de Pago"},
        {chxCheque->isChecked() && rec.field("NCHQ_REC").asString().trimmed().isEmpty(),
         "Tiene que especificar el Numero de Cheque"},
        {chxTarjetadeCredito->isChecked() && rec.field("NTAR_REC").asString().trimmed().isEmpty(),
         "Tiene que especificar el Numero de Tarjeta"},
        {chxTransfElectronica->isChecked() && rec.field("NACH_REC").asString().trimmed().isEmpty(),
         "Tiene que especificar el Numero de Trans. Electronica"},
        // The credit cannot pay more than the receipt (the save also holds it
        // to what the customer has).
        {credit && (!(creditUsed > Money()) || creditUsed > amount),
         "Tiene que especificar el Monto de Credito del Clinete a Usar"},
    };
    for (const auto& [failed, message] : checks) {
        if (failed) {
            ui::error(message, this);
            return false;
        }
    }
    return true;
}

// Only ReceiptRefused is turned into a message here, which leaves the window open with its
// contents; other errors go on to the caller.
void TfrmMan_Rec2::routeSave() {
    // What the data says at the moment of saving refuses it as the checks do.
    try {
        DocumentEditor::routeSave();
    } catch (const ReceiptRefused& refused) {
        ui::error(refused.message(), this);
    }
}

// The check comes before the entry is posted, so a refusal thrown by it leaves the entry unposted.
// Its result is kept because postEntries needs the same figure later in the save.
void TfrmMan_Rec2::beforeHeaderPost(data::DatasetState) {
    rest_ = CheckIncomeReceipt(connection(), dataset());
    PostIncomeReceiptEntry(connection(), dataset());
}

// Takes the id of the saved receipt and the rest read by beforeHeaderPost, so it must not run
// before that step.
void TfrmMan_Rec2::postEntries(int id, data::DatasetState state) {
    PostIncomeReceipt(connection(), dataset(), id, state, rest_);
}

// The key returned for the twin is kept, which lets afterSave tell whether the row must be read
// again.
void TfrmMan_Rec2::mirrorCopy(int id, data::DatasetState state) {
    keepTwinKey(MirrorIncomeReceipt(connection(), dataset(), id, state));
}

void TfrmMan_Rec2::afterSave(int id) {
    if (ui::confirm(QStringLiteral("Desea imprimir este Recibo de Ingreso?"), this)) {
        const bool discounted =
            Money::parse(
                connection()
                    .scalar(QStringLiteral("SELECT MNT_RPD FROM DAT_REC WHERE ID_REC = ?"), {id})
                    .toString()) > Money();
        ReceiptReport(main_, id, discounted).engine->preview(this);
    }
    // Saved through the receipts themselves, the row holds what the save
    // wrote, the twin's key too (read again only when it may stand elsewhere
    // in the list now); another list of them is read at its next need.
    data::Dataset& receipts = *main_.data().DAT_REC;
    // The addresses are compared to see whether this editor worked on the module's own list or on
    // another dataset of receipts.
    if (&receipts != &dataset())
        receipts.requery();
    else if (!keptTwinKey())
        receipts.refreshRow();
}

} // namespace tallora::receivables
