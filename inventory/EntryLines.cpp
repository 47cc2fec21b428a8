/*
 * Computes entry lines and weight checks on plain structs, without database or controls. Line
 * computations report a problem as a returned text; the weight check reports it in its result.
 */
#include "inventory/EntryLines.h"

#include <cmath>

namespace tallora::inventory {

using tallora::data::Money;

std::optional<QString> ComputeEntryLine(EntryLine& line, const EntryArticle& article) {
    if (!article.found) {
        line.PRU_ATR = Money();
        return std::nullopt;
    }
    // Work goes on in a copy, so the error return below leaves `line` untouched.
    EntryLine next = line;
    next.VAL_ATR = line.PUS_ATR.multipliedBy(line.CNT_ATR);
    if (article.weighed) {
        // The weight is the stock quantity; the cost is the whole value over it.
        if (next.CNT2_ATR != 0)
            next.PRU_ATR = next.VAL_ATR.dividedBy(next.CNT2_ATR);
    } else if (article.CTS_ATR != 0) {
        if (next.CNT_ATR != 0) {
            // With 3 purchase units at 60 and factors 12 and 0.5, the value is 180, the stock
            // quantity 3 x 12 x 0.5 = 18 and the cost 10.
            next.CNT2_ATR = next.CNT_ATR * article.CTE_ATR * article.CTS_ATR;
            if (next.CNT2_ATR == 0)
                return QStringLiteral("La Cantidad de Entrada del Producto es 0: no se puede "
                                      "calcular el Costo Unitario");
            next.PRU_ATR = next.VAL_ATR.dividedBy(next.CNT2_ATR);
        }
    } else if (next.CNT_ATR != 0) {
        next.CNT2_ATR = next.CNT_ATR;
        next.PRU_ATR = next.PUS_ATR;
    }
    line = next;
    return std::nullopt;
}

std::optional<QString> ApplyLineValue(EntryLine& line) {
    // A value of zero or less keeps the present cost and is no error.
    if (line.VAL_ATR > Money()) {
        if (line.CNT_ATR == 0)
            return QStringLiteral("La Cantidad es 0: no se puede calcular el Costo Unitario");
        line.PRU_ATR = line.VAL_ATR.dividedBy(line.CNT_ATR);
    }
    return std::nullopt;
}

WeightCheck CheckWeight(double gross, double containers, const PackagingWeights& p) {
    WeightCheck check;
    // Take 2 containers, tare 1, full 21, tolerance 0.5: 40 is expected and 1 allowed. A gross of
    // 41.2 nets 39.2, off by 0.8, and passes; 40.5 nets 38.5, off by 1.5, and is refused.
    check.net = gross - containers * p.tare;
    const double expected = containers * (p.full - p.tare);
    // Weights are read to the ten-thousandth, so a difference below it is none.
    const double deviation = std::round(std::abs(expected - check.net) * 10000) / 10000;
    const double allowed = std::round(containers * p.tolerance * 10000) / 10000;
    if (deviation != 0 && allowed < deviation) {
        check.accepted = false;
        check.net = 0;
    }
    return check;
}

} // namespace tallora::inventory
