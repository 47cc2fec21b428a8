#pragma once
// TfrmGen_FAC22: "Seleccionar Factura", the invoices with a deductible that no
// deductible invoice bills yet; the new invoice bills it to the owner in one
// line of the deductible article.

#include "invoicing/InvoiceChoice.h"

namespace tallora::invoicing {

class TfrmGen_FAC22 : public InvoiceChoice {
    Q_OBJECT
public:
    explicit TfrmGen_FAC22(TfrmMen_FCT& main, QWidget* parent = nullptr);

protected:
    QList<InvoiceLine> start(tallora::data::Dataset& fac) override;
};

} // namespace tallora::invoicing
