#pragma once
// TfrmMan_AUSR2: one warehouse of a user ("Almacenes - Añadir/Modificar"),
// written into the user form's working set.

#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QPushButton>

namespace tallora::administration {

class TfrmMen_Seg;

class TfrmMan_AUSR2 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmMan_AUSR2(TfrmMen_Seg& main, QWidget* parent = nullptr);

    tallora::ui::LookupCombo* cbxAlmacen;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    void cmdAceptarClick();
    void cmdCancelarClick() { close(); }

private:
    TfrmMen_Seg& main_;
};

} // namespace tallora::administration
