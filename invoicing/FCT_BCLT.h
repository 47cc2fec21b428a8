#pragma once
// TfrmBus_CLT3 ("Buscar - Cliente"): finds customers by id ("ID. Cliente")
// or by a part of the name ("Nombre", taken literally); "&Seleccionar" moves
// the customer list to the chosen one, while the list is enabled and no
// customer is being added or edited (otherwise it does nothing).

#include "common/MaintenanceWindows.h"

namespace tallora::invoicing {

class TfrmBus_CLT3 : public ChoiceSearchWindow {
    Q_OBJECT
public:
    // The search of `list`, a list on DAT_CLT.
    explicit TfrmBus_CLT3(ListWindow& list, QWidget* parent = nullptr);
};

} // namespace tallora::invoicing
