#pragma once
// TfrmMan_CXC1 ("Cuentas por Cobrar - Pago de Factura"): a collection paying
// one credit invoice that still owes something.

#include "receivables/CollectionChoice.h"

namespace tallora::receivables {

class TfrmMan_CXC1 : public CollectionChoice {
    Q_OBJECT
public:
    explicit TfrmMan_CXC1(TfrmMen_CPC& main, QWidget* parent = nullptr);

protected:
    QString listSql() const override;
    int document() const override;
    QString conceptText() const override;
};

} // namespace tallora::receivables
