/*
 * Supplies the outbox's SELECT, filtered by sender alone; the base class appends the criterion and
 * the order.
 */
#include "common/MSJ_BMSJ.h"

TfrmBus_MSJ::TfrmBus_MSJ(TMessageList& outbox, QWidget* parent) : TMessageSearch(outbox, parent) {
    setObjectName(QStringLiteral("frmBus_MSJ"));
}

QString TfrmBus_MSJ::searchBase() const {
    return QStringLiteral(
        "SELECT DAT_MSJ.ID_MSJ, DAT_MSJ.FCH_MSJ, DAT_MSJ.HRA_MSJ, DAT_MSJ.AST_MSJ "
        "FROM DAT_MSJ WHERE DAT_MSJ.COD_USR = ?");
}
