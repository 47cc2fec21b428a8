/*
 * Builds the payroll main window's menus and opens the windows behind them. A click method first
 * asks mayDo, which reads the table in PayrollRights, and returns null when the right is missing.
 * It then creates a window, gives it a rights check or its opening item where needed, and shows it
 * through showChild. The list windows are remembered and reused, while editors are refused when
 * their shared dataset is already being edited.
 */
#include "payroll/NOM_MEN.h"

#include "payroll/DAT_NOM.h"
#include "payroll/NOM_CNMN.h"
#include "payroll/NOM_MNMN.h"
#include "payroll/NOM_MNMN2.h"
#include "payroll/NOM_MNPMT.h"
#include "payroll/NOM_MPTEM.h"
#include "payroll/NOM_MPTEM2.h"
#include "payroll/RegisterEditor.h"
#include "payroll/RegisterLineEditor.h"
#include "payroll/RegisterList.h"

#include <QDate>
#include <QMenu>
#include <QMenuBar>

namespace tallora::payroll {

using namespace tallora;

// Creates the menus, connects the items and calls FormCreate last. applyRights uses the menu
// pointers, so they have to be set before anything can call it.
TfrmMen_Nom::TfrmMen_Nom() : TfrmMen(ProgramId::Nomina, QStringLiteral("Nomina")) {
    setObjectName(QStringLiteral("frmMen_Nom"));
    menuBar()->setObjectName(QStringLiteral("menNomina"));
    setMinimumSize(500, 379);
    Generar1 = menuBar()->addMenu(QStringLiteral("&Generar"));
    Nomina1 = Generar1->addAction(QStringLiteral("&Nomina"));
    Prestamos1 = Generar1->addAction(QStringLiteral("&Prestamos"));
    Adelantos1 = Generar1->addAction(QStringLiteral("&Adelantos"));
    RegistrodeHorasExtras1 = Generar1->addAction(QStringLiteral("&Registro de Horas Extras"));
    Mantenimiento1 = menuBar()->addMenu(QStringLiteral("&Mantenimiento"));
    Nomina2 = Mantenimiento1->addAction(QStringLiteral("&Nomina"));
    Parametros1 = Mantenimiento1->addAction(QStringLiteral("&Parametros"));
    Prestamos2 = Mantenimiento1->addMenu(QStringLiteral("&Prestamos"));
    ListaPTEM = Prestamos2->addAction(QStringLiteral("&Lista"));
    Adelantos2 = Mantenimiento1->addAction(QStringLiteral("&Adelantos"));
    RegistrodeHorasExtras2 = Mantenimiento1->addAction(QStringLiteral("&Registro de Horas Extras"));
    Consultas1 = menuBar()->addMenu(QStringLiteral("&Consultas"));
    Empleados1 = Consultas1->addMenu(QStringLiteral("&Empleados"));
    PagosNMN = Empleados1->addAction(QStringLiteral("&Pagos"));
    Reportes1 = menuBar()->addMenu(QStringLiteral("&Reportes"));
    connect(Nomina1, &QAction::triggered, this, &TfrmMen_Nom::Nomina1Click);
    connect(Prestamos1, &QAction::triggered, this, &TfrmMen_Nom::Prestamos1Click);
    connect(ListaPTEM, &QAction::triggered, this, &TfrmMen_Nom::ListaPTEMClick);
    connect(Nomina2, &QAction::triggered, this, &TfrmMen_Nom::Nomina2Click);
    connect(Parametros1, &QAction::triggered, this, &TfrmMen_Nom::Parametros1Click);
    connect(PagosNMN, &QAction::triggered, this, &TfrmMen_Nom::PagosNMNClick);
    connect(Adelantos1, &QAction::triggered, this, &TfrmMen_Nom::Adelantos1Click);
    connect(RegistrodeHorasExtras1, &QAction::triggered, this,
            &TfrmMen_Nom::RegistrodeHorasExtras1Click);
    connect(Adelantos2, &QAction::triggered, this, &TfrmMen_Nom::Adelantos2Click);
    connect(RegistrodeHorasExtras2, &QAction::triggered, this,
            &TfrmMen_Nom::RegistrodeHorasExtras2Click);
    FormCreate();
}

TfrmMen_Nom::~TfrmMen_Nom() = default;

// The cast is unchecked: it relies on dataModule() being set and holding a TNom_Dat, so it must
// not be called before the module exists.
TNom_Dat& TfrmMen_Nom::data() const {
    return static_cast<TNom_Dat&>(*dataModule());
}

// Built at the first call and kept for the life of the program, so the reference stays valid.
// Generar and Mantenimiento share NMMT_EST: a user with that right gets both menus, while one with
// NMCN_EST alone gets Consultas.
const ActionRights<PayrollMenu>& PayrollRights() {
    static const ActionRights<PayrollMenu> table{
        {PayrollMenu::Generar, {QStringLiteral("NMMT_EST")}},
        {PayrollMenu::Mantenimiento, {QStringLiteral("NMMT_EST")}},
        {PayrollMenu::Consultas, {QStringLiteral("NMCN_EST")}},
        {PayrollMenu::Reportes, {QStringLiteral("NMRT_EST")}},
    };
    return table;
}

bool TfrmMen_Nom::mayDo(PayrollMenu menu) const {
    return TfrmMen::mayDo(PayrollRights(), menu);
}

// Enables or greys whole menus for `user`. The click methods ask mayDo again, so a menu's state is
// not the only check.
void TfrmMen_Nom::applyRights(const UserRights& user) {
    Generar1->menuAction()->setEnabled(PayrollRights().allows(user, PayrollMenu::Generar));
    Mantenimiento1->menuAction()->setEnabled(
        PayrollRights().allows(user, PayrollMenu::Mantenimiento));
    Consultas1->menuAction()->setEnabled(PayrollRights().allows(user, PayrollMenu::Consultas));
    Reportes1->menuAction()->setEnabled(PayrollRights().allows(user, PayrollMenu::Reportes));
}

// Returns null without the right or when OpenNewRun gives no window, so a caller has to test the
// result.
TfrmMan_NMN2* TfrmMen_Nom::Nomina1Click() {
    if (!mayDo(PayrollMenu::Generar))
        return nullptr;
    TfrmMan_NMN2* run = OpenNewRun(*this, Nomina1);
    // The lambda asks for the right whenever it is called, rather than keeping the answer from the
    // time of opening. It holds `this`, so the main window must outlive the run window.
    if (run)
        run->requireRights([this] { return mayDo(PayrollMenu::Generar); });
    return run;
}

// Starts a new loan in the shared DAT_PTEM dataset and opens the editor on it.
TfrmMan_PTEM2* TfrmMen_Nom::Prestamos1Click() {
    if (!mayDo(PayrollMenu::Generar))
        return nullptr;
    data::Dataset& loans = *data().DAT_PTEM;
    // The dataset holds one row in edit at a time, so a loan already being entered or changed
    // blocks a new one.
    if (loans.isEditing())
        return nullptr;
    // The row is appended and given its starting values before the editor is created, so the
    // editor finds it ready. Employee 0 means none chosen yet.
    loans.append();
    loans.setValue("FCH_PTEM", QDate::currentDate());
    loans.setValue("COD_EMP", 0);
    loans.setValue("NOT_PTEM", QString());
    loans.setValue("EST_PTEM", QStringLiteral("PC"));
    loans.setValue("COD_EDM", 0);
    // loans_ is the loan list window, and can be null here when the list has not been opened.
    auto* editor = new TfrmMan_PTEM2(*this, loans_);
    editor->setWindowTitle(QStringLiteral("Prestamos - Creacion"));
    editor->requireRights([this] { return mayDo(PayrollMenu::Generar); });
    editor->setOpenedBy(Prestamos1);
    // Closed without a save, the new loan is dropped, so the item opens it again.
    editor->setOpener(nullptr, &loans);
    showChild(editor);
    return editor;
}

// Keeps one loan list: while loans_ is set, the same window is returned as it is, without a second
// showChild.
TfrmMan_PTEM* TfrmMen_Nom::ListaPTEMClick() {
    if (!mayDo(PayrollMenu::Mantenimiento))
        return nullptr;
    if (loans_)
        return loans_;
    loans_ = new TfrmMan_PTEM(*this);
    loans_->requireRights([this] { return mayDo(PayrollMenu::Mantenimiento); });
    loans_->setOpenedBy(ListaPTEM);
    showChild(loans_);
    return loans_;
}

// Works as ListaPTEMClick does, with runs_ remembering the window.
TfrmMan_NMN* TfrmMen_Nom::Nomina2Click() {
    if (!mayDo(PayrollMenu::Mantenimiento))
        return nullptr;
    if (runs_)
        return runs_;
    runs_ = new TfrmMan_NMN(*this);
    runs_->requireRights([this] { return mayDo(PayrollMenu::Mantenimiento); });
    runs_->setOpenedBy(Nomina2);
    showChild(runs_);
    return runs_;
}

TfrmMan_NPMT* TfrmMen_Nom::Parametros1Click() {
    if (!mayDo(PayrollMenu::Mantenimiento))
        return nullptr;
    // The parameter form works on the shared DAT_NPMT, so a second one is refused while its row is
    // being edited.
    if (data().DAT_NPMT->isEditing())
        return nullptr;
    auto* form = new TfrmMan_NPMT(*this);
    form->requireRights([this] { return mayDo(PayrollMenu::Mantenimiento); });
    form->setOpenedBy(Parametros1);
    showChild(form);
    return form;
}

// Advances and overtime use the same editor class; the RegisterKind passed to OpenNewRegister
// makes the difference.
RegisterEditor* TfrmMen_Nom::Adelantos1Click() {
    if (!mayDo(PayrollMenu::Generar))
        return nullptr;
    RegisterEditor* editor = OpenNewRegister(*this, Advances(), Adelantos1);
    if (editor)
        editor->requireRights([this] { return mayDo(PayrollMenu::Generar); });
    return editor;
}

RegisterEditor* TfrmMen_Nom::RegistrodeHorasExtras1Click() {
    if (!mayDo(PayrollMenu::Generar))
        return nullptr;
    RegisterEditor* editor = OpenNewRegister(*this, OvertimeRegisters(), RegistrodeHorasExtras1);
    // OpenNewRegister may return null, so the rights check is attached only to a real window.
    if (editor)
        editor->requireRights([this] { return mayDo(PayrollMenu::Generar); });
    return editor;
}

namespace {

// Opens the list of one register kind, or returns the one already open. `list` is the caller's
// member, taken by reference so that the new window is remembered there. The callers check the
// right before calling.
RegisterList* OpenRegisterList(TfrmMen_Nom& main, QPointer<RegisterList>& list,
                               const RegisterKind& kind, QAction* item) {
    // A QPointer turns null when its window is destroyed, so after a close that deletes the list
    // the next call builds a new one.
    if (!list) {
        list = new RegisterList(main, kind);
        list->requireRights([&main] { return main.mayDo(PayrollMenu::Mantenimiento); });
        list->setOpenedBy(item);
        main.showChild(list);
    }
    return list;
}

} // namespace

RegisterList* TfrmMen_Nom::Adelantos2Click() {
    if (!mayDo(PayrollMenu::Mantenimiento))
        return nullptr;
    return OpenRegisterList(*this, advances_, Advances(), Adelantos2);
}

// overtime_ is separate from advances_, so both lists can be open side by side.
RegisterList* TfrmMen_Nom::RegistrodeHorasExtras2Click() {
    if (!mayDo(PayrollMenu::Mantenimiento))
        return nullptr;
    return OpenRegisterList(*this, overtime_, OvertimeRegisters(), RegistrodeHorasExtras2);
}

// Makes a new query window at each call and remembers none. Its constructor already loads the
// rows, so the query has run by the time showChild is reached.
TfrmCon_NMN* TfrmMen_Nom::PagosNMNClick() {
    if (!mayDo(PayrollMenu::Consultas))
        return nullptr;
    auto* query = new TfrmCon_NMN(*this);
    query->setOpenedBy(PagosNMN);
    showChild(query);
    return query;
}

} // namespace tallora::payroll
