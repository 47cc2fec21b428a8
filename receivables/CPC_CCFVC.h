#pragma once
// TfrmCon_CFVC: one customer's overdue invoices ("Consulta - Clientes -
// Facturas Vencidas"): the open credit invoices due today or earlier, each in
// the band of its age from its due date, totals per currency; "Ver:" limits
// the invoice date. Printed as rptCLT_FVC.

#include "receivables/queries/ReceivablesQuery.h"

namespace tallora::receivables {

class TfrmCon_CFVC : public ReceivablesQuery {
    Q_OBJECT
public:
    explicit TfrmCon_CFVC(ReceivablesContext main, QWidget* parent = nullptr);
    ~TfrmCon_CFVC() override;

    void cmdFiltrarClick() override;

protected:
    QList<QPair<QString, tallora::data::Dataset*>> reportData() const override;
};

} // namespace tallora::receivables
