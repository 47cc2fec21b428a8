/*
 * Fills in the collection chooser for opening balances, kind 5. Its key is the balance and not the
 * customer, so a customer with two balances still owed appears twice and each is paid by itself.
 */
#include "receivables/CPC_MCXC3.h"

#include "data/Dataset.h"
#include "receivables/CPC_MEN.h"
#include "receivables/CollectionPosting.h"
#include "receivables/DAT_CPC.h"
#include "services/debts/CustomerDebt.h"

namespace tallora::receivables {

using namespace tallora;
using data::Money;

TfrmMan_CXC3::TfrmMan_CXC3(TfrmMen_CPC& main, QWidget* parent)
    : CollectionChoice(main, 5, QStringLiteral("Cuentas por Cobrar - Abono a Balance Inicial"),
                       QStringLiteral("Clientes:"), QStringLiteral("No hay Clientes con Deudas"),
                       {{"ID_BIC", "ID. Balance", 70},
                        {"NOM_CLT", "Nombre", 220},
                        {"SBL_MND", "Simbolo", 50},
                        {"BAL_FAC", "Deuda", 100, data::DisplayFormat::Money}},
                       parent) {
    setObjectName(QStringLiteral("frmMan_CXC3"));
}

// BAL_FAC is computed inside the wrapped query and filtered outside it, through L, because a WHERE
// cannot use an alias of its own SELECT list.
QString TfrmMan_CXC3::listSql() const {
    // One row per opening balance still owed: its receipts of kind 5 name it.
    return WithSymbol(QStringLiteral("SELECT CLT_BIC.ID_BIC, CLT_BIC.COD_CLT, DAT_CLT.NOM_CLT, "
                                     "CLT_BIC.COD_MND, ") +
                      OpeningBalanceOwed().sql +
                      QStringLiteral(" AS BAL_FAC FROM CLT_BIC LEFT JOIN DAT_CLT ON "
                                     "DAT_CLT.ID_CLT = CLT_BIC.COD_CLT WHERE CLT_BIC.IDC_DOC") +
                      CCondicion) +
           QStringLiteral(" WHERE L.BAL_FAC > 0 ORDER BY L.NOM_CLT, L.ID_BIC");
}

int TfrmMan_CXC3::document() const {
    return list().field("ID_BIC").asInt();
}

// Names the customer, unlike document(), which returns the balance: for balance 7 of customer 42
// the text ends in 42 while the key is 7.
QString TfrmMan_CXC3::conceptText() const {
    return QStringLiteral("Abono a Balance Inicial del Cliente No.: ") +
           QString::number(list().field("COD_CLT").asInt());
}

} // namespace tallora::receivables
