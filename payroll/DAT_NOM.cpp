/*
 * Opens the payroll program's datasets while the splash gauge advances, then ties codes to names.
 * openTables builds one list of openings, hands it to openDatasets and adds the lookup fields
 * last, because they dereference datasets that the opening has to fill first. Closing is left to
 * closeOpened, called from the header.
 */
#include "payroll/DAT_NOM.h"

#include "common/DocumentLines.h"
#include "common/INC_SIS.h"

namespace tallora::payroll {

using tallora::data::TableOptions;

TNom_Dat::~TNom_Dat() = default;

void TNom_Dat::openTables(TfrmInc_SIS& splash) {
    // Three steps after the connection and after each dataset but the
    // adjustment types.
    for (int i = 0; i < 3; ++i)
        splash.Progreso();
    // Options for a line table, its rows limited by StoredOnly on the given key column; NMN_CTA,
    // ADEM_DTA and NHE_DTA are opened this way.
    auto stored = [](const char* keyColumn) {
        return TableOptions{.filter = StoredOnly(QString::fromLatin1(keyColumn))};
    };
    // An entry gives the member to fill and either a table name or, with that left empty, a
    // SELECT. The false on NMN_TAJ keeps it off the gauge: 3 + 16 x 3 = 51 steps for 17 datasets.
    // Adding or removing an entry changes that sum, so look at gaugeMaximum too.
    const std::vector<Opening> openings{
        {&DAT_CMP, "DAT_CMP"},
        {&CNS2_CTC,
         {},
         {},
         QStringLiteral("SELECT DAT_CTC.ID_CTC, DAT_CTC.IDN_CTC, DAT_CTC.NOM_CTC FROM DAT_CTC "
                        "WHERE DAT_CTC.ID_CTC > 0 ORDER BY DAT_CTC.IDO_CTC")},
        {&NMN_TAJ, "NMN_TAJ", {}, {}, {}, false},
        {&NMN_TIP, "NMN_TIP"},
        {&NMN_PNM, "NMN_PNM"},
        {&DAT_TCP, "DAT_TCP"},
        {&DAT_NPMT, "DAT_NPMT"},
        {&NPMT_DTA, "NPMT_DTA"},
        {&DAT_EMP,
         {},
         {},
         QStringLiteral("SELECT DAT_EMP.ID_EMP, CONCAT(DAT_EMP.NOM_EMP, ' ', DAT_EMP.APE_EMP) AS "
                        "NOM_EMP, DAT_EMP.CDL_EMP FROM DAT_EMP")},
        {&DAT_MES, "DAT_MES"},
        {&NMN_CTA, "NMN_CTA", stored("COD_NMN")},
        {&DAT_NMN, "DAT_NMN"},
        {&DAT_PTEM, "DAT_PTEM"},
        {&DAT_ADEM, "DAT_ADEM"},
        {&ADEM_DTA, "ADEM_DTA", stored("COD_ADEM")},
        {&DAT_NHE, "DAT_NHE"},
        {&NHE_DTA, "NHE_DTA", stored("COD_NHE")},
    };
    openDatasets(splash, openings, 3);

    // A loan and a run show their employee, month, type and period by name.
    DAT_PTEM->addLookupField(QStringLiteral("EMP_PTEM"), {QStringLiteral("COD_EMP")}, *DAT_EMP,
                             {QStringLiteral("ID_EMP")}, QStringLiteral("NOM_EMP"));
    // The DAT_EMP query above joins NOM_EMP and APE_EMP under the name NOM_EMP, so these lookups
    // show both parts.
    NHE_DTA->addLookupField(QStringLiteral("EMP_NHE"), {QStringLiteral("COD_EMP")}, *DAT_EMP,
                            {QStringLiteral("ID_EMP")}, QStringLiteral("NOM_EMP"));
    ADEM_DTA->addLookupField(QStringLiteral("EMP_ADEM"), {QStringLiteral("COD_EMP")}, *DAT_EMP,
                             {QStringLiteral("ID_EMP")}, QStringLiteral("NOM_EMP"));
    DAT_NMN->addLookupField(QStringLiteral("MES_NMN"), {QStringLiteral("COD_MES")}, *DAT_MES,
                            {QStringLiteral("ID_MES")}, QStringLiteral("DSC_MES"));
    DAT_NMN->addLookupField(QStringLiteral("TIP_NMN"), {QStringLiteral("COD_TIP")}, *NMN_TIP,
                            {QStringLiteral("ID_TIP")}, QStringLiteral("DSC_TIP"));
    DAT_NMN->addLookupField(QStringLiteral("PNM_NMN"), {QStringLiteral("COD_PNM")}, *NMN_PNM,
                            {QStringLiteral("ID_PNM")}, QStringLiteral("DSC_PNM"));
}

} // namespace tallora::payroll
