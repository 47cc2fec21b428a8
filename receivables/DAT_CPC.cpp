#include "receivables/DAT_CPC.h"

#include "common/DocumentLines.h"
#include "common/INC_SIS.h"
#include "services/accounts/AccountPicker.h"

namespace tallora::receivables {

using tallora::data::Dataset;
using tallora::data::TableOptions;

TCPC_Dat::~TCPC_Dat() = default;

void TCPC_Dat::openTables(TfrmInc_SIS& splash) {
    // Two steps after the connection and two after each dataset: 52 in all.
    splash.Progreso();
    splash.Progreso();

    const QString accounts =
        QStringLiteral("SELECT DAT_CTC.ID_CTC, DAT_CTC.IDN_CTC, DAT_CTC.NOM_CTC FROM DAT_CTC");
    const std::vector<Opening> openings{
        {&DAT_CMP, "DAT_CMP"},
        {&CTC_TIP, "CTC_TIP"},
        {&CTC_CSE, "CTC_CSE"},
        {&DAT_CTC, "DAT_CTC", {.filter = "ID_CTC>0", .orderBy = "IDO_CTC"}},
        {&CNS_CTC, {}, {}, accounts + QStringLiteral(" ORDER BY DAT_CTC.IDO_CTC")},
        {&CNS2_CTC,
         {},
         {},
         accounts + QStringLiteral(" WHERE (((DAT_CTC.ID_CTC)>0)) ORDER BY DAT_CTC.IDO_CTC")},
        {&DAT_CND, "DAT_CND"},
        {&DAT_MND, "DAT_MND"},
        {&EST_BLN, "EST_BLN"},
        {&IMP_TIP, "IMP_TIP"},
        {&DAT_CBN, "DAT_CBN"},
        {&DAT_BAN, "DAT_BAN"},
        {&NCF_CTL, "NCF_CTL"},
        {&NCF_TIP2, "NCF_TIP", {.filter = "ID_TNCF<=5"}},
        {&CLT_PRC, "CLT_PRC"},
        {&DAT_CLT, "DAT_CLT"},
        {&DAT_VHC2,
         {},
         {},
         QStringLiteral(
             "SELECT DAT_VHC.ID_VHC, CONCAT('[', DAT_VHC.PLC_VHC, '][', DAT_MCV.NOM_MCV, "
             "'][', DAT_MDL.NOM_MDL, '][', DAT_VHC.CLR_VHC, ']') AS REF_VHC FROM "
             "(DAT_VHC INNER JOIN DAT_MCV ON DAT_VHC.COD_MCV = DAT_MCV.ID_MCV) INNER "
             "JOIN DAT_MDL ON DAT_VHC.COD_MDL = DAT_MDL.ID_MDL ORDER BY REF_VHC")},
        {&DAT_ATR,
         {},
         {},
         QStringLiteral("SELECT DAT_ATR.* FROM DAT_ATR ORDER BY DAT_ATR.NOM_ATR")},
        // Stored customers' products only; the customer editor shows its own working set.
        {&CLT_DTA, "CLT_DTA", {.filter = StoredOnly(QStringLiteral("COD_CLT"))}},
        {&CLT_BIC, "clt_bic"},
        {&DAT_VND, "DAT_VND"},
        {&DAT_REC, "DAT_REC"},
        {&DAT_RPD, "DAT_RPD"},
        {&DAT_TPG, "DAT_TPG"},
        {&DAT_DVC, "DAT_DVC"},
    };
    openDatasets(splash, openings, 2);
    DAT_CMP->first();

    // The chart shows its superior's code and name, its class and type.
    AddChartDisplayFields(*DAT_CTC, *CNS_CTC, *CTC_CSE, *CTC_TIP);
    const auto show = [](Dataset& on, const char* name, const char* key, Dataset& from,
                         const char* fromKey, const char* display) {
        on.addLookupField(QString::fromLatin1(name), {QString::fromLatin1(key)}, from,
                          {QString::fromLatin1(fromKey)}, QString::fromLatin1(display));
    };
    // A customer shows its fiscal type, price level, salesman and terms by name.
    show(*DAT_CLT, "TIP_CLT", "NCTP_CLT", *NCF_TIP2, "ID_TNCF", "DSC_TNCF");
    show(*DAT_CLT, "PRC_CLT", "COD_PRC", *CLT_PRC, "ID_PRC", "DSC_PRC");
    show(*DAT_CLT, "VND_CLT", "COD_VND", *DAT_VND, "ID_VND", "NOM_VND");
    show(*DAT_CLT, "CND_CLT", "COD_CND", *DAT_CND, "ID_CND", "DSC_CND");
    // A kept product shows its article's code and name.
    show(*CLT_DTA, "IDN_ATR", "COD_ATR", *DAT_ATR, "ID_ATR", "IDN_ATR");
    show(*CLT_DTA, "PRO_CLT", "COD_ATR", *DAT_ATR, "ID_ATR", "NOM_ATR");
    // An opening balance shows its customer and currency by name.
    show(*CLT_BIC, "NOM_CLT", "COD_CLT", *DAT_CLT, "ID_CLT", "NOM_CLT");
    show(*CLT_BIC, "MND_BIC", "COD_MND", *DAT_MND, "ID_MND", "DSC_MND");
    // A receipt shows whom it was received from.
    show(*DAT_REC, "RMD_REC", "COD_CLT", *DAT_CLT, "ID_CLT", "NOM_CLT");
    // A discount shows its customer and currency by name.
    show(*DAT_RPD, "NOM_CLT", "COD_CLT", *DAT_CLT, "ID_CLT", "NOM_CLT");
    show(*DAT_RPD, "MND_RPD", "COD_MND", *DAT_MND, "ID_MND", "DSC_MND");
    // A returned check shows its customer, bank, account and currency.
    show(*DAT_DVC, "NOM_CLT", "COD_CLT", *DAT_CLT, "ID_CLT", "NOM_CLT");
    show(*DAT_DVC, "NOM_BAN", "COD_BAN", *DAT_BAN, "ID_BAN", "NOM_BAN");
    show(*DAT_DVC, "NOM_CBN", "COD_CBN", *DAT_CBN, "ID_CBN", "NOM_CBN");
    show(*DAT_DVC, "CTA_CBN", "COD_CBN", *DAT_CBN, "ID_CBN", "CTA_CBN");
    show(*DAT_DVC, "MND_DVC", "COD_MND", *DAT_MND, "ID_MND", "DSC_MND");
}

void TCPC_Dat::closeTables() {
    closeOpened();
}

} // namespace tallora::receivables
