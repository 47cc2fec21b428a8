#pragma once
// TfrmCon_FDC ("Consulta - Facturas"): the supplier invoices' history
// (queries/InvoiceHistoryQuery.h) by supplier number, day or range in a chosen
// order, printed as rptFDC2.

#include "payables/PayablesContext.h"
#include "payables/queries/InvoiceHistoryQuery.h"

namespace tallora::payables {

class TfrmCon_FDC : public InvoiceHistoryQuery {
    Q_OBJECT
public:
    explicit TfrmCon_FDC(PayablesContext main, QWidget* parent = nullptr);

    QComboBox* cbxOrganizar;
    void cmdFiltrarClick() override;
};

} // namespace tallora::payables
