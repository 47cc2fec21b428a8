#pragma once
// TfrmGen_FAC2: "Seleccionar Orden de Pedido", the closed work orders of the
// database's side that no invoice bills yet; the invoice takes the order's
// values and lines.

#include "invoicing/InvoiceChoice.h"

namespace tallora::invoicing {

class TfrmGen_FAC2 : public InvoiceChoice {
    Q_OBJECT
public:
    explicit TfrmGen_FAC2(TfrmMen_FCT& main, QWidget* parent = nullptr);

protected:
    QList<InvoiceLine> start(tallora::data::Dataset& fac) override;
};

} // namespace tallora::invoicing
