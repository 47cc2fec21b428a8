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

class QMdiSubWindow;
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

// Keeps a child window inside the visible area of its MDI area: a resizable
// window larger than the area is made to fit, then the window is moved as
// little as needed so that its frame, title bar and buttons are inside (a fixed
// window larger than the area keeps its top-left corner in). A maximised
// window, or one outside any MDI area, is left alone. ChildWindow does it when
// it is shown; a window moved after that is placed with moveInsideArea.
void keepInsideArea(QMdiSubWindow* window);
void moveInsideArea(QMdiSubWindow* window, QPoint at);
// Makes a child window `pixels` wider (a fixed one stays fixed) when it then
// still fits in its MDI area, and keeps it inside; false when it would not fit.
bool widenInsideArea(QMdiSubWindow* window, int pixels);

} // namespace tallora::ui
