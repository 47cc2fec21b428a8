#pragma once
// TfrmMen_RHM: the human-resources program's main window ("Recursos
// Humanos"): its menu tree, the rights of its menus, the windows each item
// opens, and the hiring chain that keeps "&Contratación" disabled from the
// options form to the employee editor.

#include "common/MainForm.h"

#include <QPointer>
#include <memory>

class MasterList;
class MasterLists;
class QMenu;
class QAction;
namespace tallora::ui {
class ChildWindow;
}

namespace tallora::hr {

class TRHM_Dat;
class TfrmMan_EMP;
class TfrmMan_EMP2;
class TfrmMan_SLI;
class TfrmMan_SLI2;
class TfrmGen_EMP;
class TfrmGen_EMP2;

// The rights of the top menus, checked again when an item runs.
enum class HrMenu { Generar, Mantenimiento, Consultas, Reportes };
const ActionRights<HrMenu>& HrRights();

class TfrmMen_RHM : public TfrmMen {
    Q_OBJECT
public:
    TfrmMen_RHM();
    ~TfrmMen_RHM() override;

    TRHM_Dat& data() const;

    using TfrmMen::mayDo;
    bool mayDo(HrMenu menu) const;

    QMenu *Generar1, *Mantenimiento1, *Empleados0, *Consultas1, *Reportes1;
    QAction *SolicitudesdeEmpleo1, *Contratacion1;
    QAction *SolicitudesdeEmpleo2, *ListaEMP, *SalidaSLI, *Departamentos1,
        *AdmdeFondosdePensionesAFP1, *AdmdeRiesgosdeSaludARS1, *Eventualidades1;
    QAction *Empleados2, *SolicitudesdeEmpleo3, *AdmdeFondosdePensionesAFP2,
        *AdmdeRiesgosdeSaludARS2;

    // A new job application in its editor; null when refused.
    TfrmMan_SLI2* SolicitudesdeEmpleo1Click();
    // The hiring options; null when refused.
    TfrmGen_EMP* Contratacion1Click();
    // The lists, each opened once (the open one is handed back); null when refused.
    TfrmMan_SLI* SolicitudesdeEmpleo2Click();
    TfrmMan_EMP* ListaEMPClick();
    MasterList* Departamentos1Click();
    MasterList* AdmdeFondosdePensionesAFP1Click();
    MasterList* AdmdeRiesgosdeSaludARS1Click();

    TfrmMan_EMP* employeeList() const;
    TfrmMan_SLI* applicationList() const;

    // The hiring chain: `window` keeps "&Contratación" disabled while open;
    // when it closes the item is enabled again unless `goesOn` says the
    // chain went on to another window, which then holds it.
    void holdHiringItem(tallora::ui::ChildWindow* window, std::function<bool()> goesOn = {});

    // Opens an application editor over the current DAT_SLI row, already put
    // in insert or edit state; it holds the "&Generar" application item.
    TfrmMan_SLI2* openApplicationEditor(const QString& caption, QWidget* list);

protected:
    void applyRights(const UserRights& user) override;

private:
    std::unique_ptr<MasterLists> masters_;
    QPointer<TfrmMan_EMP> employeeList_;
    QPointer<TfrmMan_SLI> applicationList_;
};

} // namespace tallora::hr
