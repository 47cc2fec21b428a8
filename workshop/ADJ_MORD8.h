#pragma once
// TfrmMan_ORD8: the assignment list of PEDIDOS ("Ajusteros Asignaciones"):
// the assignments of open orders by worker name, in process or waiting, or
// finished; "&Detalles" shows the order's lines and "Modificar" (F7) its
// state dialog.

#include "ui/ChildWindow.h"

#include <memory>

class QLineEdit;
class QPushButton;
namespace tallora::data {
class Dataset;
}
namespace tallora::ui {
class Grid;
class RadioGroup;
} // namespace tallora::ui

namespace tallora::workshop {

class TfrmMen_ADJ;
class TfrmMan_DORD8;
class OrderLinesView;

// On ChildWindow: a worklist read by worker name and state through its own query, without the
// moving buttons of a ListWindow.
class TfrmMan_ORD8 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmMan_ORD8(TfrmMen_ADJ& main, QWidget* parent = nullptr);
    ~TfrmMan_ORD8() override;

    QLineEdit* txtNombre;
    tallora::ui::RadioGroup* rgpVer; // "En Proceso/Espera", "Cerradas"
    QPushButton* cmdBuscar;
    QPushButton* cmdDetalles;
    QPushButton* cmdModificar;
    QPushButton* cmdCancelar;
    tallora::ui::Grid* grdDatos;

    // The assignments listed (DAT_OPA); open after the first search.
    tallora::data::Dataset& DAT_OPA() const { return *assignments_; }

    void cmdBuscarClick();
    OrderLinesView* cmdDetallesClick();
    TfrmMan_DORD8* cmdModificarClick();

private:
    TfrmMen_ADJ& main_;
    std::unique_ptr<tallora::data::Dataset> assignments_;
};

} // namespace tallora::workshop
