/*
 * Turns the chosen row into a new invoice and opens it in the editor, or goes back to the options
 * when the window closes without a choice. GEN_FAC tells closeEvent() which of the two happened.
 */
#include "invoicing/InvoiceChoice.h"

#include "data/Dataset.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_MEN.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>

namespace tallora::invoicing {

using namespace tallora;

namespace {

const QString NoneToChoose = QStringLiteral("No hay Ordenes de Trabajo para Seleccionar");

} // namespace

InvoiceChoice::InvoiceChoice(TfrmMen_FCT& main, const QString& objectName, const QString& caption,
                             const QString& sql, const QList<data::GridColumn>& columns,
                             QWidget* parent)
    : ListChoice(main.connection(),
                 {.objectName = objectName, .caption = caption, .sql = sql, .columns = columns},
                 parent),
      main_(main), pmt_(InvoiceStartParameters::read(main.connection())) {}

TfrmMan_FAC2* InvoiceChoice::cmdSeleccionarClick() {
    if (list().isEmpty()) {
        ui::error(NoneToChoose, this);
        return nullptr;
    }
    const QList<InvoiceLine> lines = start(*main_.data().DAT_FAC);
    // Must precede close(), which runs closeEvent() at once; otherwise the options would open
    // beside the editor.
    GEN_FAC = true;
    close();
    return OpenStartedInvoice(main_, QStringLiteral("Generar - Factura"), lines);
}

void InvoiceChoice::closeEvent(QCloseEvent* event) {
    ListChoice::closeEvent(event);
    // A close that the base class refuses leaves the window open, so the options must not appear
    // then.
    if (event->isAccepted() && !GEN_FAC)
        main_.Facturas1Click();
}

} // namespace tallora::invoicing
