#pragma once
// The line editor of the debit and order notes ("Productos - Añadir" /
// "Productos - Modificar"): quantity, the article by code ("Buscar", Enter)
// or by name, description and price, written into the note editor's working
// set. The price of a chosen article is its price at the note's customer's
// level (PRE1_ATR to PRE3_ATR), times the note's buy rate for a price in
// dollars (PED_ATR 1), divided by its sell rate for a note in dollars
// (COD_MND 1); the value is quantity times price.
//
// TfrmMan_PNTD2 works on NTD_DTA under DAT_NTD, TfrmMan_PNTP2 on NTP_DTA
// under DAT_NTP; the order note's also checks the stock of its article.
//
// One unit: the two line editors are NoteLineEditor with their table and, for
// the order note, the stock check.

#include "invoicing/InvoicingContext.h"
#include "services/articles/ArticleLineEditor.h"

#include <optional>

namespace tallora::invoicing {

class NoteLineEditor : public tallora::articles::ArticleLineEditor {
    Q_OBJECT
public:
    // `suffix` names the columns: CTD_<suffix>, PRE_<suffix>, VAL_<suffix>,
    // and the header's COD_CLT, COD_MND, TDC_<suffix>, TDC2_<suffix>.
    NoteLineEditor(InvoicingContext main, tallora::data::Dataset& header,
                   tallora::data::Dataset& lines, const QString& suffix, QWidget* parent = nullptr);

    // The price of `article` for the note's customer, rate and currency;
    // none when the note is in dollars without its sell rate (nothing to
    // divide by).
    static std::optional<tallora::data::Money> PriceFor(tallora::data::Connection& db,
                                                        tallora::data::Dataset& header,
                                                        const QString& suffix, int article);

protected:
    // Its price at the customer's level and the line's value.
    void articleChosen(int article) override;
    void beforeLinePost() override;
    InvoicingContext main_;
    tallora::data::Dataset& header_;
    QString suffix_;

private:
    QString column(const char* prefix) const { return QString::fromLatin1(prefix) + suffix_; }
};

class TfrmMan_PNTD2 : public NoteLineEditor {
    Q_OBJECT
public:
    TfrmMan_PNTD2(InvoicingContext main, QWidget* parent = nullptr);
};

class TfrmMan_PNTP2 : public NoteLineEditor {
    Q_OBJECT
public:
    TfrmMan_PNTP2(InvoicingContext main, QWidget* parent = nullptr);

    // The stock check of the order notes: the article's stock on hand (stock
    // units, stock::LedgerStock at today) less what the other saved order
    // notes order of it, the note `note`'s own stored lines left out; the
    // refusal when `quantity` does not fit, for an article that asks for the
    // check (VEX_ATR 1).
    static std::optional<QString> StockRefusal(tallora::data::Connection& db, int article,
                                               double quantity, int note);

protected:
    std::optional<QString> lineRefusal() override;
};

extern const QString NoStockMessage; // "No hay existencia suficiente para Facturar este Producto"
extern const QString NoRateMessage;  // "Tiene que especificar la Tasa de Cambio"

} // namespace tallora::invoicing
