#pragma once
// For the table tests of typed boxes (testing/TypedBoxes.h): the account an
// account picker of a window holds, read from the window.

#include "services/accounts/AccountPicker.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>

namespace tallora {

// The picker named `name`, or the window's only one; no value without one.
inline std::function<QVariant(QWidget&)> PickerAccount(const QString& name = {}) {
    return [name](QWidget& window) {
        auto* picker = name.isEmpty() ? window.findChild<AccountPicker*>()
                                      : window.findChild<AccountPicker*>(name);
        return picker ? QVariant(picker->account()) : QVariant();
    };
}

} // namespace tallora
