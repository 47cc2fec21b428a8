#include "invoicing/InvoicePosting.h"

namespace tallora::invoicing {

using data::Connection;
using data::Dataset;

InvoiceRefused::InvoiceRefused(const QString& message) : DataError(message) {}

int SaveInvoice(Connection&, Dataset&, const InvoiceSave&) {
    throw data::DataError(QStringLiteral("El guardado de facturas no esta disponible todavia"));
}

QString OtherOrderInProcessMessage(Connection&, int) {
    return {};
}

std::optional<DeductibleInvoiceStart> DeductibleInvoiceFor(Connection&, int) {
    return std::nullopt;
}

} // namespace tallora::invoicing
