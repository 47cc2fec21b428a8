/*
 * Binds the shared special-document list to the special exits' kind and dataset, and supplies a
 * new editor on request.
 */
#include "inventory/INV_MSEPT.h"

#include "inventory/DAT_INV.h"
#include "inventory/INV_MSEPT2.h"

namespace tallora::inventory {

TfrmMan_SEPT::TfrmMan_SEPT(InventoryContext main, QWidget* parent)
    : SpecialDocumentList(main, SpecialExits, *main.data().DAT_SEPT, parent) {}

SpecialDocumentEditor* TfrmMan_SEPT::newEditor() {
    return new TfrmMan_SEPT2(main());
}

} // namespace tallora::inventory
