#pragma once
// TfrmCon_PVEC: the aged statement of the open credit invoices ("Consulta -
// Proveedores - Estado Cuenta"): each invoice's open balance in its own
// currency and in the bucket of its age from the invoice date (01-15, 16-30,
// 31-60, 61->), with totals per currency; printed as rptPVD_ECT with the
// suppliers listed (DAT_PVD2).

#include "payables/PayablesContext.h"
#include "payables/queries/PayablesQuery.h"

namespace tallora::payables {

class TfrmCon_PVEC : public PayablesQuery {
    Q_OBJECT
public:
    explicit TfrmCon_PVEC(PayablesContext main, QWidget* parent = nullptr);
    ~TfrmCon_PVEC() override;

    tallora::ui::Grid* grdTotales;
    tallora::data::Dataset& DAT_PVD2() const { return *DAT_PVD2_; }
    // The statement's totals per currency.
    tallora::data::Dataset& ECT_MND() const { return *ECT_MND_; }

    void cmdFiltrarClick() override;

protected:
    QList<QPair<QString, tallora::data::Dataset*>> reportData() const override;

private:
    std::unique_ptr<tallora::data::Dataset> DAT_PVD2_, ECT_MND_;
};

} // namespace tallora::payables
