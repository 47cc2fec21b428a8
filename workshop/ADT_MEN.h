#pragma once
// TfrmMen_ADT: the workshop program's main window ("Administracion de
// Taller"): the order list under "&Mantenimiento", the order query under
// "&Consultas", which opens by itself when a session starts for a user who
// may query, and the order list of that query, DAT_ORD21.

#include "common/MainForm.h"
#include "data/Dataset.h"

#include <QPointer>
#include <memory>

class QMenu;
class QAction;

namespace tallora::workshop {

class TADT_Dat;
class TfrmMan_ORD2221;
class TfrmCon_ORD12;

// The rights of the workshop menus, checked again when an item runs.
enum class WorkshopMenu { Mantenimiento, Consultas };
const ActionRights<WorkshopMenu>& WorkshopRights();

class TfrmMen_ADT : public TfrmMen {
    Q_OBJECT
public:
    TfrmMen_ADT();
    ~TfrmMen_ADT() override;

    TADT_Dat& data() const;

    // Whether the session's user may use an item of `menu`, read now.
    using TfrmMen::mayDo;
    bool mayDo(WorkshopMenu menu) const;

    QMenu* Mantenimiento1;
    QAction* OrdenesAjusteros1;
    QMenu* Consultas1;
    QAction* Ordenes1;

    // The orders the query lists (opened by the query, closed with it).
    std::unique_ptr<tallora::data::Dataset> DAT_ORD21;

    // The order list and the order query, each opened once; the open one is returned.
    TfrmMan_ORD2221* OrdenesAjusteros1Click();
    TfrmCon_ORD12* Ordenes1Click();
    TfrmMan_ORD2221* orderList() const;
    TfrmCon_ORD12* orderQuery() const;

protected:
    void applyRights(const UserRights& user) override;
    // The next user logs in on the master-key page too.
    void sessionEnded() override;

private:
    QPointer<TfrmMan_ORD2221> orderList_;
    QPointer<TfrmCon_ORD12> orderQuery_;
};

} // namespace tallora::workshop
