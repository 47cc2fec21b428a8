// Depreciation runs: the amounts "&Recalcular" gives (once, twice, after the
// run is saved, for older and later runs, never past what is left of the
// asset), the run's save with its journal entry and mirror copies, two runs
// saved at once, deadlocks met on the way, and its delete.

#include "assets/CDA_MADA.h"
#include "assets/CDA_MADA2.h"
#include "assets/CDA_MDADA2.h"
#include "assets/Depreciation.h"
#include "assets/tests/AssetsProgram.h"
#include "data/DataError.h"
#include "data/Transaction.h"
#include "testing/DeadlockSweep.h"
#include "testing/RecordSaveFailure.h"
#include "testing/Sessions.h"
#include "ui/Dialogs.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QThread>
#include <atomic>

using namespace assets_test;
using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

// Drives the depreciation run editor through its own buttons and then checks the stored rows with
// SQL. The fixture stores accounts and percent brackets, and its helpers open a run, work it out,
// save it and read back its lines, its journal entry and the asset's current value. The tests and
// the open editor share the program's datasets DAT_ADA and ADA_DTA, so setting a field there
// stands for typing it. A charge is the bracket's percent of the asset's value less the lines of
// the other runs. That base depends on what is already stored, so the order of saves and cancels
// within a test decides the expected amounts.
class DepreciationRunsTest : public WithAssets<::testing::Test> {
protected:
    void SetUp() override {
        ClearAssets();
        ClearAccounts();
        chart = AddSmallChart();
        machines = AddAccount({.code = 6105, .name = "Depreciacion Maquinarias"});
        vehicles = AddAccount({.code = 6106, .name = "Depreciacion Vehiculos"});
        accumulated = AddAccount({.code = 1290, .name = "Depreciacion Acumulada"});
        // The run's save needs ADA_CTC, the account that takes the credit line. The two switches
        // start at 0, so a test that wants mirror copies has to turn them on itself.
        db().exec("UPDATE DAT_PMT SET ADA_CTC = ?, EBD_PMT = 0, CGM_PMT = 0", {accumulated});
        // Class 1: 10 % during the first year, 5 % in the second; class 2 has no table.
        AddBracket(1, 0, 12, 10.0);
        AddBracket(1, 12, 24, 5.0);
        // Comes last, so that whatever the base class starts finds the accounts, parameters and
        // brackets already stored.
        WithAssets::SetUp();
    }

    // A new run dated `date`, its lines worked out.
    TfrmMan_ADA2* newRun(const QDate& date) {
        // Opening a new run already works out lines for the date it opens with. The recalculation
        // below replaces them with those of the date set here.
        TfrmMan_ADA2* run = p->Depreciaciones1Click();
        EXPECT_NE(run, nullptr);
        p.data->DAT_ADA->setValue("FCH_ADA", date);
        run->cmdRecalcularClick();
        return run;
    }
    // Saves it and returns its key.
    int save(TfrmMan_ADA2* run) {
        run->cmdAceptarClick();
        settle();
        // The highest key is the saved run's key only while that run is the newest. After a
        // refused save it is the key of an earlier run, or 0 when the table is empty, because MAX
        // then gives NULL. Tests that could be misled by this compare the key with 0 or with the
        // other run's key.
        return db().scalar("SELECT MAX(ID_ADA) FROM DAT_ADA").toInt();
    }
    // Run `id` opened from the run list.
    TfrmMan_ADA2* editRun(int id) {
        TfrmMan_ADA* list = p->Depreciaciones2Click();
        EXPECT_TRUE(list->dataset().locate("ID_ADA", id));
        TfrmMan_ADA2* run = list->cmdEditarClick();
        EXPECT_NE(run, nullptr);
        return run;
    }
    // The value of the run editor's line for `asset`.
    Money lineOf(int asset) {
        data::Dataset& lines = *p.data->ADA_DTA;
        // Locating moves the dataset's current line, which is also the line that "Modificar" and
        // "Remover" act on. A test that edits a line after calling this must locate that line
        // first.
        EXPECT_TRUE(lines.locate("COD_ACT", asset)) << asset;
        return lines.field("VAL_ADA").asMoney();
    }
    // A run stored straight into its tables, charging `value` to `asset` on `date`.
    int storedRun(const QDate& date, int asset, const char* value) {
        // Goes round the editor, so there is no journal entry, no mirror copy and no limit on the
        // charge. Tests can therefore set up a state the editor would refuse, such as 1,200.00
        // charged to an asset worth 1,000.00.
        data::Command header(db(), "INSERT INTO DAT_ADA (FCH_ADA, TOT_ADA) VALUES (?, ?)");
        header.bindAll({date, QString::fromLatin1(value)}).exec();
        const int id = int(header.lastInsertId());
        db().exec("INSERT INTO ADA_DTA (COD_ADA, COD_ACT, VAL_ADA) VALUES (?, ?, ?)",
                  {id, asset, QString::fromLatin1(value)});
        return id;
    }
    // The stored lines of run `id`, "value/value/..." in the order of their assets.
    QString runLines(int id) {
        // A run without lines gives an empty string, since GROUP_CONCAT over no rows is NULL.
        // FORMAT rounds to two decimals and puts commas in the thousands, so 1350 would read
        // "1,350.00".
        return db()
            .scalar("SELECT GROUP_CONCAT(FORMAT(VAL_ADA, 2) ORDER BY COD_ACT SEPARATOR '/') "
                    "FROM ADA_DTA WHERE COD_ADA = ?",
                    {id})
            .toString();
    }
    // Five assets bought 30 days ago, of 1,000.00 to 5,000.00.
    QList<int> fiveAssets() {
        QList<int> assets;
        // At 30 days of age the 10 % bracket applies, so a first run charges 100.00 to 500.00,
        // 1,500.00 in all. A second run charges 10 % of the nine tenths left: 90.00 to 450.00,
        // 1,350.00 in all.
        for (const char* value : {"1000.00", "2000.00", "3000.00", "4000.00", "5000.00"})
            assets << AddAsset(
                {.acquired = today.addDays(-30), .value = value, .account = machines});
        return assets;
    }
    Money currentValue(int asset) {
        // Read through the program's own asset query, so the test checks the value as the program
        // works it out. The query is closed again so that the next call, perhaps for another
        // asset, opens it afresh.
        p->openAssetQuery(QStringLiteral("DAT_ACT.ID_ACT = ?"), {asset});
        const Money value = p->assetQuery().field("VAC_ACT").asMoney();
        p->closeAssetQuery();
        return value;
    }
    // The entry's lines as "account:debit:credit", in a fixed order.
    QStringList entryLines(int entry, const QString& database = {}) {
        const QString table =
            database.isEmpty() ? QStringLiteral("DRO_CTA")
                               : data::Connection::qualified(database, QStringLiteral("DRO_CTA"));
        // The order is by account key and not by account code. The fixture adds the accumulated
        // account last, so its credit line comes after the debits although its code, 1290, is the
        // lowest.
        data::Command q(db(), QStringLiteral("SELECT COD_CTC, DR_CTA, CR_CTA FROM %1 WHERE "
                                             "COD_DRO = ? ORDER BY COD_CTC, DR_CTA")
                                  .arg(table));
        q.bind(entry).exec();
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1:%2:%3")
                        .arg(q.value(0).toInt())
                        .arg(moneyOf(q.value(1)).format(), moneyOf(q.value(2)).format());
        return rows;
    }

    // Taken once per test object, so a test that runs past midnight still compares with the day it
    // stored its data under.
    const QDate today = QDate::currentDate();
    SmallChart chart{};
    int machines = 0, vehicles = 0, accumulated = 0;
};

TEST_F(DepreciationRunsTest, RecalculatingGivesTheSameAmountsBeforeAndAfterTheSave) {
    // Far enough back for both runs, at 30 and 430 days of age, to be dated before today.
    const QDate acquired = today.addDays(-500);
    const int asset = AddAsset({.acquired = acquired, .value = "1000.00", .account = machines});

    // R1, 30 days after the acquisition: 10 % of 1,000.00.
    TfrmMan_ADA2* r1 = newRun(acquired.addDays(30));
    EXPECT_EQ(lineOf(asset), money("100.00"));
    r1->cmdRecalcularClick();
    EXPECT_EQ(lineOf(asset), money("100.00")) << "a second click charges no more";
    EXPECT_EQ(p.data->DAT_ADA->field("TOT_ADA").asMoney(), money("100.00"));
    const int id1 = save(r1);
    // The current value follows the stored lines: 1,000.00 less the 100.00 just saved.
    EXPECT_EQ(currentValue(asset), money("900.00"));
    r1 = editRun(id1);
    r1->cmdRecalcularClick();
    EXPECT_EQ(lineOf(asset), money("100.00")) << "the run's own lines are not its base";
    // Cancelled, so the stored 100.00 stays as it was and R2 below starts from 900.00.
    r1->cmdCancelarClick();
    settle();

    // R2 at the age of 430 days: 5 % of the 900.00 left.
    TfrmMan_ADA2* r2 = newRun(acquired.addDays(430));
    EXPECT_EQ(lineOf(asset), money("45.00"));
    const int id2 = save(r2);
    r2 = editRun(id2);
    r2->cmdRecalcularClick();
    // 42.75 would be 5 % of 855.00, the value after R2's own 45.00 had been taken off by mistake.
    // A run being edited has to leave its stored lines out of its base.
    EXPECT_EQ(lineOf(asset), money("45.00")) << "not 42.75";
    r2->cmdCancelarClick();
    settle();
    EXPECT_EQ(currentValue(asset), money("855.00"));

    // R1 recalculated now: R2's lines count too, whatever its date.
    r1 = editRun(id1);
    r1->cmdRecalcularClick();
    // The base is 1,000.00 less R2's 45.00. R1's own 100.00 is left out, and R2 counts although it
    // is dated 400 days later.
    EXPECT_EQ(lineOf(asset), money("95.50")) << "10 % of the 955.00 R2 left";
    r1->cmdCancelarClick();
    settle();
}

TEST_F(DepreciationRunsTest, TheBracketFollowsTheAssetsAge) {
    // Fixed dates, because the cases check single days at the edges of the brackets. With 30.5
    // days to a month, twelve months end at day 366 and twenty-four at day 732. The last day
    // belongs to the bracket that ends there, so day 367 is the first one charged at 5 %.
    const QDate acquired(2025, 3, 1);
    const int asset = AddAsset({.acquired = acquired, .value = "1000.00"});
    const int noTable = AddAsset({.assetClass = 2, .acquired = acquired, .value = "1000.00"});
    const struct Case {
        int asset;
        int age; // days from the acquisition to the run
        const char* charge;
    } cases[] = {
        {asset, 30, "100.00"}, {asset, 366, "100.00"}, // twelve months of 30.5 days: 10 %
        {asset, 367, "50.00"}, {asset, 732, "50.00"},  // the second year: 5 %
        {asset, 0, "0.00"},    {asset, 733, "0.00"},   // no bracket
        {asset, -5, "0.00"},                           // a run before the acquisition
        {noTable, 30, "0.00"},
    };
    // Called directly, without the editor. The last argument is the key of the run whose lines are
    // left out of the base, and 0 leaves out none.
    for (const Case& c : cases)
        EXPECT_EQ(RunDepreciation(db(), c.asset, acquired.addDays(c.age), 0), money(c.charge))
            << c.age;
    // A run's date changed and worked out again: no amount of the old date stays.
    TfrmMan_ADA2* run = newRun(acquired.addDays(30));
    EXPECT_EQ(lineOf(asset), money("100.00"));
    EXPECT_EQ(lineOf(noTable), Money());
    for (const int age : {0, -5}) {
        p.data->DAT_ADA->setValue("FCH_ADA", acquired.addDays(age));
        run->cmdRecalcularClick();
        EXPECT_EQ(lineOf(asset), Money()) << age;
        EXPECT_EQ(p.data->DAT_ADA->field("TOT_ADA").asMoney(), Money()) << age;
    }
    run->cmdCancelarClick();
}

TEST_F(DepreciationRunsTest, AChargeIsAPercentOfWhatEveryOtherRunLeft) {
    const QDate acquired(2026, 1, 1), dec24(2026, 12, 24), dec31(2026, 12, 31);
    struct Stored {
        QDate date;
        const char* value;
    };
    const struct Case {
        const char* what;
        double percent; // of the one bracket, 0 to 24 months
        std::vector<Stored> runs;
        QDate date;
        // An index into `runs` and not a key, because the keys are known only once the runs are
        // stored.
        int own; // the stored run worked out again; -1 for a new run
        const char* charge;
    } cases[] = {
        {"10 % of the value", 10, {}, dec31, -1, "100.00"},
        {"100 %: all of it", 100, {}, dec31, -1, "1,000.00"},
        // Brackets stored before the bracket editor checked them.
        {"150 %: what is left", 150, {{dec24, "400.00"}}, dec31, -1, "600.00"},
        {"150 % of nothing left: 0", 150, {{dec24, "1000.00"}}, dec31, -1, "0.00"},
        {"a negative percent: 0", -10, {}, dec31, -1, "0.00"},
        {"more than the value taken before: 0", 10, {{dec24, "1200.00"}}, dec31, -1, "0.00"},
        {"a run dated later counts", 10, {{dec31, "100.00"}}, dec24, -1, "90.00"},
        {"runs before and after",
         10,
         {{QDate(2026, 6, 30), "100.00"}, {dec31, "100.00"}},
         dec24,
         -1,
         "80.00"},
        {"the run's own lines do not",
         10,
         {{dec24, "100.00"}, {dec31, "90.00"}},
         dec24,
         0,
         "91.00"},
        {"a run before the acquisition", 10, {{dec31, "100.00"}}, QDate(2025, 12, 20), -1, "0.00"},
    };
    // Each case gets a class of its own, from 11 up, so its single bracket cannot mix with those
    // of another case or with the fixture's classes 1 and 2.
    int assetClass = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddBracket(++assetClass, 0, 24, c.percent);
        // The asset takes AddAsset's default value; the expected charges show it to be 1,000.00.
        // With 100.00 taken before and 100.00 after the run, 10 % of 800.00 gives 80.00. With
        // 400.00 taken, 150 % of 600.00 would be 900.00 and is cut to the 600.00 left.
        const int asset = AddAsset({.assetClass = assetClass, .acquired = acquired});
        std::vector<int> runs;
        for (const Stored& r : c.runs)
            runs.push_back(storedRun(r.date, asset, r.value));
        // Turns the index into the key to leave out. In the "own lines" case the run of 100.00 is
        // left out and the later 90.00 still counts, so the charge is 10 % of 910.00, or 91.00.
        const int run = c.own < 0 ? 0 : runs[size_t(c.own)];
        EXPECT_EQ(RunDepreciation(db(), asset, c.date, run).format().toStdString(), c.charge);
    }
}

TEST_F(DepreciationRunsTest, AnotherEditorsLinesAreNoBase) {
    const QDate acquired = today.addDays(-30);
    const int asset = AddAsset({.acquired = acquired, .value = "1000.00", .account = machines});
    // A run someone else is writing keeps its lines under a negative key.
    db().exec("INSERT INTO ADA_DTA (COD_ADA, COD_ACT, VAL_ADA) VALUES (-4321, ?, 400)", {asset});
    TfrmMan_ADA2* run = newRun(today);
    // Had the 400 under the negative key been counted, the charge would be 10 % of 600.00, or
    // 60.00.
    EXPECT_EQ(lineOf(asset), money("100.00"));
    run->cmdCancelarClick();
}

TEST_F(DepreciationRunsTest, TheSavePostsOneBalancedEntryAndASecondSaveReplacesItsLines) {
    const QDate acquired = today.addDays(-30);
    const int a = AddAsset({.acquired = acquired, .value = "1000.00", .account = machines});
    const int b = AddAsset({.acquired = acquired, .value = "2500.00", .account = vehicles});
    // This asset has no depreciation account and its class has no bracket. The save must still go
    // through, since a line of 0.00 posts nothing and so needs no account.
    const int zero = AddAsset({.assetClass = 2, .acquired = acquired, .value = "800.00"});
    TfrmMan_ADA2* run = newRun(today);
    EXPECT_EQ(lineOf(zero), Money());
    const int id = save(run);
    ASSERT_GT(id, 0);
    const int entry = db().scalar("SELECT COD_DRO FROM DAT_ADA WHERE ID_ADA = ?", {id}).toInt();
    ASSERT_GT(entry, 0);
    data::Command header(db(), "SELECT REF_DRO, FCH_DRO, DTA_DRO, SIS_DRO FROM DAT_DRO WHERE "
                               "ID_DRO = ?");
    header.bind(entry).exec();
    ASSERT_TRUE(header.next());
    // The reference carries the run's key, which exists only once the run's row is stored. The
    // same key appears again in the description checked below.
    EXPECT_EQ(header.value(0).toString(), QStringLiteral("[ACT][ADA][%1]").arg(id));
    EXPECT_EQ(header.value(1).toDate(), today);
    EXPECT_EQ(header.value(2).toString(),
              QStringLiteral("Depreciacion de Activos No.:%1, de Fecha:%2, de Total de "
                             "Depreciaciones:350.00")
                  .arg(id)
                  .arg(today.toString("dd/MM/yyyy")));
    EXPECT_EQ(header.value(3).toInt(), 1);
    // Nothing for the zero line.
    EXPECT_EQ(entryLines(entry), (QStringList{QStringLiteral("%1:100.00:0.00").arg(machines),
                                              QStringLiteral("%1:250.00:0.00").arg(vehicles),
                                              QStringLiteral("%1:0.00:350.00").arg(accumulated)}));
    EXPECT_EQ(moneyOf(db().scalar("SELECT TOT_ADA FROM DAT_ADA WHERE ID_ADA = ?", {id})),
              money("350.00"));

    // Edited and saved again: the same entry, its lines replaced.
    run = editRun(id);
    // "Modificar" opens the line editor on the current line, so asset `b` has to be made current
    // first.
    ASSERT_TRUE(p.data->ADA_DTA->locate("COD_ACT", b));
    run->cmdModificarClick();
    auto* line = p->mdiArea()->findChild<TfrmMan_DADA2*>();
    ASSERT_NE(line, nullptr);
    p.data->ADA_DTA->setValue("VAL_ADA", money("300.00"));
    line->cmdAceptarClick();
    // Lets the closed line editor go before the run is used again. A later findChild could
    // otherwise pick up the old window.
    settle();
    EXPECT_EQ(p.data->DAT_ADA->field("TOT_ADA").asMoney(), money("400.00"));
    // This run is the only one stored, so the highest key is its own. A different key would mean
    // the edit had been saved as a new run.
    EXPECT_EQ(save(run), id);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_DRO").toInt(), 1);
    EXPECT_EQ(db().scalar("SELECT COD_DRO FROM DAT_ADA WHERE ID_ADA = ?", {id}).toInt(), entry);
    EXPECT_EQ(entryLines(entry), (QStringList{QStringLiteral("%1:100.00:0.00").arg(machines),
                                              QStringLiteral("%1:300.00:0.00").arg(vehicles),
                                              QStringLiteral("%1:0.00:400.00").arg(accumulated)}));
    // The zero line is kept in the run although it is not posted. Three rows also show that the
    // second save replaced the run's lines and did not add to them.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADA_DTA").toInt(), 3);
    Q_UNUSED(a);
}

TEST_F(DepreciationRunsTest, ARunThatCannotBePostedWritesNothing) {
    const QDate acquired = today.addDays(-30);
    AddAsset({.acquired = acquired, .value = "1000.00", .account = machines});
    // Its charge of 50.00 would have to be posted, and it has no account to go to. The zero line
    // of the test above passes for want of a charge.
    const int bare = AddAsset({.name = "Torno", .acquired = acquired, .value = "500.00"});
    const struct Case {
        const char* what;
        std::function<void()> prepare;
        QString message;
    } cases[] = {
        {"no accumulated-depreciation account", [] { db().exec("UPDATE DAT_PMT SET ADA_CTC = 0"); },
         "Tiene que especificar la Cuenta \"Activos Deducciones Acumuladas\" en los Parametros "
         "de Contabilidad"},
        {"an asset without an account",
         [&] { db().exec("UPDATE DAT_PMT SET ADA_CTC = ?", {accumulated}); },
         QStringLiteral("Tiene que especificar la Cuenta del Activo Fijo %1 - Torno").arg(bare)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order of the cases matters. The first clears the accumulated account, and the second
        // puts it back so that the save gets as far as the asset's own account. The asset without
        // an account is there in both, which shows that the parameter is checked first.
        c.prepare();
        TfrmMan_ADA2* run = newRun(today);
        // Announced before the click, because the message comes up while the click is being
        // handled.
        dialogs.expectError(c.message);
        run->cmdAceptarClick();
        dialogs.verify();
        run->cmdCancelarClick();
        settle();
        // The whole tables are counted, including lines that an open editor keeps under a negative
        // key. The run therefore has to be cancelled before this check.
        for (const char* table : {"DAT_ADA", "DAT_DRO", "DRO_CTA", "ADA_DTA"})
            EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0)
                << table;
    }
}

TEST_F(DepreciationRunsTest, AFailedMirrorCopyLeavesBothDatabasesAsTheyWere) {
    db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
    db().exec(QStringLiteral("UPDATE %1 SET EBD_PMT = 1, CGM_PMT = 1").arg(mirror("DAT_PMT")));
    const int asset =
        AddAsset({.acquired = today.addDays(-30), .value = "1000.00", .account = machines});
    // The mirror's run lines name the asset by its key in the mirror, so the asset needs a twin
    // there before the run is saved.
    AddTwin("DAT_ACT", "ID_ACT", asset);
    TfrmMan_ADA2* run = newRun(today);
    // The same editor is accepted again below, so the failed save must leave it open with its
    // lines intact.
    ExpectMirrorFailureKeepsForm(run, {"DAT_ADA", "ADA_DTA", "DAT_DRO", "DRO_CTA", "DAT_SMOD"});
    // Accepted again it goes through, once.
    const int id = save(run);
    // A second entry here would be one left behind by the failed attempt.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_DRO").toInt(), 1);
    EXPECT_GT(db().scalar("SELECT IDC_DOC FROM DAT_ADA WHERE ID_ADA = ?", {id}).toInt(), 0);
}

TEST_F(DepreciationRunsTest, TheSwitchesDecideTheCopies) {
    const int asset =
        AddAsset({.acquired = today.addDays(-30), .value = "1000.00", .account = machines});
    // Twins have keys of their own. The twin keys of the asset and the accounts are read now, to
    // check that the copies use them and not the keys of the main database.
    const int assetTwin = AddTwin("DAT_ACT", "ID_ACT", asset);
    const int machinesTwin =
        db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {machines}).toInt();
    const int accumulatedTwin =
        db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {accumulated}).toInt();

    // Off: nothing goes to the mirror.
    const int off = save(newRun(today));
    // IDC_DOC holds the key of a row's twin; 0 means that the row has none.
    EXPECT_EQ(db().scalar("SELECT IDC_DOC FROM DAT_ADA WHERE ID_ADA = ?", {off}).toInt(), 0);
    for (const char* table : {"DAT_ADA", "ADA_DTA", "DAT_DRO", "DRO_CTA"})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror(table))).toInt(),
                  0)
            << table;

    // On: entry, its lines, run and its lines, each as the twins' keys.
    db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
    // The switches were changed while the program was running, so they have to be looked at again
    // for this run. The first run, saved without a copy, still lowers the base in the main
    // database.
    const int on = save(newRun(today.addDays(1)));
    const int twin = db().scalar("SELECT IDC_DOC FROM DAT_ADA WHERE ID_ADA = ?", {on}).toInt();
    ASSERT_GT(twin, 0);
    const int entry = db().scalar("SELECT COD_DRO FROM DAT_ADA WHERE ID_ADA = ?", {on}).toInt();
    const int entryTwin =
        db().scalar("SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toInt();
    ASSERT_GT(entryTwin, 0);
    data::Command run(db(),
                      QStringLiteral("SELECT COD_DRO, IDC_DOC, TOT_ADA FROM %1 WHERE ID_ADA = ?")
                          .arg(mirror("DAT_ADA")));
    run.bind(twin).exec();
    ASSERT_TRUE(run.next());
    // The run's copy has to point to the entry's copy, so the entry must have its mirror key
    // before the run's copy can be completed.
    EXPECT_EQ(run.value(0).toInt(), entryTwin);
    // The link goes both ways: the copy's IDC_DOC holds the key of the run in the main database.
    EXPECT_EQ(run.value(1).toInt(), on);
    // 10 % of the 900.00 the first run left.
    EXPECT_EQ(moneyOf(run.value(2)), money("90.00"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CONCAT(COD_ACT, ':', VAL_ADA) FROM %1 WHERE "
                                         "COD_ADA = ?")
                              .arg(mirror("ADA_DTA")),
                          {twin})
                  .toString(),
              QStringLiteral("%1:90.0000").arg(assetTwin));
    // The twin entry names the run as its own entry does.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT CONCAT(REF_DRO, ' ', DTA_DRO) FROM %1 WHERE "
                                   "ID_DRO = ?")
                        .arg(mirror("DAT_DRO")),
                    {entryTwin})
            .toString()
            .toStdString(),
        db().scalar("SELECT CONCAT(REF_DRO, ' ', DTA_DRO) FROM DAT_DRO WHERE ID_DRO = ?", {entry})
            .toString()
            .toStdString());
    // The key in the reference is the run's key in the main database. Since the two texts are
    // equal, the mirror's entry carries that key too, and not the key of the run's twin.
    EXPECT_TRUE(db().scalar("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry})
                    .toString()
                    .endsWith(QStringLiteral("[%1]").arg(on)));
    EXPECT_EQ(entryLines(entryTwin, TestInstallation::get().mirrorDatabase()),
              (QStringList{QStringLiteral("%1:90.00:0.00").arg(machinesTwin),
                           QStringLiteral("%1:0.00:90.00").arg(accumulatedTwin)}));
}

TEST_F(DepreciationRunsTest, ALineNeedsAnAssetAndAValue) {
    // By its age this asset would be charged, but in state "IC" the recalculation gives it no
    // line. The run therefore starts empty, as the two refusals below need, and the asset can
    // still be entered by hand.
    const int asset = AddAsset({.acquired = today.addDays(-30), .state = "IC"});
    TfrmMan_ADA2* run = newRun(today);
    dialogs.expectError("No hay Activos para MODIFICAR").expectError("No hay Activos para REMOVER");
    run->cmdModificarClick();
    run->cmdRemoverClick();
    dialogs.verify();

    run->cmdAnadirClick();
    auto* line = p->mdiArea()->findChild<TfrmMan_DADA2*>();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->windowTitle(), "Activos - Añadir");
    dialogs.expectError("Tiene que especificar el Activo");
    // A refusal leaves the line editor open, so the same window is used for each attempt until
    // 25.50 is accepted.
    line->cmdAceptarClick();
    p.data->ADA_DTA->setValue("COD_ACT", asset);
    for (const char* value : {"0", "-5"}) {
        p.data->ADA_DTA->setValue("VAL_ADA", money(value));
        dialogs.expectError("Tiene que especificar un Valor");
        line->cmdAceptarClick();
    }
    dialogs.verify();
    p.data->ADA_DTA->setValue("VAL_ADA", money("25.50"));
    line->cmdAceptarClick();
    settle();
    EXPECT_EQ(p.data->DAT_ADA->field("TOT_ADA").asMoney(), money("25.50"));
    run->cmdRemoverClick();
    // The total follows the lines at once, before anything is saved.
    EXPECT_EQ(p.data->DAT_ADA->field("TOT_ADA").asMoney(), Money());
    run->cmdCancelarClick();
    settle();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM ADA_DTA").toInt(), 0);
}

TEST_F(DepreciationRunsTest, TheSearchFindsARunByItsKey) {
    AddAsset({.acquired = today.addDays(-30), .account = machines});
    save(newRun(today.addDays(-1)));
    const int second = save(newRun(today));
    TfrmMan_ADA* list = p->Depreciaciones2Click();
    // Puts the list on its first row, so that the search does not start from whatever row the list
    // happened to open on.
    list->cmdPrimeroClick();
    CodeSearchWindow* search = list->BuscarClick();
    search->txtValor->setText(QString::number(second));
    search->cmdBuscarClick();
    EXPECT_EQ(list->dataset().field("ID_ADA").asInt(), second);
}

TEST_F(DepreciationRunsTest, ADeletedRunTakesEverythingItPostedAlong) {
    db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
    const int asset =
        AddAsset({.acquired = today.addDays(-30), .value = "1000.00", .account = machines});
    AddTwin("DAT_ACT", "ID_ACT", asset);
    const QStringList tables{"DAT_ADA", "ADA_DTA", "DAT_DRO", "DRO_CTA"};
    // Taken before the run exists. After the delete both databases must match it, with no run,
    // entry or line left in either.
    const QStringList before = RowsOfBothDatabases(db(), tables);
    const int id = save(newRun(today));
    EXPECT_EQ(currentValue(asset), money("900.00"));
    // Without a change here, the comparison after the delete would prove nothing.
    ASSERT_NE(RowsOfBothDatabases(db(), tables), before);

    TfrmMan_ADA* list = p->Depreciaciones2Click();
    ASSERT_TRUE(list->dataset().locate("ID_ADA", id));
    dialogs.expectConfirm("Esta seguro que quiere eleminar esta Depreciacion?", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(RowsOfBothDatabases(db(), tables), before);
    // The value comes back with the lines gone; no separate step has to restore it.
    EXPECT_EQ(currentValue(asset), money("1000.00"));
    dialogs.expectError("No hay Depreciaciones para ELIMINAR");
    list->cmdEliminarClick();
}

// A charge typed into a line is refused when it passes what is left of the
// asset's value once the other runs are taken off; all of what is left may go.
// An asset depreciated past its value before the charges were capped is
// charged nothing, and does not stop the run.
TEST_F(DepreciationRunsTest, ATypedChargeNeverPassesWhatIsLeft) {
    const int asset =
        AddAsset({.acquired = today.addDays(-30), .value = "1000.00", .account = machines});
    storedRun(today.addDays(-10), asset, "300.00");
    const int past =
        AddAsset({.acquired = today.addDays(-30), .value = "1000.00", .account = machines});
    storedRun(today.addDays(-10), past, "1200.00");
    TfrmMan_ADA2* run = newRun(today);
    // 10 % of the 700.00 left. For `past` the stored charges exceed the value by 200.00, and the
    // result is held at zero instead of going negative.
    EXPECT_EQ(lineOf(asset), money("70.00"));
    EXPECT_EQ(lineOf(past), Money());
    // Located once for both rounds, so the refused save has to leave this line current and the run
    // open.
    ASSERT_TRUE(p.data->ADA_DTA->locate("COD_ACT", asset));
    const QStringList tables{"DAT_ADA", "ADA_DTA", "DAT_DRO", "DRO_CTA"};
    for (const char* typed : {"700.01", "700.00"}) {
        SCOPED_TRACE(typed);
        run->cmdModificarClick();
        auto* line = p->mdiArea()->findChild<TfrmMan_DADA2*>();
        ASSERT_NE(line, nullptr);
        p.data->ADA_DTA->setValue("VAL_ADA", money(typed));
        line->cmdAceptarClick();
        settle();
        // The line editor takes both amounts; the limit is checked when the run is accepted.
        // 700.01 goes on to that refusal, while 700.00 leaves the loop and is saved below.
        if (QByteArray(typed) == "700.00")
            break;
        const QStringList before = RowsOfBothDatabases(db(), tables);
        dialogs.expectError(QStringLiteral("La Depreciacion del Activo Fijo %1 - Compresor "
                                           "(700.01) pasa de su Valor Actual (700.00)")
                                .arg(asset));
        run->cmdAceptarClick();
        dialogs.verify();
        EXPECT_EQ(RowsOfBothDatabases(db(), tables), before);
    }
    // The amount typed by hand is kept: the save does not put the worked-out 70.00 back in its
    // place.
    EXPECT_EQ(runLines(save(run)), "700.00/0.00");
    EXPECT_EQ(currentValue(asset), Money());
}

// Two users open a run of the same day, work it out and save it, one after
// the other: the second charges on what the first left, as it would have had
// it been opened after the first was saved.
TEST_F(DepreciationRunsTest, TwoRunsOpenAtOnceChargeOneAfterTheOther) {
    fiveAssets();
    // A second program with its own datasets and login. Its open run cannot see what is changed in
    // this one until that is stored.
    auto other = AssetsProgram::start({QStringLiteral("PATRIMONIO")});
    other.login("ADMIN", TestInstallation::AdminPassword);
    TfrmMan_ADA2* mine = newRun(today);
    TfrmMan_ADA2* theirs = other->Depreciaciones1Click();
    ASSERT_NE(theirs, nullptr);
    // Both runs are open before either is saved, so this one also starts at the full 1,500.00, an
    // amount that is out of date by the time it is accepted.
    EXPECT_EQ(other.data->DAT_ADA->field("TOT_ADA").asMoney(), money("1500.00"));
    const int first = save(mine);
    theirs->cmdAceptarClick();
    settle();
    const int second = db().scalar("SELECT MAX(ID_ADA) FROM DAT_ADA").toInt();
    // If the second save had stored nothing, the highest key would still be the first run's and
    // the checks below would read the wrong run.
    ASSERT_NE(second, first);
    EXPECT_EQ(runLines(first), "100.00/200.00/300.00/400.00/500.00");
    EXPECT_EQ(runLines(second), "90.00/180.00/270.00/360.00/450.00");
    EXPECT_EQ(moneyOf(db().scalar("SELECT TOT_ADA FROM DAT_ADA WHERE ID_ADA = ?", {second})),
              money("1350.00"));
    // The entry has to carry the new amounts too, and not the 1,500.00 the editor showed when it
    // was opened.
    const int entry = db().scalar("SELECT COD_DRO FROM DAT_ADA WHERE ID_ADA = ?", {second}).toInt();
    EXPECT_TRUE(entryLines(entry).contains(QStringLiteral("%1:0.00:1,350.00").arg(accumulated)));
    other.stop();
}

// Another program's run of the same day is being saved, holding the assets'
// rows, when this one's "&Aceptar" comes: the save waits for it and then
// charges on what that run left, as the one saved after it would.
TEST_F(DepreciationRunsTest, ASaveWaitsForARunBeingSavedAndChargesOnWhatItLeft) {
    const QList<int> assets = fiveAssets();
    TfrmMan_ADA2* mine = newRun(today);
    EXPECT_EQ(p.data->DAT_ADA->field("TOT_ADA").asMoney(), money("1500.00"));
    // The id of the program's own connection, the one that will have to wait. The test's db() need
    // not be the same connection.
    const qlonglong me = p->connection().scalar("SELECT CONNECTION_ID()").toLongLong();
    QStringList marks;
    QVariantList ids;
    for (const int asset : assets) {
        marks << QStringLiteral("?");
        ids << asset;
    }
    const QString which = QStringLiteral("ID_ACT IN (%1)").arg(marks.join(QStringLiteral(", ")));
    std::atomic<bool> holding{false}, saved{false};
    int theirs = 0;
    // Runs beside the test with a connection of its own; inside, `db` is that parameter and not
    // the fixture's db(). `theirs` needs no atomic because the test reads it only after finish().
    OtherSession other([&](data::Connection& db) {
        data::Transaction tx(db);
        db.exec(QStringLiteral("SELECT ID_ACT FROM DAT_ACT WHERE %1 ORDER BY ID_ACT FOR UPDATE")
                    .arg(which),
                ids);
        // Set once the rows are locked, so the test cannot accept its run before there is
        // something to wait for.
        holding = true;
        data::Command header(db, "INSERT INTO DAT_ADA (FCH_ADA, TOT_ADA) VALUES (?, 1500)");
        header.bindAll({today}).exec();
        theirs = int(header.lastInsertId());
        db.exec(QStringLiteral("INSERT INTO ADA_DTA (COD_ADA, COD_ACT, VAL_ADA) SELECT ?, ID_ACT, "
                               "VAL_ACT / 10 FROM DAT_ACT WHERE %1")
                    .arg(which),
                QVariantList{theirs} + ids);
        // The commit is held back until the program's session is seen waiting, which makes the two
        // saves overlap for certain. `saved` covers a save that comes to its end without having
        // waited.
        SessionWaitsForALock(me, [&] { return saved.load(); });
        tx.commit();
    });
    // Also ends when the other session stops early, for example on an SQL error, so that the test
    // fails with that error and does not hang.
    while (!holding && !other.ended())
        QThread::msleep(10);
    ASSERT_TRUE(holding) << other.error().toStdString();
    // Does not return until the other session commits. The lines worked out at 1,500.00 are then
    // out of date and have to be worked out again on what is left, 1,350.00 in all.
    mine->cmdAceptarClick();
    settle();
    saved = true;
    other.finish();
    EXPECT_EQ(other.error(), "");
    const int id = db().scalar("SELECT MAX(ID_ADA) FROM DAT_ADA").toInt();
    ASSERT_NE(id, theirs);
    EXPECT_EQ(runLines(theirs), "100.00/200.00/300.00/400.00/500.00");
    EXPECT_EQ(runLines(id), "90.00/180.00/270.00/360.00/450.00");
}

// A deadlock met at any statement of a run's open, its "&Recalcular" or its
// save is not shown: the work runs again and the databases end as after a run
// that met none.
TEST_F(DepreciationRunsTest, ADeadlockAnywhereInARunIsRetried) {
    TfrmMan_ADA2* run = nullptr;
    // Brings the databases and the program back to one starting point, so that the outcomes of
    // different rounds can be compared. The switches are on and the assets have twins, so the
    // statements that write the mirror are swept too.
    const auto reset = [&] {
        TearDown();
        SetUp();
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
        const QList<int> assets = fiveAssets();
        for (const int asset : assets)
            AddTwin("DAT_ACT", "ID_ACT", asset);
        // Gives the first asset an earlier charge, so its base is 950.00 and the work has another
        // run's line to take into account.
        storedRun(today.addDays(-10), assets.front(), "50.00");
    };
    // Asked for each time and not kept, because a reset replaces the program and its connection
    // with it.
    const auto connection = [&]() -> data::Connection& { return p->connection(); };
    const auto accept = [&] {
        run->cmdAceptarClick();
        settle();
    };
    // A year later the second bracket's 5 % applies.
    const QDate later = today.addDays(400);
    // Each case names the work, then gives the reset, the preparation, the work itself and the
    // connection it runs on. The preparation stands apart so that the sweep covers just the step
    // under test.
    const DeadlockSweepCase cases[] = {
        {"apertura", reset, [] {}, [&] { run = p->Depreciaciones1Click(); }, connection},
        {"recalculo", reset,
         [&] {
             run = newRun(today);
             // The date changes and the lines do not yet. The swept recalculation then has real
             // work to do: the first asset goes from 95.00, 10 % of 950.00, to 47.50 at 5 %.
             p.data->DAT_ADA->setValue("FCH_ADA", later);
         },
         [&] { run->cmdRecalcularClick(); }, connection},
        {"guardado", reset, [&] { run = newRun(today); }, accept, connection},
        {"guardado de una guardada", reset,
         [&] {
             // Saved and opened again, so the swept save has to replace stored lines and an
             // existing entry, and not just insert new ones.
             run = editRun(save(newRun(today)));
             p.data->DAT_ADA->setValue("FCH_ADA", later);
             run->cmdRecalcularClick();
         },
         accept, connection},
    };
    for (const DeadlockSweepCase& c : cases)
        SweepDeadlocks(c);
}

} // namespace
