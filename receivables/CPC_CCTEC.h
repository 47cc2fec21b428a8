#pragma once
// TfrmCon_CTEC: the customers' statement ("Consulta - Clientes - Estado
// Cuenta"): each open credit invoice with its balance in its own currency and
// in the band of its age from the invoice date (01-15, 16-30, 31-60, 61->)
// today, totals per currency; printed as rptCLT_ECT, the invoices under their
// customers (DAT_CLT2).

#include "receivables/queries/ReceivablesQuery.h"

namespace tallora::receivables {

class TfrmCon_CTEC : public ReceivablesQuery {
    Q_OBJECT
public:
    explicit TfrmCon_CTEC(ReceivablesContext main, QWidget* parent = nullptr);
    ~TfrmCon_CTEC() override;

    tallora::data::Dataset& DAT_CLT2() const { return *DAT_CLT2_; }

    void cmdFiltrarClick() override;

protected:
    QList<QPair<QString, tallora::data::Dataset*>> reportData() const override;

private:
    std::unique_ptr<tallora::data::Dataset> DAT_CLT2_;
};

// The grid columns of an aged list of invoices: ID_FAC, the customer, the
// dates, the currency, the total, the balance and the bands.
QList<tallora::data::GridColumn> AgedInvoiceColumns();

// The statement of the open invoices `open` (OpenCustomerInvoices) with the
// currency's name MND_FAC, the customer's CLT_FAC and the bands of `dateColumn`
// ("ECT.FCH_FAC") at `day` valued `value` ("ECT.BAL_FAC"); the bands' days go
// before `open`'s values in `params`.
QString AgedInvoicesSql(const QString& open, const QString& dateColumn, const QString& value,
                        const QDate& day, QVariantList& params);

} // namespace tallora::receivables
