#pragma once
// TfrmCon_FDC2: the invoices of one or every supplier, by supplier name
// (see queries/InvoiceHistoryQuery.h).

#include "payables/PayablesContext.h"
#include "payables/queries/InvoiceHistoryQuery.h"

namespace tallora::payables {

class TfrmCon_FDC2 : public InvoiceHistoryQuery {
    Q_OBJECT
public:
    explicit TfrmCon_FDC2(PayablesContext main, QWidget* parent = nullptr);
    ~TfrmCon_FDC2() override;

    tallora::data::Dataset& DAT_PVD3() const { return *DAT_PVD3_; }
    void cmdFiltrarClick() override;

protected:
    QList<QPair<QString, tallora::data::Dataset*>> reportData() const override;

private:
    std::unique_ptr<tallora::data::Dataset> DAT_PVD3_;
};

} // namespace tallora::payables
