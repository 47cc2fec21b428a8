/*
 * Builds the language group and moves its six flags between check boxes and a row. The flags are
 * matched to the boxes by position, through the column list and boxes(), while the free text is
 * bound to the row directly. build() must run first, because show() and store() use the boxes
 * without testing for null.
 */
#include "hr/LanguageBoxes.h"

#include "ui/DataControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

namespace tallora::hr {

namespace {

// The flags, in the order of the boxes below.
const char* const LanguageColumns[] = {"ING_HAB", "ING_ESC",  "FRA_HAB",
                                       "FRA_ESC", "OTRO_HAB", "OTRO_ESC"};

} // namespace

QGroupBox* LanguageBoxes::build(data::Dataset& row) {
    // The group has no parent yet; the caller places it in a window. The boxes get theirs when the
    // layouts take them, so their pointers last as long as the group does.
    auto* languages = new QGroupBox(QStringLiteral("Educacion Idiomas"));
    auto* grid = new QGridLayout(languages);
    chkHablaIngles = new QCheckBox(QStringLiteral("Habla Ingles"));
    chkEscribeIngles = new QCheckBox(QStringLiteral("Escribe Ingles"));
    chkHablaFrances = new QCheckBox(QStringLiteral("Habla Frances"));
    chkEscribeFrances = new QCheckBox(QStringLiteral("Escribe Frances"));
    chkHablaOtros = new QCheckBox(QStringLiteral("Habla Otros Idiomas"));
    chkEscribeOtros = new QCheckBox(QStringLiteral("Escribe Otros Idiomas"));
    grid->addWidget(chkHablaIngles, 0, 0);
    grid->addWidget(chkEscribeIngles, 0, 1);
    grid->addWidget(chkHablaFrances, 1, 0);
    grid->addWidget(chkEscribeFrances, 1, 1);
    auto* others = new QGroupBox(QStringLiteral("Otros Idiomas"));
    auto* othersLayout = new QHBoxLayout(others);
    auto* text = new ui::LineEdit;
    text->setObjectName(QStringLiteral("OTRO_IDMS"));
    text->bind(row, QStringLiteral("OTRO_IDMS"));
    othersLayout->addWidget(text, 1);
    othersLayout->addWidget(chkHablaOtros);
    othersLayout->addWidget(chkEscribeOtros);
    grid->addWidget(others, 2, 0, 1, 2);
    return languages;
}

// Must keep the order of LanguageColumns: index 2 is FRA_HAB there and chkHablaFrances here. A
// swap would compile and store flags under the wrong language.
std::array<QCheckBox*, 6> LanguageBoxes::boxes() const {
    return {chkHablaIngles,    chkEscribeIngles, chkHablaFrances,
            chkEscribeFrances, chkHablaOtros,    chkEscribeOtros};
}

void LanguageBoxes::show(data::Dataset& row) const {
    const auto all = boxes();
    // Just 1 counts as ticked; a flag holding 2 would show unticked and be written back as 0 by
    // store().
    for (size_t i = 0; i < all.size(); ++i)
        all[i]->setChecked(row.field(QString::fromLatin1(LanguageColumns[i])).asInt() == 1);
}

void LanguageBoxes::store(data::Dataset& row) const {
    const auto all = boxes();
    for (size_t i = 0; i < all.size(); ++i)
        row.setValue(QString::fromLatin1(LanguageColumns[i]), all[i]->isChecked() ? 1 : 0);
}

} // namespace tallora::hr
