/*
 * Sets up the shared special line dialog for entries, its TRUE condition admitting any article.
 */
#include "inventory/INV_MPEEPT2.h"

#include "inventory/INV_MEEPT2.h"

namespace tallora::inventory {

TfrmMan_PEEPT2::TfrmMan_PEEPT2(tallora::data::Dataset& lines, QWidget* parent)
    : SpecialLineDialog(SpecialEntries, lines, {QStringLiteral("TRUE"), {}}, parent) {
    finish();
}

} // namespace tallora::inventory
