#pragma once
// TfrmCon_CTECV: the open credit invoices by salesman and customer ("Consulta
// - Vendedores - Estado Cuenta (Por Vendedores)"), each in the band of its
// age from the invoice date today, totals per currency. The report
// rptVCLT_ECT lists the salesmen (DAT_VND), under each its customers
// (DAT_CLT3) and under each pair its invoices (VCLT_ECT), linked by COD_REF,
// the salesman's and the customer's numbers written "3-1,234".

#include "receivables/queries/ReceivablesQuery.h"

namespace tallora::receivables {

class TfrmCon_CTECV : public ReceivablesQuery {
    Q_OBJECT
public:
    explicit TfrmCon_CTECV(ReceivablesContext main, QWidget* parent = nullptr);
    ~TfrmCon_CTECV() override;

    tallora::data::Dataset& DAT_CLT3() const { return *DAT_CLT3_; }
    tallora::data::Dataset& DAT_VND() const { return *DAT_VND_; }

    void cmdFiltrarClick() override;

protected:
    QList<QPair<QString, tallora::data::Dataset*>> reportData() const override;

private:
    std::unique_ptr<tallora::data::Dataset> DAT_CLT3_, DAT_VND_;
};

} // namespace tallora::receivables
