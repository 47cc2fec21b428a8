/*
 * Works out what a depreciation run charges each asset: a percent of what is left of it, picked by
 * its age in days from the brackets of its class. ReadAssets finds what is left by taking the
 * other stored runs' lines from the asset's value, RunCharges applies the brackets, and the two
 * functions after it reduce the result to the charge alone. Nothing is written and no transaction
 * is started here, so a caller that needs the figures to hold until its save must provide that
 * itself.
 */
#include "assets/Depreciation.h"

#include "data/Command.h"

#include <QStringList>
#include <algorithm>

namespace tallora::assets {

using namespace tallora;

namespace {

struct Asset {
    QDate acquired;
    data::Money left; // the value less every other stored run's lines
    int assetClass = 0;
};

// "?, ?, ..." for `values`, bound in that order.
QString Marks(const QList<int>& values) {
    QStringList marks;
    marks.reserve(values.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QVariantList Values(const QList<int>& values) {
    QVariantList list;
    list.reserve(values.size());
    for (const int v : values)
        list << v;
    return list;
}

// Sorted and without repeats, so each key is bound once however many lines name it.
QList<int> Distinct(QList<int> ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// The assets of `ids` that exist, each with what is left of it for `runId`:
// one statement for the assets, one for the other runs' lines (each cheaper
// than one statement summing each asset's lines on its own).
std::map<int, Asset> ReadAssets(data::Connection& db, const QList<int>& ids, int runId) {
    std::map<int, Asset> assets;
    // An empty list would give "IN ()", which standard SQL does not accept.
    if (ids.isEmpty())
        return assets;
    const QString in = Marks(ids);
    const QVariantList values = Values(ids);
    data::Command read(db, QStringLiteral("SELECT ID_ACT, FCH_ACT, VAL_ACT, COD_CLS FROM DAT_ACT "
                                          "WHERE ID_ACT IN (%1)")
                               .arg(in));
    read.bindAll(values).exec();
    while (read.next())
        assets[read.value(0).toInt()] = {read.value(1).toDate(),
                                         data::Money::parse(read.value(2).toString()),
                                         read.value(3).toInt()};
    // Stored runs only (the join), every one but this run, whatever its date.
    data::Command others(db, QStringLiteral("SELECT ADA_DTA.COD_ACT, SUM(ADA_DTA.VAL_ADA) FROM "
                                            "ADA_DTA INNER JOIN DAT_ADA ON DAT_ADA.ID_ADA = "
                                            "ADA_DTA.COD_ADA WHERE ADA_DTA.COD_ACT IN (%1) AND "
                                            "DAT_ADA.ID_ADA <> ? GROUP BY ADA_DTA.COD_ACT")
                                 .arg(in));
    // The run's key is bound last, as its placeholder follows the list. For an asset worth 1000
    // with 200 in run 5 and 300 in run 6, run 6 finds 800 left; a key that matches no stored run
    // finds 500.
    others.bindAll(values + QVariantList{runId}).exec();
    while (others.next()) {
        const auto asset = assets.find(others.value(0).toInt());
        if (asset != assets.end())
            asset->second.left -= data::Money::parse(others.value(1).toString());
    }
    return assets;
}

} // namespace

// Keys that name no asset are missing from the result. What is left is reported for each asset
// found, and may be below zero when other runs have charged more than its value.
std::map<int, RunCharge> RunCharges(data::Connection& db, const QList<int>& ids,
                                    const QDate& runDate, int runId) {
    const std::map<int, Asset> assets = ReadAssets(db, Distinct(ids), runId);
    std::map<int, RunCharge> charges;
    QList<int> classes;
    for (const auto& [id, asset] : assets) {
        charges[id] = {data::Money(), asset.left};
        classes << asset.assetClass;
    }
    classes = Distinct(classes);
    // Without a class or a valid date there is no age bracket to look up, but the callers still
    // get what is left, with a charge of 0.
    if (classes.isEmpty() || !runDate.isValid())
        return charges;

    struct Bracket {
        double from, to, percent;
    };
    std::map<int, std::vector<Bracket>> brackets;
    // Keys of 0 or below are shut out, so an asset without a class finds no bracket. The full
    // ordering, percent included, makes the choice between overlapping brackets the same each
    // time.
    data::Command read(db, QStringLiteral("SELECT COD_CLS, DDE_TDD, HTA_TDD, PDD_TDD FROM TDD_DTA "
                                          "WHERE COD_CLS IN (%1) AND COD_CLS > 0 "
                                          "ORDER BY COD_CLS, DDE_TDD, HTA_TDD, PDD_TDD")
                               .arg(Marks(classes)));
    read.bindAll(Values(classes)).exec();
    while (read.next())
        brackets[read.value(0).toInt()].push_back({read.value(1).toInt() * DaysPerMonth,
                                                   read.value(2).toInt() * DaysPerMonth,
                                                   read.value(3).toDouble()});

    for (const auto& [id, asset] : assets) {
        // Skipped assets keep their charge of 0. The test for something left also guarantees that
        // the clamp below gets a lower bound under its upper one.
        if (!asset.acquired.isValid() || runDate < asset.acquired || !(asset.left > data::Money()))
            continue;
        const double days = double(asset.acquired.daysTo(runDate));
        // There is no break, so when brackets overlap the last match in the query's order wins.
        // The lower bound is excluded: an asset acquired on the run date has age 0 and misses a
        // bracket that starts at 0. With 800 left and a 10 percent bracket the charge is 80.
        data::Money charge;
        for (const Bracket& b : brackets[asset.assetClass])
            if (days > b.from && days <= b.to)
                charge = asset.left.multipliedBy(b.percent / 100.0);
        // Never past what is left (a bracket above 100 % stored before the
        // brackets were checked), never below 0.
        charges[id].charge = std::clamp(charge, data::Money(), asset.left);
    }
    return charges;
}

// Each key asked for gets an entry, zero first, so a key that RunCharges leaves out still reads as
// no charge.
std::map<int, data::Money> RunDepreciations(data::Connection& db, const QList<int>& ids,
                                            const QDate& runDate, int runId) {
    std::map<int, data::Money> charges;
    for (const int id : ids)
        charges[id] = data::Money();
    for (const auto& [id, charge] : RunCharges(db, ids, runDate, runId))
        charges[id] = charge.charge;
    return charges;
}

data::Money RunDepreciation(data::Connection& db, int asset, const QDate& runDate, int runId) {
    return RunDepreciations(db, {asset}, runDate, runId)[asset];
}

} // namespace tallora::assets
