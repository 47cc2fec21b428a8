/*
 * Fills in the collection chooser for payments on account, kind 4. Each row of its list is one
 * customer in one currency, so the customer number from document() does not identify a row by
 * itself, and owed() adds the row's currency to it.
 */
#include "receivables/CPC_MCXC2.h"

#include "data/Dataset.h"
#include "receivables/CPC_MEN.h"
#include "receivables/CollectionPosting.h"
#include "receivables/DAT_CPC.h"
#include "services/debts/CustomerDebt.h"

namespace tallora::receivables {

using namespace tallora;
using data::Money;

TfrmMan_CXC2::TfrmMan_CXC2(TfrmMen_CPC& main, QWidget* parent)
    : CollectionChoice(main, 4, QStringLiteral("Cuentas por Cobrar - Abono a Cuenta"),
                       QStringLiteral("Clientes:"), QStringLiteral("No hay Clientes con Deudas"),
                       {{"COD_CLT", "ID. Cliente", 70},
                        {"NOM_CLT", "Nombre", 220},
                        {"SBL_MND", "Simbolo", 50},
                        {"BAL_FAC", "Deuda", 100, data::DisplayFormat::Money}},
                       parent) {
    setObjectName(QStringLiteral("frmMan_CXC2"));
}

// Grouping by customer and currency keeps amounts of different currencies apart: invoices owing
// 100 and 50 in one currency and 30 in another give two rows, 150 and 30. HAVING tests the
// finished sum, so a group that adds up to zero or less is left out.
QString TfrmMan_CXC2::listSql() const {
    // Only 'PC' invoices count here: a paid one owes nothing.
    return WithSymbol(QStringLiteral("SELECT DAT_FAC.COD_CLT, DAT_CLT.NOM_CLT, DAT_FAC.COD_MND, "
                                     "SUM(") +
                      ReceivableBalance().sql +
                      QStringLiteral(") AS BAL_FAC FROM DAT_FAC INNER JOIN FAC_CXC ON "
                                     "FAC_CXC.COD_FAC = DAT_FAC.ID_FAC LEFT JOIN DAT_CLT ON "
                                     "DAT_CLT.ID_CLT = DAT_FAC.COD_CLT WHERE DAT_FAC.COD_CND > 1 "
                                     "AND DAT_FAC.EST_FAC = 'PC' AND DAT_FAC.IDC_DOC") +
                      CCondicion +
                      QStringLiteral(" GROUP BY DAT_FAC.COD_CLT, DAT_CLT.NOM_CLT, "
                                     "DAT_FAC.COD_MND HAVING BAL_FAC > 0")) +
           QStringLiteral(" ORDER BY L.NOM_CLT, L.COD_MND");
}

int TfrmMan_CXC2::document() const {
    return list().field("COD_CLT").asInt();
}

// Asks CollectionBound for the figure instead of reading BAL_FAC from the row. The kind must stay
// the 4 given to the constructor.
Money TfrmMan_CXC2::owed() const {
    const int currency = list().field("COD_MND").asInt();
    return CollectionBound(main_.connection(), 4, document(), currency, 0, currency);
}

QString TfrmMan_CXC2::conceptText() const {
    return QStringLiteral("Abono a Cuenta del Cliente No.: ") + QString::number(document());
}

} // namespace tallora::receivables
