/*
 * Sets up the common opening-balance editor for customers, almost wholly as data: the boxes, the
 * journal side and the mirror description are handed to OpeningBalanceEditor, which runs the
 * document. The one rule added here is BelowWhatWasPaid, passed as the editor's check.
 */
#include "receivables/CPC_MBIC2.h"

#include "data/Dataset.h"
#include "posting/JournalTags.h"
#include "receivables/CPC_MBIC.h"
#include "receivables/DAT_CPC.h"
#include "services/debts/CustomerDebt.h"

namespace tallora::receivables {

using namespace tallora;
using data::Money;

namespace {

// What its collections already paid stays paid: the value cannot fall below
// it. Inside the save the row is locked as a collection of it locks it, so
// one being saved is waited for and counted.
std::optional<QString> BelowWhatWasPaid(data::Connection& db, data::Dataset& bic, bool locking) {
    // A balance still being added has no collections, so there is no lower limit to enforce.
    if (bic.state() != data::DatasetState::Edit)
        return std::nullopt;
    const int id = bic.field("ID_BIC").asInt();
    // The stored value is read from the table because the dataset's field already holds what the
    // user typed.
    const QVariant stored =
        db.scalar(QStringLiteral("SELECT VAL_BIC FROM CLT_BIC WHERE ID_BIC = ?") +
                      (locking ? QStringLiteral(" FOR UPDATE") : QString()),
                  {id});
    // Paid is the stored value less what is still owed: 1000 stored with 400 owed gives 600, so
    // 600 is accepted and 599.99 refused. If the row is no longer there, paid counts as zero.
    const Money paid =
        stored.isNull() ? Money() : Money::parse(stored.toString()) - OpeningBalanceOwed(db, id);
    if (bic.field("VAL_BIC").asMoney() < paid)
        return QStringLiteral("El Valor no puede ser menor a lo ya Abonado");
    return std::nullopt;
}

} // namespace

// The name in detailBox must match that of the customer lookup above, cbxCliente, or the entry's
// detail loses the box it refers to.
TfrmMan_BIC2::TfrmMan_BIC2(ReceivablesContext main, QWidget* parent)
    : OpeningBalanceEditor(
          *main.data().CLT_BIC,
          {.suffix = QStringLiteral("BIC"),
           .size = {460, 300},
           .boxes = {Code(), Date(),
                     Lookup(QStringLiteral("cbxCliente"), QStringLiteral("Cliente:"),
                            QStringLiteral("COD_CLT"), *main.data().DAT_CLT,
                            QStringLiteral("ID_CLT"), QStringLiteral("NOM_CLT")),
                     Value(),
                     Lookup(QStringLiteral("cbxMoneda"), QStringLiteral("Moneda:"),
                            QStringLiteral("COD_MND"), *main.data().DAT_MND,
                            QStringLiteral("ID_MND"), QStringLiteral("DSC_MND")),
                     Rate(), Notes()},
           .partyColumn = QStringLiteral("COD_CLT"),
           .valueRequired = true,
           .currency = {QStringLiteral("COD_MND")},
           .check = BelowWhatWasPaid,
           .tag = JournalTag::CustomerOpeningBalance,
           .detail = QStringLiteral("Cta. por Cobrar del Cliente:"),
           .detailBox = QStringLiteral("cbxCliente"),
           .partyAccount = Parameter("CXC_CTC"),
           .partyDebit = true,
           .mirror = &CustomerOpeningBalanceMirror},
          parent) {}

} // namespace tallora::receivables
