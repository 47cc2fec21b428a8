/*
 * Turns the lines of an invoice into its totals in two separate steps. The reader half runs one
 * query and adds its rows up by class, giving an input with the line sums filled in. The caller
 * completes that input with discounts, rate and deductible, and totales() computes the rest
 * without touching the database.
 */
#include "invoicing/InvoiceTotals.h"

#include "data/Command.h"
#include "data/Connection.h"

#include <algorithm>

namespace tallora::invoicing {

using data::Command;
using data::Connection;
using data::Money;

namespace {

// `base` × `percent` / 100, rounded once to four places.
Money PercentOf(Money base, double percent) {
    // The percent becomes Money first, so it counts no finer than Money can hold.
    return base.shareOf(Money::fromDouble(percent), Money::fromInteger(100));
}

Money MoneyOf(const QVariant& value) {
    return value.isNull() ? Money() : Money::parse(value.toString());
}

} // namespace

Money NetDeductible(Money deductible, int rate) {
    return deductible.shareOf(Money::fromInteger(100), Money::fromInteger(100 + rate));
}

// Example: services 1000, parts 500, 200 of it exempt, DES_FAC 10, no parts discount, 18 %,
// deductible 118. DES2 is 100 and the net deductible 100, so the net sale is 1300, the base 1100,
// the ITBIS 198, the total 1498 and SIMP_FAC 200.
InvoiceTotals totales(const InvoiceTotalsInput& in) {
    InvoiceTotals t;
    const Money services = in.class1 + in.class2 + in.class0;
    const Money parts = in.class3;
    if (!(services + parts > Money()))
        return t;
    t.STOT1_FAC = services;
    t.STOT2_FAC = parts;
    t.DES2_FAC = PercentOf(services, in.DES_FAC);
    t.DES22_FAC = PercentOf(parts, in.DES21_FAC);
    t.netDeductible = NetDeductible(in.DDC_FAC, in.IMP_FAC);
    const Money netSale = services + parts - t.DES2_FAC - t.DES22_FAC - t.netDeductible;
    // Only the base stops at 0. When discounts and deductible exceed the lines, netSale is
    // negative and passes into the total and SIMP_FAC as it is.
    t.STOT_FAC = std::max(Money(), netSale - in.exempt);
    // ITBIS to the cent (or to four places), rounded once from the exact product.
    t.IMP2_FAC = in.itbisPlaces == 4 ? PercentOf(t.STOT_FAC, in.IMP_FAC)
                                     : t.STOT_FAC.shareOf(Money::fromInteger(in.IMP_FAC),
                                                          Money::fromInteger(100), 2);
    t.TOT_FAC = netSale + t.IMP2_FAC;
    t.SIMP_FAC = netSale - t.STOT_FAC;
    return t;
}

// ReadInvoiceLineSums() takes the columns by position, so their order matters. The left join keeps
// lines whose article is not found, as not exempt.
QString InvoiceLineRowsSql() {
    return QStringLiteral(
        "SELECT FAC_DTA.COD_CLF, FAC_DTA.VAL_FAC AS V, CASE WHEN DAT_ATR.PEI_ATR = 1 THEN "
        "FAC_DTA.VAL_FAC ELSE 0 END AS E, FAC_DTA.CTD_FAC AS Q, FAC_DTA.COD_ATR = (SELECT "
        "COD_ATR FROM DAT_FPMT LIMIT 1) AS D FROM FAC_DTA LEFT JOIN DAT_ATR ON DAT_ATR.ID_ATR = "
        "FAC_DTA.COD_ATR WHERE FAC_DTA.COD_FAC = ?");
}

void InvoiceLineSumsReader::add(int cls, Money value, Money exempt, double quantity,
                                bool deductibleArticle) {
    Class& c = classes_[cls];
    c.value += value;
    c.exempt += exempt;
    c.quantity += quantity;
    c.deductibleArticle = c.deductibleArticle || deductibleArticle;
}

// Any class other than 1, 2 or 3 is summed as class 0, so no line's value is lost.
InvoiceLineSums InvoiceLineSumsReader::sums() const {
    InvoiceLineSums sums;
    for (const auto& [cls, c] : classes_) {
        switch (cls) {
        case 1:
            sums.input.class1 += c.value;
            break;
        case 2:
            sums.input.class2 += c.value;
            break;
        case 3:
            sums.input.class3 += c.value;
            break;
        default:
            sums.input.class0 += c.value;
            break;
        }
        sums.input.exempt += c.exempt;
        if (cls != 3)
            sums.TPA_FAC += c.quantity;
        if (c.deductibleArticle)
            sums.carriesDeductibleArticle = true;
    }
    return sums;
}

// Without lines the sums are all 0, for which totales() returns zero totals.
InvoiceLineSums ReadInvoiceLineSums(Connection& db, int linesKey) {
    Command q(db, InvoiceLineRowsSql());
    q.bind(linesKey).exec();
    InvoiceLineSumsReader reader;
    while (q.next())
        reader.add(q.value(0).toInt(), MoneyOf(q.value(1)), MoneyOf(q.value(2)),
                   q.value(3).toDouble(), q.value(4).toInt() == 1);
    return reader.sums();
}

} // namespace tallora::invoicing
