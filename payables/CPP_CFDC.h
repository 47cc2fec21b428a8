#pragma once
// The supplier invoices' history: TfrmCon_FDC ("Consulta - Facturas") lists
// the invoices by supplier number, day or range in a chosen order, printed as
// rptFDC2; TfrmCon_FDC2 ("Consulta - Facturas - Facturacion (Por
// Proveedores)") by supplier name, printed as rptFDC3 with its suppliers.
// Each row carries its returns (TOT_DEV) and what its payable still owes
// (BAL_FDC; a cash invoice owes nothing).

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

class TfrmCon_FDC : public InvoiceHistoryQuery {
    Q_OBJECT
public:
    explicit TfrmCon_FDC(PayablesContext main, QWidget* parent = nullptr);

    QComboBox* cbxOrganizar;
    void cmdFiltrarClick() override;
};

} // namespace tallora::payables
