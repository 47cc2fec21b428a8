#pragma once
// The vehicle reference "[plate][make][model][colour]" shown beside a vehicle,
// an order or an invoice by the workshop, inventory and invoicing programs.
// A vehicle without a make or a model keeps its place in the text with "[]".
//
//   QString sql = "SELECT o.ID_ORD, " + VehicleReferenceSql("v", "m", "d") +
//                 " AS REF_ORD FROM DAT_ORD o LEFT JOIN DAT_VHC v ON v.ID_VHC = o.COD_VHC" +
//                 VehicleJoinsSql("v", "m", "d");

#include <QString>

namespace tallora::data {
class Connection;
}

namespace tallora::vehicles {

// The reference of DAT_VHC row `v`, with DAT_MCV and DAT_MDL joined as `m` and
// `d` (VehicleJoinsSql).
QString VehicleReferenceSql(const QString& v, const QString& m, const QString& d);
// " LEFT JOIN DAT_MCV AS m ... LEFT JOIN DAT_MDL AS d ...", the make and model
// of DAT_VHC row `v`.
QString VehicleJoinsSql(const QString& v, const QString& m, const QString& d);
// The vehicle lookup: ID_VHC, the `columns` of DAT_VHC row `v` given ("v.PLC_VHC,
// v.CLR_VHC"), and the reference REF_VHC, every vehicle ordered by reference.
QString VehicleReferencesSql(const QString& columns = QString());
// The reference of vehicle `id`; empty when there is none.
QString VehicleReference(tallora::data::Connection& connection, int id);

} // namespace tallora::vehicles
