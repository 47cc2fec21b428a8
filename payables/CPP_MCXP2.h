#pragma once
// TfrmMan_CXP2: "Cuentas por Pagar - Abono a Cuenta": picks a supplier with debt, paid on account
// (type 4), oldest invoice first.

#include "payables/PaymentSelection.h"

namespace tallora::payables {

class TfrmMan_CXP2 : public PaymentSelection {
    Q_OBJECT
public:
    explicit TfrmMan_CXP2(TfrmMen_CPP& main, QWidget* parent = nullptr);

protected:
    DebtStatement listSql() const override;
    QList<tallora::data::GridColumn> columns() const override;
    int payableKey() const override;
    void openRegister(const QDate& date, tallora::data::Money amount) override;
};

} // namespace tallora::payables
