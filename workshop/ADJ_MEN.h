#pragma once
// TfrmMen_ADJ: the main window of PEDIDOS ("Administracion de Ajusteros"):
// the assignment list under "&Mantenimiento", opened by itself when a
// session starts for a user who may maintain.

#include "common/MainForm.h"

#include <QPointer>

class QMenu;
class QAction;

namespace tallora::workshop {

class TADJ_Dat;
class TfrmMan_ORD8;

// The rights of the assignment menu, checked again when its item runs.
enum class AdjusterMenu { Mantenimiento };
const ActionRights<AdjusterMenu>& AdjusterRights();

class TfrmMen_ADJ : public TfrmMen {
    Q_OBJECT
public:
    TfrmMen_ADJ();

    TADJ_Dat& data() const;

    // Whether the session's user may use an item of `menu`, read now.
    using TfrmMen::mayDo;
    bool mayDo(AdjusterMenu menu) const;

    QMenu* Mantenimiento1;
    QAction* AjusterosAsignaciones1;

    // The assignment list, opened once; the open one is returned.
    TfrmMan_ORD8* AjusterosAsignaciones1Click();
    TfrmMan_ORD8* assignmentList() const;

protected:
    void applyRights(const UserRights& user) override;
    // The next user logs in on the master-key page too.
    void sessionEnded() override;

private:
    QPointer<TfrmMan_ORD8> list_;
};

} // namespace tallora::workshop
