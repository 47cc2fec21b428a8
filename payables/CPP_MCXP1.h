#pragma once
// TfrmMan_CXP1: "Cuentas por Pagar - Pago de Factura": picks an open invoice, paid by a type-3
// payment.

#include "payables/PaymentSelection.h"

namespace tallora::payables {

class TfrmMan_CXP1 : public PaymentSelection {
    Q_OBJECT
public:
    explicit TfrmMan_CXP1(TfrmMen_CPP& main, QWidget* parent = nullptr);

protected:
    DebtStatement listSql() const override;
    QList<tallora::data::GridColumn> columns() const override;
    int payableKey() const override;
    void openRegister(const QDate& date, tallora::data::Money amount) override;
};

} // namespace tallora::payables
