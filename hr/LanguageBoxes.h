#pragma once
// LanguageBoxes: the "Educacion Idiomas" group on the education page of the
// employee and of the job application: a box for speaking and one for
// writing English, French and other languages, and the "Otros Idiomas" text
// (OTRO_IDMS, bound). The six flags (ING_HAB ... OTRO_ESC, 1 when ticked)
// are not bound: show() ticks the boxes from the row once it is open, and
// store() writes them back before the row is posted.

#include "data/Dataset.h"

#include <array>

class QCheckBox;
class QGroupBox;

namespace tallora::hr {

class LanguageBoxes {
public:
    // The group over `row`'s columns.
    QGroupBox* build(tallora::data::Dataset& row);
    void show(tallora::data::Dataset& row) const;
    void store(tallora::data::Dataset& row) const;

    QCheckBox *chkHablaIngles = nullptr, *chkEscribeIngles = nullptr, *chkHablaFrances = nullptr,
              *chkEscribeFrances = nullptr, *chkHablaOtros = nullptr, *chkEscribeOtros = nullptr;

private:
    std::array<QCheckBox*, 6> boxes() const;
};

} // namespace tallora::hr
