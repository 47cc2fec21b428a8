/*
 * Reuses the invoice's supplier search unchanged, under its own object name.
 */
#include "payables/CPP_BPVDVP2.h"

namespace tallora::payables {

TfrmBus_PVDVP2::TfrmBus_PVDVP2(tallora::data::Connection& db, QWidget* parent)
    : TfrmBus_PVFDC2(db, parent) {
    setObjectName(QStringLiteral("frmBus_PVDVP2"));
}

} // namespace tallora::payables
