#include "payables/CPP_BPVDVP2.h"

TfrmBus_PVDVP2::TfrmBus_PVDVP2(tallora::data::Connection& db, QWidget* parent)
    : TfrmBus_PVFDC2(db, parent) {
    setObjectName(QStringLiteral("frmBus_PVDVP2"));
}
