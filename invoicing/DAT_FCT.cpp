#include "invoicing/DAT_FCT.h"

#include "common/DocumentLines.h"
#include "common/INC_SIS.h"

namespace tallora::invoicing {

using tallora::data::Dataset;
using tallora::data::TableOptions;

TFCT_Dat::~TFCT_Dat() = default;

void TFCT_Dat::openTables(TfrmInc_SIS& splash) {
    // One step after the connection, one after each of the 23 datasets, two
    // more after the fiscal numbers and two at the end: 28 steps on a gauge
    // of 280. The note tables open after them without steps of their own.
    splash.Progreso();

    // Line tables show stored documents' lines only; an editor filters its
    // dataset to its own working set.
    const auto stored = [](const char* keyColumn) {
        return TableOptions{.filter = StoredOnly(QString::fromLatin1(keyColumn))};
    };
    openDatasets(splash, {
                             {&CLT_PRC, "CLT_PRC"},
                             {&DAT_CLT, "DAT_CLT"},
                             {&DAT_MCV, "DAT_MCV"},
                             {&DAT_MDL, "DAT_MDL"},
                             {&DAT_VHC, "DAT_VHC"},
                             {&DAT_VHC2,
                              {},
                              {},
                              QStringLiteral(
                                  "SELECT DAT_VHC.ID_VHC, CONCAT('[', DAT_VHC.PLC_VHC, '][', "
                                  "DAT_MCV.NOM_MCV, '][', DAT_MDL.NOM_MDL, '][', "
                                  "DAT_VHC.CLR_VHC, ']') AS REF_VHC FROM DAT_VHC INNER JOIN "
                                  "DAT_MCV ON DAT_MCV.ID_MCV = DAT_VHC.COD_MCV INNER JOIN DAT_MDL "
                                  "ON DAT_MDL.ID_MDL = DAT_VHC.COD_MDL ORDER BY REF_VHC")},
                             {&DTA_CLF, "DTA_CLF"},
                             {&ATR_CLS, "ATR_CLS"},
                             {&DAT_ATR,
                              {},
                              {},
                              QStringLiteral("SELECT DAT_ATR.ID_ATR, DAT_ATR.IDN_ATR, "
                                             "DAT_ATR.NOM_ATR FROM DAT_ATR ORDER BY "
                                             "DAT_ATR.NOM_ATR")},
                             {&DAT_CMP, "DAT_CMP"},
                             {&DAT_FPMT, "DAT_FPMT"},
                             {&DAT_CND, "DAT_CND"},
                             {&DAT_MND, "DAT_MND"},
                             {&EST_BLN, "EST_BLN"},
                             {&NCF_TIP, "NCF_TIP", {.filter = "ID_TNCF<>5"}},
                             {&NCF_TIP2, "NCF_TIP", {.filter = "ID_TNCF<=5"}},
                             {&NCF_CTL, "NCF_CTL"},
                         });
    splash.Progreso();
    splash.Progreso();
    openDatasets(splash, {
                             {&FAC_TIP, "FAC_TIP"},
                             {&FAC_DTA, "FAC_DTA", stored("COD_FAC")},
                             {&DAT_FAC, "DAT_FAC"},
                             {&FAC_RPI, "FAC_RPI"},
                             {&NTC_DTA, "NTC_DTA", stored("COD_NTC")},
                             {&DAT_NTC, "DAT_NTC"},
                             {&DAT_NTP, "DAT_NTP", {}, {}, {}, false},
                             {&NTP_DTA, "NTP_DTA", stored("COD_NTP"), {}, {}, false},
                             {&DAT_NTD, "DAT_NTD", {}, {}, {}, false},
                             {&NTD_DTA, "NTD_DTA", stored("COD_NTD"), {}, {}, false},
                             {&DAT_VND, "DAT_VND", {.orderBy = "NOM_VND"}, {}, {}, false},
                         });
    splash.Progreso();
    splash.Progreso();

    const auto show = [](Dataset& on, const char* name, const char* key, Dataset& from,
                         const char* fromKey, const char* display) {
        on.addLookupField(QString::fromLatin1(name), {QString::fromLatin1(key)}, from,
                          {QString::fromLatin1(fromKey)}, QString::fromLatin1(display));
    };
    // A customer's fiscal type, price level and terms by name.
    show(*DAT_CLT, "TIP_CLT", "NCTP_CLT", *NCF_TIP2, "ID_TNCF", "DSC_TNCF");
    show(*DAT_CLT, "PRC_CLT", "COD_PRC", *CLT_PRC, "ID_PRC", "DSC_PRC");
    show(*DAT_CLT, "CND_CLT", "COD_CND", *DAT_CND, "ID_CND", "DSC_CND");
    // A vehicle's make and model by name.
    show(*DAT_VHC, "MCV_VHC", "COD_MCV", *DAT_MCV, "ID_MCV", "NOM_MCV");
    show(*DAT_VHC, "MDL_VHC", "COD_MDL", *DAT_MDL, "ID_MDL", "NOM_MDL");
    // The deductible article by code and name.
    show(*DAT_FPMT, "IDN_ATR", "COD_ATR", *DAT_ATR, "ID_ATR", "IDN_ATR");
    show(*DAT_FPMT, "ATR_FPMT", "COD_ATR", *DAT_ATR, "ID_ATR", "NOM_ATR");
    // An invoice line's section, article and classification.
    show(*FAC_DTA, "CLS_ATR", "COD_TIP", *ATR_CLS, "ID_CLS", "NOM_CLS");
    show(*FAC_DTA, "IDN_ATR", "COD_ATR", *DAT_ATR, "ID_ATR", "IDN_ATR");
    show(*FAC_DTA, "PRO_FAC", "COD_ATR", *DAT_ATR, "ID_ATR", "NOM_ATR");
    show(*FAC_DTA, "CLF_FAC", "COD_CLF", *DTA_CLF, "ID_CLF", "DSC_CLF");
    // An invoice's kind, parties, vehicle, terms, fiscal number and currency.
    show(*DAT_FAC, "TIP_FAC", "COD_TIP", *FAC_TIP, "ID_TIP", "DSC_TIP");
    show(*DAT_FAC, "CLT_FAC", "COD_CLT", *DAT_CLT, "ID_CLT", "NOM_CLT");
    show(*DAT_FAC, "VHC_FAC", "COD_VHC", *DAT_VHC2, "ID_VHC", "REF_VHC");
    show(*DAT_FAC, "CLT2_FAC", "COD_CLT2", *DAT_CLT, "ID_CLT", "NOM_CLT");
    show(*DAT_FAC, "CND_FAC", "COD_CND", *DAT_CND, "ID_CND", "DSC_CND");
    show(*DAT_FAC, "NCCL_FAC", "COD_NCCL", *NCF_CTL, "ID_NCCL", "NCF_NCF");
    show(*DAT_FAC, "MND_FAC", "COD_MND", *DAT_MND, "ID_MND", "DSC_MND");
    // A credit note's customer, fiscal number and currency; its lines' section,
    // article and classification.
    show(*DAT_NTC, "CLT_NTC", "COD_CLT", *DAT_CLT, "ID_CLT", "NOM_CLT");
    show(*DAT_NTC, "NCCL_NTC", "COD_NCCL", *NCF_CTL, "ID_NCCL", "NCF_NCF");
    show(*DAT_NTC, "MND_NTC", "COD_MND", *DAT_MND, "ID_MND", "DSC_MND");
    show(*NTC_DTA, "CLS_ATR", "COD_TIP", *ATR_CLS, "ID_CLS", "NOM_CLS");
    show(*NTC_DTA, "IDN_ATR", "COD_ATR", *DAT_ATR, "ID_ATR", "IDN_ATR");
    show(*NTC_DTA, "PRO_NTC", "COD_ATR", *DAT_ATR, "ID_ATR", "NOM_ATR");
    show(*NTC_DTA, "CLF_NTC", "COD_CLF", *DTA_CLF, "ID_CLF", "DSC_CLF");
    // The debit and order notes' parties, fiscal number, terms and currency,
    // and their lines' articles.
    show(*DAT_NTD, "CLT_NTD", "COD_CLT", *DAT_CLT, "ID_CLT", "NOM_CLT");
    show(*DAT_NTD, "VND_NTD", "COD_VND", *DAT_VND, "ID_VND", "NOM_VND");
    show(*DAT_NTD, "NCCL_NTD", "COD_NCCL", *NCF_CTL, "ID_NCCL", "NCF_NCF");
    show(*DAT_NTD, "MND_NTD", "COD_MND", *DAT_MND, "ID_MND", "DSC_MND");
    show(*NTD_DTA, "IDN_ATR", "COD_ATR", *DAT_ATR, "ID_ATR", "IDN_ATR");
    show(*NTD_DTA, "PRO_NTD", "COD_ATR", *DAT_ATR, "ID_ATR", "NOM_ATR");
    show(*DAT_NTP, "CLT_NTP", "COD_CLT", *DAT_CLT, "ID_CLT", "NOM_CLT");
    show(*DAT_NTP, "VND_NTP", "COD_VND", *DAT_VND, "ID_VND", "NOM_VND");
    show(*DAT_NTP, "CND_NTP", "COD_CND", *DAT_CND, "ID_CND", "DSC_CND");
    show(*DAT_NTP, "MND_NTP", "COD_MND", *DAT_MND, "ID_MND", "DSC_MND");
    show(*NTP_DTA, "IDN_ATR", "COD_ATR", *DAT_ATR, "ID_ATR", "IDN_ATR");
    show(*NTP_DTA, "PRO_NTP", "COD_ATR", *DAT_ATR, "ID_ATR", "NOM_ATR");
}

void TFCT_Dat::closeTables() {
    closeOpened();
}

} // namespace tallora::invoicing
