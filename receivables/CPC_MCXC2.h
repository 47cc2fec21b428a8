#pragma once
// TfrmMan_CXC2 ("Cuentas por Cobrar - Abono a Cuenta"): a collection on a
// customer's account in one currency, spread over its open invoices.

#include "receivables/CollectionChoice.h"

namespace tallora::receivables {

class TfrmMan_CXC2 : public CollectionChoice {
    Q_OBJECT
public:
    explicit TfrmMan_CXC2(TfrmMen_CPC& main, QWidget* parent = nullptr);

protected:
    QString listSql() const override;
    int document() const override;
    QString conceptText() const override;
    // The cents each open invoice owes, added up, as the save spreads them.
    tallora::data::Money owed() const override;
};

} // namespace tallora::receivables
