#pragma once
// TfrmMan_NCF: the fiscal-number series ("Mantenimiento - Numero de Comprobante
// Fiscal"), opened by group 1 alone; "E&liminar" takes the series' numbers and
// its twin with it.

#include "common/MaintenanceWindows.h"

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_NCF2;

class TfrmMan_NCF : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_NCF(TfrmMen_Con& main, QWidget* parent = nullptr);

    QPushButton* cmdAgregar;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    // Each returns the form it opened, or null.
    TfrmMan_NCF2* cmdAgregarClick();
    TfrmMan_NCF2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();

private:
    TfrmMen_Con& main_;
};

} // namespace tallora::accounting
