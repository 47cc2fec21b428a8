/*
 * Sizes and places windows on the primary screen and inside MDI areas. keepInsideArea and
 * widenInsideArea both end in moveInsideArea, which settles the size before the position, so the
 * limits on the position are worked out from the final size.
 */
#include "Geometry.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tallora::ui {

QSize desktopSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

void centreOnDesktop(QWidget* window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
    window->move(origin + centredOffset(desktopSize(), window->frameGeometry().size()));
}

void keepInsideArea(QMdiSubWindow* window) {
    moveInsideArea(window, window->pos());
}

void moveInsideArea(QMdiSubWindow* window, QPoint at) {
    QMdiArea* area = window->mdiArea();
    const QSize room = area ? area->viewport()->size() : QSize();
    if (!area || room.isEmpty() || window->isMaximized() || window->isMinimized()) {
        window->move(at);
        return;
    }
    // The minimum size wins over the room: a window 800 wide with a minimum of 700 becomes 700 in
    // an area of 600.
    const QSize fitting = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (fitting != window->size())
        window->resize(fitting);
    // The inner max keeps the upper bound from dropping below 0, which std::clamp requires.
    window->move(std::clamp(at.x(), 0, std::max(0, room.width() - window->width())),
                 std::clamp(at.y(), 0, std::max(0, room.height() - window->height())));
}

bool widenInsideArea(QMdiSubWindow* window, int pixels) {
    QMdiArea* area = window->mdiArea();
    if (pixels <= 0 || !area || window->isMaximized() ||
        window->width() + pixels > area->viewport()->width())
        return false;
    const QSize wider(window->width() + pixels, window->height());
    // Equal limits mark a fixed size, which a plain resize could not exceed.
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(wider);
    else
        window->resize(wider);
    keepInsideArea(window);
    return true;
}

} // namespace tallora::ui
