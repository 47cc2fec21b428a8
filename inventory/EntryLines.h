#pragma once
// The arithmetic of a stock entry's product line: quantities in purchase and
// stock units, its value and unit cost, and the check of a weighed line
// against its packaging. Pure functions, so the product dialog and the tests
// share them.

#include "data/Money.h"

#include <QString>
#include <optional>

namespace tallora::inventory {

// What a line's computation needs of its article.
struct EntryArticle {
    bool found = false;
    bool weighed = false; // PPS_ATR 1
    double CTE_ATR = 0;   // stock units per purchase unit, first factor
    double CTS_ATR = 0;   // second factor; 0: the purchase unit is the stock unit
};

// The computed columns of an EPT_DTA line.
struct EntryLine {
    double CNT_ATR = 0;           // purchase units
    tallora::data::Money PUS_ATR; // price per purchase unit
    tallora::data::Money PRU_ATR; // cost per stock unit
    tallora::data::Money VAL_ATR; // CNT_ATR x PUS_ATR
    double CNT2_ATR = 0;          // stock units
};

// Works out the line from its article (the product dialog's line
// computation): the stock quantity (converted, or as weighed), the value and
// the unit cost (the value over the stock quantity; the price itself when
// both units are one). Returns an error text, changing nothing, when the cost
// would be divided by a zero stock quantity.
std::optional<QString> ComputeEntryLine(EntryLine& line, const EntryArticle& article);

// The value typed (leaving the value box): the cost per purchase unit; an
// error text when there is a value but no quantity to divide it by.
std::optional<QString> ApplyLineValue(EntryLine& line);

// A packaging as the weight check sees it: the empty packaging's weight and
// the content's expected weight and tolerance per packaging.
struct PackagingWeights {
    double tare = 0;      // PSO_EVS of the packaging
    double full = 0;      // PSO2_EVS, or the article's own PSO_EVS of ATR_EVS
    double tolerance = 0; // PTA_EVS, or the article's own
};

struct WeightCheck {
    double net = 0; // what enters stock; 0 when refused
    bool accepted = true;
};

// A gross reading of `containers` full packagings: the net weight is the
// reading less one tare per packaging; it must lie within `containers` x
// tolerance of `containers` x (full - tare).
WeightCheck CheckWeight(double gross, double containers, const PackagingWeights& packaging);

} // namespace tallora::inventory
