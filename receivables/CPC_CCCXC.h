#pragma once
// TfrmCon_CCXC: each customer's debt in one currency ("Consulta - Clientes -
// Cuentas por Cobrar"): opening balances still owed, credit invoices still
// owed, returned checks and the three together, for every customer that owes something; printed
// as rptCLT_CXC. TfrmCon_HCXC asks the same at the end of a period.
//
// One unit: the period query is the same window asked at another date.

#include "receivables/queries/ReceivablesQuery.h"

namespace tallora::receivables {

class TfrmCon_CCXC : public ReceivablesQuery {
    Q_OBJECT
public:
    explicit TfrmCon_CCXC(ReceivablesContext main, QWidget* parent = nullptr);

    FilterRow& moneda() { return *currency(); }

    void cmdFiltrarClick() override;

protected:
    TfrmCon_CCXC(ReceivablesContext main, Settings settings, QWidget* parent);
    // Null: the debt now; else at the end of that day.
    virtual QDate asOf() const { return {}; }
};

// TfrmCon_HCXC: each customer's debt in one currency at the end of a period
// ("Consulta - Clientes - Historico de Cuentas por Cobrar"): what was owed on
// the later of "Desde:" and "Hasta:", invoices dated before the period and
// still owed then included; printed as rptCLT_HCXC.
class TfrmCon_HCXC : public TfrmCon_CCXC {
    Q_OBJECT
public:
    explicit TfrmCon_HCXC(ReceivablesContext main, QWidget* parent = nullptr);

protected:
    QDate asOf() const override { return to(); }
};

} // namespace tallora::receivables
