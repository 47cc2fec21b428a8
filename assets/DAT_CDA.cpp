/*
 * Opens the datasets that the program's windows share and links them with lookup fields, so that
 * lists show names in place of keys. Tables whose rows can wait in an editor's working set are
 * filtered to stored rows. The depreciation history starts on a placeholder asset and is pointed
 * at a real one through openHistory.
 */
#include "assets/DAT_CDA.h"

#include "common/DocumentLines.h"
#include "common/INC_SIS.h"

namespace tallora::assets {

using tallora::data::TableOptions;

namespace {

// The inner join leaves out lines whose run is not stored. Runs of the same date come in the order
// of their keys, which keeps the history steady between openings.
QString HistoryQuery() {
    return QStringLiteral("SELECT DAT_ADA.FCH_ADA, ADA_DTA.VAL_ADA FROM ADA_DTA INNER JOIN "
                          "DAT_ADA ON DAT_ADA.ID_ADA = ADA_DTA.COD_ADA WHERE ADA_DTA.COD_ACT = ? "
                          "ORDER BY DAT_ADA.FCH_ADA, DAT_ADA.ID_ADA");
}

} // namespace

TCDA_Dat::~TCDA_Dat() = default;

void TCDA_Dat::openTables(TfrmInc_SIS& splash) {
    for (int i = 0; i < 3; ++i)
        splash.Progreso();
    const QStringList flags{QStringLiteral("DAT_ACT"), QStringLiteral("ACT_DTA")};
    // ACT_DTA is opened here with 0 in place of its parameter, so it has its columns before any
    // asset is chosen. Each flags entry names the change flags that a post or delete on that
    // dataset raises.
    const std::vector<Opening> openings{
        {&DAT_PMT, "DAT_PMT", {.orderBy = "ID_PMT"}},
        {&CNS_CTC,
         {},
         {},
         QStringLiteral("SELECT ID_CTC, IDN_CTC, NOM_CTC FROM DAT_CTC WHERE ID_CTC > 0 "
                        "ORDER BY IDO_CTC")},
        {&ACT_CLS, "ACT_CLS", {.orderBy = "ID_CLS"}},
        {&ACT_SAL, "ACT_SAL", {.orderBy = "ID_SAL"}},
        {&DAT_ACT, "DAT_ACT", {.orderBy = "ID_ACT"}, {}, flags},
        {&ACT_DTA, {}, {}, HistoryQuery().replace(QStringLiteral("?"), QStringLiteral("0"))},
        {&TDD_DTA,
         "TDD_DTA",
         {.filter = StoredOnly("COD_CLS"), .orderBy = "DDE_TDD, HTA_TDD"},
         {},
         flags},
        {&DAT_ADA, "DAT_ADA", {.orderBy = "ID_ADA"}, {}, flags},
        {&ADA_DTA, "ADA_DTA", {.filter = StoredOnly("COD_ADA")}},
    };
    openDatasets(splash, openings, 3);

    // Lookups come after openDatasets, because they dereference dataset pointers that are filled
    // through the list above.
    DAT_ACT->addLookupField(QStringLiteral("CLS_ACT"), {QStringLiteral("COD_CLS")}, *ACT_CLS,
                            {QStringLiteral("ID_CLS")}, QStringLiteral("DSC_CLS"));
    DAT_ACT->addLookupField(QStringLiteral("IDN_CTA"), {QStringLiteral("COD_CTC")}, *CNS_CTC,
                            {QStringLiteral("ID_CTC")}, QStringLiteral("IDN_CTC"));
    DAT_ACT->addLookupField(QStringLiteral("CTA_ACT"), {QStringLiteral("COD_CTC")}, *CNS_CTC,
                            {QStringLiteral("ID_CTC")}, QStringLiteral("NOM_CTC"));
    DAT_ACT->addLookupField(QStringLiteral("SAL_ACT"), {QStringLiteral("COD_SAL")}, *ACT_SAL,
                            {QStringLiteral("ID_SAL")}, QStringLiteral("DSC_SAL"));
    ADA_DTA->addLookupField(QStringLiteral("ACT_ADA"), {QStringLiteral("COD_ACT")}, *DAT_ACT,
                            {QStringLiteral("ID_ACT")}, QStringLiteral("DSC_ACT"));
}

// Replaces the rows for everyone using the shared ACT_DTA, so it follows the asset chosen last.
void TCDA_Dat::openHistory(int asset) {
    ACT_DTA->openQuery(HistoryQuery(), {.params = {asset}});
}

} // namespace tallora::assets
