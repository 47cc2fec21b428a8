/*
 * Sets the price of a customer's product line when an article is chosen, and readies the line for
 * posting. The customer's level is read first, since it decides which article column holds the
 * price.
 */
#include "receivables/CPC_MPCLT2.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "receivables/DAT_CPC.h"

namespace tallora::receivables {

using namespace tallora;

TfrmMan_PCLT2::TfrmMan_PCLT2(ReceivablesContext main, int customer, QWidget* parent)
    : ArticleLineEditor(*main.data().CLT_DTA, *main.data().DAT_ATR,
                        {.objectName = QStringLiteral("frmMan_PCLT2"),
                         .quantity = QStringLiteral("CTD_ATR"),
                         .price = QStringLiteral("PRE_ATR"),
                         .negativeQuantity = true,
                         .codeRestored = false},
                        parent),
      customer_(customer) {}

void TfrmMan_PCLT2::articleChosen(int article) {
    data::Dataset& line = dataset();
    if (customer_ > 0 && line.isEditing()) {
        data::Connection& db = connection();
        const int level =
            db.scalar(QStringLiteral("SELECT COD_PRC FROM DAT_CLT WHERE ID_CLT = ?"), {customer_})
                .toInt();
        // The level becomes part of a column name, so only 1 to 3 may pass: level 2 reads
        // PRE2_ATR. A customer row that is not found gives 0 and leaves the price alone.
        if (level >= 1 && level <= 3) {
            const QVariant price = db.scalar(
                QStringLiteral("SELECT PRE%1_ATR FROM DAT_ATR WHERE ID_ATR = ?").arg(level),
                {article});
            if (price.isValid())
                line.setValue("PRE_ATR", data::Money::parse(price.toString()));
        }
    }
    showCode();
}

void TfrmMan_PCLT2::beforeLinePost() {
    // Posted into the customer editor's working set, with a new change stamp.
    data::Dataset& line = dataset();
    // A line without a description is posted with a single space in its place.
    if (line.field("DSC_ATR").asString().isEmpty())
        line.setValue("DSC_ATR", QStringLiteral(" "));
}

} // namespace tallora::receivables
