/*
 * Reuses the invoice's account search unchanged, under its own object name.
 */
#include "payables/CPP_BCDVP2.h"

namespace tallora::payables {

TfrmBus_CDVP2::TfrmBus_CDVP2(tallora::data::Connection& db, QWidget* parent)
    : TfrmBus_CFDC2(db, parent) {
    setObjectName(QStringLiteral("frmBus_CDVP2"));
}

} // namespace tallora::payables
