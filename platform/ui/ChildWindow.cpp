#include "ChildWindow.h"

#include "Application.h"
#include "Geometry.h"
#include "data/Dataset.h"

#include <QAction>
#include <QCloseEvent>
#include <QPointer>
#include <memory>

namespace tallora::ui {

namespace {

// Runs `restore` once: when a child window accepts its close, or else when the
// window object goes.
void whenClosed(QObject* window, QObject* context, std::function<void()> restore) {
    auto done = std::make_shared<bool>(false);
    auto once = [done, restore = std::move(restore)] {
        if (*done)
            return;
        *done = true;
        restore();
    };
    if (!context) {
        if (auto* child = qobject_cast<ChildWindow*>(window))
            QObject::connect(child, &ChildWindow::closed, once);
        QObject::connect(window, &QObject::destroyed, once);
        return;
    }
    if (auto* child = qobject_cast<ChildWindow*>(window))
        QObject::connect(child, &ChildWindow::closed, context, once);
    QObject::connect(window, &QObject::destroyed, context, once);
}

} // namespace

ChildWindow::ChildWindow(QWidget* parent) : QMdiSubWindow(parent), body_(new QWidget) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(body_);
}

void ChildWindow::setClientSize(int width, int height) {
    clientSize_ = QSize(width, height);
    fixedSize_ = false;
    applyClientSize();
}

void ChildWindow::setFixedClientSize(int width, int height) {
    clientSize_ = QSize(width, height);
    fixedSize_ = true;
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    applyClientSize();
}

QSize ChildWindow::clientSize() const {
    return body_->size();
}

void ChildWindow::showEvent(QShowEvent* event) {
    QMdiSubWindow::showEvent(event);
    // The frame's size is known only once the window sits in an MDI area.
    if (contentsMargins() != appliedFrame_)
        applyClientSize();
    growToContents();
    // Wherever the area put it, among the windows already open.
    keepInsideArea(this);
}

void ChildWindow::closeEvent(QCloseEvent* event) {
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted())
        emit closed();
}

void ChildWindow::applyClientSize() {
    // A maximised window takes the area's size; its own returns with the normal state.
    if (!clientSize_.isValid() || isMaximized())
        return;
    const QMargins frame = contentsMargins();
    appliedFrame_ = frame;
    const QSize outer(clientSize_.width() + frame.left() + frame.right(),
                      clientSize_.height() + frame.top() + frame.bottom());
    if (fixedSize_)
        setFixedSize(outer);
    else
        resize(outer);
}

void ChildWindow::growToContents() {
    // A layout gives its controls less than they need when the window is
    // smaller than the layout's minimum: texts are cut, a drop-down loses its
    // arrow, a group hides its buttons. The form's size is where it starts.
    if (!body_->layout() || isMaximized())
        return;
    const QMargins frame = contentsMargins();
    const QSize client(width() - frame.left() - frame.right(),
                       height() - frame.top() - frame.bottom());
    const QSize needed = body_->minimumSizeHint().expandedTo(client);
    if (needed == client)
        return;
    const QSize outer = size() + (needed - client);
    if (fixedSize_)
        setFixedSize(outer);
    else
        resize(outer);
}

void ChildWindow::setOpenedBy(QAction* item) {
    ui::disableWhileOpen(this, item);
}

void ChildWindow::disableWhileOpen(QAction* item) {
    ui::disableWhileOpen(this, item);
}

void ChildWindow::disableWhileOpen(QWidget* widget) {
    ui::disableWhileOpen(this, widget);
}

void ChildWindow::setOpener(QWidget* list, data::Dataset* dataset) {
    disableOpenerWhileOpen(this, list, dataset);
}

void disableWhileOpen(QObject* window, QAction* item) {
    if (!item)
        return;
    item->setEnabled(false);
    whenClosed(window, item, [item] { item->setEnabled(true); });
}

void disableWhileOpen(QObject* window, QWidget* widget) {
    if (!widget)
        return;
    widget->setEnabled(false);
    whenClosed(window, widget, [widget] { widget->setEnabled(true); });
}

void disableOpenerWhileOpen(QObject* window, QWidget* opener, data::Dataset* dataset) {
    if (opener)
        opener->setEnabled(false);
    QPointer<QWidget> list(opener);
    QPointer<data::Dataset> data(dataset);
    whenClosed(window, nullptr, [list, data] {
        // May run while the window is being destroyed: nothing may leave it.
        runReportingErrors([&] {
            if (data && data->isEditing())
                data->cancel();
        });
        if (list)
            list->setEnabled(true);
    });
}

} // namespace tallora::ui
