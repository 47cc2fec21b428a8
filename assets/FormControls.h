#pragma once
// Small controls the fixed-assets forms build alike: a field shown and never
// typed, a money total and a typed date.

#include "data/Dataset.h"
#include "ui/DataControls.h"

#include <QToolButton>

namespace tallora::assets {

tallora::ui::LineEdit* ShownBox(tallora::data::Dataset& header, const QString& field,
                                const QString& name, int width);
tallora::ui::LineEdit* MoneyTotalBox(tallora::data::Dataset& header, const QString& field);
tallora::ui::LineEdit* DateBox(tallora::data::Dataset& header, const QString& field,
                               const QString& name);

} // namespace tallora::assets
