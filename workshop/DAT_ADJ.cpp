/*
 * Opens the tables of the workers' program in one pass while the splash gauge advances, and closes
 * them together.
 */
#include "workshop/DAT_ADJ.h"

#include "common/INC_SIS.h"
#include "services/vehicles/VehicleReference.h"
#include "workshop/DAT_ADT.h"

namespace tallora::workshop {

using tallora::data::Dataset;
using tallora::data::TableOptions;

TADJ_Dat::~TADJ_Dat() = default;

void TADJ_Dat::openTables(TfrmInc_SIS& splash) {
    // Three gauge steps for the connection, the same number that openDatasets() receives below.
    // Change both together and compare with gaugeMaximum() in the header, or the gauge will no
    // longer fit the work.
    auto steps = [&splash] {
        for (int i = 0; i < 3; ++i)
            splash.Progreso();
    };
    steps(); // the connection
    const std::vector<Opening> openings{
        {&DAT_CMP, "DAT_CMP"},
        {&DTA_CLF, "DTA_CLF"},
        {&EST_ORD, "EST_ORD"},
        {&ATR_CLS, "ATR_CLS"},
        {&DAT_ATR,
         {},
         {},
         QStringLiteral("SELECT DAT_ATR.* FROM DAT_ATR ORDER BY DAT_ATR.NOM_ATR")},
        {&DAT_VHC2, {}, {}, vehicles::VehicleReferencesSql(QStringLiteral("v.PLC_VHC, v.CLR_VHC"))},
        {&DAT_OPMT, "DAT_OPMT", {.orderBy = QStringLiteral("ID_PMT")}},
        {&DAT_PSC, "DAT_PSC"},
        {&DAT_AJR, "DAT_AJR"},
        {&DAT_ORD2, "DAT_ORD2", {.orderBy = QStringLiteral("REF_ORD")}},
    };
    openDatasets(splash, openings, 3);
}

void TADJ_Dat::closeTables() {
    closeOpened();
}

} // namespace tallora::workshop
