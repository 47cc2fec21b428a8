#pragma once
// The controls the inventory forms build alike: an edit bound to a field of a
// dataset (named as the field, amounts right-aligned in their format) and a
// small named tool button.

#include "common/LineButtons.h"
#include "data/Formats.h"
#include "ui/DataControls.h"

#include <functional>
#include <initializer_list>
#include <utility>

class QToolButton;
class ListWindow;
class CodeSearchWindow;

namespace tallora::inventory {

tallora::ui::LineEdit*
FieldBox(tallora::data::Dataset& dataset, const char* field,
         tallora::data::DisplayFormat format = tallora::data::DisplayFormat::Plain);
QToolButton* NamedButton(const QString& caption, const char* name);

// The formula's and the paint exit's line buttons: "+", "-" and "...", their
// names as hints, and F5, F6 and F7 from any field of `form`.
void SignLineButtons(const LineButtons& buttons, QWidget* form);

// Keys that run their handler while the focus is anywhere in `form` (F5 add,
// F6 remove, F7 modify...).
void FormKeys(QWidget* form, std::initializer_list<std::pair<Qt::Key, std::function<void()>>> keys);

// "Buscar - <X>" over `list`: the row whose `field` is the number typed (1 to
// 999999999), "En este momento no se puede realizar la Busqueda" while the
// list's row is being edited; shown beside the list.
CodeSearchWindow* OpenNumberSearch(ListWindow& list, const QString& caption, const QString& label,
                                   const QString& field, const char* name);

} // namespace tallora::inventory
