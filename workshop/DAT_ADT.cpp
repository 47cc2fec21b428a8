/*
 * Opens the datasets that the workshop windows share and builds two texts they have in common: the
 * invoice column of an order and the reference of a registration. The windows use these datasets
 * directly, so a row left in edit by one is what the next one finds.
 */
#include "workshop/DAT_ADT.h"

#include "common/DocumentLines.h"
#include "common/INC_SIS.h"
#include "data/Command.h"
#include "services/vehicles/VehicleReference.h"

namespace tallora::workshop {

using tallora::data::Dataset;
using tallora::data::TableOptions;

// Gives the newest invoice that is not cancelled; on equal dates the higher ID_FAC wins. With
// invoice 12 cancelled and 10 valid the column reads '10'. The cast makes both outcomes text. The
// argument goes into the SQL as it is, so pass only a table name or alias fixed in code.
QString OrderInvoiceSql(const QString& o) {
    return QStringLiteral("IFNULL((SELECT CAST(f.ID_FAC AS CHAR) FROM DAT_FAC AS f WHERE "
                          "f.COD_ORD = %1.ID_ORD AND f.ID_FAC > 0 AND f.EST_FAC <> 'AN' ORDER BY "
                          "f.FCH_FAC DESC, f.ID_FAC DESC LIMIT 1), 'No Facturado')")
        .arg(o);
}

// Order 57 gives "[57]-" followed by the vehicle text, cut to 80 characters. Without a vehicle the
// inner join yields no row and "[57]-" remains.
QString RegistrationReference(tallora::data::Connection& connection, int orderId) {
    const QVariant vehicle = connection.scalar(
        QStringLiteral("SELECT ") + vehicles::VehicleReferenceSql("v", "m", "d") +
            QStringLiteral(" FROM DAT_ORD AS o INNER JOIN DAT_VHC AS v ON v.ID_VHC = o.COD_VHC") +
            vehicles::VehicleJoinsSql("v", "m", "d") + QStringLiteral(" WHERE o.ID_ORD = ?"),
        {orderId});
    return (QStringLiteral("[%1]-").arg(orderId) + vehicle.toString()).left(80);
}

TADT_Dat::~TADT_Dat() = default;

void TADT_Dat::openTables(TfrmInc_SIS& splash) {
    splash.Progreso(); // the connection
    const std::vector<Opening> openings{
        {&DAT_CMP, "DAT_CMP"},
        {&DAT_CND, "DAT_CND"},
        {&NCF_TIP2, "NCF_TIP", {.filter = QStringLiteral("ID_TNCF <= 5")}},
        {&CLT_PRC, "CLT_PRC"},
        {&DAT_CLT, "DAT_CLT"},
        {&DAT_CND, "DAT_CND"},
        {&DAT_MND, "DAT_MND"},
        {&EST_BLN, "EST_BLN"},
        {&DAT_ATR,
         {},
         {},
         QStringLiteral("SELECT DAT_ATR.* FROM DAT_ATR ORDER BY DAT_ATR.NOM_ATR")},
        {&DAT_VHC2,
         {},
         {},
         vehicles::VehicleReferencesSql(
             QStringLiteral("v.PLC_VHC, v.CLR_VHC, v.ANO_VHC, v.KLM_VHC, v.CHS_VHC, v.NIV_VHC"))},
        {&DTA_CLF, "DTA_CLF"},
        {&ATR_CLS, "ATR_CLS"},
        {&DAT_FAC,
         {},
         {},
         QStringLiteral("SELECT DAT_ORD.ID_ORD, ") + OrderInvoiceSql("DAT_ORD") +
             QStringLiteral(" AS EST_FAC FROM DAT_ORD")},
        {&DAT_QCN, "DAT_QCN"},
        {&DAT_OPMT, "DAT_OPMT", {.orderBy = QStringLiteral("ID_PMT")}},
        {&DAT_AJR, "DAT_AJR"},
        {&DAT_PSC, "DAT_PSC"},
        {&DAT_ORD2, "DAT_ORD2", {.orderBy = QStringLiteral("REF_ORD")}},
        // Working sets of registrations being edited live under negative keys.
        {&ORD2_DTA, "ORD2_DTA", {.filter = StoredOnly(QStringLiteral("COD_ORD"))}},
    };
    openDatasets(splash, openings);
    // Added after the opening, since DAT_AJR and DAT_PSC are dereferenced here. The worker grid
    // shows these two names in place of the codes.
    ORD2_DTA->addLookupField(QStringLiteral("AJR_ORD"), {QStringLiteral("COD_AJR")}, *DAT_AJR,
                             {QStringLiteral("ID_AJR")}, QStringLiteral("NOM_AJR"));
    ORD2_DTA->addLookupField(QStringLiteral("PSC_ORD"), {QStringLiteral("COD_PSC")}, *DAT_PSC,
                             {QStringLiteral("ID_PSC")}, QStringLiteral("NOM_PSC"));
}

void TADT_Dat::closeTables() {
    closeOpened();
}

} // namespace tallora::workshop
