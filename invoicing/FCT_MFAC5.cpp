/*
 * Asks why an invoice is printed again and records the answer. Opening the window appends a
 * FAC_RPI row stamped with date, time and user, and the memo writes the reason into it. Accepting
 * calls PrintInvoice, then completes the row with the invoice and posts it; closing without
 * accepting cancels it. The row lives in the dataset held by main.data(), so that dataset is in
 * mid-append while the window is open.
 */
#include "invoicing/FCT_MFAC5.h"

#include "data/Dataset.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_MEN.h"

#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTime>
#include <QVBoxLayout>

namespace tallora::invoicing {

using namespace tallora;

void PrintInvoice(TfrmMen_FCT& main, int id, InvoiceFiscalType fiscalType) {
    Q_UNUSED(main);
    Q_UNUSED(id);
    Q_UNUSED(fiscalType);
}

TfrmMan_FAC5::TfrmMan_FAC5(TfrmMen_FCT& main, int invoice, int origin, QWidget* parent)
    : ChildWindow(parent), ID_FAC(invoice), COD_ORG(origin), main_(main) {
    setObjectName(QStringLiteral("frmMan_FAC5"));
    setWindowTitle(origin == 2
                       ? QStringLiteral("Facturacion No. %1 - Imprimir - Opciones").arg(invoice)
                       : QStringLiteral("Facturacion - Imprimir - Opciones"));
    setFixedClientSize(380, 200);
    data::Dataset& rpi = *main.data().FAC_RPI;
    rpi.append();
    rpi.setValue("FCH_FAC", QDate::currentDate());
    rpi.setValue("HRA_FAC", QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    rpi.setValue("RZN_FAC", QString());
    rpi.setValue("COD_USR", main.userId());
    rpi.setValue("COD_EDM", 0);
    memRazon = new ui::Memo;
    memRazon->setObjectName(QStringLiteral("memRazon"));
    memRazon->bind(rpi, QStringLiteral("RZN_FAC"));
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, &QWidget::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(new QLabel(QStringLiteral("Razone de la Re-Impresion:")));
    layout->addWidget(memRazon, 1);
    layout->addLayout(buttons);
}

bool TfrmMan_FAC5::cmdAceptarClick() {
    data::Dataset& rpi = *main_.data().FAC_RPI;
    // Once posted, the row is no longer being edited, so a second accept stops here and adds no
    // second row.
    if (!rpi.isEditing() || rpi.field("RZN_FAC").asString().isEmpty())
        return false;
    // An invoice without a fiscal number prints no fiscal type, whatever its
    // billed party's.
    const bool numbered =
        main_.connection()
            .scalar(QStringLiteral("SELECT COD_NCCL FROM DAT_FAC WHERE ID_FAC = ?"), {ID_FAC})
            .toInt() != 0;
    // A COD_NCCL of 0 or NULL reads as 0 and picks FromSeries; 57, say, picks FromBilledParty.
    PrintInvoice(main_, ID_FAC,
                 numbered ? InvoiceFiscalType::FromBilledParty : InvoiceFiscalType::FromSeries);
    rpi.setValue("COD_FAC", ID_FAC);
    // Post before close(): closeEvent cancels a row that is still unposted.
    rpi.post();
    close();
    return true;
}

void TfrmMan_FAC5::closeEvent(QCloseEvent* event) {
    ChildWindow::closeEvent(event);
    // A refused close keeps the row, and with it the reason typed so far.
    if (event->isAccepted())
        main_.data().FAC_RPI->cancel();
}

} // namespace tallora::invoicing
