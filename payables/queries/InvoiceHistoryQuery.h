#pragma once
// InvoiceHistoryQuery: the supplier invoices' history that TfrmCon_FDC
// ("Consulta - Facturas", by supplier number, day or range, CPP_CFDC) and
// TfrmCon_FDC2 ("Consulta - Facturas - Facturacion (Por Proveedores)", by
// supplier name, CPP_CFDC2) share: the payment-type choice, the invoices'
// statement and their columns. Each row carries its returns (TOT_DEV) and
// what its payable still owes (BAL_FDC; a cash invoice owes nothing).

#include "payables/PayablesContext.h"
#include "payables/queries/PayablesQuery.h"

namespace tallora::payables {

class InvoiceHistoryQuery : public PayablesQuery {
    Q_OBJECT
public:
    ~InvoiceHistoryQuery() override;

    QCheckBox* chkTipoPago;
    tallora::ui::LookupCombo* cbxTipoPago;
    FilterRow& tipoPago() { return *tipoPago_; }

protected:
    InvoiceHistoryQuery(PayablesContext main, Settings settings, QWidget* parent);
    // The invoices with IDC_DOC `c` and the payment type chosen, plus the
    // view's predicate; the FROM part on its own in `from` for the report's
    // suppliers.
    QString invoicesSql(const Consolidation& c, QString& from, QVariantList& params) const;
    static QList<tallora::data::GridColumn> columns(bool withRnc);

private:
    std::unique_ptr<tallora::data::Dataset> DAT_TPG_;
    std::unique_ptr<FilterRow> tipoPago_;
};

} // namespace tallora::payables
