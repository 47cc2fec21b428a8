#pragma once
// TfrmMan_IT1: the IT-1 returns ("Mantenimiento - Formulario IT1"):
// "&Editar" opens the return form on the current return, "E&liminar" deletes
// it with its lines, "&Imprimir" shows rptIT1; the pop-up "Buscar" finds a
// return by its key (TfrmBus_IT1).

#include "common/MaintenanceWindows.h"

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_IT12;

class TfrmMan_IT1 : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_IT1(TfrmMen_Con& main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QPushButton* cmdImprimir;

    TfrmMan_IT12* cmdEditarClick();
    void cmdEliminarClick();
    void cmdImprimirClick();
    void BuscarClick();

private:
    TfrmMen_Con& main_;
};

// The menu's new return: a DAT_IT1 row of today's month with every box 0, in
// the return form ("Formulario de IT1 - Generar") with its totals worked out.
TfrmMan_IT12* OpenNewIt1Return(TfrmMen_Con& main);

} // namespace tallora::accounting
