#pragma once
// TfrmMen_Aud: the audit program's main window ("Auditoria"): the database
// names and switches under "&Mantenimiento".

#include "common/MainForm.h"

#include <QPointer>

class QMenu;
class QAction;

namespace tallora::administration {

class TAud_Dat;
class TfrmMan_PMT2;

// The rights of the audit menu, checked again when its item runs.
enum class AuditMenu { Mantenimiento };
const ActionRights<AuditMenu>& AuditRights();

class TfrmMen_Aud : public TfrmMen {
    Q_OBJECT
public:
    TfrmMen_Aud();

    TAud_Dat& data() const;

    // Whether the session's user may use an item of `menu`, read now.
    using TfrmMen::mayDo;
    bool mayDo(AuditMenu menu) const;

    // The change-flag poll: nothing starts it in this suite.
    QTimer tmrAuditoria2;

    QMenu* Mantenimiento1;
    QAction* Parametros1;

    // "&Parametros": the parameter form, opened once; returns it.
    TfrmMan_PMT2* Parametros1Click();

protected:
    void applyRights(const UserRights& user) override;

private:
    QPointer<TfrmMan_PMT2> parameters_;
};

} // namespace tallora::administration
