/*
 * Builds small pieces that inventory forms share: bound edits, line buttons, keys scoped to a form
 * and a search window by number. The functions keep no state of their own, and the edits and
 * buttons come back without a parent, so the caller has to put them in a layout.
 */
#include "inventory/FormControls.h"

#include "common/MaintenanceWindows.h"

#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QToolButton>

namespace tallora::inventory {

using namespace tallora;

ui::LineEdit* FieldBox(data::Dataset& dataset, const char* field, data::DisplayFormat format) {
    auto* edit = new ui::LineEdit;
    edit->setObjectName(QString::fromLatin1(field));
    edit->bind(dataset, QString::fromLatin1(field));
    if (format != data::DisplayFormat::Plain) {
        edit->setDisplayFormat(format);
        edit->setAlignment(Qt::AlignRight);
    }
    return edit;
}

QToolButton* NamedButton(const QString& caption, const char* name) {
    auto* b = new QToolButton;
    b->setText(caption);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

void SignLineButtons(const LineButtons& buttons, QWidget* form) {
    buttons.add->setText(QStringLiteral("+"));
    buttons.remove->setText(QStringLiteral("-"));
    buttons.modify->setText(QStringLiteral("..."));
    AddFormLineKeys(buttons, form);
}

void FormKeys(QWidget* form,
              std::initializer_list<std::pair<Qt::Key, std::function<void()>>> keys) {
    for (const auto& [key, handler] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), form);
        // The default context reacts to focus anywhere in the window, and two forms in one window
        // that both use F5 would make the key ambiguous, so that neither handler ran.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, form, handler);
    }
}

CodeSearchWindow* OpenNumberSearch(ListWindow& list, const QString& caption, const QString& label,
                                   const QString& field, const char* name) {
    auto* search =
        new CodeSearchWindow(caption, label, list.dataset(), field, CodeSearchWindow::Kind::Int32);
    search->setObjectName(QString::fromLatin1(name));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    // Nine digits at most keep the number under the 32-bit limit of 2147483647. The edit is the
    // validator's parent because setValidator does not take ownership.
    search->txtValor->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[1-9][0-9]{0,8}")), search->txtValor));
    list.openChild(search);
    return search;
}

} // namespace tallora::inventory
