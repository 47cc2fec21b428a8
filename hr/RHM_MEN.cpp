/*
 * Builds the main window's menu tree, wires the working items to their click methods and opens the
 * child windows. A click method tests the right of its top menu again before it acts, and the
 * application and list windows also receive that test as a callback. The application list and the
 * application editor share the one DAT_SLI dataset, so its row must be in insert or edit state
 * before an editor is built over it. The two list windows are kept in guarded pointers, which lets
 * a second click hand back the open one.
 */
#include "hr/RHM_MEN.h"

#include "common/Masters.h"
#include "data/Dataset.h"
#include "hr/DAT_RHM.h"
#include "hr/HrMasters.h"
#include "hr/RHM_GEMP.h"
#include "hr/RHM_MEMP.h"
#include "hr/RHM_MSLI.h"
#include "hr/RHM_MSLI2.h"
#include "posting/MasterMirror.h"
#include "ui/ChildWindow.h"

#include <QDate>
#include <QMenu>
#include <QMenuBar>

namespace tallora::hr {

TfrmMen_RHM::TfrmMen_RHM() : TfrmMen(ProgramId::Personal, QStringLiteral("Recursos Humanos")) {
    setObjectName(QStringLiteral("frmMen_RHM"));
    menuBar()->setObjectName(QStringLiteral("menPERSONAL"));
    setMinimumSize(500, 387);

    Generar1 = menuBar()->addMenu(QStringLiteral("&Generar"));
    SolicitudesdeEmpleo1 = Generar1->addAction(QStringLiteral("S&olicitudes de Empleo"));
    Contratacion1 = Generar1->addAction(QStringLiteral("&Contratación"));

    Mantenimiento1 = menuBar()->addMenu(QStringLiteral("&Mantenimiento"));
    Empleados0 = Mantenimiento1->addMenu(QStringLiteral("Empleados"));
    SolicitudesdeEmpleo2 = Empleados0->addAction(QStringLiteral("S&olicitudes de Empleo"));
    ListaEMP = Empleados0->addAction(QStringLiteral("&Listado"));
    SalidaSLI = Empleados0->addAction(QStringLiteral("&Salidas"));
    Departamentos1 = Mantenimiento1->addAction(QStringLiteral("&Departamentos"));
    AdmdeFondosdePensionesAFP1 =
        Mantenimiento1->addAction(QStringLiteral("Adm. de &Fondos de Pensiones (AFP)"));
    AdmdeRiesgosdeSaludARS1 =
        Mantenimiento1->addAction(QStringLiteral("Adm. de Riesgos de Salud (ARS)"));
    Eventualidades1 = Mantenimiento1->addAction(QStringLiteral("Eve&ntualidades"));
    // Neither of these two has a click method connected below, so they are hidden and disabled
    // instead of being offered and doing nothing.
    for (QAction* hidden : {SalidaSLI, Eventualidades1}) {
        hidden->setVisible(false);
        hidden->setEnabled(false);
    }

    Consultas1 = menuBar()->addMenu(QStringLiteral("&Consultas"));
    Empleados2 = Consultas1->addAction(QStringLiteral("Em&pleados"));
    SolicitudesdeEmpleo3 = Consultas1->addAction(QStringLiteral("S&olicitudes de Empleo"));
    AdmdeFondosdePensionesAFP2 =
        Consultas1->addAction(QStringLiteral("Adm. de &Fondos de Pensiones (AFP)"));
    AdmdeRiesgosdeSaludARS2 =
        Consultas1->addAction(QStringLiteral("Adm. de Riesgoas de Salud (ARS)"));
    Consultas1->menuAction()->setVisible(false);

    Reportes1 = menuBar()->addMenu(QStringLiteral("&Reportes"));

    connect(SolicitudesdeEmpleo1, &QAction::triggered, this,
            [this] { SolicitudesdeEmpleo1Click(); });
    connect(Contratacion1, &QAction::triggered, this, [this] { Contratacion1Click(); });
    connect(SolicitudesdeEmpleo2, &QAction::triggered, this,
            [this] { SolicitudesdeEmpleo2Click(); });
    connect(ListaEMP, &QAction::triggered, this, [this] { ListaEMPClick(); });
    connect(Departamentos1, &QAction::triggered, this, [this] { Departamentos1Click(); });
    connect(AdmdeFondosdePensionesAFP1, &QAction::triggered, this,
            [this] { AdmdeFondosdePensionesAFP1Click(); });
    connect(AdmdeRiesgosdeSaludARS1, &QAction::triggered, this,
            [this] { AdmdeRiesgosdeSaludARS1Click(); });

    // The menus come first and these two calls last: applyRights and the click methods use the
    // action pointers without a null test, and the three master-file items go through masters_.
    masters_ = std::make_unique<MasterLists>(*this, MirroredMasters());
    FormCreate();
}

// Defined here and not in the header because the unique_ptr to MasterLists needs the complete type
// to delete it, and the header only forward-declares that class.
TfrmMen_RHM::~TfrmMen_RHM() = default;

// The guarded pointer turns null by itself when the list window is destroyed, so callers must be
// ready for null and should not store the result for long.
TfrmMan_EMP* TfrmMen_RHM::employeeList() const {
    return employeeList_;
}

TfrmMan_SLI* TfrmMen_RHM::applicationList() const {
    return applicationList_;
}

// The cast is unchecked: it holds only while the program is started with TRHM_Dat as its data
// module, and the module must exist before this is called.
TRHM_Dat& TfrmMen_RHM::data() const {
    return static_cast<TRHM_Dat&>(*dataModule());
}

// The table is built on the first call and shared by the menu state and the click tests, so the
// two cannot disagree. Generar and Mantenimiento name the same right, RHMT_EST; giving them
// separate rights means changing only this table.
const ActionRights<HrMenu>& HrRights() {
    static const ActionRights<HrMenu> table{
        {HrMenu::Generar, {QStringLiteral("RHMT_EST")}},
        {HrMenu::Mantenimiento, {QStringLiteral("RHMT_EST")}},
        {HrMenu::Consultas, {QStringLiteral("RHCN_EST")}},
        {HrMenu::Reportes, {QStringLiteral("RHRT_EST")}},
    };
    return table;
}

bool TfrmMen_RHM::mayDo(HrMenu menu) const {
    return TfrmMen::mayDo(HrRights(), menu);
}

void TfrmMen_RHM::applyRights(const UserRights& user) {
    Generar1->menuAction()->setEnabled(HrRights().allows(user, HrMenu::Generar));
    Mantenimiento1->menuAction()->setEnabled(HrRights().allows(user, HrMenu::Mantenimiento));
    // The queries have no windows: the menu stays out of sight whatever the right.
    Consultas1->menuAction()->setEnabled(HrRights().allows(user, HrMenu::Consultas));
    Consultas1->menuAction()->setVisible(false);
    Reportes1->menuAction()->setEnabled(HrRights().allows(user, HrMenu::Reportes));
}

// Each window of the chain calls this for itself. The item is disabled at once, and the decision
// to enable it again is taken when the window closes, not when it opens.
void TfrmMen_RHM::holdHiringItem(ui::ChildWindow* window, std::function<bool()> goesOn) {
    Contratacion1->setEnabled(false);
    QPointer<QAction> item(Contratacion1);
    connect(window, &ui::ChildWindow::closed, this, [item, goesOn] {
        // The guard skips an action that is already destroyed, and goesOn is asked only if the
        // action is still there. With no goesOn given, closing the window always enables the item;
        // when goesOn returns true, the item stays disabled for the next window.
        if (item && !(goesOn && goesOn()))
            item->setEnabled(true);
    });
}

// A null list means the call came from the menu; otherwise the list becomes the editor's opener.
// The rights, holder and opener are set before showChild, so the window is fully set up when it
// appears.
TfrmMan_SLI2* TfrmMen_RHM::openApplicationEditor(const QString& caption, QWidget* list) {
    auto* editor = new TfrmMan_SLI2(*this);
    editor->setWindowTitle(caption);
    // From the list its maintenance right, from the menu the right to generate.
    const HrMenu menu = list ? HrMenu::Mantenimiento : HrMenu::Generar;
    editor->requireRights([this, menu] { return mayDo(menu); });
    editor->setOpenedBy(SolicitudesdeEmpleo1);
    if (list)
        editor->setOpener(list);
    showChild(editor);
    return editor;
}

TfrmMan_SLI2* TfrmMen_RHM::SolicitudesdeEmpleo1Click() {
    if (!mayDo(HrMenu::Generar))
        return nullptr;
    // The append puts the shared dataset in insert state. If setting a value or opening the editor
    // throws, the new row must be cancelled, or DAT_SLI would stay in insert state with no editor
    // and the list would refuse to edit or delete.
    data::Dataset& sli = *data().DAT_SLI;
    sli.append();
    try {
        sli.setValue("FCH_SLI", QDate::currentDate());
        sli.setValue("FCHN_SLI", QDate(1899, 12, 30));
        // PR is neither AP nor RE, the two states the list refuses to edit, so a saved new
        // application can be opened again there.
        sli.setValue("EST_SLI", QStringLiteral("PR"));
        return openApplicationEditor(QStringLiteral("Solicitudes de Empleo - Creacion"), nullptr);
    } catch (...) {
        sli.cancel();
        throw;
    }
}

TfrmGen_EMP* TfrmMen_RHM::Contratacion1Click() {
    if (!mayDo(HrMenu::Generar))
        return nullptr;
    return TfrmGen_EMP::open(*this);
}

TfrmMan_SLI* TfrmMen_RHM::SolicitudesdeEmpleo2Click() {
    if (!mayDo(HrMenu::Mantenimiento))
        return nullptr;
    // An open list is returned as it is. Once it has been closed and destroyed the pointer is
    // null, and the next click builds a new one; ListaEMPClick works the same way.
    if (applicationList_)
        return applicationList_;
    applicationList_ = new TfrmMan_SLI(*this);
    applicationList_->requireRights([this] { return mayDo(HrMenu::Mantenimiento); });
    applicationList_->setOpenedBy(SolicitudesdeEmpleo2);
    showChild(applicationList_);
    return applicationList_;
}

TfrmMan_EMP* TfrmMen_RHM::ListaEMPClick() {
    if (!mayDo(HrMenu::Mantenimiento))
        return nullptr;
    if (employeeList_)
        return employeeList_;
    employeeList_ = new TfrmMan_EMP(*this);
    employeeList_->requireRights([this] { return mayDo(HrMenu::Mantenimiento); });
    employeeList_->setOpenedBy(ListaEMP);
    showChild(employeeList_);
    return employeeList_;
}

// The three master-file items differ only in the master description, the dataset and the action
// they pass. The right goes along as a callback, so it can be asked again after this click.
MasterList* TfrmMen_RHM::Departamentos1Click() {
    return masters_->open(
        Departments, *data().DAT_DEP, [this] { return mayDo(HrMenu::Mantenimiento); },
        Departamentos1);
}

MasterList* TfrmMen_RHM::AdmdeFondosdePensionesAFP1Click() {
    return masters_->open(
        PensionFunds, *data().DAT_AFP, [this] { return mayDo(HrMenu::Mantenimiento); },
        AdmdeFondosdePensionesAFP1);
}

MasterList* TfrmMen_RHM::AdmdeRiesgosdeSaludARS1Click() {
    return masters_->open(
        HealthInsurers, *data().DAT_ARS, [this] { return mayDo(HrMenu::Mantenimiento); },
        AdmdeRiesgosdeSaludARS1);
}

} // namespace tallora::hr
