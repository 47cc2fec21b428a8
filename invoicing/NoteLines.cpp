/*
 * Prices and checks the line being edited on a debit or order note, working on the line dataset
 * and the note header the form was given. Choosing an article looks up the customer's price level,
 * converts the price with the header's rates and writes price and value into the line; before the
 * line is posted the value is worked out again. Customer, currency and rates are read from the
 * header at that moment, so they have to be set before the article is chosen. Order notes add a
 * stock check that can refuse the line.
 */
#include "invoicing/NoteLines.h"

#include "data/Command.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/SaleLines.h"
#include "services/stock/LedgerStock.h"
#include "ui/Dialogs.h"

#include <QDate>
#include <QHBoxLayout>
#include <QToolButton>

namespace tallora::invoicing {

using namespace tallora;
using data::Money;

const QString NoStockMessage =
    QStringLiteral("No hay existencia suficiente para Facturar este Producto");
const QString NoRateMessage = QStringLiteral("Tiene que especificar la Tasa de Cambio");

NoteLineEditor::NoteLineEditor(InvoicingContext main, data::Dataset& header, data::Dataset& lines,
                               const QString& suffix, QWidget* parent)
    : ArticleLineEditor(lines, *main.data().DAT_ATR,
                        {.objectName = QStringLiteral("frmMan_P") + suffix + QStringLiteral("2"),
                         .quantity = QStringLiteral("CTD_") + suffix,
                         .price = QStringLiteral("PRE_") + suffix},
                        parent),
      main_(main), header_(header), suffix_(suffix) {
    cmdBuscar->setAutoRaise(true);
    // A note's line may take a negative price (a credit within the note).
    txtPrecio->setNegativeAllowed(true);
}

// Multiplies by the buy rate before dividing by the sell rate, so a dollar article on a dollar
// note does not simply keep its listed price. Listed at 10.00 with a buy rate of 57 and a sell
// rate of 60, it gives 570.00, and then 570 / 60 = 9.50 on a dollar note.
std::optional<Money> NoteLineEditor::PriceFor(data::Connection& db, data::Dataset& header,
                                              const QString& suffix, int article) {
    const int level = db.scalar(QStringLiteral("SELECT COD_PRC FROM DAT_CLT WHERE ID_CLT = ?"),
                                {header.field("COD_CLT").asInt()})
                          .toInt();
    data::Command a(db, QStringLiteral("SELECT PRE1_ATR, PRE2_ATR, PRE3_ATR, PED_ATR FROM DAT_ATR "
                                       "WHERE ID_ATR = ?"));
    a.bind(article).exec();
    if (!a.next())
        return {};
    // The level picks the column by position, so the SELECT must keep PRE1_ATR to PRE3_ATR at 0 to
    // 2 and PED_ATR at 3: level 2 reads value(1). Other levels start from a zero price, which
    // articleChosen avoids by testing the level before it calls.
    Money price = level >= 1 && level <= 3 ? Money::parse(a.value(level - 1).toString()) : Money();
    if (a.value(3).toInt() == 1)
        price = price.multipliedBy(header.field(QStringLiteral("TDC_") + suffix).asDouble());
    const double sell = header.field(QStringLiteral("TDC2_") + suffix).asDouble();
    if (header.field("COD_MND").asInt() == 1) {
        if (sell == 0)
            return std::nullopt;
        price = price.dividedBy(sell);
    }
    return price;
}

void NoteLineEditor::articleChosen(int article) {
    data::Dataset& line = dataset();
    if (!line.isEditing())
        return;
    ATR_Ant = article;
    // A level other than 1 to 3 keeps the price typed.
    const int level = main_.connection()
                          .scalar(QStringLiteral("SELECT COD_PRC FROM DAT_CLT WHERE ID_CLT = ?"),
                                  {header_.field("COD_CLT").asInt()})
                          .toInt();
    if (level >= 1 && level <= 3) {
        const std::optional<Money> price = PriceFor(main_.connection(), header_, suffix_, article);
        if (!price) {
            ui::error(NoRateMessage, this);
            return;
        }
        line.setValue(column("PRE_"), *price);
    }
    // Reached for a kept price too, so the value follows the article's line whichever way its
    // price was set.
    line.setValue(
        column("VAL_"),
        line.field(column("PRE_")).asMoney().multipliedBy(line.field(column("CTD_")).asDouble()));
    showCode();
}

// The value is computed again because quantity and price can change after the article was chosen:
// 3 at 12.50 is stored as 37.50.
void NoteLineEditor::beforeLinePost() {
    data::Dataset& line = dataset();
    line.setValue("DSC_ATR", StoredLineDescription(line.field("DSC_ATR").asString()));
    line.setValue(
        column("VAL_"),
        line.field(column("PRE_")).asMoney().multipliedBy(line.field(column("CTD_")).asDouble()));
}

TfrmMan_PNTD2::TfrmMan_PNTD2(InvoicingContext main, QWidget* parent)
    : NoteLineEditor(main, *main.data().DAT_NTD, *main.data().NTD_DTA, QStringLiteral("NTD"),
                     parent) {}

TfrmMan_PNTP2::TfrmMan_PNTP2(InvoicingContext main, QWidget* parent)
    : NoteLineEditor(main, *main.data().DAT_NTP, *main.data().NTP_DTA, QStringLiteral("NTP"),
                     parent) {}

std::optional<QString> TfrmMan_PNTP2::StockRefusal(data::Connection& db, int article,
                                                   double quantity, int note) {
    if (db.scalar(QStringLiteral("SELECT VEX_ATR FROM DAT_ATR WHERE ID_ATR = ?"), {article})
            .toInt() != 1)
        return std::nullopt;
    // Lines count as ordered once their note is saved: a header names them.
    const double ordered =
        db.scalar(QStringLiteral("SELECT COALESCE(SUM(l.CTD_NTP), 0) FROM NTP_DTA l JOIN DAT_NTP "
                                 "n ON n.ID_NTP = l.COD_NTP WHERE l.COD_ATR = ? AND n.ID_NTP <> ?"),
                  {article, note})
            .toDouble();
    // With 10 in stock and 4 ordered by other notes, 6 are left: a quantity of 6 passes and 6.001
    // is refused. The note's own stored lines are left out above, or editing a saved line would
    // count its old quantity against the new one.
    const double onHand = stock::LedgerStock(db, article, QDate::currentDate()) - ordered;
    // Quantities carry three decimals: a difference below that is no shortage.
    if (quantity - onHand > 0.0005)
        return NoStockMessage;
    return std::nullopt;
}

std::optional<QString> TfrmMan_PNTP2::lineRefusal() {
    return StockRefusal(main_.connection(), dataset().field("COD_ATR").asInt(),
                        dataset().field("CTD_NTP").asDouble(), header_.field("ID_NTP").asInt());
}

} // namespace tallora::invoicing
