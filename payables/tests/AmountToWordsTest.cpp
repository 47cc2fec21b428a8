// The amount in words: the forms a check prints, the rounding of the cents
// with its carry, and the arguments it refuses.

#include "services/words/VAL_A_LET.h"

#include <gtest/gtest.h>

using tallora::data::Money;

namespace {

// Gender 1 gives UNO and DOSCIENTOS, gender 0 gives UNA and DOSCIENTAS, but the count of millions
// stays masculine: 200000000 with gender 0 is still DOSCIENTOS MILLONES. Cents mode 1 writes the
// cents as 5/100, mode 2 spells them and adds CENTAVOS, mode 0 spells them bare. When the rounded
// cents are zero the CON part is dropped in each mode tried here.
TEST(AmountToWords, WritesTheAmountInWords) {
    const struct Case {
        int gender, centsMode;
        const char* amount;
        const char* words;
    } cases[] = {
        {1, 1, "0", "CERO"},
        {1, 1, "0.50", "CERO CON 50/100"},
        {1, 1, "1", "UNO"},
        {1, 1, "21", "VEINTIUNO"},
        {1, 1, "100", "CIEN"},
        {1, 1, "101", "CIENTO UNO"},
        {1, 1, "1000", "MIL"},
        {1, 1, "1001", "MIL UNO"},
        {1, 1, "21000", "VEINTIUNO MIL"},
        {1, 1, "1000000", "UN MILLON"},
        {1, 1, "2000000", "DOS MILLONES"},
        {1, 1, "21000000", "VEINTIUN MILLONES"},
        {1, 1, "1000000000", "MIL MILLONES"},
        {1, 1, "1500.25", "MIL QUINIENTOS CON 25/100"},
        {1, 1, "999999999999.99",
         "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES NOVECIENTOS "
         "NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE CON 99/100"},
        {1, 1, "0.05", "CERO CON 5/100"},
        {1, 1, "115.10", "CIENTO QUINCE CON 10/100"},
        {1, 1, "2001017", "DOS MILLONES MIL DIECISIETE"},
        {0, 1, "1", "UNA"},
        {0, 1, "200", "DOSCIENTAS"},
        {0, 1, "200000", "DOSCIENTAS MIL"},
        {0, 1, "200000000", "DOSCIENTOS MILLONES"},
        {1, 2, "10.05", "DIEZ CON CINCO CENTAVOS"},
        {0, 2, "0.21", "CERO CON VEINTIUNA CENTAVOS"},
        {1, 0, "10.05", "DIEZ CON CINCO"},
        {0, 0, "0.21", "CERO CON VEINTIUNA"},
        {1, 2, "7", "SIETE"}, // no cents, no CENTAVOS
        // Cents are rounded halves up, and a hundred of them carry into the units.
        {1, 1, "3.0049", "TRES"},
        {1, 1, "3.005", "TRES CON 1/100"},
        {1, 1, "20.995", "VEINTIUNO"},
        {1, 1, "999.995", "MIL"},
        {1, 2, "0.995", "UNO"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AmountToWords(c.gender, c.centsMode, Money::parse(c.amount)), c.words)
            << c.amount << " gender " << c.gender << " cents mode " << c.centsMode;
}

// The limits apply to the rounded amount. 999999999999.99 is accepted above, while
// 999999999999.995 rounds up to a million million and is refused just like that amount typed
// outright. The last three rows leave the amount valid and put one code outside its range.
TEST(AmountToWords, RefusesInvalidArguments) {
    const struct Case {
        int gender, centsMode;
        const char* amount;
    } cases[] = {
        {1, 1, "-0.01"},
        {1, 1, "1000000000000.00"},
        {1, 1, "999999999999.995"},
        {2, 1, "1"},
        {-1, 1, "1"},
        {1, 3, "1"},
    };
    for (const Case& c : cases) {
        try {
            AmountToWords(c.gender, c.centsMode, Money::parse(c.amount));
            // Reached when the call returns normally, so a missing refusal is reported with its
            // amount and the loop goes on to the next case.
            ADD_FAILURE() << "accepted " << c.amount;
        } catch (const AmountToWordsError& e) {
            EXPECT_STREQ(e.what(), "ERROR EN ARGUMENTOS");
        }
    }
}

} // namespace
