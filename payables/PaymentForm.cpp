/*
 * Runs the payment register form on a single DAT_RPP row: the boxes edit the row in place, and
 * accepting it checks the row and then picks the way to save by payment type. Types 4 and 1 open a
 * dialog that calls back through the closures of paymentPartner(); other types are saved here in a
 * transaction. Both ways go through savePayment(), then set Guar and hand the payment's key to the
 * derived form's afterSave(). The closures hold a pointer to this form and share saved_, so the
 * form must live as long as the dialog may call them.
 */
#include "payables/PaymentForm.h"

#include "data/Transaction.h"
#include "payables/CPP_MEN.h"
#include "payables/DAT_CPP.h"
#include "payables/SupplierPayments.h"
#include "report/ReportEngine.h"
#include "services/payments/CPP_MCHQC.h"
#include "services/payments/CPP_MDCJC3.h"
#include "services/words/VAL_A_LET.h"
#include "ui/Dialogs.h"

#include <QEvent>

namespace tallora::payables {

using namespace tallora;

// The dataset is returned without an owner, so the caller must adopt it. Its display fields look
// their names up in the shared DAT_PVD, DAT_MND and DAT_TPG, which must be open already.
data::Dataset* OpenPaymentRow(TfrmMen_CPP& main, int idRpp) {
    auto* rpp = new data::Dataset(main.connection());
    rpp->openTable(QStringLiteral("DAT_RPP"),
                   {.filter = QStringLiteral("ID_RPP = ?"), .params = {idRpp}});
    TCPP_Dat& data = main.data();
    rpp->addLookupField(QStringLiteral("RMD_RPP"), {QStringLiteral("COD_PVD")}, *data.DAT_PVD,
                        {QStringLiteral("ID_PVD")}, QStringLiteral("NOM_PVD"));
    rpp->addLookupField(QStringLiteral("MND_RPP"), {QStringLiteral("COD_MND")}, *data.DAT_MND,
                        {QStringLiteral("ID_MND")}, QStringLiteral("DSC_MND"));
    rpp->addLookupField(QStringLiteral("TPG_RPP"), {QStringLiteral("COD_TPG")}, *data.DAT_TPG,
                        {QStringLiteral("ID_TPG")}, QStringLiteral("DSC_TPG"));
    return rpp;
}

PaymentForm::PaymentForm(TfrmMen_CPP& main, int idRpp, QWidget* parent)
    : EditWindow(*OpenPaymentRow(main, idRpp), parent), main_(main) {
    // The base class needs the dataset before this body runs, so it is created in the initialiser
    // list and adopted here; from now on it is deleted with the form.
    dataset().setParent(this);
    setWindowTitle(QStringLiteral("Registro de Pagos"));
    setFixedClientSize(520, 400);
    CCondicion = BookCondition(main.CON_PMT);
    TCPP_Dat& data = main.data();
    data::Dataset& rpp = dataset();

    txtCodigo = new QLineEdit;
    txtCodigo->setReadOnly(true);
    txtFecha = new ui::LineEdit;
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(rpp, "FCH_RPP");
    txtPagadoa = new ui::LineEdit;
    txtPagadoa->setReadOnly(true);
    txtPagadoa->bind(rpp, "RMD_RPP");
    cbxMoneda = new ui::LookupCombo;
    cbxMoneda->setList(*data.DAT_MND, "ID_MND", "DSC_MND");
    cbxMoneda->bind(rpp, "COD_MND");
    txtLaSumade = new ui::LineEdit;
    txtLaSumade->setUpperCase(true);
    txtLaSumade->bind(rpp, "SUM_RPP");
    txtMonto = new ui::LineEdit;
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    // Locked by default; a form that lets the amount be changed unlocks it after this constructor,
    // as TfrmMan_RPPC does.
    txtMonto->setReadOnly(true);
    txtMonto->bind(rpp, "MNT_RPP");
    txtProveedor = new ui::LineEdit;
    txtProveedor->setReadOnly(true);
    txtProveedor->bind(rpp, "COD_PVD");
    cbxTipodePago = new ui::LookupCombo;
    cbxTipodePago->setList(*data.DAT_TPG, "ID_TPG", "DSC_TPG");
    cbxTipodePago->bind(rpp, "COD_TPG");
    txtTasadeCambio = new ui::LineEdit;
    txtTasadeCambio->setDisplayFormat(data::DisplayFormat::Rate);
    // This box edits TDC2_RPP, the rate paymentPrefill() multiplies by. TDC_RPP has no box here
    // and is passed on as stored.
    txtTasadeCambio->bind(rpp, "TDC2_RPP");
    memConcepto = new ui::Memo;
    memConcepto->bind(rpp, "CCT_RPP");
    // Copied once instead of bound, so the number stays blank when no row is loaded, and a row
    // appended later does not change it.
    txtCodigo->setText(rpp.isEmpty() ? QString() : rpp.field("ID_RPP").asString());
    // Entering or leaving either box refreshes the words, so they follow the amount while the user
    // works.
    txtMonto->installEventFilter(this);
    txtLaSumade->installEventFilter(this);

    fields()->addRow(QStringLiteral("Registro de Pago No.:"), txtCodigo);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Pagado a:"), txtPagadoa);
    fields()->addRow(QStringLiteral("Moneda:"), cbxMoneda);
    fields()->addRow(QStringLiteral("La Suma de:"), txtLaSumade);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);
    fields()->addRow(QStringLiteral("Proveedor No.:"), txtProveedor);
    fields()->addRow(QStringLiteral("Tipo de Pago:"), cbxTipodePago);
    fields()->addRow(QStringLiteral("Tasa de Cambio:"), txtTasadeCambio);
    fields()->addRow(QStringLiteral("Concepto:"), memConcepto);
}

PaymentForm::~PaymentForm() = default;

// The event is passed on to the base class, so the box still gets its focus change.
bool PaymentForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        txtLaSumadeEnter();
    return EditWindow::eventFilter(watched, event);
}

void PaymentForm::txtLaSumadeEnter() {
    data::Dataset& rpp = dataset();
    // Focus can also move while the row is not being edited; the stored words are then left alone.
    if (!rpp.isEditing())
        return;
    QString words;
    try {
        words = AmountToWords(1, 1, rpp.field("MNT_RPP").asMoney());
    } catch (const AmountToWordsError&) {
        // Left empty, so that "&Aceptar" refuses an amount it cannot write.
    }
    rpp.setValue("SUM_RPP", words);
}

void PaymentForm::cmdAceptarClick() {
    data::Dataset& rpp = dataset();
    // Has to come before the checks: the second one tests the words, and the amount may have
    // changed since the last focus event.
    txtLaSumadeEnter();
    // All conditions are evaluated while the array is built, but the loop reports just the first
    // that failed, so the order of entries is the order of messages. With both currency and
    // concept missing, the user sees the currency message alone. Payee, currency and payment type
    // are tested by their looked-up names, not by their codes.
    const std::pair<bool, const char*> checks[] = {
        {rpp.field("RMD_RPP").asString().trimmed().isEmpty(),
         "Tiene que especificar de quien se recibe el monto"},
        {rpp.field("SUM_RPP").asString().trimmed().isEmpty(),
         "Tiene que especificar la suma textualmente"},
        {rpp.field("MNT_RPP").asMoney() <= data::Money(), "Tiene que especificar el monto"},
        {rpp.field("COD_PVD").asInt() < 1,
         "Tiene que especificar un Proveedor del maestro de Proveedores"},
        {rpp.field("MND_RPP").asString().trimmed().isEmpty(), "Tiene que especificar la Moneda"},
        {rpp.field("CCT_RPP").asString().trimmed().isEmpty(), "Tiene que especificar el Concepto"},
        {rpp.field("TPG_RPP").asString().trimmed().isEmpty(),
         "Tiene que especificar el Tipo de Pago"},
    };
    for (const auto& [failed, message] : checks) {
        if (failed) {
            ui::error(QString::fromUtf8(message), this);
            return;
        }
    }
    // Types 4 and 1 save nothing at this point; their dialogs do it later through
    // paymentPartner().
    switch (rpp.field("COD_TPG").asInt()) {
    case 4:
        openCheck();
        break;
    case 1:
        openDisbursement();
        break;
    default:
        terminar_modifi();
    }
}

// Opens no transaction itself: terminar_modifi() wraps it in one, and a dialog calls it inside its
// own.
int PaymentForm::savePayment() {
    data::Connection& db = main_.connection();
    return SavePayment(db, dataset());
}

void PaymentForm::terminar_modifi() {
    data::Connection& db = main_.connection();
    int id = 0;
    try {
        // The transaction covers the save alone. Guar and afterSave() wait until it has ended, so
        // no message box or print preview holds it open.
        id = data::Transaction::retrying(db, [&] { return savePayment(); });
    } catch (const PaymentRefused& refused) {
        // A refusal leaves Guar false and the row on screen for correction. Other exceptions are
        // not caught here and reach the caller.
        ui::error(refused.message(), this);
        return;
    }
    Guar = true;
    afterSave(id);
}

void PaymentForm::offerPrint(int idRpp) {
    // The preview is given the main window and not this form, which TfrmMan_RPPC closes right
    // after the offer.
    if (ui::confirm(QStringLiteral("Desea imprimir este Registro de Pago de Ingreso?"), this))
        main_.paymentReport(idRpp)->preview(&main_);
}

// Collects the dialog's starting values from the row. COD_MND 0 is local money and is taken as it
// is: 100.00 stays 100.00. With any other currency and a TDC2_RPP of 50, the same 100.00 becomes
// 5,000.00.
PaymentPrefill PaymentForm::paymentPrefill(const QString& conceptText) {
    data::Dataset& rpp = dataset();
    data::Money amount = rpp.field("MNT_RPP").asMoney();
    // A payment in another currency pays its check in local money, at the
    // rate its entry is converted with.
    if (rpp.field("COD_MND").asInt() != 0)
        amount = amount.multipliedBy(rpp.field("TDC2_RPP").asDouble());
    return {.date = rpp.field("FCH_RPP").asDate(),
            .source = rpp.field("DOC_TPG").asInt(),
            .beneficiary = rpp.field("RMD_RPP").asString(),
            .amount = amount,
            .conceptText = conceptText,
            .rate = rpp.field("TDC_RPP").asDouble(),
            .rate2 = rpp.field("TDC2_RPP").asDouble()};
}

// Builds the three callbacks a dialog works with: the save itself, what follows it, and the
// account lines of a check. They read the form's row when called, not when built, so they see what
// the save has changed.
PaymentPartner PaymentForm::paymentPartner() {
    return {.save =
                [this](int source) {
                    // DOC_TPG must be set before savePayment() so that it is stored with the
                    // payment. The entry number is read after it, to return the entry as the save
                    // left it.
                    data::Dataset& rpp = dataset();
                    // The bank account of a check; a disbursement's box is its own.
                    rpp.setValue("DOC_TPG", rpp.field("COD_TPG").asInt() == 4 ? source : 0);
                    // Kept for the saved callback, which takes no argument and so relies on this
                    // one having run first.
                    saved_ = savePayment();
                    return rpp.field("COD_DRO").asInt();
                },
            .saved =
                [this] {
                    Guar = true;
                    afterSave(saved_);
                },
            .lines =
                [this] {
                    // One line, equal to the check, on the payables account
                    // the entry debits (the local one when it debits both).
                    data::Connection& db = main_.connection();
                    const PayablesParameters pmt = PayablesParameters::read(db);
                    const int entry = dataset().field("COD_DRO").asInt();
                    // Counts the entry's debit lines on accounts other than CXP2_CTC. Debits on
                    // CXP2_CTC alone give 0 and choose that account; one more debit on CXP1_CTC
                    // gives 1 and chooses CXP1_CTC. An entry without debits would also give 0, so
                    // the entry has to be written before the lines are asked for.
                    const bool onlyForeign =
                        db.scalar(QStringLiteral("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ? "
                                                 "AND DR_CTA <> 0 AND COD_CTC <> ?"),
                                  {entry, pmt.CXP2_CTC})
                            .toInt() == 0;
                    // Reuses the prefill's conversion so that the line equals the check's amount;
                    // the concept text plays no part here.
                    return std::vector<CheckLine>{{onlyForeign ? pmt.CXP2_CTC : pmt.CXP1_CTC,
                                                   paymentPrefill(QString()).amount}};
                }};
}

// The prefill is a copy taken at opening. The concept is a fixed text here, whereas
// openDisbursement() uses the payment's own.
TfrmMan_CHQC* PaymentForm::openCheck() {
    auto* dialog = new TfrmMan_CHQC(main_.connection(), *main_.data().DAT_CBN);
    dialog->setObjectName(QStringLiteral("frmMan_CHQC2"));
    dialog->prepare(dataset().field("COD_DRO").asInt(),
                    paymentPrefill(QStringLiteral("Pago de Factura")));
    dialog->setPartner(paymentPartner());
    dialog->setOpener(this);
    showBeside(this, dialog);
    return dialog;
}

TfrmMan_DCJC3* PaymentForm::openDisbursement() {
    auto* dialog = new TfrmMan_DCJC3(main_.connection(), *main_.data().DAT_CJS);
    PaymentPrefill values = paymentPrefill(dataset().field("CCT_RPP").asString());
    // The disbursement starts on the local payables account whatever the payment's currency, in
    // line with its amount, which is already in local money.
    values.account = PayablesParameters::read(main_.connection()).CXP1_CTC;
    dialog->prepare(dataset().field("COD_DRO").asInt(), values);
    dialog->setPartner(paymentPartner());
    dialog->setOpener(this);
    showBeside(this, dialog);
    return dialog;
}

} // namespace tallora::payables
