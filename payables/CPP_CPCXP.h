#pragma once
// TfrmCon_PCXP: each supplier's debt in one currency ("Consulta -
// Proveedores - Cuentas por Pagar"): opening balances, invoices and the two
// together, for every supplier that owes or is owed something; printed as
// rptPVD_CXP. TfrmCon_HCXP asks the same at the end of a period.

#include "payables/PayablesContext.h"
#include "payables/queries/PayablesQuery.h"

namespace tallora::payables {

class TfrmCon_PCXP : public PayablesQuery {
    Q_OBJECT
public:
    explicit TfrmCon_PCXP(PayablesContext main, QWidget* parent = nullptr);

    FilterRow& moneda() { return *currency(); }

    void cmdFiltrarClick() override;

protected:
    TfrmCon_PCXP(PayablesContext main, Settings settings, QWidget* parent);
    // Null: the debt now; else at the end of that day.
    virtual QDate asOf() const { return {}; }
};

} // namespace tallora::payables
