/*
 * Builds the workshop's main window with its two menus, the rights that guard them and the two
 * child windows they open. One table of rights serves twice: applyRights() enables the menus from
 * it, and each item checks it again when it runs. Each child window is held in a member, so a
 * second click returns the one already open. A user who may consult gets the order query opened
 * without a click.
 */
#include "workshop/ADT_MEN.h"

#include "data/Command.h"
#include "workshop/ADT_CORD12.h"
#include "workshop/ADT_MORD2221.h"
#include "workshop/DAT_ADT.h"

#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

namespace tallora::workshop {

using namespace tallora;

TfrmMen_ADT::TfrmMen_ADT()
    : TfrmMen(ProgramId::Mecanica, QStringLiteral("Administracion de Taller")) {
    setObjectName(QStringLiteral("frmMen_ADT"));
    menuBar()->setObjectName(QStringLiteral("menMECANICA"));
    setMinimumSize(665, 391);
    // The query stays maximised while a registration opened from it is shown at its own size.
    mdiArea()->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    Mantenimiento1 = menuBar()->addMenu(QStringLiteral("&Mantenimiento"));
    OrdenesAjusteros1 = Mantenimiento1->addAction(QStringLiteral("&Ordenes Ajusteros"));
    Consultas1 = menuBar()->addMenu(QStringLiteral("&Consultas"));
    Ordenes1 = Consultas1->addAction(QStringLiteral("&Ordenes"));
    connect(OrdenesAjusteros1, &QAction::triggered, this, &TfrmMen_ADT::OrdenesAjusteros1Click);
    connect(Ordenes1, &QAction::triggered, this, &TfrmMen_ADT::Ordenes1Click);
    // Comes after the menus are built, because applyRights() uses them.
    FormCreate();
}

TfrmMen_ADT::~TfrmMen_ADT() = default;

TfrmMan_ORD2221* TfrmMen_ADT::orderList() const {
    return orderList_;
}

TfrmCon_ORD12* TfrmMen_ADT::orderQuery() const {
    return orderQuery_;
}

// The cast is not checked at run time: the data module must already exist and be a TADT_Dat.
TADT_Dat& TfrmMen_ADT::data() const {
    return static_cast<TADT_Dat&>(*dataModule());
}

const ActionRights<WorkshopMenu>& WorkshopRights() {
    // Built on the first call and shared from then on. The order query tests ADMT_EST by name
    // before it opens a registration, so a change of that right has to be made there too.
    static const ActionRights<WorkshopMenu> table{
        {WorkshopMenu::Mantenimiento, {QStringLiteral("ADMT_EST")}},
        {WorkshopMenu::Consultas, {QStringLiteral("ADCN_EST")}},
    };
    return table;
}

bool TfrmMen_ADT::mayDo(WorkshopMenu menu) const {
    return TfrmMen::mayDo(WorkshopRights(), menu);
}

void TfrmMen_ADT::applyRights(const UserRights& user) {
    const bool consult = WorkshopRights().allows(user, WorkshopMenu::Consultas);
    // The query opens by itself only for a user who may query orders.
    if (consult) {
        // Ordenes1Click() checks the right once more through mayDo() and can return null.
        if (TfrmCon_ORD12* query = Ordenes1Click()) {
            query->startOnPlate();
            query->showMaximized();
        }
    }
    Mantenimiento1->menuAction()->setEnabled(
        WorkshopRights().allows(user, WorkshopMenu::Mantenimiento));
    Consultas1->menuAction()->setEnabled(consult);
}

TfrmMan_ORD2221* TfrmMen_ADT::OrdenesAjusteros1Click() {
    if (!mayDo(WorkshopMenu::Mantenimiento))
        return nullptr;
    if (orderList_)
        return orderList_;
    orderList_ = new TfrmMan_ORD2221(*this);
    // Passes a function and not a result, so the right is read afresh whenever it is asked for.
    orderList_->requireRights([this] { return mayDo(WorkshopMenu::Mantenimiento); });
    orderList_->setOpenedBy(OrdenesAjusteros1);
    showChild(orderList_);
    return orderList_;
}

TfrmCon_ORD12* TfrmMen_ADT::Ordenes1Click() {
    if (!mayDo(WorkshopMenu::Consultas))
        return nullptr;
    if (orderQuery_)
        return orderQuery_;
    orderQuery_ = new TfrmCon_ORD12(*this);
    orderQuery_->setOpenedBy(Ordenes1);
    showChild(orderQuery_);
    return orderQuery_;
}

void TfrmMen_ADT::sessionEnded() {
    // There may be no login form when a session ends. Where there is one, its page is set here for
    // the next user.
    if (loginForm)
        loginForm->pctDatosdeUsuarios->setCurrentIndex(1);
}

} // namespace tallora::workshop
