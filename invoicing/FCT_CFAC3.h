#pragma once
// TfrmCon_FAC3: the invoicing by customer ("Consulta - Facturas - Facturacion
// (Por Clientes)"): the invoices of every billed party, or of the one chosen
// behind "Cliente", ordered by name, annulled ones left out; printed as
// rptFAC4, the invoices under their billed parties (DAT_CLT3).

#include "invoicing/FCT_CFAC.h"

namespace tallora::invoicing {

class TfrmCon_FAC3 : public InvoiceQuery {
    Q_OBJECT
public:
    explicit TfrmCon_FAC3(InvoicingContext main, QWidget* parent = nullptr);
    ~TfrmCon_FAC3() override;

    tallora::data::Dataset& DAT_CLT3() const { return *DAT_CLT3_; }

    void cmdFiltrarClick() override;

protected:
    QList<QPair<QString, tallora::data::Dataset*>> reportData() const override;

private:
    std::unique_ptr<tallora::data::Dataset> DAT_CLT3_;
};

} // namespace tallora::invoicing
