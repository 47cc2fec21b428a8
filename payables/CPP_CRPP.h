#pragma once
// TfrmCon_RPP: the payment register's rows ("Consulta - Registro de Pagos"),
// all, of one supplier, of one day or of a range of days; printed as rptRPP2.

#include "payables/PayablesContext.h"
#include "payables/queries/PayablesQuery.h"

namespace tallora::payables {

class TfrmCon_RPP : public PayablesQuery {
    Q_OBJECT
public:
    explicit TfrmCon_RPP(PayablesContext main, QWidget* parent = nullptr);
    void cmdFiltrarClick() override;
};

} // namespace tallora::payables
