#pragma once
// TfrmMan_CXC3 ("Cuentas por Cobrar - Abono a Balance Inicial"): a collection
// on an opening balance still owed.

#include "receivables/CollectionChoice.h"

namespace tallora::receivables {

class TfrmMan_CXC3 : public CollectionChoice {
    Q_OBJECT
public:
    explicit TfrmMan_CXC3(TfrmMen_CPC& main, QWidget* parent = nullptr);

protected:
    QString listSql() const override;
    int document() const override;
    QString conceptText() const override;
};

} // namespace tallora::receivables
