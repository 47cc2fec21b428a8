/*
 * Describes a supplier search as data for ChoiceSearchWindow: an exact way by key and one that
 * looks for a text in several columns.
 */
#include "payables/CPP_BPVFDC2.h"

namespace tallora::payables {

namespace {
const QString Suppliers =
    QStringLiteral("SELECT ID_PVD, NOM_PVD, DCL_PVD, TL1_PVD FROM DAT_PVD WHERE ");
}

// The text way has seven ? places, one for each column compared, so a further column needs a
// further place. A row can match through its address, second phone, e-mail or notes, which the
// results do not show.
TfrmBus_PVFDC2::TfrmBus_PVFDC2(tallora::data::Connection& db, QWidget* parent)
    : ChoiceSearchWindow(
          QStringLiteral("Buscar - Proveedor"), db,
          {{QStringLiteral("ID. Proveedor"), QStringLiteral("ID. Proveedor:"), true,
            Suppliers + QStringLiteral("ID_PVD = ?")},
           {QStringLiteral("Datos del Proveedor"), QStringLiteral("Datos del Proveedor:"), false,
            Suppliers + QStringLiteral("NOM_PVD LIKE ? ESCAPE '!' OR DCL_PVD LIKE ? ESCAPE '!' "
                                       "OR DIR_PVD LIKE ? ESCAPE '!' OR TL1_PVD LIKE ? ESCAPE '!' "
                                       "OR TL2_PVD LIKE ? ESCAPE '!' OR EML_PVD LIKE ? ESCAPE '!' "
                                       "OR OBS_PVD LIKE ? ESCAPE '!' ORDER BY NOM_PVD")}},
          {{"ID_PVD", "ID.", 50},
           {"NOM_PVD", "Nombre", 230},
           {"DCL_PVD", "RNC / Cedula", 110},
           {"TL1_PVD", "Telefono", 100}},
          1, parent) {
    setObjectName(QStringLiteral("frmBus_PVFDC2"));
}

} // namespace tallora::payables
