// A product line's quantities, value and cost, and the weight check of a
// weighed line against its packaging.

#include "inventory/EntryLines.h"

#include <gtest/gtest.h>

using namespace tallora::inventory;

using tallora::data::Money;

namespace {

EntryLine Line(double quantity, Money price, double stockQuantity = 0, Money value = {},
               Money unitCost = {}) {
    EntryLine line;
    line.CNT_ATR = quantity;
    line.PUS_ATR = price;
    line.CNT2_ATR = stockQuantity;
    line.VAL_ATR = value;
    line.PRU_ATR = unitCost;
    return line;
}

TEST(EntryLinesTest, TheLineIsWorkedOutFromItsArticlesUnits) {
    const Money ten = Money::fromInteger(10);
    struct Case {
        const char* name;
        EntryArticle article;
        EntryLine line;
        double stockQuantity;
        Money value;
        Money unitCost;
    } cases[] = {
        // 2 boxes of 128: 256 stock units at 20.00 / 256.
        {"converted",
         {true, false, 1, 128},
         Line(2, ten),
         256,
         Money::fromInteger(20),
         Money::parse("0.0781")},
        // Without a second factor the purchase unit is the stock unit.
        {"plain", {true, false, 3, 0}, Line(2, ten), 2, Money::fromInteger(20), ten},
        // Weighed: 3 containers for 30.00 weighing 15 net: 2.00 a pound.
        {"weighed",
         {true, true, 0, 0},
         Line(3, ten, 15),
         15,
         Money::fromInteger(30),
         Money::fromInteger(2)},
        {"weighed, not yet", {true, true, 0, 0}, Line(3, ten), 0, Money::fromInteger(30), {}},
    };
    for (auto& c : cases) {
        EXPECT_EQ(ComputeEntryLine(c.line, c.article), std::nullopt) << c.name;
        EXPECT_EQ(c.line.CNT2_ATR, c.stockQuantity) << c.name;
        EXPECT_EQ(c.line.VAL_ATR, c.value) << c.name;
        EXPECT_EQ(c.line.PRU_ATR, c.unitCost) << c.name;
    }
}

TEST(EntryLinesTest, DivisionsByZeroAreRefusedAndChangeNothing) {
    // An article with its first factor 0 and its second set.
    EntryLine line = Line(2, Money::fromInteger(10), 0, {}, Money::fromInteger(3));
    const EntryLine before = line;
    EXPECT_TRUE(ComputeEntryLine(line, {true, false, 0, 128}).has_value());
    EXPECT_EQ(line.CNT2_ATR, before.CNT2_ATR);
    EXPECT_EQ(line.PRU_ATR, before.PRU_ATR);

    // A value with no quantity.
    EntryLine valued = Line(0, {}, 0, Money::fromInteger(50));
    EXPECT_TRUE(ApplyLineValue(valued).has_value());
    EXPECT_EQ(valued.PRU_ATR, Money());
    EntryLine fine = Line(4, {}, 0, Money::fromInteger(50));
    EXPECT_EQ(ApplyLineValue(fine), std::nullopt);
    EXPECT_EQ(fine.PRU_ATR, Money::parse("12.5"));
}

TEST(EntryLinesTest, AWeighedLineIsCheckedAgainstItsPackaging) {
    // 3 containers, tare 0.50, full 5.50, tolerance 0.10 each: 15.00 net
    // expected, 0.30 allowed.
    const PackagingWeights can{0.50, 5.50, 0.10};
    // The article's own packaging weight and tolerance.
    const PackagingWeights own{0.50, 6.50, 0.20};
    struct Case {
        double gross;
        PackagingWeights packaging;
        bool accepted;
        double net;
    } cases[] = {
        {16.50, can, true, 15.00}, {16.70, can, true, 15.20}, {16.80, can, true, 15.30},
        {16.81, can, false, 0},    {15.50, can, false, 0},    {19.50, own, true, 18.00},
        {16.50, own, false, 0},
    };
    for (const auto& c : cases) {
        const WeightCheck check = CheckWeight(c.gross, 3, c.packaging);
        EXPECT_EQ(check.accepted, c.accepted) << c.gross;
        EXPECT_NEAR(check.net, c.net, 1e-9) << c.gross;
    }
}

} // namespace
