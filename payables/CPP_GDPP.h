#pragma once
// TfrmGen_DPP: the open invoices a supplier discount is made on ("Cuentas
// por Pagar - Pago de Factura" of "&Descuentos Cuentas por Pagar"). The
// discount window it opens closes it once the discount is saved.

#include "payables/PaymentSelection.h"

namespace tallora::payables {

class TfrmGen_DPP : public PaymentSelection {
    Q_OBJECT
public:
    explicit TfrmGen_DPP(TfrmMen_CPP& main, QWidget* parent = nullptr);

protected:
    DebtStatement listSql() const override;
    QList<tallora::data::GridColumn> columns() const override;
    int payableKey() const override;
    void openRegister(const QDate& date, tallora::data::Money amount) override;
};

} // namespace tallora::payables
