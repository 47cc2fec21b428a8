#pragma once
// TfrmMan_DORD8: the state dialog of an assignment ("Ajusteros"): "En
// Proceso", "En Espera" or "Terminada". "&Aceptar" writes the state with a
// new change stamp and a user-log row; closing cancels an unwritten change.

#include "ui/ChildWindow.h"

class QLineEdit;
class QPushButton;
namespace tallora::data {
class Dataset;
}
namespace tallora::ui {
class RadioGroup;
}

namespace tallora::workshop {

class TfrmMen_ADJ;

// On ChildWindow: it posts the list's row as it stands with its own log text; EditWindow's save
// would lock the masters the row names and read the list again.
class TfrmMan_DORD8 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    // `assignment` is the list's dataset, in edit state on the row.
    TfrmMan_DORD8(TfrmMen_ADJ& main, tallora::data::Dataset& assignment, QWidget* parent = nullptr);

    QLineEdit* txtAjustero;
    QLineEdit* txtOrden;
    tallora::ui::RadioGroup* rgpEstado;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    void cmdAceptarClick();

private:
    TfrmMen_ADJ& main_;
    tallora::data::Dataset& assignment_;
    QString oldState_;
};

} // namespace tallora::workshop
