/*
 * Drives and checks depreciation runs under load. PrepareDepreciation seeds the accounts,
 * percentage brackets and assets that the runs work on, and gives each asset a twin.
 * DepreciationWriter then keeps a logged-in program session open and saves one run per saveRun
 * call through the program's own editor. CheckDepreciation reads back what was stored in the
 * database and its mirror, passing the number of offending rows for each rule to the report. The
 * writer and the checker share no state but the database, so the check can recompute the charges
 * independently of the editor.
 */
#include "bench/StressDepreciation.h"

#include "assets/CDA_MADA2.h"
#include "assets/CDA_MEN.h"
#include "assets/DAT_CDA.h"
#include "bench/ProgramSession.h"
#include "common/INC_SIS.h"
#include "common/Program.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Money.h"
#include "testing/Fixtures.h"

#include <QCoreApplication>
#include <QDate>
#include <QMdiSubWindow>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace tallora::bench {

using data::Command;
using data::Connection;
using data::DataError;
using data::Money;

namespace {

// Both run days fall 357 and 364 days after this date, well inside the 0 to 24 month brackets that
// PrepareDepreciation inserts.
const QDate Acquired(2026, 1, 1);
// Two days of one week: a run of the 24th comes after one of the 31st as often as before.
const QDate RunDays[] = {QDate(2026, 12, 24), QDate(2026, 12, 31)};

// Runs the pending deleteLater() calls at once, for all objects, without waiting for an event loop
// to get to them.
void flush() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// First column of each row as text; a NULL comes back as an empty string.
QStringList column(Connection& db, const QString& sql) {
    Command q(db, sql);
    q.exec();
    QStringList values;
    while (q.next())
        values << q.value(0).toString();
    return values;
}

int count(Connection& db, const QString& sql) {
    return db.scalar(sql).toInt();
}

// The rows of `list` not in `other`, each counted as often as it is missing.
int missing(QStringList list, const QStringList& other) {
    // removeOne takes out a single match, so duplicates count: {a, a, b} against {a} leaves 2.
    for (const QString& row : other)
        list.removeOne(row);
    return int(list.size());
}

// Every stored run again, one at a time in the order of their keys, from the
// assets and brackets as stored: how many stored lines differ.
int DifferingFromOneAtATime(Connection& db, int& lines) {
    // `left` starts at the asset's full value and shrinks with each stored line.
    struct Asset {
        QDate acquired;
        Money left;
        int assetClass;
    };
    std::map<int, Asset> assets;
    Command a(db, "SELECT ID_ACT, FCH_ACT, VAL_ACT, COD_CLS FROM DAT_ACT");
    a.exec();
    while (a.next())
        assets[a.value(0).toInt()] = {a.value(1).toDate(), Money::parse(a.value(2).toString()),
                                      a.value(3).toInt()};
    struct Bracket {
        int from, to;
        double percent;
    };
    std::map<int, std::vector<Bracket>> brackets;
    // The order matters because the loop below lets a later matching bracket overwrite an earlier
    // one.
    Command b(db, "SELECT COD_CLS, DDE_TDD, HTA_TDD, PDD_TDD FROM TDD_DTA WHERE COD_CLS > 0 "
                  "ORDER BY COD_CLS, DDE_TDD, HTA_TDD, PDD_TDD");
    b.exec();
    while (b.next())
        brackets[b.value(0).toInt()].push_back(
            {b.value(1).toInt(), b.value(2).toInt(), b.value(3).toDouble()});

    int differ = 0;
    lines = 0;
    // Runs are replayed by key, not by date, since each charge depends on what the runs saved
    // before it left of the asset. A run of the 24th may well follow one of the 31st.
    Command l(db, "SELECT DAT_ADA.FCH_ADA, ADA_DTA.COD_ACT, ADA_DTA.VAL_ADA FROM DAT_ADA "
                  "INNER JOIN ADA_DTA ON ADA_DTA.COD_ADA = DAT_ADA.ID_ADA "
                  "ORDER BY DAT_ADA.ID_ADA, ADA_DTA.COD_ACT");
    l.exec();
    while (l.next()) {
        ++lines;
        const Money stored = Money::parse(l.value(2).toString());
        const auto found = assets.find(l.value(1).toInt());
        // A line whose asset no longer exists cannot be recomputed, so it counts as differing.
        if (found == assets.end()) {
            ++differ;
            continue;
        }
        Asset& asset = found->second;
        const qint64 days = asset.acquired.daysTo(l.value(0).toDate());
        Money charge;
        // Before the acquisition date, or with nothing left, the charge stays zero. The test on
        // `left` also keeps the clamp below valid, as its upper bound must not be under its lower
        // one. Doubling both sides avoids fractions: 357 days give 714, which is above 0 * 61 and
        // at most 24 * 61 = 1464. At 0 days a bracket from 0 does not match.
        if (days >= 0 && asset.left > Money()) {
            // A month is 30.5 days; the last bracket that holds the age wins.
            for (const Bracket& bracket : brackets[asset.assetClass])
                if (days * 2 > bracket.from * 61 && days * 2 <= bracket.to * 61)
                    charge = asset.left.multipliedBy(bracket.percent / 100.0);
            // A class at 150 percent would take 7500.00 from an asset of 5000.00; the clamp makes
            // that 5000.00, and later runs then find nothing left.
            charge = std::clamp(charge, Money(), asset.left);
        }
        if (charge != stored)
            ++differ;
        // Subtracts the stored amount rather than the computed one, so a single wrong line does
        // not make the following ones differ too. At 10 percent, 1000.00 yields 100.00, then
        // 90.00, then 81.00.
        asset.left -= stored;
    }
    return differ;
}

} // namespace

void PrepareDepreciation(Connection& db, int count) {
    const int expense = testing::AddAccount({.code = 6105, .name = "Depreciacion Activos"});
    const int accumulated = testing::AddAccount({.code = 1290, .name = "Depreciacion Acumulada"});
    db.exec("UPDATE DAT_PMT SET ADA_CTC = ?", {accumulated});
    // Class 2 exceeds 100 percent on purpose of the cap: its first run must use up the asset,
    // while class 1 keeps shrinking by a tenth.
    db.exec("INSERT INTO TDD_DTA (COD_CLS, DDE_TDD, HTA_TDD, PDD_TDD) VALUES (1, 0, 24, 10), "
            "(2, 0, 24, 150)");
    const struct {
        int assetClass;
        const char* value;
    } assets[] = {{1, "1000.00"}, {1, "2000.00"}, {1, "3000.00"}, {1, "4000.00"}, {2, "5000.00"}};
    // The five patterns repeat, so asset 6 gets the class and value of asset 1, and every fifth
    // asset is of class 2.
    for (int n = 1; n <= count; ++n) {
        const auto& asset = assets[(n - 1) % std::size(assets)];
        const QString name = QStringLiteral("Activo %1").arg(n);
        Command insert(db, "INSERT INTO DAT_ACT (DSC_ACT, COD_CLS, FCH_ACT, VAL_ACT, COD_CTC, "
                           "EST_ACT) VALUES (?, ?, ?, ?, ?, 'AC')");
        insert
            .bindAll({name, asset.assetClass, Acquired, QString::fromLatin1(asset.value), expense})
            .exec();
        // The key of the row just inserted links the twin to it, so this has to follow exec().
        testing::AddTwin("DAT_ACT", "ID_ACT", int(insert.lastInsertId()),
                         "DSC_ACT, COD_CLS, FCH_ACT, VAL_ACT, EST_ACT",
                         {name, asset.assetClass, Acquired, QString::fromLatin1(asset.value),
                          QStringLiteral("AC")});
    }
}

// Members are destroyed in reverse order, so `messages` outlives the windows and data that may
// still report to it.
struct DepreciationWriter::Program {
    NoQuestions messages;
    std::unique_ptr<assets::TfrmMen_CDA> main;
    std::unique_ptr<assets::TCDA_Dat> data;
};

DepreciationWriter::DepreciationWriter(const QString& folder)
    : program_(std::make_unique<Program>()) {
    // Installed before anything else is created, so that messages raised during start-up and login
    // already reach `messages`.
    ui::setPresenter(&program_->messages);
    SetEndProgramHandler([] {});
    program_->main = std::make_unique<assets::TfrmMen_CDA>();
    program_->main->Wdir = folder;
    program_->data = std::make_unique<assets::TCDA_Dat>(*program_->main, *new TfrmInc_SIS,
                                                        QStringList{"PATRIMONIO"});
    program_->data->DataModuleCreate();
    if (!LogIn(*program_->main))
        throw DataError(QStringLiteral("the administrator could not log in"));
}

DepreciationWriter::~DepreciationWriter() {
    // Windows still open are closed and deleted before the session and its data go away. `data`
    // was built on a reference to `main` and is therefore released first, and the presenter is
    // cleared while `messages` still exists.
    for (QMdiSubWindow* w : program_->main->mdiArea()->subWindowList())
        w->close();
    flush();
    CloseProgram(*program_->main, *program_->data);
    program_->data.reset();
    program_->main.reset();
    ui::setPresenter(nullptr);
}

// Saves one run on a randomly picked day, or throws DataError if the editor does not open or does
// not save.
void DepreciationWriter::saveRun() {
    assets::TfrmMan_ADA2* run = program_->main->Depreciaciones1Click();
    if (!run)
        throw DataError(QStringLiteral("the run editor did not open from its menu item"));
    try {
        // The date is set before the recalculation, because the age of an asset, and so its
        // charge, depends on it.
        program_->data->DAT_ADA->setValue("FCH_ADA",
                                          RunDays[QRandomGenerator::global()->bounded(2)]);
        run->cmdRecalcularClick();
        // Cleared here so that the text in the error below can come only from accepting, not from
        // an earlier step.
        program_->messages.refusal.clear();
        run->cmdAceptarClick();
        if (!run->saved())
            throw DataError(QStringLiteral("run refused: ") + program_->messages.refusal);
    } catch (...) {
        // Without this the editor of a failed run would stay open into the next call.
        run->close();
        flush();
        throw;
    }
    flush();
}

// Each figure is a count of rows that break a rule, so 0 means the rule holds. The first loop
// applies the same rules to both databases, swapping their roles for the twin check.
void CheckDepreciation(Connection& db, const StressReport& report) {
    const QString own = db.databaseName(), mirror = db.mirrorDatabaseName();
    for (const QString& database : {own, mirror}) {
        std::printf("depreciation runs (%s):\n", database == own ? "database" : "mirror database");
        const QString other = database == own ? mirror : own;
        auto t = [&](const char* table) { return Connection::qualified(database, table); };
        report(QStringLiteral("runs without lines"),
               count(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOT EXISTS (SELECT 1 FROM "
                                        "%2 WHERE COD_ADA = ID_ADA)")
                             .arg(t("DAT_ADA"), t("ADA_DTA"))),
               {});
        // A run with no entry, or with COD_DRO at 0, yields no group and is counted as well.
        report(QStringLiteral("runs whose entry does not credit their total"),
               count(db, QStringLiteral("SELECT COUNT(*) FROM %1 AS R WHERE NOT EXISTS (SELECT 1 "
                                        "FROM %2 WHERE COD_DRO = R.COD_DRO AND COD_DRO > 0 GROUP "
                                        "BY COD_DRO HAVING SUM(CR_CTA) = R.TOT_ADA)")
                             .arg(t("DAT_ADA"), t("DRO_CTA"))),
               {});
        // The link must hold both ways: the run names its twin and that twin names the run.
        report(QStringLiteral("runs without their twin"),
               count(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOT EXISTS (SELECT 1 FROM "
                                        "%2 AS W WHERE W.ID_ADA = %1.IDC_DOC AND W.IDC_DOC = "
                                        "%1.ID_ADA)")
                             .arg(t("DAT_ADA"), Connection::qualified(other, "DAT_ADA"))),
               {});
        // COALESCE makes a run without lines compare with 0; a NULL sum would let it slip through
        // whatever its total.
        report(QStringLiteral("runs whose total is not the sum of their lines"),
               count(db, QStringLiteral("SELECT COUNT(*) FROM %1 AS R WHERE TOT_ADA <> (SELECT "
                                        "COALESCE(SUM(VAL_ADA), 0) FROM %2 WHERE COD_ADA = "
                                        "R.ID_ADA)")
                             .arg(t("DAT_ADA"), t("ADA_DTA"))),
               {});
        report(QStringLiteral("run lines below 0"),
               count(db,
                     QStringLiteral("SELECT COUNT(*) FROM %1 WHERE VAL_ADA < 0").arg(t("ADA_DTA"))),
               {});
        report(QStringLiteral("assets depreciated past their value"),
               count(db, QStringLiteral("SELECT COUNT(*) FROM %1 AS A WHERE A.VAL_ACT < (SELECT "
                                        "COALESCE(SUM(L.VAL_ADA), 0) FROM %2 AS L INNER JOIN %3 "
                                        "AS R ON R.ID_ADA = L.COD_ADA WHERE L.COD_ACT = A.ID_ACT)")
                             .arg(t("DAT_ACT"), t("ADA_DTA"), t("DAT_ADA"))),
               {});
    }
    std::printf("depreciation runs (both databases):\n");
    int lines = 0;
    // Has to run before the report, whose label uses the `lines` it fills in.
    const int differ = DifferingFromOneAtATime(db, lines);
    report(QStringLiteral("of %1 run lines, differing from one run at a time").arg(lines), differ,
           {});
    // Each line as its twin should read: the twin run's key, the twin asset's key, the value.
    const QStringList expected = column(
        db, "SELECT CONCAT_WS('/', R.IDC_DOC, A.IDC_DOC, L.VAL_ADA) FROM ADA_DTA AS L INNER JOIN "
            "DAT_ADA AS R ON R.ID_ADA = L.COD_ADA INNER JOIN DAT_ACT AS A ON A.ID_ACT = "
            "L.COD_ACT");
    const QStringList twins =
        column(db, QStringLiteral("SELECT CONCAT_WS('/', COD_ADA, COD_ACT, VAL_ADA) FROM %1")
                       .arg(Connection::qualified(mirror, "ADA_DTA")));
    // Looks both ways to catch lines lacking on either side. One wrong amount counts twice:
    // 7/3/100.00 expected against 7/3/90.00 found is one missing and one surplus.
    report(QStringLiteral("run lines differing from their twins"),
           missing(expected, twins) + missing(twins, expected), {});
}

} // namespace tallora::bench
