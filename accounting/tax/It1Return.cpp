/*
 * Describes the boxes of a tax return in a table and does the arithmetic that links them.
 * ComputeIt1Totals works in place on an array indexed by box number: it reads the typed boxes and
 * overwrites exactly those whose `input` flag in the table is false. The rate comes in as a Money
 * fraction, made by It1Rate. Table and arithmetic are tied by box number alone, so a change to one
 * box usually touches both.
 */
#include "accounting/tax/It1Return.h"

#include "accounting/tax/Sales.h"
#include "data/Command.h"
#include "data/Connection.h"
#include "posting/SIS_FUN.h"

namespace tallora::accounting {

using tallora::data::Money;

// Built once, on the first call, and shared by reference afterwards. Entry 0 is box 1, while
// It1Values is indexed by the box number itself: box 6 is at [5] here and at [6] there.
const std::array<It1Box, 41>& It1Boxes() {
    static const std::array<It1Box, 41> boxes{{
        {1, "TFAC_IT1", "1. TOTAL DE OPERACIONES DEL PERIODO ", true},
        {2, "IPE_IT1", "2. INGRESOS POR EXPORTACIONES", true},
        {3, "IPVE_IT1",
         "3. INGRESOS POR VENTA EN REPUBLICA DOMINICANA DE BIENES O SERVICIOS EXENTOS", true},
        {4, "TONG_IT1", "4. TOTAL INGRESOS POR OPERACIONES NO GRAVADAS (Sumar casilla 2+3)", false},
        {5, "TIG_IT1", "5. INGRESOS POR OPERACIONES GRAVADAS (Restar casillas 1- 4)", false},
        {6, "ICLT_IT1", "6. ITBIS COBRADO (16% de la casillla 5)", false},
        {7, "ICPL_IT1", "7. ITBIS PAGADO EN COMPRAS LOCALES", true},
        {8, "IPSD_IT1", "8. ITBIS PAGADO POR SERVICIOS DEDUCIBLES", true},
        {9, "ICPI_IT1", "9. ITBIS PAGADO EN IMPORTACIONES", true},
        {10, "TIPG_IT1", "10. TOTAL ITBIS PAGADO (Sumar casillas 7+8+9)", false},
        {11, "IAPG1_IT1", "11. IMPUESTO A PAGAR (Si el valor de las casillas 6-10 es Positivo)",
         false},
        {12, "ISAF1_IT1", "12. SALDO A FAVOR (Si el valor de las casillas 6-10 es negativo)",
         false},
        {13, "IMP13_IT1", "13. SALDOS COMPENSABLES AUTORIZADOS (Otros Impuestos)", true},
        {14, "IMP14_IT1", "14. SALDO A FAVOR ANTERIOR", true},
        {15, "IMP15_IT1", "15. PAGOS COMPUTABLES POR RETENCIONES (Norma No. 8-04)", true},
        {16, "IMP16_IT1", "16. PAGOS COMPUTABLES  POR OTRAS RETENCIONES (Norma No. 2-05)", true},
        {17, "IMP17_IT1", "17. OTROS PAGOS COMPUTABLES A CUENTA", true},
        {18, "DAPG1_IT1",
         "18. DIFERENCIA  A  PAGAR  (Si el valor de las casillas 11-13-14-15-16-17  es Positivo)",
         false},
        {19, "NSAF1_IT1",
         "19. NUEVO SALDO A FAVOR (Si el valor de las casillas 11-13-14-15-16-17 es Negativo) ó "
         "(12+13+14+15+16+17)",
         false},
        {20, "PEN20_IT1", "20. RECARGOS ", true},
        {21, "PEN21_IT1", "21. INTERES INDEMNIZATORIO", true},
        {22, "PEN22_IT1", "22. SANCIONES", true},
        {23, "TAPG1_IT1", "23. TOTAL A PAGAR  (Sumar casillas 18+20+21+22)", false},
        {24, "ITR24_IT1", "24. SERVICIOS SUJETOS A RETENCION Personas Físicas ", true},
        {25, "ITR25_IT1", "25. SERVICIOS SUJETOS A RETENCION Sociedades (16%)", true},
        {26, "ITR26_IT1",
         "26. SERVICIOS SUJETOS A RETENCION Sociedades sujetas (Norma No. 2-05)                 ",
         true},
        {27, "ITR27_IT1",
         "27. BIENES O SERVICIOS SUJETOS A RETENCION A CONTRIBUYENTES ACOGIDOS AL PST", true},
        {28, "ITR28_IT1",
         "28. ITBIS RETENIDO POR SERVICIOS SUJETOS A RETENCION Personas Físicas (16% casilla 24)",
         false},
        {29, "ITR29_IT1",
         "29. ITBIS RETENIDO POR SERVICIOS SUJETOS A RETENCION Sociedades (16% casilla 25) ",
         false},
        {30, "ITR30_IT1",
         "30. ITBIS RETENIDO POR SERVICIOS SUJETOS A RETENCION Sociedades (16% casilla 26 por "
         "0.30 Norma 2-05) ",
         false},
        {31, "ITR31_IT1", "31. ITBIS RETENIDO A CONTRIBUYENTES ACOGIDOS AL  PST (16%  Casilla 27)",
         false},
        {32, "IAPG2_IT1", "32. IMPUESTO A PAGAR (Sumar casillas 28+29+30+31)", false},
        {33, "ISAF2_IT1", "33. SALDO  A FAVOR ANTERIOR (ITBIS RETENIDO)", true},
        {34, "ITR34_IT1", "34. PAGOS COMPUTABLES A CUENTA (ITBIS RETENIDO)", true},
        {35, "DAPG2_IT1",
         "35. DIFERENCIA  A  PAGAR  (Si el valor de las casillas 32-33-34 es positivo)", false},
        {36, "NSAF2_IT1",
         "36. NUEVO SALDO A FAVOR (Si el valor de las casillas 32-33-34 es negativo)", false},
        {37, "PEN37_IT1", "37. RECARGOS ", true},
        {38, "PEN38_IT1", "38. INTERES INDEMNIZATORIO", true},
        {39, "PEN39_IT1", "39. SANCIONES", true},
        {40, "TAPG2_IT1", "40. TOTAL A PAGAR  (Sumar casillas 35+37+38+39)", false},
        {41, "TOT_IT1", "41.  TOTAL GENERAL(sumar casillas 23 + 40):", false},
    }};
    return boxes;
}

// A parameter of 16 gives 0.1600. The parameter is a whole number, so two decimals hold the rate
// exactly.
Money It1Rate(int impPmt) {
    return Money::fromInteger(impPmt).dividedBy(Money::fromInteger(100));
}

// Each line uses typed boxes or boxes worked out above it, so the order matters. No old total is
// read, and running it again on the same input gives the same result.
void ComputeIt1Totals(It1Values& b, Money r) {
    const Money zero;
    b[4] = b[2] + b[3];
    b[5] = b[1] - b[4];
    b[6] = b[5].multipliedBy(r);
    b[10] = b[7] + b[8] + b[9];
    // With box 6 at 1600 and box 10 at 2000, owed is -400: box 11 becomes 0 and box 12 becomes
    // 400. At least one of the two is always zero.
    const Money owed = b[6] - b[10];
    b[11] = owed.isNegative() ? zero : owed;
    b[12] = owed.isNegative() ? -owed : zero;
    const Money credits = b[13] + b[14] + b[15] + b[16] + b[17];
    const Money difference = b[11] - credits;
    b[18] = difference.isNegative() ? zero : difference;
    // The new balance in favour joins both rules of its caption: the excess of
    // the credits over box 11 when 6 - 10 was positive, and 12 plus the
    // credits when it was negative (box 11 is then 0).
    const Money favour = b[12] + credits - b[11];
    // With box 12 at 400, box 11 at 0 and credits of 100, the balance is 500. With box 11 at 1000
    // and credits of 1200 it is 200. As long as the credits are not negative, boxes 18 and 19 are
    // never both above zero.
    b[19] = favour.isNegative() ? zero : favour;
    b[23] = b[18] + b[20] + b[21] + b[22];
    b[28] = b[24].multipliedBy(r);
    b[29] = b[25].multipliedBy(r);
    // 3000 units are 0.30. At 16% the combined rate is 0.0480, so 1000.00 in box 26 gives 48.00. A
    // whole percentage times 0.30 needs three decimals, so the four kept lose nothing.
    b[30] = b[26].multipliedBy(r.multipliedBy(Money::fromUnits(3000)));
    b[31] = b[27].multipliedBy(r);
    b[32] = b[28] + b[29] + b[30] + b[31];
    // Splits by sign as above: 48 in box 32 against 60 in boxes 33 and 34 leaves 0 in box 35 and
    // 12 in box 36.
    const Money retained = b[32] - (b[33] + b[34]);
    b[35] = retained.isNegative() ? zero : retained;
    b[36] = retained.isNegative() ? -retained : zero;
    b[40] = b[35] + b[37] + b[38] + b[39];
    // Adds the amounts to pay of both parts. A balance in favour in box 19 or 36 does not reduce
    // the other part.
    b[41] = b[23] + b[40];
}

// The 0 asks PadText to fill on the left, as RightAligned does in DgiiFiles.cpp: month 3 gives
// "03" and 12 stays as it is.
QString It1Period(const QString& year, int month) {
    return year + PadText(QString::number(month), 2, 0, QLatin1Char('0'));
}

} // namespace tallora::accounting
