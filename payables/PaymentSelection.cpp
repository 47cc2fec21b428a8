/*
 * Shows a list of debts with an amount and a date box, and passes the accepted choice to the
 * derived form's openRegister(). The boxes are bound to a scratch CXP_ABN row that serves as their
 * storage and is cancelled on closing. Each move in the list refills that row's amount and payable
 * key, so the two follow the current debt. A derived form supplies the query, the columns and the
 * key, and inicio() must be called once it is fully built.
 */
#include "payables/PaymentSelection.h"

#include "payables/CPP_MEN.h"
#include "payables/SupplierPayments.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::payables {

using namespace tallora;

// The inner statement is placed after FROM and given the alias FDC, so CreditInvoices() must
// deliver something usable as a derived table. The wrapping adds no placeholder, so the parameters
// in s still match.
DebtStatement OpenInvoicesSql(const QString& condition) {
    DebtStatement s = CreditInvoices(condition, QStringLiteral("DAT_FDC.EST_FDC = 'PC'"));
    s.sql =
        QStringLiteral("SELECT * FROM ") + s.sql + QStringLiteral(" AS FDC ORDER BY FDC.ID_FDC");
    return s;
}

QList<data::GridColumn> OpenInvoicesColumns() {
    return {{"ID_FDC", "ID. Factura", 70},
            {"NFAC_FDC", "Num. Factura", 90},
            {"NOM_PVD", "Proveedor", 200},
            {"FCH_FDC", "Fecha", 80},
            {"BAL_FDC", "Balance", 100}};
}

// The list is not opened here: listSql() and columns() are pure virtual, and the derived part does
// not exist yet. That is left to inicio().
PaymentSelection::PaymentSelection(TfrmMen_CPP& main, Texts texts, QWidget* parent)
    : ChildWindow(parent), main_(main), texts_(std::move(texts)),
      list_(std::make_unique<data::Dataset>(main.connection())),
      scratch_(std::make_unique<data::Dataset>(main.connection())) {
    setWindowTitle(texts_.caption);
    setClientSize(560, 360);
    CCondicion = BookCondition(main.CON_PMT);

    // The scratch row: today and 0 until the list moves.
    scratch_->openTable(QStringLiteral("CXP_ABN"), {.filter = QStringLiteral("1 = 0")});
    // The condition 1 = 0 loads no rows but still provides the fields; this appended row is the
    // one the boxes edit.
    scratch_->append();
    scratch_->setValue("FCH_ABN", QDate::currentDate());
    scratch_->setValue("MNT_ABN", data::Money());

    grdDatos = new ui::Grid(body());
    txtFecha = new ui::LineEdit;
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(*scratch_, "FCH_ABN");
    txtMonto = new ui::LineEdit;
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->bind(*scratch_, "MNT_ABN");
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    ui::ConnectAccept(cmdAceptar, *this, [this] { cmdAceptarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { close(); });

    auto* boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Monto:"), txtMonto);
    boxes->addRow(QStringLiteral("Fecha:"), txtFecha);
    auto* buttons = new QHBoxLayout;
    buttons->addLayout(boxes);
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(grdDatos);
    layout->addLayout(buttons);

    list_->onAfterScroll([this](data::Dataset& rows) {
        // An empty list has no balance to copy, and after closeEvent() cancels the scratch row
        // there is nothing to write into.
        if (rows.isEmpty() || !scratch_->isEditing())
            return;
        scratch_->setValue("MNT_ABN", rows.field("BAL_FDC").asMoney());
        scratch_->setValue("COD_CXP", payableKey());
    });
}

PaymentSelection::~PaymentSelection() = default;

bool PaymentSelection::inicio() {
    const DebtStatement list = listSql();
    list_->openQuery(list.sql, {.params = list.params});
    grdDatos->setDataset(*list_, columns());
    if (list_->isEmpty()) {
        ui::info(texts_.emptyMessage, this);
        // GEN_CPP is normally still false here, so closing can bring the chooser back through
        // closeEvent().
        close();
        return false;
    }
    list_->first();
    // Filled directly, so the first row's values do not depend on first() raising a scroll event.
    scratch_->setValue("MNT_ABN", list_->field("BAL_FDC").asMoney());
    scratch_->setValue("COD_CXP", payableKey());
    return true;
}

void PaymentSelection::cmdAceptarClick() {
    if (list_->isEmpty())
        return;
    const data::Money amount = scratch_->field("MNT_ABN").asMoney();
    if (amount <= data::Money()) {
        ui::error(AmountNotPositiveMessage, this);
        return;
    }
    // The full balance is allowed: against 500.00, an amount of 500.00 passes and 500.01 is
    // refused.
    if (amount > list_->field("BAL_FDC").asMoney()) {
        ui::error(AmountAboveDebtMessage, this);
        return;
    }
    openRegister(scratch_->field("FCH_ABN").asDate(), amount);
}

void PaymentSelection::closeEvent(QCloseEvent* event) {
    ChildWindow::closeEvent(event);
    // If the base class refuses the close, the window stays in use and its scratch row must
    // survive.
    if (!event->isAccepted())
        return;
    if (scratch_->isEditing())
        scratch_->cancel();
    if (returnToChooser_ && !GEN_CPP)
        main_.openPaymentChooser();
}

} // namespace tallora::payables
