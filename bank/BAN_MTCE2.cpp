/*
 * Reuses the check editor for transfers, replacing only the mirror step, which goes through
 * PostTransfer.
 */
#include "bank/BAN_MTCE2.h"

namespace tallora::bank {

using namespace tallora;

TfrmMan_TCE2::TfrmMan_TCE2(BankContext main, QWidget* parent)
    : TfrmMan_CHQ2(main, TransferKind, parent) {}

void TfrmMan_TCE2::mirrorCopy(int id, data::DatasetState state) {
    PostTransfer(connection(), id, state);
}

} // namespace tallora::bank
