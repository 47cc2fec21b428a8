#pragma once
// TfrmMen_Seg: the security program's main window ("Seguridad"): the user
// list under "&Mantenimiento" and the user log under "&Consultas".

#include "common/MainForm.h"

#include <QPointer>
#include <memory>

class QMenu;
class QAction;
namespace tallora::report {
class ReportEngine;
}

namespace tallora::administration {

class TSeg_Dat;
class TfrmMan_USR;
class TfrmCon_BTR;

// The rights of the security menus, checked again when an item runs.
enum class SecurityMenu { Mantenimiento, Consultas };
const ActionRights<SecurityMenu>& SecurityRights();

class TfrmMen_Seg : public TfrmMen {
    Q_OBJECT
public:
    TfrmMen_Seg();

    TSeg_Dat& data() const;

    // Whether the session's user may use an item of `menu`, read now.
    using TfrmMen::mayDo;
    bool mayDo(SecurityMenu menu) const;

    // The change-flag poll: nothing starts it in this suite.
    QTimer tmrSeguridad2;

    QMenu *Mantenimiento1, *Consultas1;
    QAction *Usuarios2, *BitacoradeUsuarios1;

    // "&Usuarios": the user list, opened once; returns it.
    TfrmMan_USR* Usuarios2Click();
    // "&Bitacora de Usuarios": the log window for administrators; null when refused.
    TfrmCon_BTR* BitacoradeUsuarios1Click();

    // rptBTR bound to the user log as the window shows it.
    std::unique_ptr<tallora::report::ReportEngine> logReport() const;

protected:
    void applyRights(const UserRights& user) override;

private:
    QPointer<TfrmMan_USR> users_;
    QPointer<TfrmCon_BTR> log_;
};

} // namespace tallora::administration
