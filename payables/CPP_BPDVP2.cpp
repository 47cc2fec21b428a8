/*
 * Describes an article search as data for ChoiceSearchWindow: one exact way by key and two by
 * text, sharing one set of result columns.
 */
#include "payables/CPP_BPDVP2.h"

namespace tallora::payables {

namespace {
// Ends in WHERE so that each way adds its condition and order.
const QString Articles = QStringLiteral("SELECT ID_ATR, IDN_ATR, NOM_ATR FROM DAT_ATR WHERE ");
}

// With ESCAPE '!', a value containing !% matches a real percent sign.
TfrmBus_PDVP2::TfrmBus_PDVP2(tallora::data::Connection& db, QWidget* parent)
    : ChoiceSearchWindow(
          QStringLiteral("Buscar - Producto"), db,
          {{QStringLiteral("ID. Producto"), QStringLiteral("ID. Producto:"), true,
            Articles + QStringLiteral("ID_ATR = ?")},
           {QStringLiteral("Cod. Producto"), QStringLiteral("Cod. Producto:"), false,
            Articles + QStringLiteral("IDN_ATR LIKE ? ESCAPE '!' ORDER BY IDN_ATR")},
           {QStringLiteral("Nombre"), QStringLiteral("Nomb. Producto:"), false,
            Articles + QStringLiteral("NOM_ATR LIKE ? ESCAPE '!' ORDER BY NOM_ATR")}},
          {{"ID_ATR", "ID.", 60}, {"IDN_ATR", "Codigo", 120}, {"NOM_ATR", "Nombre", 280}}, 2,
          parent) {
    setObjectName(QStringLiteral("frmBus_PDVP2"));
}

} // namespace tallora::payables
