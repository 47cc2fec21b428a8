#include "payables/DAT_CPP.h"

#include "common/DocumentLines.h"
#include "common/INC_SIS.h"
#include "services/accounts/AccountPicker.h"

namespace tallora::payables {

using tallora::data::Dataset;
using tallora::data::TableOptions;

TCPP_Dat::~TCPP_Dat() = default;

void TCPP_Dat::openTables(TfrmInc_SIS& splash) {
    // Two steps after the connection and two after each dataset: 58 in all
    // (the account types and classes open with the chart that looks them up).
    splash.Progreso();
    splash.Progreso();

    const QString accounts =
        QStringLiteral("SELECT DAT_CTC.ID_CTC, DAT_CTC.IDN_CTC, DAT_CTC.NOM_CTC FROM DAT_CTC");
    // Line tables show stored documents' lines only; an editor filters its
    // dataset to its own working set instead.
    auto stored = [](const char* keyColumn) {
        return TableOptions{.filter = StoredOnly(QString::fromLatin1(keyColumn))};
    };
    const std::vector<Opening> openings{
        {&DAT_PVD, "DAT_PVD"},
        {&PVD_TIP, "PVD_TIP"},
        {&DAT_FDC, "DAT_FDC"},
        {&FDC_CTA, "FDC_CTA", stored("COD_FDC")},
        {&FDC_CLF, "FDC_CLF"},
        {&FDC_ORG, "FDC_ORG"},
        {&PVD_BIP, "PVD_BIP"},
        {&DAT_DPP, "DAT_DPP"},
        {&DAT_DVP, "DAT_DVP"},
        {&DVP_DTA, "DVP_DTA", stored("COD_DVP")},
        {&DVP_CTA, "DVP_CTA", stored("COD_DVP")},
        {&DVP_TPG, "DVP_TPG"},
        {&CTC_TIP, "CTC_TIP", {}, {}, {}, false},
        {&CTC_CSE, "CTC_CSE", {}, {}, {}, false},
        {&DAT_CTC, "DAT_CTC", {.filter = "ID_CTC>0", .orderBy = "IDO_CTC"}},
        {&CNS_CTC, {}, {}, accounts + QStringLiteral(" ORDER BY DAT_CTC.IDO_CTC")},
        {&CNS2_CTC,
         {},
         {},
         accounts + QStringLiteral(" WHERE (((DAT_CTC.ID_CTC)>0)) ORDER BY DAT_CTC.IDO_CTC")},
        {&DAT_TPG, "DAT_TPG"},
        {&IMP_TIP, "IMP_TIP"},
        {&DAT_MES, "dat_mes"},
        {&DAT_CJS, "DAT_CJS"},
        {&EST_BLN, "EST_BLN"},
        {&DAT_MND, "DAT_MND"},
        {&DAT_CND, "DAT_CND"},
        {&DAT_ATR,
         {},
         {},
         QStringLiteral("SELECT DAT_ATR.*, If(DAT_ATR.PEI_ATR=0,DAT_ATR.NOM_ATR,CONCAT('*',DAT_"
                        "ATR.NOM_ATR)) AS PRO_ATR FROM DAT_ATR ORDER BY DAT_ATR.NOM_ATR")},
        {&DAT_CMP, "DAT_CMP"},
        {&DAT_CBN, "DAT_CBN"},
        {&DAT_EMP,
         {},
         {},
         QStringLiteral("SELECT DAT_EMP.ID_EMP, CONCAT(DAT_EMP.NOM_EMP, ' ', DAT_EMP.APE_EMP) AS "
                        "NOM_EMP, DAT_EMP.CDL_EMP FROM DAT_EMP")},
        {&NMN_PNM, "NMN_PNM", {.filter = "ID_PNM>=5 AND ID_PNM<=6", .orderBy = "DSC_PNM"}},
        {&CXC_EMP, "nmn_dta2", {.orderBy = "COD_FDC"}},
    };
    openDatasets(splash, openings, 2);

    // The chart shows its superior's code and name, its class and type.
    AddChartDisplayFields(*DAT_CTC, *CNS_CTC, *CTC_CSE, *CTC_TIP);
    // A supplier shows its type by name and its default account by code and name.
    DAT_PVD->addLookupField(QStringLiteral("TPV_PVD"), {QStringLiteral("COD_TPV")}, *PVD_TIP,
                            {QStringLiteral("ID_TPV")}, QStringLiteral("DSC_TPV"));
    DAT_PVD->addLookupField(QStringLiteral("IDN_CTA"), {QStringLiteral("COD_CTC")}, *CNS2_CTC,
                            {QStringLiteral("ID_CTC")}, QStringLiteral("IDN_CTC"));
    DAT_PVD->addLookupField(QStringLiteral("CTA_PVD"), {QStringLiteral("COD_CTC")}, *CNS2_CTC,
                            {QStringLiteral("ID_CTC")}, QStringLiteral("NOM_CTC"));
    // An invoice shows its supplier, terms and class by name; its lines their account.
    DAT_FDC->addLookupField(QStringLiteral("PVD_FDC"), {QStringLiteral("COD_PVD")}, *DAT_PVD,
                            {QStringLiteral("ID_PVD")}, QStringLiteral("NOM_PVD"));
    DAT_FDC->addLookupField(QStringLiteral("CND_FDC"), {QStringLiteral("COD_CND")}, *DAT_CND,
                            {QStringLiteral("ID_CND")}, QStringLiteral("DSC_CND"));
    DAT_FDC->addLookupField(QStringLiteral("CLF_FDC"), {QStringLiteral("COD_CLF")}, *FDC_CLF,
                            {QStringLiteral("ID_CLF")}, QStringLiteral("DSC_CLF"));
    FDC_CTA->addLookupField(QStringLiteral("IDN_CTA"), {QStringLiteral("COD_CTC")}, *CNS2_CTC,
                            {QStringLiteral("ID_CTC")}, QStringLiteral("IDN_CTC"));
    FDC_CTA->addLookupField(QStringLiteral("CTA_FDC"), {QStringLiteral("COD_CTC")}, *CNS2_CTC,
                            {QStringLiteral("ID_CTC")}, QStringLiteral("NOM_CTC"));
    // An opening balance shows its supplier and currency by name.
    PVD_BIP->addLookupField(QStringLiteral("PVD_BIP"), {QStringLiteral("COD_PVD")}, *DAT_PVD,
                            {QStringLiteral("ID_PVD")}, QStringLiteral("NOM_PVD"));
    PVD_BIP->addLookupField(QStringLiteral("MND_BIP"), {QStringLiteral("COD_MND")}, *DAT_MND,
                            {QStringLiteral("ID_MND")}, QStringLiteral("DSC_MND"));
    // A return shows its supplier, classification, origin, payment type,
    // currency and terms by name; its lines their article and account.
    const auto show = [](Dataset& on, const char* name, const char* key, Dataset& from,
                         const char* fromKey, const char* display) {
        on.addLookupField(QString::fromLatin1(name), {QString::fromLatin1(key)}, from,
                          {QString::fromLatin1(fromKey)}, QString::fromLatin1(display));
    };
    show(*DAT_DVP, "PVD_DVP", "COD_PVD", *DAT_PVD, "ID_PVD", "NOM_PVD");
    show(*DAT_DVP, "CLF_DVP", "COD_CLF", *FDC_CLF, "ID_CLF", "DSC_CLF");
    show(*DAT_DVP, "ORG_DVP", "COD_ORG", *FDC_ORG, "ID_ORG", "DSC_ORG");
    show(*DAT_DVP, "TPG_DVP", "COD_TPG", *DVP_TPG, "ID_TPG", "DSC_TPG");
    show(*DAT_DVP, "MND_DVP", "COD_MND", *DAT_MND, "ID_MND", "DSC_MND");
    show(*DAT_DVP, "CND_DVP", "COD_CND", *DAT_CND, "ID_CND", "DSC_CND");
    show(*DVP_DTA, "IDN_ATR", "COD_ATR", *DAT_ATR, "ID_ATR", "IDN_ATR");
    show(*DVP_DTA, "ATR_DVP", "COD_ATR", *DAT_ATR, "ID_ATR", "NOM_ATR");
    show(*DVP_CTA, "IDN_CTA", "COD_CTC", *CNS2_CTC, "ID_CTC", "IDN_CTC");
    show(*DVP_CTA, "CTA_DVP", "COD_CTC", *CNS2_CTC, "ID_CTC", "NOM_CTC");
}

void TCPP_Dat::closeTables() {
    closeOpened();
}

} // namespace tallora::payables
