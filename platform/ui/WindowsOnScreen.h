#pragma once
// WindowsOnScreen: what a person at a small screen would meet, checked by tests
// (library tallora_ui_testing). A program's main window is given the size of a
// 1280x800 screen, every item of its menus is triggered so that its windows
// open over one another, and then every button must lie inside the main
// window's visible area and no grid may cut a header or a cell of its first page.
// The windows the lists and documents open ("&Agregar", "Añadir") can be opened
// too; then every page of every window is looked at as a person reads it: each
// label and caption whole, each box at least the size its style needs (a
// drop-down keeps its arrow), each button of a radio group inside its group,
// each grid's columns inside the grid, each list box listing something.
//
//   ui::OpenEveryMenuWindow(*program, {"&Salir"});
//   ui::OpenEveryEditor(*program);
//   EXPECT_EQ(ui::ButtonsOutsideArea(*program), QStringList());
//   EXPECT_EQ(ui::ElidedGridTexts(*program), QStringList());
//   EXPECT_EQ(ui::OnEveryPage(*program, ui::ControlsNotWhole), QStringList());
//   EXPECT_EQ(ui::EmptyLists(*program, {"DAT_CTC", "DAT_CLT"}), QStringList());

#include <QStringList>
#include <functional>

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

// Presses, once, "&Agregar" of every list window open and then "Añadir" of
// every window open (a document's lines), so that their edit windows open
// over the others; dialogs are answered No. The windows opened.
QStringList OpenEveryEditor(MdiMainWindow& main);

// What `check` finds under `root` with every page of each tab widget shown in
// turn (each tab widget is left on the page it showed).
QStringList OnEveryPage(QWidget& root, const std::function<QStringList(QWidget&)>& check);

// "window: control: text (why)" for each shown control under `root` a person
// could not use whole: a label or a button whose text does not fit it; a box
// (line edit, drop-down, spin or date box) smaller than its style's minimum
// size, so that its text or its arrow is cut; a control that reaches past its
// parent's edge; a radio button of a group that lies, even partly, outside its
// group or below its own height; a grid lower than four rows, or whose
// columns need sideways scrolling to show their texts while its window could
// still grow in its area.
QStringList ControlsNotWhole(QWidget& root);

// "window: box: TABLE" for each list box (drop-down) under `root`, shown or
// on another page, that lists no row, except those listing a table of
// `filledByShop` (the tables a shop fills in itself, which a new installation
// leaves empty). A box listing no table at all is named with "-".
QStringList EmptyLists(QWidget& root, const QStringList& filledByShop);

} // namespace tallora::ui
