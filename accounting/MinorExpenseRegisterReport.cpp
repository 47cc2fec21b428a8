/*
 * Reads one minor-expense register and its lines by the register's key and binds both to rptRGM.
 * The header query also brings in the fiscal number, the payment type, the month and the company,
 * so the report needs no further dataset for them.
 */
#include "accounting/MinorExpenseRegisterReport.h"

#include "common/DocumentLines.h"

namespace tallora::accounting {

using namespace tallora;

MinorExpenseRegisterReport::MinorExpenseRegisterReport(data::Connection& db,
                                                       const QString& programFolder, int id)
    : DAT_RGM_(db), RGM_DTA_(db), engine_(programFolder) {
    // The company is joined on a condition that is true for any row, and its subquery yields at
    // most one row, so the register is not repeated. Being left joins, they still return the
    // register when a number, type, month or company is absent.
    DAT_RGM_.openQuery(
        QStringLiteral("SELECT DAT_RGM.*, NCF_CTL.NCF_NCF AS NCCL_RGM, DAT_TPG.DSC_TPG AS TPG_RGM, "
                       "DAT_MES.DSC_MES AS MES_RGM, DAT_CMP.NOM_CMP, DAT_CMP.RNC_CMP, "
                       "DAT_CMP.DIR_CMP, DAT_CMP.TEL1_CMP FROM DAT_RGM LEFT JOIN NCF_CTL ON "
                       "NCF_CTL.ID_NCCL = DAT_RGM.COD_NCCL LEFT JOIN DAT_TPG ON DAT_TPG.ID_TPG = "
                       "DAT_RGM.COD_TPG LEFT JOIN DAT_MES ON DAT_MES.ID_MES = DAT_RGM.COD_MES "
                       "LEFT JOIN (SELECT * FROM DAT_CMP LIMIT 1) DAT_CMP ON 1 = 1 "
                       "WHERE DAT_RGM.ID_RGM = ?"),
        {.params = {id}});
    RGM_DTA_.openQuery(
        QStringLiteral("SELECT RGM_DTA.*, CAST(DAT_CTC.IDN_CTC AS CHAR) AS IDN_CTC, "
                       "DAT_CTC.NOM_CTC FROM RGM_DTA LEFT JOIN DAT_CTC ON DAT_CTC.ID_CTC = "
                       "RGM_DTA.COD_CTC WHERE RGM_DTA.COD_RGM = ? AND ") +
            StoredOnly(QStringLiteral("RGM_DTA.COD_RGM")),
        {.params = {id}});
    engine_.open(QStringLiteral("rptRGM"));
    engine_.bind(QStringLiteral("DAT_RGM"), DAT_RGM_);
    engine_.bind(QStringLiteral("RGM_DTA"), RGM_DTA_);
}

} // namespace tallora::accounting
