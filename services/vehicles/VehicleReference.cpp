/*
 * Composes SQL for the bracketed vehicle reference from two fragments, a CONCAT expression and the
 * joins it reads, so the database puts the text together. Both fragments must get the same three
 * aliases, in a query that already names DAT_VHC by the first. The list query and the
 * single-vehicle read share these fragments, so their references agree.
 */
#include "services/vehicles/VehicleReference.h"

#include "data/Connection.h"

namespace tallora::vehicles {

// CONCAT gives NULL as soon as one argument is NULL, so a make or model the left join did not find
// becomes an empty string first.
QString VehicleReferenceSql(const QString& v, const QString& m, const QString& d) {
    return QStringLiteral("CONCAT('[', %1.PLC_VHC, '][', IFNULL(%2.NOM_MCV, ''), '][', "
                          "IFNULL(%3.NOM_MDL, ''), '][', %1.CLR_VHC, ']')")
        .arg(v, m, d);
}

QString VehicleJoinsSql(const QString& v, const QString& m, const QString& d) {
    return QStringLiteral(" LEFT JOIN DAT_MCV AS %2 ON %2.ID_MCV = %1.COD_MCV LEFT JOIN DAT_MDL AS "
                          "%3 ON %3.ID_MDL = %1.COD_MDL")
        .arg(v, m, d);
}

// The given columns land between ID_VHC and REF_VHC, so the reference is the last column whatever
// is passed.
QString VehicleReferencesSql(const QString& columns) {
    return QStringLiteral("SELECT v.ID_VHC, ") +
           (columns.isEmpty() ? QString() : columns + QStringLiteral(", ")) +
           VehicleReferenceSql(QStringLiteral("v"), QStringLiteral("m"), QStringLiteral("d")) +
           QStringLiteral(" AS REF_VHC FROM DAT_VHC AS v") +
           VehicleJoinsSql(QStringLiteral("v"), QStringLiteral("m"), QStringLiteral("d")) +
           QStringLiteral(" ORDER BY REF_VHC");
}

QString VehicleReference(tallora::data::Connection& connection, int id) {
    return connection
        .scalar(
            QStringLiteral("SELECT ") +
                VehicleReferenceSql(QStringLiteral("v"), QStringLiteral("m"), QStringLiteral("d")) +
                QStringLiteral(" FROM DAT_VHC AS v") +
                VehicleJoinsSql(QStringLiteral("v"), QStringLiteral("m"), QStringLiteral("d")) +
                QStringLiteral(" WHERE v.ID_VHC = ?"),
            {id})
        .toString();
}

} // namespace tallora::vehicles
