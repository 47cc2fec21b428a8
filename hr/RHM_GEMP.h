#pragma once
// Hiring, the only way an employee comes into being. TfrmGen_EMP
// ("Contrataciones - Opciones") offers to hire from an application or
// directly; TfrmGen_EMP2 ("Contrataciones - Solicitudes") lists the
// applications in process to approve (a new employee filled from the
// application, its lines copied into the editor's working set) or reject.
// "&Contratación" stays disabled along the chain and is enabled by the form
// that closes last without going on.
//
// One unit: the application list is the options' second step and is opened by
// nothing else.

#include "ui/ChildWindow.h"

#include <memory>

class QPushButton;

namespace tallora::data {
class Dataset;
}
namespace tallora::ui {
class Grid;
}

namespace tallora::hr {

class TfrmMen_RHM;
class TfrmMan_EMP2;

// On ChildWindow: two choices that open the next step, no dataset to list or edit.
class TfrmGen_EMP : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    // Creates and shows the options form, holding "&Contratación".
    static TfrmGen_EMP* open(TfrmMen_RHM& main);

    QPushButton* cmdSolicitud;
    QPushButton* cmdDirecta;

    class TfrmGen_EMP2* cmdSolicitudClick();
    // The employee editor over a new active employee; null when refused.
    TfrmMan_EMP2* cmdDirectaClick();

private:
    explicit TfrmGen_EMP(TfrmMen_RHM& main);
    TfrmMen_RHM& main_;
    bool GEN_EMP = false;
};

// On ChildWindow: a chooser of applications whose "&Aprobar" and "&Rechazar" go on along the hiring
// chain; no moving buttons nor edit window of a ListWindow.
class TfrmGen_EMP2 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    static TfrmGen_EMP2* open(TfrmMen_RHM& main);
    ~TfrmGen_EMP2() override;

    tallora::ui::Grid* grdDatos;
    QPushButton* cmdAprobar;
    QPushButton* cmdRechazar;
    QPushButton* cmdCancelar;
    // The applications in process.
    tallora::data::Dataset& applications() const { return *DAT_SLI; }

    // The employee editor over the new employee; null when refused or none.
    TfrmMan_EMP2* cmdAprobarClick();
    void cmdRechazarClick();
    void cmdCancelarClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit TfrmGen_EMP2(TfrmMen_RHM& main);
    // Rejects the current application.
    void reject();

    TfrmMen_RHM& main_;
    std::unique_ptr<tallora::data::Dataset> DAT_SLI;
    bool GEN_EMP = false;
    bool cancelled_ = false;
    bool backToOptions_ = false;
};

} // namespace tallora::hr
