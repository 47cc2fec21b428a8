#include "Geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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

} // namespace tallora::ui
