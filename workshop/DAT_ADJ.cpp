#include "workshop/DAT_ADJ.h"

#include "common/INC_SIS.h"
#include "workshop/DAT_ADT.h"

using tallora::data::Dataset;
using tallora::data::TableOptions;

TADJ_Dat::~TADJ_Dat() = default;

void TADJ_Dat::openTables(TfrmInc_SIS& splash) {
    auto steps = [&splash] {
        for (int i = 0; i < 3; ++i)
            splash.Progreso();
    };
    steps(); // the connection
    auto& db = SIS_BD();
    struct Opening {
        DatasetPtr* dataset;
        QString table;
        TableOptions options = {};
        QString statement = {};
    };
    const std::vector<Opening> openings{
        {&DAT_CMP, "DAT_CMP"},
        {&DTA_CLF, "DTA_CLF"},
        {&EST_ORD, "EST_ORD"},
        {&ATR_CLS, "ATR_CLS"},
        {&DAT_ATR,
         {},
         {},
         QStringLiteral("SELECT DAT_ATR.* FROM DAT_ATR ORDER BY DAT_ATR.NOM_ATR")},
        {&DAT_VHC2,
         {},
         {},
         QStringLiteral("SELECT v.ID_VHC, v.PLC_VHC, v.CLR_VHC, ") +
             VehicleReferenceSql("v", "m", "d") +
             QStringLiteral(" AS REF_VHC FROM DAT_VHC AS v LEFT JOIN DAT_MCV AS m ON m.ID_MCV = "
                            "v.COD_MCV LEFT JOIN DAT_MDL AS d ON d.ID_MDL = v.COD_MDL ORDER BY "
                            "REF_VHC")},
        {&DAT_OPMT, "DAT_OPMT", {.orderBy = QStringLiteral("ID_PMT")}},
        {&DAT_PSC, "DAT_PSC"},
        {&DAT_AJR, "DAT_AJR"},
        {&DAT_ORD2, "DAT_ORD2", {.orderBy = QStringLiteral("REF_ORD")}},
    };
    for (const Opening& o : openings) {
        *o.dataset = std::make_unique<Dataset>(db);
        Dataset& ds = **o.dataset;
        if (o.statement.isEmpty())
            ds.openTable(o.table, o.options);
        else
            ds.openQuery(o.statement);
        if (&ds == DAT_CMP.get() || &ds == DAT_OPMT.get())
            ds.first();
        opened_.push_back(&ds);
        steps();
    }
}

void TADJ_Dat::closeTables() {
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it)
        if ((*it)->isOpen())
            (*it)->close();
    opened_.clear();
}
