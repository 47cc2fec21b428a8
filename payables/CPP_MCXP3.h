#pragma once
// TfrmMan_CXP3: "Cuentas por Pagar - Abono a Balance Inicial": picks a supplier's opening balance,
// paid by a type-5 payment.

#include "payables/PaymentSelection.h"

namespace tallora::payables {

class TfrmMan_CXP3 : public PaymentSelection {
    Q_OBJECT
public:
    explicit TfrmMan_CXP3(TfrmMen_CPP& main, QWidget* parent = nullptr);

protected:
    DebtStatement listSql() const override;
    QList<tallora::data::GridColumn> columns() const override;
    int payableKey() const override;
    void openRegister(const QDate& date, tallora::data::Money amount) override;
};

} // namespace tallora::payables
