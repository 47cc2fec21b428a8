#pragma once
// EveryWindow: a program's windows as a new shop meets them at a 1280x800
// screen. The main window takes that size, every menu item opens its window,
// every list's "&Agregar" and every document's "Añadir" open theirs over the
// others, and then each window, page by page, must be whole (ui/WindowsOnScreen.h):
// buttons inside the area, texts and boxes uncut, radio groups whole, grids
// without sideways scrolling, and every list box of a code table listing its
// rows as the installation ships them.
//
//   NewShop shop;                     // code tables as a new installation has them
//   auto p = StartPayroll();  p.login(...);
//   ExpectEveryWindowWhole(LookAtEveryWindow(*p));

#include "common/Program.h"
#include "ui/ScriptedDialogs.h"

#include <QStringList>
#include <functional>

namespace tallora::ui {
class MdiMainWindow;
}

namespace tallora::testing {

// The tables a shop fills in itself, through the programs' windows or from
// outside the suite: a new installation leaves them empty, and so do the
// list boxes that list them.
const QStringList& FilledByShop();

// The code tables as a new installation has them: every table the schema
// seeds is emptied in both databases and seeded again (the parameter rows and
// the chart's root are only seeded again where missing).
void RestoreShippedRows();

// A test's stage as a new shop meets the programs: the code tables as
// shipped (RestoreShippedRows), scripted dialogs, and a program's end that
// does not end the test while it lives. Declare it before the program.
class NewShop {
public:
    NewShop() {
        RestoreShippedRows();
        SetEndProgramHandler([] {});
    }
    ~NewShop() { SetEndProgramHandler({}); }
    NewShop(const NewShop&) = delete;
    NewShop& operator=(const NewShop&) = delete;

    ui::ScriptedDialogs dialogs;
};

struct WindowFindings {
    QStringList opened;         // the windows opened, by menu item and by button
    QStringList buttonsOutside; // ui::ButtonsOutsideArea
    QStringList elided;         // ui::ElidedGridTexts
    QStringList notWhole;       // ui::ControlsNotWhole on every page
    QStringList emptyLists;     // ui::EmptyLists, but for FilledByShop()
};

// Shows `main` at 1280x800, runs `openFirst` (the windows no menu item or
// "&Agregar" reaches, such as editors of stored rows), opens every other
// window (but the session's items and "&Salir") and looks at them all.
WindowFindings LookAtEveryWindow(ui::MdiMainWindow& main,
                                 const std::function<void()>& openFirst = {});

// Fails the test, naming each finding, unless some window opened and none of
// them has a finding.
void ExpectEveryWindowWhole(const WindowFindings& found);
// The same for the list boxes alone.
void ExpectEveryListFilled(const WindowFindings& found);

} // namespace tallora::testing
