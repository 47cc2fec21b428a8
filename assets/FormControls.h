#pragma once
// Small controls the fixed-assets forms build alike: a document's line
// button, a field shown and never typed, a money total, a typed date, and the
// keys of a line grid (F5 "Añadir", F6 "Remover", F7 "Modificar").

#include "data/Dataset.h"
#include "ui/DataControls.h"

#include <QToolButton>
#include <functional>

namespace tallora::assets {

QToolButton* LineButton(const QString& caption);
tallora::ui::LineEdit* ShownBox(tallora::data::Dataset& header, const QString& field,
                                const QString& name, int width);
tallora::ui::LineEdit* MoneyTotalBox(tallora::data::Dataset& header, const QString& field);
tallora::ui::LineEdit* DateBox(tallora::data::Dataset& header, const QString& field,
                               const QString& name);

// F5, F6 and F7 in `grid` click `add`, `remove` and `modify`; with `next`,
// Ctrl+Tab in the grid runs it.
void AddLineKeys(QWidget* grid, QToolButton* add, QToolButton* remove, QToolButton* modify,
                 std::function<void()> next = {});

} // namespace tallora::assets
