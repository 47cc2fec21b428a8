/*
 * Runs the start of a hiring: a choice window leads straight to the employee editor or to a list
 * of applications in process, where one is approved or rejected. Either way a row is appended to
 * the shared DAT_EMP and the editor is opened over it; an approval also fills it from the
 * application and copies the application's lines. GEN_EMP is set before a window closes because
 * the hiring has moved on, and the closing code and the callbacks given to holdHiringItem read it.
 * If opening the editor fails, the appended row is cancelled, since a row left in edit would block
 * the next hiring.
 */
#include "hr/RHM_GEMP.h"

#include "common/ChangeStamps.h"
#include "data/Dataset.h"
#include "hr/DAT_RHM.h"
#include "hr/RHM_MEMP.h"
#include "hr/RHM_MEMP2.h"
#include "hr/RHM_MEN.h"
#include "ui/DataControls.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora::hr {

using namespace tallora;

namespace {

const QString NoApplications = QStringLiteral("No hay Solicitudes de Empleo en Proceso");

// The employee editor over the new row of DAT_EMP, with the placeholder photo.
TfrmMan_EMP2* OpenHireEditor(TfrmMen_RHM& main) {
    auto* editor = new TfrmMan_EMP2(main);
    editor->setWindowTitle(QStringLiteral("Contratacion - Empleado"));
    // The rights asked for are those of the hiring menu entry, looked up through the callback on
    // the main window.
    editor->requireRights([&main] { return main.mayDo(HrMenu::Generar); });
    editor->loadPlaceholder();
    main.holdHiringItem(editor);
    main.showChild(editor);
    return editor;
}

// Starts a new employee row; false, after saying so, while another editor holds the table.
bool AppendEmployee(TfrmMen_RHM& main) {
    data::Dataset& employees = *main.data().DAT_EMP;
    // The dataset is shared by the whole program and holds one edit at a time, so an append here
    // would collide with an editor already open on it.
    if (employees.isEditing()) {
        ui::info(EmployeeBeingEditedMessage, &main);
        return false;
    }
    // From here the dataset is in edit, and the caller must get an editor open over the row or
    // cancel it.
    employees.append();
    employees.setValue("IDC_DOC", 0);
    employees.setValue("FCH_ENT", QDate::currentDate());
    // 0 stands for no application. It stays so for a direct hire, while cmdAprobarClick overwrites
    // it with the application's ID_SLI.
    employees.setValue("COD_SLI", 0);
    employees.setValue("COD_DEP", 0);
    employees.setValue("COD_TIP", 0);
    // Payroll pays only active employees: every hire starts active.
    employees.setValue("EST_EMP", QStringLiteral("AC"));
    // A starting value for the birth date; cmdAprobarClick replaces it with the applicant's
    // FCHN_SLI.
    employees.setValue("FCHN_EMP", QDate(1899, 12, 30));
    return true;
}

} // namespace

TfrmGen_EMP* TfrmGen_EMP::open(TfrmMen_RHM& main) {
    auto* form = new TfrmGen_EMP(main);
    // The callback reads GEN_EMP when it is called, not now, so it reports whether the window had
    // handed the hiring on by then.
    main.holdHiringItem(form, [form] { return form->GEN_EMP; });
    main.showChild(form);
    return form;
}

TfrmGen_EMP::TfrmGen_EMP(TfrmMen_RHM& main) : main_(main) {
    setObjectName(QStringLiteral("frmGen_EMP"));
    setWindowTitle(QStringLiteral("Contrataciones - Opciones"));
    setFixedClientSize(330, 110);
    cmdSolicitud = new QPushButton(QStringLiteral("En Base a una &Solicitud"));
    cmdDirecta = new QPushButton(QStringLiteral("&Directa"));
    cmdSolicitud->setObjectName(QStringLiteral("cmdSolicitud"));
    cmdDirecta->setObjectName(QStringLiteral("cmdDirecta"));
    connect(cmdSolicitud, &QPushButton::clicked, this, [this] { cmdSolicitudClick(); });
    connect(cmdDirecta, &QPushButton::clicked, this, [this] { cmdDirectaClick(); });
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(new QLabel(QStringLiteral("Como desea realizar la Contratacion?")));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSolicitud);
    buttons->addWidget(cmdDirecta);
    layout->addLayout(buttons);
}

TfrmGen_EMP2* TfrmGen_EMP::cmdSolicitudClick() {
    // Set before close(), so that whoever asks the callback during closing learns that the hiring
    // goes on in the list.
    GEN_EMP = true;
    TfrmGen_EMP2* list = TfrmGen_EMP2::open(main_);
    close();
    return list;
}

TfrmMan_EMP2* TfrmGen_EMP::cmdDirectaClick() {
    // Returning here leaves the choice window open, so the user can try again once the other
    // editor is done.
    if (!AppendEmployee(main_))
        return nullptr;
    TfrmMan_EMP2* editor = nullptr;
    try {
        editor = OpenHireEditor(main_);
    } catch (...) {
        // Without an editor nobody would post or cancel the new row, and DAT_EMP would stay in
        // edit.
        main_.data().DAT_EMP->cancel();
        throw;
    }
    GEN_EMP = true;
    close();
    return editor;
}

TfrmGen_EMP2* TfrmGen_EMP2::open(TfrmMen_RHM& main) {
    auto* form = new TfrmGen_EMP2(main);
    // Two cases count as going on: the employee editor has taken over, or the choice window is
    // about to come back.
    main.holdHiringItem(form, [form] { return form->GEN_EMP || form->backToOptions_; });
    main.showChild(form);
    return form;
}

TfrmGen_EMP2::TfrmGen_EMP2(TfrmMen_RHM& main)
    : main_(main), DAT_SLI(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(QStringLiteral("frmGen_EMP2"));
    setWindowTitle(QStringLiteral("Contrataciones - Solicitudes"));
    setClientSize(720, 330);
    // This is the window's own dataset, apart from the shared DAT_SLI of the data module. Its
    // filter keeps applications in state PR, so a rejected one drops out at the next requery.
    DAT_SLI->openTable(QStringLiteral("DAT_SLI"), {.filter = QStringLiteral("EST_SLI = 'PR'"),
                                                   .orderBy = QStringLiteral("ID_SLI")});
    grdDatos = new ui::Grid(*DAT_SLI,
                            {{"ID_SLI", "ID#", 50},
                             {"FCH_SLI", "Fecha Solicitud", 80, data::DisplayFormat::Date},
                             {"NOM_SLI", "Nombre", 100},
                             {"APE_SLI", "Apellido", 100},
                             {"DIR_SLI", "Direccion", 150},
                             {"TEL1_SLI", "Telefono1", 85},
                             {"TEL2_SLI", "Telefono2", 85},
                             {"CEL_SLI", "Celular", 85},
                             {"EML_SLI", "E-mail", 120},
                             {"CDL_SLI", "Cedula", 90},
                             {"FCHN_SLI", "Fecha de Nacimiento", 80, data::DisplayFormat::Date}});
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    cmdAprobar = new QPushButton(QStringLiteral("&Aprobar"));
    cmdRechazar = new QPushButton(QStringLiteral("&Rechazar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    connect(cmdAprobar, &QPushButton::clicked, this, [this] { cmdAprobarClick(); });
    connect(cmdRechazar, &QPushButton::clicked, this, [this] { cmdRechazarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelarClick(); });
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(grdDatos, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdAprobar, cmdRechazar, cmdCancelar})
        buttons->addWidget(b);
    layout->addLayout(buttons);
}

TfrmGen_EMP2::~TfrmGen_EMP2() = default;

TfrmMan_EMP2* TfrmGen_EMP2::cmdAprobarClick() {
    data::Dataset& sli = *DAT_SLI;
    if (sli.isEmpty()) {
        ui::info(NoApplications, this);
        return nullptr;
    }
    data::Connection& db = main_.connection();
    const int id = sli.field("ID_SLI").asInt();
    // A valid result means that some employee already has the applicant's CDL_SLI as CDL_EMP. The
    // test comes before AppendEmployee, so nothing has to be undone when it stops the approval;
    // the user may reject the application on the spot instead.
    if (db.scalar(QStringLiteral("SELECT 1 FROM DAT_EMP WHERE CDL_EMP = ? LIMIT 1"),
                  {sli.field("CDL_SLI").asString()})
            .isValid()) {
        ui::info(QStringLiteral("Este Solicitante ya esta empleado en la Nomina"), this);
        if (sli.field("EST_SLI").asString() == QLatin1String("PR") &&
            ui::confirm(QStringLiteral("Desea rechazar esta Solicitud?"), this))
            reject();
        return nullptr;
    }
    if (!AppendEmployee(main_))
        return nullptr;
    data::Dataset& employee = *main_.data().DAT_EMP;
    TfrmMan_EMP2* editor = nullptr;
    try {
        employee.setValue("FCHN_EMP", sli.value("FCHN_SLI"));
        employee.setValue("COD_SLI", id);
        // Pairs of target and source column. The language flags and text have the same name in
        // both tables, the others differ in their suffix. A column added to both tables is carried
        // over once it has a pair here.
        const char* const copied[][2] = {
            {"NOM_EMP", "NOM_SLI"},     {"APE_EMP", "APE_SLI"},   {"DIR_EMP", "DIR_SLI"},
            {"CDL_EMP", "CDL_SLI"},     {"TEL1_EMP", "TEL1_SLI"}, {"TEL2_EMP", "TEL2_SLI"},
            {"CEL_EMP", "CEL_SLI"},     {"EML_EMP", "EML_SLI"},   {"ING_HAB", "ING_HAB"},
            {"ING_ESC", "ING_ESC"},     {"FRA_HAB", "FRA_HAB"},   {"FRA_ESC", "FRA_ESC"},
            {"OTRO_IDMS", "OTRO_IDMS"}, {"OTRO_HAB", "OTRO_HAB"}, {"OTRO_ESC", "OTRO_ESC"},
        };
        for (const auto& [to, from] : copied)
            employee.setValue(QString::fromLatin1(to), sli.value(QString::fromLatin1(from)));
        editor = OpenHireEditor(main_);
    } catch (...) {
        // The failure may come after the row has already left edit, so the state is tested before
        // cancelling.
        if (employee.isEditing())
            employee.cancel();
        throw;
    }
    // The application's lines, into the editor's working set.
    const int key = editor->DTA_COD();
    db.exec(QStringLiteral("INSERT INTO EMP_DTA1 (COD_EMP, CDE_EMP, NED_EMP, NTS_EMP, CTO_EMP, "
                           "COD_EDM) SELECT ?, CDE_SLI, NED_SLI, NTS_SLI, CTO_SLI, COD_EDM FROM "
                           "SLI_DTA1 WHERE COD_SLI = ?"),
            {key, id});
    db.exec(QStringLiteral("INSERT INTO EMP_DTA2 (COD_EMP, EPA_EMP, PAN_EMP, SLA_EMP, TMP_EMP, "
                           "NTS_EMP, CTO_EMP, COD_EDM) SELECT ?, EPA_SLI, PAN_SLI, SLA_SLI, "
                           "TMP_SLI, NTS_SLI, CTO_SLI, COD_EDM FROM SLI_DTA2 WHERE COD_SLI = ?"),
            {key, id});
    db.exec(QStringLiteral("INSERT INTO EMP_DTA3 (COD_EMP, NTS_EMP, CTO_EMP, COD_EDM) SELECT ?, "
                           "NTS_SLI, CTO_SLI, COD_EDM FROM SLI_DTA3 WHERE COD_SLI = ?"),
            {key, id});
    TRHM_Dat& data = main_.data();
    // The inserts went straight to the tables, past the open datasets, so the editor would not
    // show the lines without these calls.
    data.EMP_DTA1->requery();
    data.EMP_DTA2->requery();
    data.EMP_DTA3->requery();
    // Must precede close(): closeEvent would otherwise be free to reopen the choice window beside
    // the editor.
    GEN_EMP = true;
    close();
    return editor;
}

void TfrmGen_EMP2::cmdRechazarClick() {
    if (DAT_SLI->isEmpty()) {
        ui::info(NoApplications, this);
        return;
    }
    if (!ui::confirm(QStringLiteral("Esta seguro de rechazar esta solicitud?"), this))
        return;
    reject();
}

// Asks nothing and does not test for an empty list; both callers do that first.
void TfrmGen_EMP2::reject() {
    // ChangeStampRenewal() supplies the text of a further assignment, hence the comma that ends
    // the piece before it.
    main_.connection().exec(QStringLiteral("UPDATE DAT_SLI SET EST_SLI = 'RE', ") +
                                ChangeStampRenewal() + QStringLiteral(" WHERE ID_SLI = ?"),
                            {DAT_SLI->field("ID_SLI").asInt()});
    DAT_SLI->requery();
    // The data module's copy is read again too, so other windows see the new state. It is left
    // alone while an application is being edited there, since a requery would disturb that edit.
    data::Dataset& shared = *main_.data().DAT_SLI;
    if (!shared.isEditing())
        shared.requery();
}

void TfrmGen_EMP2::cmdCancelarClick() {
    GEN_EMP = false;
    // close() called from code gives an event that is not spontaneous, so this flag is what tells
    // the Cancel button from a close by the program.
    cancelled_ = true;
    close();
}

// Cancel gives cancelled_ true and leads back to the choice; the title bar's button gives a
// spontaneous event and does the same. After an approval GEN_EMP is true and neither counts. The
// result is stored before the base class handles the event, so that the holdHiringItem callback
// can already see it.
void TfrmGen_EMP2::closeEvent(QCloseEvent* event) {
    // Cancelled, or closed by the user: back to the choice. Closed by the
    // program (a change of user, its end): not.
    backToOptions_ = !GEN_EMP && (cancelled_ || event->spontaneous());
    ChildWindow::closeEvent(event);
    // A refused close leaves this window open, so the choice window must not appear as well.
    if (event->isAccepted() && backToOptions_)
        TfrmGen_EMP::open(main_);
}

} // namespace tallora::hr
