#pragma once
// TfrmBus_RPD: "Buscar - Decuento": the discounts found by their number, their
// code, their customer's or their salesman's name; "&Seleccionar" moves the
// list to the chosen one while the shared row waits for nothing.

#include "common/MaintenanceWindows.h"

#include <QPointer>

namespace tallora::receivables {

class TfrmBus_RPD : public ChoiceSearchWindow {
    Q_OBJECT
public:
    TfrmBus_RPD(QWidget& list, tallora::data::Dataset& discounts, QWidget* parent = nullptr);

private:
    QPointer<QWidget> list_;
    QPointer<tallora::data::Dataset> discounts_;
};

} // namespace tallora::receivables
