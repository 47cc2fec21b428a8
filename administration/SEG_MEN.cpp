/*
 * Builds the menus of the security program and opens its two windows, the user list and the user
 * log. One rights table serves twice: applyRights greys the menus from it, and each click handler
 * asks mayDo again before it opens anything. Each window is kept in a guarded pointer, so a menu
 * item builds it once and afterwards hands back the one that exists.
 */
#include "administration/SEG_MEN.h"

#include "administration/DAT_SEG.h"
#include "administration/SEG_CBTR.h"
#include "administration/SEG_MUSR.h"
#include "report/ReportEngine.h"
#include "ui/Dialogs.h"

#include <QMenu>
#include <QMenuBar>

namespace tallora::administration {

TfrmMen_Seg::TfrmMen_Seg() : TfrmMen(ProgramId::Seguridad, QStringLiteral("Seguridad")) {
    setObjectName(QStringLiteral("frmMen_Seg"));
    menuBar()->setObjectName(QStringLiteral("menSeguridad"));
    tmrSeguridad2.setInterval(10000);

    // The menu pointers have no initial value and applyRights dereferences them, so the menus are
    // built before FormCreate runs.
    Mantenimiento1 = menuBar()->addMenu(QStringLiteral("&Mantenimiento"));
    Usuarios2 = Mantenimiento1->addAction(QStringLiteral("&Usuarios"));
    Consultas1 = menuBar()->addMenu(QStringLiteral("&Consultas"));
    BitacoradeUsuarios1 = Consultas1->addAction(QStringLiteral("&Bitacora de Usuarios"));

    connect(Usuarios2, &QAction::triggered, this, [this] { Usuarios2Click(); });
    connect(BitacoradeUsuarios1, &QAction::triggered, this, [this] { BitacoradeUsuarios1Click(); });

    FormCreate();
    // The security program's session items carry no shortcuts.
    CerrarSesion1->setShortcut(QKeySequence());
    CambiardeUsuario1->setShortcut(QKeySequence());
}

// The cast is unchecked: the data module of this program has to be a TSeg_Dat, or every use of the
// result is undefined.
TSeg_Dat& TfrmMen_Seg::data() const {
    return static_cast<TSeg_Dat&>(*dataModule());
}

const ActionRights<SecurityMenu>& SecurityRights() {
    static const ActionRights<SecurityMenu> table{
        {SecurityMenu::Mantenimiento, {QStringLiteral("SGMT_EST")}},
        {SecurityMenu::Consultas, {QStringLiteral("SGCN_EST")}},
    };
    return table;
}

void TfrmMen_Seg::applyRights(const UserRights& user) {
    const ActionRights<SecurityMenu>& rights = SecurityRights();
    Mantenimiento1->menuAction()->setEnabled(rights.allows(user, SecurityMenu::Mantenimiento));
    Consultas1->menuAction()->setEnabled(rights.allows(user, SecurityMenu::Consultas));
}

bool TfrmMen_Seg::mayDo(SecurityMenu menu) const {
    return TfrmMen::mayDo(SecurityRights(), menu);
}

TfrmMan_USR* TfrmMen_Seg::Usuarios2Click() {
    if (!mayDo(SecurityMenu::Mantenimiento))
        return nullptr;
    // The QPointer turns null when the window is deleted, so the next click builds a new one;
    // until then the same window is returned.
    if (!users_) {
        users_ = new TfrmMan_USR(*this);
        users_->requireRights([this] { return mayDo(SecurityMenu::Mantenimiento); });
        users_->setOpenedBy(Usuarios2);
        showChild(users_);
    }
    return users_;
}

TfrmCon_BTR* TfrmMen_Seg::BitacoradeUsuarios1Click() {
    if (!mayDo(SecurityMenu::Consultas))
        return nullptr;
    // The menu right is not enough: a user of group 3 who holds SGCN_EST passes mayDo and is still
    // turned away here.
    if (USG_Act != 1) {
        tallora::ui::info(QStringLiteral("Debe ser Administrador para ver la Bitacora de Usuarios"),
                          this);
        return nullptr;
    }
    if (!log_) {
        log_ = new TfrmCon_BTR(*this);
        log_->setOpenedBy(BitacoradeUsuarios1);
        showChild(log_);
    }
    return log_;
}

// The caller owns the engine. It is bound to USR_BTR itself, with no query of its own, so the rows
// last read there are the ones to report.
std::unique_ptr<tallora::report::ReportEngine> TfrmMen_Seg::logReport() const {
    auto engine = std::make_unique<tallora::report::ReportEngine>(Wdir);
    engine->open(QStringLiteral("rptBTR"));
    engine->bind(QStringLiteral("d_rpt_SEG_BTR"), *data().USR_BTR);
    return engine;
}

} // namespace tallora::administration
