#pragma once
// TfrmMan_CGC: the 606 expense classes ("Mantenimiento - Clasificacion (606)");
// "&Editar" opens the accounts of the current class.

#include "common/MaintenanceWindows.h"

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_CGC2;

class TfrmMan_CGC : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_CGC(TfrmMen_Con& main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    // The class accounts window it opened, or null when there is no class.
    TfrmMan_CGC2* cmdEditarClick();

private:
    TfrmMen_Con& main_;
};

} // namespace tallora::accounting
