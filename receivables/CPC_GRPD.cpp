/*
 * Starts a discount on an unpaid invoice. inicio() must be called after construction: it loads the
 * invoices with their balances, or closes the window when there are none. Moving in the list
 * writes the invoice's balance into buffer_, a scratch row behind the date and amount boxes.
 * Accepting checks that amount, appends a row to the shared DAT_RPD and opens the editor on it;
 * nothing is posted here.
 */
#include "receivables/CPC_GRPD.h"

#include "receivables/CPC_MEN.h"
#include "receivables/CPC_MRPD.h"
#include "receivables/CPC_MRPD2.h"
#include "receivables/DAT_CPC.h"
#include "receivables/ReceiptPosting.h"
#include "services/debts/CustomerDebt.h"
#include "ui/Dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::receivables {

using namespace tallora;
using data::Money;

TfrmGen_RPD::TfrmGen_RPD(TfrmMen_CPC& main, QWidget* parent)
    : ChildWindow(parent), main_(main),
      invoices_(std::make_unique<data::Dataset>(main.connection())),
      buffer_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(QStringLiteral("frmGen_RPD"));
    setWindowTitle(QStringLiteral("Cuentas por Cobrar - Pago de Factura"));
    setClientSize(680, 380);
    CCondicion = ReceivablesParameters::read(main.connection()).CCondicion();
    // A buffer row never posted: the date and amount boxes.
    buffer_->openTable(QStringLiteral("CXC_ABN"), {.filter = QStringLiteral("1 = 0")});
    // The filter 1 = 0 loads nothing, so this appended row is the only one; it stays in edit state
    // so that the boxes can write to it.
    buffer_->append();
    buffer_->setValue("FCH_ABN", QDate::currentDate());
    buffer_->setValue("MNT_ABN", Money());

    grdFacturas = new ui::Grid;
    grdFacturas->setObjectName(QStringLiteral("grdFacturas"));
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(*buffer_, "FCH_ABN");
    txtMonto = new ui::LineEdit;
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->setAlignment(Qt::AlignRight);
    txtMonto->bind(*buffer_, "MNT_ABN");
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    ui::ConnectAccept(cmdAceptar, *this, [this] { cmdAceptarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { close(); });
    auto* boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Fecha:"), txtFecha);
    boxes->addRow(QStringLiteral("Monto:"), txtMonto);
    auto* buttons = new QHBoxLayout;
    buttons->addLayout(boxes);
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(new QLabel(QStringLiteral("Facturas:")));
    layout->addWidget(grdFacturas);
    layout->addLayout(buttons);

    // Moving in the list proposes the invoice's whole balance.
    invoices_->onAfterScroll([this](data::Dataset& rows) {
        // An empty list has no balance to propose, and the buffer can be written only while it is
        // being edited. A move to another invoice replaces an amount already typed.
        if (rows.isEmpty() || !buffer_->isEditing())
            return;
        buffer_->setValue("COD_CXC", rows.field("ID_CXC").asInt());
        buffer_->setValue("MNT_ABN", rows.field("BAL_FAC").asMoney());
    });
}

TfrmGen_RPD::~TfrmGen_RPD() = default;

// Returns false after telling the user and closing the window when no invoice is found, so a
// caller should go on only when it gets true.
bool TfrmGen_RPD::inicio() {
    // The inner join leaves out invoices without a FAC_CXC record, which the balance and COD_CXC
    // depend on. CCondicion follows IDC_DOC directly and so brings its own operator.
    invoices_->openQuery(
        QStringLiteral("SELECT DAT_FAC.ID_FAC, DAT_FAC.COD_CLT, DAT_CLT.NOM_CLT, DAT_FAC.COD_VND, "
                       "DAT_FAC.FCH_FAC, DAT_FAC.FCHV_FAC, DAT_FAC.TOT_FAC, DAT_FAC.COD_MND, "
                       "DAT_MND.SBL_MND, FAC_CXC.ID_CXC, ") +
        ReceivableBalance().sql +
        QStringLiteral(" AS BAL_FAC FROM DAT_FAC INNER JOIN FAC_CXC ON FAC_CXC.COD_FAC = "
                       "DAT_FAC.ID_FAC LEFT JOIN DAT_CLT ON DAT_CLT.ID_CLT = DAT_FAC.COD_CLT LEFT "
                       "JOIN DAT_MND ON DAT_MND.ID_MND = DAT_FAC.COD_MND WHERE DAT_FAC.EST_FAC = "
                       "'PC' AND DAT_FAC.IDC_DOC") +
        CCondicion + QStringLiteral(" ORDER BY DAT_CLT.NOM_CLT, DAT_FAC.FCH_FAC, DAT_FAC.ID_FAC"));
    grdFacturas->setDataset(*invoices_, {{"ID_FAC", "ID. Factura", 70},
                                         {"COD_CLT", "ID. Cliente", 70},
                                         {"NOM_CLT", "Cliente", 180},
                                         {"FCH_FAC", "Fecha", 80, data::DisplayFormat::Date},
                                         {"FCHV_FAC", "Fecha Venc.", 80, data::DisplayFormat::Date},
                                         {"SBL_MND", "Simbolo", 50},
                                         {"BAL_FAC", "Balance", 100, data::DisplayFormat::Money}});
    if (invoices_->isEmpty()) {
        ui::info(QStringLiteral("No hay Facturas por Cobrar"), this);
        close();
        return false;
    }
    invoices_->first();
    // Proposes the first invoice here too, so the boxes are filled without relying on first() to
    // report a move.
    buffer_->setValue("COD_CXC", invoices_->field("ID_CXC").asInt());
    buffer_->setValue("MNT_ABN", invoices_->field("BAL_FAC").asMoney());
    return true;
}

// Returns the editor it opened, or null when the shared row is busy or the amount is refused. The
// checks come before append(), so a refusal leaves DAT_RPD untouched.
TfrmMan_RPD2* TfrmGen_RPD::cmdAceptarClick() {
    data::Dataset& rpd = *main_.data().DAT_RPD;
    // A stored discount is open in its list's editor on the shared row.
    if (rpd.isEditing())
        return nullptr;
    const Money amount = buffer_->field("MNT_ABN").asMoney();
    // Refuses zero as well as negative amounts.
    if (!(amount > Money())) {
        ui::error(QStringLiteral("El Monto especificado no puede ser menor o igual a 0.00"), this);
        return nullptr;
    }
    const Money balance = invoices_->field("BAL_FAC").asMoney();
    // The limit is the balance loaded by inicio(), and the whole of it may be discounted: with a
    // balance of 1,500.00, 1,500.00 passes and 1,500.01 is refused.
    if (invoices_->isEmpty() || amount > balance) {
        ui::error(QStringLiteral("El Monto especificado es mayor a la Deuda"), this);
        return nullptr;
    }
    const ReceivablesParameters pmt = ReceivablesParameters::read(main_.connection());
    const int invoice = invoices_->field("ID_FAC").asInt();
    rpd.append();
    // These columns have no source in this window, so the new row starts with zero in them.
    for (const char* zero :
         {"IDC_DOC", "IDN_RPD", "COD_DRO", "COD_VND", "COD_TIMP", "SIS_RPD", "COD_EDM"})
        rpd.setValue(QString::fromLatin1(zero), 0);
    rpd.setValue("COD_FAC", invoice);
    rpd.setValue("FCH_RPD", buffer_->field("FCH_ABN").asDate());
    // The amount proposed is the invoice's balance, so it is in the invoice's currency.
    rpd.setValue("COD_MND", invoices_->field("COD_MND").asInt());
    // The rates come from the parameters as they are now, read afresh on each accept, not from the
    // invoice.
    rpd.setValue("TDC_RPD", pmt.TDC_PMT);
    rpd.setValue("TDC2_RPD", pmt.TDC2_PMT);
    rpd.setValue("MNT_RPD", amount);
    rpd.setValue("COD_CLT", invoices_->field("COD_CLT").asInt());
    rpd.setValue("CCT_RPD",
                 QStringLiteral("Abono por Descuento de Cuentas por Cobrer a Factura No.: ") +
                     QString::number(invoice));
    // The editor receives the invoice's full balance, not the amount entered, and is told that it
    // was opened from this generator.
    auto* editor = new TfrmMan_RPD2(main_, balance, TfrmMan_RPD2::FromGenerator);
    editor->setWindowTitle(QStringLiteral("Decuentos"));
    // The capture refers to the main window itself and not to this generator, so the rights check
    // doesn't depend on the generator staying open.
    editor->requireRights([&main = main_] { return main.mayDo(ReceivablesMenu::Entradas); });
    editor->CCondicion = CCondicion;
    // The discount list, when open, waits for this new row.
    if (main_.discountList())
        editor->disableWhileOpen(main_.discountList());
    // The generator waits while the discount is open; an unsaved row is cancelled.
    editor->setOpener(this, &rpd);
    // Runs when the editor closes. If Gen_RPD is set the generator closes too; otherwise it stays
    // open with its list for another try. With this as the context object, the connection ends if
    // the generator is destroyed first.
    connect(editor, &ui::ChildWindow::closed, this, [this, editor] {
        if (editor->Gen_RPD)
            close();
    });
    main_.showChild(editor);
    return editor;
}

} // namespace tallora::receivables
