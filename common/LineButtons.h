#pragma once
// The "Añadir", "Remover" and "Modificar" buttons of a window's lines, built
// once for every editor that has them: document editors take them through
// DocumentEditor::addLineButtons, other windows with lines (an employee's
// pages, a master's line grids) call these directly.
//
//   const LineButtons buttons = MakeLineButtons(this, grdDatos,
//       [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
//       [this] { cmdModificarClick(); });
//   AddLineKeys(buttons, {grdDatos});      // F5, F6, F7 in the grid
//   fields()->addRow(buttons.row);
//
// A window's own line buttons (LineButton) go in `column` after the three,
// before its stretch.

#include <QList>
#include <functional>

class QHBoxLayout;
class QObject;
class QToolButton;
class QVBoxLayout;
class QWidget;

struct LineButtons {
    QToolButton* add;
    QToolButton* remove;
    QToolButton* modify;
    // The three stacked at the right of the lines (null when built without them).
    QVBoxLayout* column = nullptr;
    QHBoxLayout* row = nullptr;
};

// A named tool button showing `caption`, with it as its hint.
QToolButton* LineButton(const char* name, const QString& caption);

// The three buttons, named cmdAnadir, cmdRemover and cmdModificar followed by
// `suffix` ("CTA" for an account grid beside the product grid), each running
// its handler while `context` lives. Given `lines`, they stand in a column at
// its right, in `row`; without, the window lays them out itself.
LineButtons MakeLineButtons(QObject* context, QWidget* lines, std::function<void()> add,
                            std::function<void()> remove, std::function<void()> modify,
                            const char* suffix = "");

// `lines` over a row of the three buttons at the left, for the windows that
// keep them under their grid.
QVBoxLayout* ButtonsUnder(QWidget* lines, const LineButtons& buttons);

// F5, F6 and F7 on each of `grids` click the buttons while they are enabled;
// Ctrl+Tab runs `leave` when one is given (common/LineGridKeys.h).
void AddLineKeys(const LineButtons& buttons, const QList<QWidget*>& grids,
                 std::function<void()> leave = {});

// F5, F6 and F7 anywhere in `form` click the buttons while they are enabled,
// for the forms whose keys work from any field.
void AddFormLineKeys(const LineButtons& buttons, QWidget* form);
