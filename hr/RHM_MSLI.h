#pragma once
// TfrmMan_SLI: the job-application list ("Mantenimiento - Solicitudes de
// Empleo"): edit (not a rejected or approved one) and a guarded delete that
// takes the application's lines with it; TfrmBus_SLI, its search by number.
// New applications come from "&Generar".
//
// One unit: the search by number serves only this list.

#include "common/MaintenanceWindows.h"

namespace tallora::hr {

class TfrmMen_RHM;
class TfrmMan_SLI2;

class TfrmMan_SLI : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_SLI(TfrmMen_RHM& main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    TfrmMan_SLI2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();

private:
    TfrmMen_RHM& main_;
};

class TfrmBus_SLI : public CodeSearchWindow {
    Q_OBJECT
public:
    explicit TfrmBus_SLI(tallora::data::Dataset& applications, QWidget* parent = nullptr);
};

} // namespace tallora::hr
