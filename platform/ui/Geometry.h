#pragma once
// Sizes and placements of windows, as the forms' formulas give them.
//
//   // the login form in a module program, placed on its main window's MDI area:
//   login->move(truncatingDiv(desktop.width() - login->width(), 2),
//               truncatingDiv(desktop.height() + main->logoAreaSize().height()
//                             - main->height() - login->height(), 2));
//
// Client sizes: ChildWindow::setClientSize / setFixedClientSize and
// MdiMainWindow::setFixedClientSize.

#include <QPoint>
#include <QSize>

class QWidget;

namespace tallora::ui {

// Integer division truncating toward zero (the forms' `div`): -7 div 2 is -3.
constexpr int truncatingDiv(int dividend, int divisor) {
    return dividend / divisor; // C++ truncates toward zero
}

// The whole screen's size (not its work area).
QSize desktopSize();

// The top-left corner that centres `inner` on `outer` (each axis (outer - inner) div 2).
constexpr QPoint centredOffset(QSize outer, QSize inner) {
    return QPoint(truncatingDiv(outer.width() - inner.width(), 2),
                  truncatingDiv(outer.height() - inner.height(), 2));
}

// Moves a top-level window so that it is centred on the screen.
void centreOnDesktop(QWidget* window);

} // namespace tallora::ui
