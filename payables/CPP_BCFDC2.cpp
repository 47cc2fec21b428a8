/*
 * Describes an account search as data for ChoiceSearchWindow: three ways, each with its own
 * statement, sharing one set of result columns.
 */
#include "payables/CPP_BCFDC2.h"

namespace tallora::payables {

namespace {
// Ends in WHERE so that each way adds its own condition.
const QString Accounts = QStringLiteral("SELECT ID_CTC, IDN_CTC, NOM_CTC FROM DAT_CTC WHERE ");
}

// The name way leaves out accounts whose key is not above 0; the two exact ways do not.
TfrmBus_CFDC2::TfrmBus_CFDC2(tallora::data::Connection& db, QWidget* parent)
    : ChoiceSearchWindow(
          QStringLiteral("Buscar - Cuenta"), db,
          {{QStringLiteral("ID. Cuenta"), QStringLiteral("ID. Cuenta:"), true,
            Accounts + QStringLiteral("ID_CTC = ?")},
           {QStringLiteral("Cod. Cuenta"), QStringLiteral("Cod. Cuenta:"), true,
            Accounts + QStringLiteral("IDN_CTC = ?")},
           {QStringLiteral("Nombre"), QStringLiteral("Nomb. Cuenta:"), false,
            Accounts +
                QStringLiteral("ID_CTC > 0 AND NOM_CTC LIKE ? ESCAPE '!' ORDER BY IDO_CTC")}},
          {{"ID_CTC", "ID.", 60}, {"IDN_CTC", "Codigo", 120}, {"NOM_CTC", "Nombre", 280}}, 2,
          parent) {
    setObjectName(QStringLiteral("frmBus_CFDC2"));
}

} // namespace tallora::payables
