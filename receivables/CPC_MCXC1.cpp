/*
 * Fills in the collection chooser for single invoices. The constructor hands the base class kind
 * 3, the window texts and the grid columns, and the overrides supply the query, the key of the
 * chosen row and the concept text. The key and the text both come from the list's current row, so
 * they follow the user's choice.
 */
#include "receivables/CPC_MCXC1.h"

#include "data/Dataset.h"
#include "receivables/CPC_MEN.h"
#include "receivables/CollectionPosting.h"
#include "receivables/DAT_CPC.h"
#include "services/debts/CustomerDebt.h"

namespace tallora::receivables {

using namespace tallora;
using data::Money;

TfrmMan_CXC1::TfrmMan_CXC1(TfrmMen_CPC& main, QWidget* parent)
    : CollectionChoice(main, 3, QStringLiteral("Cuentas por Cobrar - Pago de Factura"),
                       QStringLiteral("Facturas:"), QStringLiteral("No hay Facturas por Cobrar"),
                       {{"ID_FAC", "ID. Factura", 70},
                        {"COD_CLT", "ID. Cliente", 70},
                        {"NOM_CLT", "Cliente", 180},
                        {"FCH_FAC", "Fecha", 80, data::DisplayFormat::Date},
                        {"FCHV_FAC", "Fecha Venc.", 80, data::DisplayFormat::Date},
                        {"SBL_MND", "Simbolo", 50},
                        {"BAL_FAC", "Balance", 100, data::DisplayFormat::Money}},
                       parent) {
    setObjectName(QStringLiteral("frmMan_CXC1"));
}

// CCondicion is glued straight after IDC_DOC, so it has to begin with its own comparison. The
// inner join drops an invoice without a FAC_CXC row, while the left join keeps one whose customer
// is missing. The sort runs outside WithSymbol and therefore names the columns through the alias
// L.
QString TfrmMan_CXC1::listSql() const {
    return WithSymbol(QStringLiteral("SELECT DAT_FAC.ID_FAC, DAT_FAC.COD_CLT, DAT_CLT.NOM_CLT, "
                                     "DAT_FAC.FCH_FAC, DAT_FAC.FCHV_FAC, DAT_FAC.COD_MND, "
                                     "FAC_CXC.ID_CXC, ") +
                      ReceivableBalance().sql +
                      QStringLiteral(" AS BAL_FAC FROM DAT_FAC INNER JOIN FAC_CXC ON "
                                     "FAC_CXC.COD_FAC = DAT_FAC.ID_FAC LEFT JOIN DAT_CLT ON "
                                     "DAT_CLT.ID_CLT = DAT_FAC.COD_CLT WHERE DAT_FAC.EST_FAC = "
                                     "'PC' AND DAT_FAC.IDC_DOC") +
                      CCondicion) +
           QStringLiteral(" ORDER BY L.NOM_CLT, L.FCH_FAC, L.ID_FAC");
}

int TfrmMan_CXC1::document() const {
    return list().field("ID_FAC").asInt();
}

// Goes through document() so that text and key name the same invoice: 125 gives "Abono a Factura
// No.: 125".
QString TfrmMan_CXC1::conceptText() const {
    return QStringLiteral("Abono a Factura No.: ") + QString::number(document());
}

} // namespace tallora::receivables
