#pragma once
// Rights at the action. A program names its menu actions and the DAT_USR 0/1
// columns each needs (its top menu's right first) in one table: the main
// window enables its items by the table when a session starts, and checks the
// action's rights again, read from DAT_USR at that moment, when the action
// runs. A right taken away while the program runs refuses the action at its
// next use, though its menu item is still on.
//
//   enum class AuditAction { Parametros };
//   const ActionRights<AuditAction>& AuditRights() {
//       static const ActionRights<AuditAction> table{{AuditAction::Parametros, {"AUMT_EST"}}};
//       return table;
//   }
//   if (!main.mayDo(AuditRights().rightsFor(AuditAction::Parametros)))
//       return nullptr;

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

namespace tallora::data {
class Connection;
}

// A user's row of DAT_USR as it was read.
class UserRights {
public:
    explicit UserRights(QHash<QString, QVariant> columns) : columns_(std::move(columns)) {}
    bool right(const QString& column) const; // a 0/1 rights column, through BitToBool
    QVariant value(const QString& column) const { return columns_.value(column.toUpper()); }

private:
    QHash<QString, QVariant> columns_;
};

// User `user`'s row of DAT_USR, read now; no row gives no rights.
UserRights ReadUserRights(tallora::data::Connection& db, int user);
// Only `columns` of it (names from code), read now: a check reads what it
// checks. A column DAT_USR does not have reads as absent, as in the whole row.
UserRights ReadUserRights(tallora::data::Connection& db, int user, const QStringList& columns);

// Whether `user` has every one of `rights`; an empty list allows nothing.
bool HasRights(const UserRights& user, const QStringList& rights);

// A program's table of actions and the rights each needs.
template <class Action> class ActionRights {
public:
    ActionRights(std::initializer_list<std::pair<Action, QStringList>> table) {
        for (const auto& [action, rights] : table) {
            actions_.append(action);
            table_.insert(action, rights);
        }
    }

    // The columns `action` needs; none for an action the table does not hold.
    QStringList rightsFor(Action action) const { return table_.value(action); }
    bool allows(const UserRights& user, Action action) const {
        return HasRights(user, rightsFor(action));
    }
    // The actions in the table's order.
    const QList<Action>& actions() const { return actions_; }

private:
    QList<Action> actions_;
    QHash<Action, QStringList> table_;
};
