/*
 * Supplies the shared special-document list with the SpecialEntries description, its dataset and
 * the form that edits one entry.
 */
#include "inventory/INV_MEEPT.h"

#include "inventory/DAT_INV.h"
#include "inventory/INV_MEEPT2.h"

namespace tallora::inventory {

TfrmMan_EEPT::TfrmMan_EEPT(InventoryContext main, QWidget* parent)
    : SpecialDocumentList(main, SpecialEntries, *main.data().DAT_EEPT, parent) {}

SpecialDocumentEditor* TfrmMan_EEPT::newEditor() {
    return new TfrmMan_EEPT2(main());
}

} // namespace tallora::inventory
