#pragma once
// TfrmCon_HCXP: each supplier's debt in one currency at the end of a period
// ("Consulta - Proveedores - Historico de Cuentas por Pagar"): what was owed
// on the later of "Desde:" and "Hasta:", invoices dated before the period
// and still owed included; printed as rptPVD_HCXP.

#include "payables/CPP_CPCXP.h"
#include "payables/PayablesContext.h"

namespace tallora::payables {

class TfrmCon_HCXP : public TfrmCon_PCXP {
    Q_OBJECT
public:
    explicit TfrmCon_HCXP(PayablesContext main, QWidget* parent = nullptr);

protected:
    QDate asOf() const override { return to(); }
};

} // namespace tallora::payables
