/*
 * Supplies the inbox's SELECT: the user is matched in the recipient rows of MSJ_DTA, those in
 * state 3 are left out, and the base class appends its criterion after StoredOnly's condition.
 */
#include "common/MSJ_BMSJ2.h"

#include "common/DocumentLines.h"

TfrmBus_MSJ2::TfrmBus_MSJ2(TMessageList& inbox, QWidget* parent) : TMessageSearch(inbox, parent) {
    setObjectName(QStringLiteral("frmBus_MSJ2"));
}

QString TfrmBus_MSJ2::searchBase() const {
    return QStringLiteral(
               "SELECT DAT_MSJ.ID_MSJ, DAT_MSJ.FCH_MSJ, DAT_MSJ.HRA_MSJ, DAT_MSJ.AST_MSJ "
               "FROM DAT_MSJ JOIN MSJ_DTA ON MSJ_DTA.COD_MSJ = DAT_MSJ.ID_MSJ "
               "WHERE MSJ_DTA.EST_MSJ <> 3 AND MSJ_DTA.COD_USR = ? AND ") +
           StoredOnly(QStringLiteral("MSJ_DTA.COD_MSJ"));
}
