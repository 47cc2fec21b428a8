/*
 * Records payments of loans, with two windows that hand over one row of DAT_PDP. TfrmGen_PDP lists
 * the loans still owed, appends a payment filled in from the chosen one and calls the start
 * function it was given; the row stays in insert state meanwhile. TfrmMan_PDP2 edits such a new
 * row or a stored one. On accepting, payment type 4 opens the check window, which calls back into
 * this one to post the payment, while the other types are saved at once.
 */
#include "bank/BAN_MPDP2.h"

#include "bank/BAN_MPBC2.h"
#include "bank/DAT_BAN.h"
#include "common/NamedMasters.h"
#include "common/ParameterRow.h"
#include "data/Dataset.h"
#include "posting/PaymentDocuments.h"
#include "services/payments/CPP_MCHQC.h"
#include "ui/Dialogs.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::bank {

using namespace tallora;
using data::Money;

TfrmMan_PDP2::TfrmMan_PDP2(BankContext main, QWidget* parent)
    : EditWindow(*main.data().DAT_PDP, QStringLiteral("ID_PDP"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_PDP2"));
    setWindowTitle(QStringLiteral("Pagos de Prestamos"));
    setFixedClientSize(440, 380);
    TBan_Dat& data = main.data();
    data::Dataset& pdp = dataset();

    // The key is shown only for a stored payment; a new one leaves the box blank. The text is set
    // once and not bound, so it does not follow the dataset later.
    txtCodigo = new QLineEdit(
        pdp.state() == data::DatasetState::Edit ? pdp.field("ID_PDP").asString() : QString());
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->setReadOnly(true);
    txtCodigo->setFocusPolicy(Qt::NoFocus);
    txtNumPrestamo = new ui::LineEdit;
    txtNumPrestamo->setObjectName(QStringLiteral("txtNumPrestamo"));
    txtNumPrestamo->bind(pdp, "NUM_PBC");
    txtNumPrestamo->setReadOnly(true);
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(pdp, "FCH_PDP");
    txtFecha->setFixedWidth(90);
    // Builds one right-aligned money box bound to its field. It captures the dataset by reference,
    // which is enough as it is called only inside this constructor.
    auto money = [&](const char* name, const char* field) {
        auto* edit = new ui::LineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        edit->setDisplayFormat(data::DisplayFormat::Money);
        edit->setAlignment(Qt::AlignRight);
        edit->bind(pdp, QString::fromLatin1(field));
        return edit;
    };
    txtMonto = money("txtMonto", "MNT_PDP");
    txtIntereses = money("txtIntereses", "INT_PDP");
    txtOtrosCargos = money("txtOtrosCargos", "OCF_PDP");
    txtTotal = money("txtTotal", "TOT_PDP");
    // Amount, interest and other charges, worked out on entering or leaving a
    // box: a typed total would be replaced without a word, so it is shown.
    txtTotal->setReadOnly(true);
    // The amount box needs no filter of its own: moving from it to the interest box raises FocusIn
    // there, which brings the total up to date. If the focus goes elsewhere, cmdAceptarClick still
    // works the total out.
    for (QWidget* w : {static_cast<QWidget*>(txtIntereses), static_cast<QWidget*>(txtOtrosCargos),
                       static_cast<QWidget*>(txtTotal)})
        w->installEventFilter(this);
    cbxTipodePago = new ui::LookupCombo;
    cbxTipodePago->setObjectName(QStringLiteral("cbxTipodePago"));
    cbxTipodePago->setList(*data.DAT_TPG, "ID_TPG", "DSC_TPG");
    cbxTipodePago->bind(pdp, "COD_TPG");
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(pdp, "NTS_PDP");
    memNotas->setFixedHeight(60);

    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Num. de Prestamo:"), txtNumPrestamo);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);
    fields()->addRow(QStringLiteral("Intereses:"), txtIntereses);
    fields()->addRow(QStringLiteral("Otros Cargos:"), txtOtrosCargos);
    fields()->addRow(QStringLiteral("Total:"), txtTotal);
    fields()->addRow(QStringLiteral("Tipo de Pago:"), cbxTipodePago);
    fields()->addRow(QStringLiteral("Notas:"), memNotas);
}

// Only watches the focus change and then lets the base class decide, so the boxes still receive
// their events.
bool TfrmMan_PDP2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        totales();
    return EditWindow::eventFilter(watched, event);
}

void TfrmMan_PDP2::totales() {
    data::Dataset& pdp = dataset();
    // Focus events can also arrive when the row is no longer being edited, and then nothing may be
    // written to it.
    if (!pdp.isEditing())
        return;
    pdp.setValue("TOT_PDP", pdp.field("MNT_PDP").asMoney() + pdp.field("INT_PDP").asMoney() +
                                pdp.field("OCF_PDP").asMoney());
}

// Checks the payment and saves it by one of two ways. Each refusal returns with the window still
// open, so that the values can be corrected.
void TfrmMan_PDP2::cmdAceptarClick() {
    data::Dataset& pdp = dataset();
    if (!pdp.isEditing())
        return;
    // Done before anything else, because an amount may have been typed without a focus change that
    // updated the total, and both ways of saving use the stored total.
    totales();
    data::Connection& db = main_.connection();
    const Money principal = pdp.field("MNT_PDP").asMoney();
    // The principal must be above zero, whatever the charges: 0 with 50 of interest is refused.
    if (principal <= Money()) {
        ui::error(QStringLiteral("Tiene que especificar el Monto"), this);
        return;
    }
    // TfrmGen_PDP starts a new payment with type 0, so the user has to choose one before it can be
    // saved.
    if (pdp.field("COD_TPG").asInt() == 0) {
        ui::error(QStringLiteral("Tiene que seleccionar el Tipo de Pago"), this);
        return;
    }
    if (pdp.field("COD_TPG").asInt() == 4) {
        // The principal still owed, this payment's former principal not
        // counted, before the check is filled in; the check's save reads it
        // again under the loan's lock.
        const int self = pdp.state() == data::DatasetState::Edit ? pdp.field("ID_PDP").asInt() : 0;
        // Leaving this payment out matters when it is edited. With a loan of 10,000, other
        // payments of 3,000 and this one stored as 2,000, the limit is 7,000 and not 5,000, so
        // raising it to 6,000 is allowed. A new payment passes 0, as it has no stored principal to
        // leave out.
        const Money owed = LoanBalance(db, pdp.field("COD_PBC").asInt(), self);
        // Paying exactly what is owed is allowed. Interest and other charges are not compared,
        // since they do not reduce the loan.
        if (principal > owed) {
            ui::error(LoanBalanceExceededMessage(owed), this);
            return;
        }
        // Nothing is saved yet. This window stays open behind the check, whose callbacks use it,
        // and closes only when the check reports that it was saved.
        openCheck();
        return;
    }
    // Paid at once: the save reads what is owed under the loan's lock.
    try {
        // Only the refusal for paying too much is handled here; other exceptions go on to the
        // caller. In both cases close() is not reached.
        SaveLoanPayment(db, pdp);
    } catch (const LoanBalanceExceeded& refused) {
        ui::error(refused.message(), this);
        return;
    }
    close();
}

TfrmMan_CHQC* TfrmMan_PDP2::check() const {
    return check_;
}

// Fills a check window from the payment's row and gives it the callbacks that make the check and
// the payment one save.
TfrmMan_CHQC* TfrmMan_PDP2::openCheck() {
    data::Dataset& pdp = dataset();
    data::Connection& db = main_.connection();
    // The bank of a loan is optional, so the left join keeps the loan's row and COALESCE turns the
    // absent name into an empty beneficiary.
    const QString bankName =
        db.scalar(QStringLiteral("SELECT COALESCE(B.NOM_BAN, '') FROM DAT_PBC P LEFT JOIN DAT_BAN "
                                 "B ON B.ID_BAN = P.COD_BAN WHERE P.ID_PBC = ?"),
                  {pdp.field("COD_PBC").asInt()})
            .toString();
    auto* dialog = new TfrmMan_CHQC(db, *main_.data().DAT_CBN);
    dialog->setObjectName(QStringLiteral("frmMan_CHQC4"));
    // The entry's key is 0 for a new payment. DOC_TPG holds the bank account of the check, so an
    // edited payment proposes the account used before. The check is for the total, not the
    // principal: 1,000 with 50 and 10 of charges makes a check of 1,060.
    dialog->prepare(pdp.field("COD_DRO").asInt(), {.date = pdp.field("FCH_PDP").asDate(),
                                                   .source = pdp.field("DOC_TPG").asInt(),
                                                   .beneficiary = bankName,
                                                   .amount = pdp.field("TOT_PDP").asMoney(),
                                                   .conceptText = QStringLiteral("Pago de Factura"),
                                                   .rate = pdp.field("TDC_PDP").asDouble(),
                                                   .rate2 = pdp.field("TDC2_PDP").asDouble()});
    // The callbacks hold a pointer to this window, so it must stay alive as long as the check
    // window may call them.
    dialog->setPartner(
        {.save =
             [this](int bankAccount) {
                 // The account chosen on the check has to be in the row before PostLoanPayment,
                 // which takes its data from the dataset.
                 dataset().setValue("DOC_TPG", bankAccount);
                 return PostLoanPayment(main_.connection(), dataset());
             },
         .saved = [this] { close(); },
         // The check is charged to what the payment pays: principal and charges.
         .lines = [this] { return LoanPaymentCheckLines(main_.connection(), dataset()); },
         .ledgerType = CheckLedgerType,
         .ledgerText =
             [](const QString&, const QString& conceptText) {
                 // Only the concept text is used: a text X gives "Pago de Prestamo: X".
                 return QStringLiteral("Pago de Prestamo: ") + conceptText;
             }});
    dialog->setOpener(this);
    showBeside(this, dialog);
    check_ = dialog;
    return dialog;
}

// The list runs on a dataset of its own, so moving through it does not move the cursor of the
// shared DAT_PBC.
TfrmGen_PDP::TfrmGen_PDP(BankContext main, std::function<void()> start, QWidget* parent)
    : ui::ChildWindow(parent), main_(main), start_(std::move(start)),
      loans_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(QStringLiteral("frmGen_PDP"));
    setWindowTitle(QStringLiteral("Prestamos por Pagar"));
    setFixedClientSize(640, 320);
    // Both books' loans in the consolidated database, else this book's only.
    const QString book =
        main.bookNumber() == 1 ? QStringLiteral("P.IDC_DOC >= 0") : QStringLiteral("P.IDC_DOC = 0");
    // The payments are summed per loan before the join, so each loan stays one row and its amount
    // is not repeated per payment. COALESCE makes the sum 0 for a loan without payments, whose
    // balance would otherwise be null. A loan of 10,000 with principal payments of 3,000 and 2,000
    // shows a balance of 5,000; interest and charges are left out of the sum.
    loans_->openQuery(
        QStringLiteral(
            "SELECT P.ID_PBC, P.FCH_PBC, B.NOM_BAN AS BAN_PBC, P.NUM_PBC, T.DSC_TPBC AS "
            "TIP_PBC, "
            "P.MNT_PBC, P.COD_CBN, COALESCE(S.ABN, 0) AS MNT_ABN, P.MNT_PBC - COALESCE(S.ABN, "
            "0) "
            "AS BAL_PBC FROM DAT_PBC P LEFT JOIN DAT_BAN B ON B.ID_BAN = P.COD_BAN LEFT JOIN "
            "PBC_TIP T ON T.ID_TPBC = P.COD_TIP LEFT JOIN (SELECT COD_PBC, SUM(MNT_PDP) AS ABN "
            "FROM DAT_PDP GROUP BY COD_PBC) S ON S.COD_PBC = P.ID_PBC WHERE P.EST_PBC = 'PP' "
            "AND ") +
        book + QStringLiteral(" ORDER BY P.ID_PBC"));
    grdDatos = new ui::Grid(*loans_, {{"ID_PBC", "ID#", 50},
                                      {"FCH_PBC", "Fecha", 80, data::DisplayFormat::Date},
                                      {"BAN_PBC", "Banco", 150},
                                      {"NUM_PBC", "Numero", 90},
                                      {"TIP_PBC", "Tipo", 100},
                                      {"BAL_PBC", "Balance", 110, data::DisplayFormat::Money}});
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(new QLabel(QStringLiteral("Prestamos pendientes:")));
    layout->addWidget(grdDatos, 1);
    layout->addLayout(buttons);
    ui::ConnectAccept(cmdAceptar, *this, [this] { cmdAceptarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &TfrmGen_PDP::close);
}

// Defined here, where data::Dataset is a complete type, as the unique_ptr needs in order to
// destroy it.
TfrmGen_PDP::~TfrmGen_PDP() = default;

void TfrmGen_PDP::cmdAceptarClick() {
    data::Dataset& loans = *loans_;
    if (loans.isEmpty()) {
        ui::error(QStringLiteral("No hay prestamos pendientes"), this);
        return;
    }
    data::Connection& db = main_.connection();
    // Read before the append, so that an exception here leaves no half-filled row in the shared
    // dataset.
    const ParameterRow pmt(db);
    data::Dataset& pdp = *main_.data().DAT_PDP;
    pdp.append();
    // 0 stands for no link yet: no entry, no payment type, no bank account. The payment window and
    // the check fill them in later.
    for (const char* zero : {"IDC_DOC", "COD_DRO", "COD_TPG", "DOC_TPG", "COD_CTC", "COD_EDM"})
        pdp.setValue(QString::fromLatin1(zero), 0);
    pdp.setValue("FCH_PDP", QDate::currentDate());
    pdp.setValue("COD_PBC", loans.field("ID_PBC").asInt());
    pdp.setValue("COD_CBN", loans.field("COD_CBN").asInt());
    // What is still owed, so that a proposal is never refused.
    pdp.setValue("MNT_PDP", loans.field("BAL_PBC").asMoney());
    // The total may start at zero even though an amount is proposed, because TfrmMan_PDP2 works it
    // out before saving.
    for (const char* zero : {"INT_PDP", "OCF_PDP", "TOT_PDP"})
        pdp.setValue(QString::fromLatin1(zero), Money());
    pdp.setValue("NTS_PDP", QString());
    // The current rates are stored with the payment, and the check later takes them from this row.
    pdp.setValue("TDC_PDP", pmt.rate());
    pdp.setValue("TDC2_PDP", pmt.rate2());
    // Copied to a local because this window may be gone after close(). From there on only the copy
    // and the data module's dataset are used, not members.
    const std::function<void()> start = start_;
    close();
    try {
        start();
    } catch (...) {
        // If the next window cannot be started, the appended row is dropped, so the shared dataset
        // is not left in insert state with nobody editing it. The exception still reaches the
        // caller.
        pdp.cancel();
        throw;
    }
}

} // namespace tallora::bank
