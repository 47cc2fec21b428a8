/*
 * Builds the audit main window with its one menu entry and opens the parameter form from it. The
 * same rights table is used twice: applyRights enables or greys the menu, and the click handler
 * asks mayDo again before it creates anything. The form is held through a QPointer, so a second
 * click returns the living form and a click after its destruction builds a new one.
 */
#include "administration/AUD_MEN.h"

#include "administration/AUD_MPMT2.h"
#include "administration/DAT_AUD.h"

#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

namespace tallora::administration {

TfrmMen_Aud::TfrmMen_Aud() : TfrmMen(ProgramId::Auditoria, QStringLiteral("Auditoria")) {
    setObjectName(QStringLiteral("frmMen_Aud"));
    menuBar()->setObjectName(QStringLiteral("menAuditoria"));
    tmrAuditoria2.setInterval(10000);

    Mantenimiento1 = menuBar()->addMenu(QStringLiteral("&Mantenimiento"));
    Parametros1 = Mantenimiento1->addAction(QStringLiteral("&Parametros"));
    connect(Parametros1, &QAction::triggered, this, [this] { Parametros1Click(); });

    FormCreate();
}

// The cast checks nothing at run time; it holds because main starts this window together with
// TAud_Dat.
TAud_Dat& TfrmMen_Aud::data() const {
    return static_cast<TAud_Dat&>(*dataModule());
}

const ActionRights<AuditMenu>& AuditRights() {
    static const ActionRights<AuditMenu> table{
        {AuditMenu::Mantenimiento, {QStringLiteral("AUMT_EST")}},
    };
    return table;
}

void TfrmMen_Aud::applyRights(const UserRights& user) {
    Mantenimiento1->menuAction()->setEnabled(AuditRights().allows(user, AuditMenu::Mantenimiento));
}

bool TfrmMen_Aud::mayDo(AuditMenu menu) const {
    return TfrmMen::mayDo(AuditRights(), menu);
}

TfrmMan_PMT2* TfrmMen_Aud::Parametros1Click() {
    if (!mayDo(AuditMenu::Mantenimiento))
        return nullptr;
    if (!parameters_) {
        parameters_ = new TfrmMan_PMT2(*this);
        parameters_->setOpenedBy(Parametros1);
        showChild(parameters_);
        // Centred on the main window's working area.
        const QSize room = mdiArea()->viewport()->size();
        // A form larger than the area stays at the edge: for a room 400 wide and a form 460 wide,
        // (400 - 460) / 2 = -30 becomes 0.
        parameters_->move(std::max(0, (room.width() - parameters_->width()) / 2),
                          std::max(0, (room.height() - parameters_->height()) / 2));
    }
    return parameters_;
}

} // namespace tallora::administration
