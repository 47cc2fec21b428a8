/*
 * Main window for the administration of adjusters, with one menu that opens the list of
 * assignments. A single table of rights decides both whether the menu is enabled and whether the
 * list may open.
 */
#include "workshop/ADJ_MEN.h"

#include "workshop/ADJ_MORD8.h"
#include "workshop/DAT_ADJ.h"

#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

namespace tallora::workshop {

TfrmMen_ADJ::TfrmMen_ADJ()
    : TfrmMen(ProgramId::Pedidos, QStringLiteral("Administracion de Ajusteros")) {
    setObjectName(QStringLiteral("frmMen_ADJ"));
    menuBar()->setObjectName(QStringLiteral("menADEAJUSTEROS"));
    Mantenimiento1 = menuBar()->addMenu(QStringLiteral("&Mantenimiento"));
    AjusterosAsignaciones1 = Mantenimiento1->addAction(QStringLiteral("&Ajusteros Asignaciones"));
    connect(AjusterosAsignaciones1, &QAction::triggered, this,
            &TfrmMen_ADJ::AjusterosAsignaciones1Click);
    FormCreate();
}

TfrmMan_ORD8* TfrmMen_ADJ::assignmentList() const {
    return list_;
}

TADJ_Dat& TfrmMen_ADJ::data() const {
    // The cast is not checked at run time: the data module must be a TADJ_Dat.
    return static_cast<TADJ_Dat&>(*dataModule());
}

const ActionRights<AdjusterMenu>& AdjusterRights() {
    static const ActionRights<AdjusterMenu> table{
        {AdjusterMenu::Mantenimiento, {QStringLiteral("ADMT_EST")}},
    };
    return table;
}

bool TfrmMen_ADJ::mayDo(AdjusterMenu menu) const {
    return TfrmMen::mayDo(AdjusterRights(), menu);
}

void TfrmMen_ADJ::applyRights(const UserRights& user) {
    const bool maintain = AdjusterRights().allows(user, AdjusterMenu::Mantenimiento);
    // Uses the menu without a null check, so the constructor creates it before calling FormCreate.
    Mantenimiento1->menuAction()->setEnabled(maintain);
    // The list is maintenance: it opens by itself only for who may maintain.
    if (maintain)
        AjusterosAsignaciones1Click();
}

TfrmMan_ORD8* TfrmMen_ADJ::AjusterosAsignaciones1Click() {
    // Checked here again because the method is also called from code, not only through the menu.
    if (!mayDo(AdjusterMenu::Mantenimiento))
        return nullptr;
    // One list at a time: while it is set, a further call returns the same window.
    if (list_)
        return list_;
    list_ = new TfrmMan_ORD8(*this);
    list_->setOpenedBy(AjusterosAsignaciones1);
    showChild(list_);
    return list_;
}

void TfrmMen_ADJ::sessionEnded() {
    if (loginForm)
        loginForm->pctDatosdeUsuarios->setCurrentIndex(1);
}

} // namespace tallora::workshop
