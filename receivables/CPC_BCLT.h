#pragma once
// TfrmBus_CLT: "Buscar - Cliente": finds customers by their id or by a part
// of their name anywhere in it, and puts the customer list on the one chosen.

#include "common/MaintenanceWindows.h"

namespace tallora::receivables {

class TfrmBus_CLT : public ChoiceSearchWindow {
    Q_OBJECT
public:
    // `list` is the customer list, `customers` its dataset.
    TfrmBus_CLT(QWidget& list, tallora::data::Dataset& customers, QWidget* parent = nullptr);

private:
    QPointer<QWidget> list_;
    QPointer<tallora::data::Dataset> customers_;
};

} // namespace tallora::receivables
