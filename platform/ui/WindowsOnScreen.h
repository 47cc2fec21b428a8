#pragma once
// WindowsOnScreen: what a person at a small screen would meet, checked by tests
// (library tallora_ui_testing). A program's main window is given the size of a
// 1280x800 screen, every item of its menus is triggered so that its windows
// open over one another, and then every button must lie inside the main
// window's visible area and no grid may cut a header or a cell of its first page.
//
//   ui::OpenEveryMenuWindow(*program, {"&Salir"});
//   EXPECT_EQ(ui::ButtonsOutsideArea(*program), QStringList());
//   EXPECT_EQ(ui::ElidedGridTexts(*program), QStringList());

#include <QStringList>

class QWidget;

namespace tallora::ui {

class MdiMainWindow;

// Gives `main` the normal state and `size`, shows it and lets it lay out.
void ShowAtSize(MdiMainWindow& main, int width, int height);
// Triggers every enabled item of the main window's menus and submenus, in
// menu order, except those whose caption is in `skip`; dialogs are answered
// No and recorded, not failed. The captions triggered.
QStringList OpenEveryMenuWindow(MdiMainWindow& main, const QStringList& skip);
// "window: button" for each shown button of an open child window that lies,
// even partly, outside the visible area of the main window's MDI area.
QStringList ButtonsOutsideArea(MdiMainWindow& main);
// "window: column: text" for each grid header and first-page cell of the
// shown grids under `root` whose text does not fit its column.
QStringList ElidedGridTexts(QWidget& root);

} // namespace tallora::ui
