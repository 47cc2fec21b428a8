#pragma once
// TfrmMan_RBS21: the sales registers ("Mantenimiento - Registro de Ventas de
// Bienes y Servicios"): "&Editar" opens the register form on the current
// register, "E&liminar" deletes it with its lines, "&Generar" writes its DGII
// 607 file into the program folder; the pop-up "Buscar" finds a register by
// its key (TfrmBus_RBS21).

#include "common/MaintenanceWindows.h"

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_RBS22;

class TfrmMan_RBS21 : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_RBS21(TfrmMen_Con& main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QPushButton* cmdGenerar;

    TfrmMan_RBS22* cmdEditarClick();
    void cmdEliminarClick();
    void cmdGenerarClick();
    void BuscarClick();

private:
    TfrmMen_Con& main_;
};

} // namespace tallora::accounting
