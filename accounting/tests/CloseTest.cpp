// The accounting close: its closing entry for the period since the previous
// close, the refusals that keep closes in order, regenerating, saving and
// deleting with the mirror copies.

#include "accounting/CON_BCRE.h"
#include "accounting/CON_MCRE.h"
#include "accounting/CON_MCRE2.h"
#include "accounting/DAT_CON.h"
#include "accounting/tests/BooksFixture.h"
#include "data/DataError.h"
#include "services/journalview/GEN_CDRO.h"
#include "testing/UnsetAccounts.h"
#include "ui/ScriptedDialogs.h"

using namespace tallora::accounting;

using namespace books_test;

namespace {

// A stored line as text: "code debit credit".
QStringList entryLines(int entry, const QString& database = {}) {
    const QString lines = database.isEmpty()
                              ? QStringLiteral("DRO_CTA")
                              : data::Connection::qualified(database, QStringLiteral("DRO_CTA"));
    const QString accounts = database.isEmpty()
                                 ? QStringLiteral("DAT_CTC")
                                 : data::Connection::qualified(database, QStringLiteral("DAT_CTC"));
    data::Command q(db(), QStringLiteral("SELECT C.IDN_CTC, L.DR_CTA, L.CR_CTA FROM %1 L LEFT JOIN "
                                         "%2 C ON C.ID_CTC = L.COD_CTC WHERE L.COD_DRO = ? ORDER "
                                         "BY C.IDN_CTC")
                              .arg(lines, accounts));
    q.bind(entry).exec();
    QStringList r;
    while (q.next())
        r << QStringLiteral("%1 %2 %3")
                 .arg(q.value(0).toString(), Money::parse(q.value(1).toString()).format(),
                      Money::parse(q.value(2).toString()).format());
    return r;
}

class CloseTest : public BooksTestBase {
protected:
    static TfrmMan_CRE* list(AccountingProgram& a) {
        if (auto* w = newest<TfrmMan_CRE>(a))
            return w;
        a->CierreContable1Click();
        return newest<TfrmMan_CRE>(a);
    }
    // "&Generar" with the date given; the form stays open.
    static TfrmMan_CRE2* generate(AccountingProgram& a, const QDate& date) {
        list(a)->cmdGenerarClick();
        a.data->DAT_CRE->setValue("FCH_CRE", date);
        return newest<TfrmMan_CRE2>(a);
    }
    // A close made as a user makes it: generate, regenerate, accept.
    static int close(AccountingProgram& a, const QDate& date) {
        TfrmMan_CRE2* form = generate(a, date);
        form->cmdRegenerarClick();
        form->cmdAceptarClick();
        flush();
        return a.data->DAT_CRE->field("ID_CRE").asInt();
    }
    static int entryOf(int close) {
        return db().scalar("SELECT COD_DRO FROM DAT_CRE WHERE ID_CRE = ?", {close}).toInt();
    }
};

const QDate Jan15(2024, 1, 15), Jan31(2024, 1, 31), Feb10(2024, 2, 10), Feb29(2024, 2, 29);

TEST_F(CloseTest, ClosingEntryBringsResultsToTheResultAccount) {
    const struct {
        const char* name;
        const char *income, *costs, *expenses;
        QStringList lines;
    } cases[] = {
        {"profit",
         "1000.00",
         "600.00",
         "300.00",
         {"3102 0.00 100.00", "4101 1,000.00 0.00", "5101 0.00 600.00", "6101 0.00 300.00"}},
        {"loss",
         "1000.00",
         "600.00",
         "500.00",
         {"3102 100.00 0.00", "4101 1,000.00 0.00", "5101 0.00 600.00", "6101 0.00 500.00"}},
        // An income account with a debit balance is credited.
        {"returns", "-50.00", "0.00", "0.00", {"3102 50.00 0.00", "4101 0.00 50.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestInstallation::get().clearTables({"DAT_DRO", "DRO_CTA", "DAT_CRE"});
        const Money income = money(c.income);
        if (income.isNegative())
            AddEntry(Jan15, {{chart.sales, c.income + 1, "0"}, {chart.cash, "0", c.income + 1}});
        else
            AddEntry(Jan15, {{chart.cash, c.income, "0"}, {chart.sales, "0", c.income}});
        if (!money(c.costs).isZero())
            AddEntry(Jan15, {{chart.localPurchases, c.costs, "0"}, {chart.cash, "0", c.costs}});
        if (!money(c.expenses).isZero())
            AddEntry(Jan15, {{chart.rent, c.expenses, "0"}, {chart.cash, "0", c.expenses}});
        auto a = start();
        const int id = close(a, Jan31);
        const int entry = entryOf(id);
        EXPECT_EQ(entryLines(entry), c.lines);
        EXPECT_EQ(db().scalar("SELECT CONCAT(REF_DRO, '|', SIS_DRO, '|', DTA_DRO) FROM DAT_DRO "
                              "WHERE ID_DRO = ?",
                              {entry})
                      .toString(),
                  QStringLiteral("[CRE][2024-01-31]|1|Cierre Contable de Año al: 2024-01-31"));
    }
}

// Without the result account the close is refused, naming it, and nothing is written.
TEST_F(CloseTest, AnUnsetResultAccountRefusesTheClose) {
    AddEntry(Jan15, {{chart.cash, "500.00", "0"}, {chart.sales, "0", "500.00"}});
    auto a = start();
    TfrmMan_CRE2* form = generate(a, Jan31);
    ui::ScriptedDialogs dialogs;
    ForEachUnsetParameter({"RDP_CTC"}, {"DAT_CRE", "DAT_DRO", "DRO_CTA"},
                          [&](const QString& message) {
                              dialogs.expectError(message);
                              EXPECT_FALSE(form->cmdRegenerarClick());
                              dialogs.verify();
                          });
    form->close();
    flush();
}

TEST_F(CloseTest, EachCloseTakesThePeriodSinceThePreviousOne) {
    AddEntry(Jan15, {{chart.cash, "100.00", "0"}, {chart.sales, "0", "100.00"}});
    // Dated on the first close's date: it belongs to the first close.
    AddEntry(Jan31, {{chart.cash, "7.00", "0"}, {chart.sales, "0", "7.00"}});
    AddEntry(Feb10, {{chart.cash, "40.00", "0"}, {chart.sales, "0", "40.00"}});
    auto a = start();
    const int first = close(a, Jan31);
    const int second = close(a, Feb29);
    EXPECT_EQ(entryLines(entryOf(first)), QStringList({"3102 0.00 107.00", "4101 107.00 0.00"}));
    EXPECT_EQ(entryLines(entryOf(second)), QStringList({"3102 0.00 40.00", "4101 40.00 0.00"}));
}

TEST_F(CloseTest, RefusesWhatWouldCloseAPeriodTwiceOrNothing) {
    AddEntry(Jan15, {{chart.cash, "100.00", "0"}, {chart.sales, "0", "100.00"}});
    AddEntry(Feb10, {{chart.cash, "40.00", "0"}, {chart.sales, "0", "40.00"}});
    auto a = start();
    const int january = close(a, Jan31);
    const int february = close(a, Feb29);
    const QString before =
        WholeRows("DAT_CRE", "ID_CRE") + WholeRows("DRO_CTA", "COD_DRO, COD_CTC");
    ui::ScriptedDialogs dialogs;

    // A new close on or before another close's date.
    for (const QDate& date : {Feb29, Feb10}) {
        dialogs.expectError("Ya existe un Cierre Contable en esta Fecha o despues de ella");
        generate(a, date)->cmdAceptarClick();
        dialogs.verify();
        newest<TfrmMan_CRE2>(a)->close();
        flush();
    }
    // The earlier close moved onto the later one's date.
    TfrmMan_CRE* l = list(a);
    ASSERT_TRUE(a.data->DAT_CRE->locate("ID_CRE", january));
    l->cmdEditarClick();
    a.data->DAT_CRE->setValue("FCH_CRE", Feb29);
    dialogs.expectError("Ya existe un Cierre Contable en esta Fecha o despues de ella");
    newest<TfrmMan_CRE2>(a)->cmdAceptarClick();
    dialogs.verify();
    newest<TfrmMan_CRE2>(a)->close();
    flush();
    // Only the latest close can be deleted.
    ASSERT_TRUE(a.data->DAT_CRE->locate("ID_CRE", january));
    dialogs.expectError("Solo se puede eliminar el ultimo Cierre Contable");
    l->cmdEliminarClick();
    dialogs.verify();
    // A period without journal entries closes nothing.
    dialogs.expectInfo("No hay Entradas de Diario en el periodo de este Cierre Contable");
    generate(a, QDate(2024, 3, 31))->cmdAceptarClick();
    dialogs.verify();
    newest<TfrmMan_CRE2>(a)->close();
    flush();
    EXPECT_EQ(WholeRows("DAT_CRE", "ID_CRE") + WholeRows("DRO_CTA", "COD_DRO, COD_CTC"), before);
    Q_UNUSED(february);
}

// A close that posted no entry (COD_DRO 0) goes alone: lines some other
// writer left under entry 0 are not its entry's.
TEST_F(CloseTest, ACloseWithoutEntryIsDeletedAlone) {
    db().exec("INSERT INTO DAT_CRE (FCH_CRE, COD_DRO, BLQ_CRE) VALUES ('2024-12-31', 0, 1)");
    const int id = db().scalar("SELECT MAX(ID_CRE) FROM DAT_CRE").toInt();
    db().exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA) VALUES (0, ?, 5)", {chart.cash});
    auto a = start();
    ui::ScriptedDialogs dialogs;
    TfrmMan_CRE* l = list(a);
    ASSERT_TRUE(a.data->DAT_CRE->locate("ID_CRE", id));
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Cierre Contable?", true);
    l->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_CRE WHERE ID_CRE = ?", {id}).toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = 0").toInt(), 1);
}

// The mirror book (book 2) holds the main book's closes as copies (IDC_DOC:
// the twin in the main database) beside its own (IDC_DOC 0). Its own closes
// follow one another over its own entries: the copies neither refuse its
// close of the same date nor start its next period.
TEST_F(CloseTest, TheMirrorBookClosesItsOwnYearsBesideTheCopiedCloses) {
    db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
    const QDate dec31(2024, 12, 31), jun30(2025, 6, 30), dec31Next(2025, 12, 31);
    // The main book's entries and closes as the copy writes them.
    AddEntry(QDate(2024, 5, 2), {{chart.cash, "900.00", "0"}, {chart.sales, "0", "900.00"}}, 41);
    for (const QDate& date : {dec31, dec31Next}) {
        const int copied = AddEntry(
            date, {{chart.sales, "900.00", "0"}, {chart.result, "0", "900.00"}}, 42 + date.year());
        db().exec("INSERT INTO DAT_CRE (IDC_DOC, FCH_CRE, COD_DRO, BLQ_CRE) VALUES (?, ?, ?, 1)",
                  {date.year(), date, copied});
    }
    // This book's own entries.
    AddEntry(QDate(2024, 3, 10), {{chart.cash, "100.00", "0"}, {chart.sales, "0", "100.00"}});
    AddEntry(QDate(2025, 2, 10), {{chart.cash, "40.00", "0"}, {chart.sales, "0", "40.00"}});
    auto a = start();

    ui::ScriptedDialogs dialogs;
    const int year = close(a, dec31);
    dialogs.verify();
    ASSERT_NE(entryOf(year), 0);
    EXPECT_EQ(entryLines(entryOf(year)), QStringList({"3102 0.00 100.00", "4101 100.00 0.00"}));
    // Its next close starts the day after its own, not after the copied 2025 close.
    const int half = close(a, jun30);
    dialogs.verify();
    EXPECT_EQ(entryLines(entryOf(half)), QStringList({"3102 0.00 40.00", "4101 40.00 0.00"}));

    // Its own closes still refuse a second close of a closed period.
    dialogs.expectError("Ya existe un Cierre Contable en esta Fecha o despues de ella");
    generate(a, dec31)->cmdAceptarClick();
    dialogs.verify();
    newest<TfrmMan_CRE2>(a)->close();
    flush();
    // And only its latest own close can be deleted; the copied close after it
    // is no obstacle.
    TfrmMan_CRE* l = list(a);
    ASSERT_TRUE(a.data->DAT_CRE->locate("ID_CRE", year));
    dialogs.expectError("Solo se puede eliminar el ultimo Cierre Contable");
    l->cmdEliminarClick();
    dialogs.verify();
    ASSERT_TRUE(a.data->DAT_CRE->locate("ID_CRE", half));
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Cierre Contable?", true);
    l->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_CRE WHERE ID_CRE = ?", {half}).toInt(), 0);
}

// In book 1 every close is the book's own, also one linked to its twin in
// the mirror: a close on or before its date is refused.
TEST_F(CloseTest, TheMainBookCountsItsClosesCopiedToTheMirror) {
    const QDate dec31(2024, 12, 31);
    AddEntry(QDate(2024, 3, 10), {{chart.cash, "100.00", "0"}, {chart.sales, "0", "100.00"}});
    const int entry =
        AddEntry(dec31, {{chart.sales, "100.00", "0"}, {chart.result, "0", "100.00"}}, 9);
    db().exec("INSERT INTO DAT_CRE (IDC_DOC, FCH_CRE, COD_DRO, BLQ_CRE) VALUES (8, ?, ?, 1)",
              {dec31, entry});
    auto a = start();
    ui::ScriptedDialogs dialogs;
    dialogs.expectError("Ya existe un Cierre Contable en esta Fecha o despues de ella");
    generate(a, dec31)->cmdAceptarClick();
    dialogs.verify();
    newest<TfrmMan_CRE2>(a)->close();
    flush();
}

TEST_F(CloseTest, RegeneratingAndEditingKeepOneSetOfLinesAndTheDateTag) {
    AddEntry(Jan15, {{chart.cash, "100.00", "0"}, {chart.sales, "0", "100.00"}});
    AddEntry(Feb10, {{chart.cash, "40.00", "0"}, {chart.sales, "0", "40.00"}});
    auto a = start();
    TfrmMan_CRE2* form = generate(a, Jan31);
    form->cmdRegenerarClick();
    form->cmdRegenerarClick();
    form->cmdAceptarClick();
    flush();
    const int id = a.data->DAT_CRE->field("ID_CRE").asInt();
    EXPECT_EQ(entryLines(entryOf(id)), QStringList({"3102 0.00 100.00", "4101 100.00 0.00"}));

    // Moved to February and regenerated twice: the entry follows, one set of lines.
    list(a)->cmdEditarClick();
    a.data->DAT_CRE->setValue("FCH_CRE", Feb29);
    form = newest<TfrmMan_CRE2>(a);
    form->cmdRegenerarClick();
    form->cmdRegenerarClick();
    form->cmdAceptarClick();
    flush();
    EXPECT_EQ(entryLines(entryOf(id)), QStringList({"3102 0.00 140.00", "4101 140.00 0.00"}));
    EXPECT_EQ(db().scalar("SELECT CONCAT(REF_DRO, '|', FCH_DRO) FROM DAT_DRO WHERE SIS_DRO = 1")
                  .toString(),
              QStringLiteral("[CRE][2024-02-29]|2024-02-29"));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_DRO WHERE SIS_DRO = 1").toInt(), 1);
}

TEST_F(CloseTest, SaveAndDeleteTakeTheTwinsAlong) {
    db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
    AddEntry(Jan15, {{chart.cash, "100.00", "0"}, {chart.sales, "0", "100.00"}});
    auto a = start();
    const int id = close(a, Jan31);
    const int entry = entryOf(id);
    const QString mirror = TestInstallation::get().mirrorDatabase();
    auto count = [&](const char* table, const char* condition, int key) {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                        .arg(data::Connection::qualified(mirror, QLatin1String(table)),
                             QLatin1String(condition)),
                    {key})
            .toInt();
    };
    const int twinEntry =
        db().scalar("SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toInt();
    ASSERT_GT(twinEntry, 0);
    EXPECT_EQ(count("DAT_CRE", "IDC_DOC = ?", id), 1);
    // The close's twin refers to the entry's twin.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COD_DRO FROM %1 WHERE IDC_DOC = ?")
                              .arg(data::Connection::qualified(mirror, "DAT_CRE")),
                          {id})
                  .toInt(),
              twinEntry);
    EXPECT_EQ(count("DRO_CTA", "COD_DRO = ?", twinEntry), 2);

    ui::ScriptedDialogs dialogs;
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Cierre Contable?", true);
    list(a)->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_CRE").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {entry}).toInt(), 0);
    EXPECT_EQ(count("DAT_CRE", "IDC_DOC = ?", id), 0);
    EXPECT_EQ(count("DAT_DRO", "IDC_DOC = ?", entry), 0);
    EXPECT_EQ(count("DRO_CTA", "COD_DRO = ?", twinEntry), 0);
}

TEST_F(CloseTest, ListRefusesOnAnEmptyListAndOpensTheEntry) {
    auto a = start();
    TfrmMan_CRE* l = list(a);
    ui::ScriptedDialogs dialogs;
    dialogs.expectError("Cierres Contables para EDITAR")
        .expectError("Cierres Contables para ELIMINAR")
        .expectError("No hay Cierres Contables para Ver su Entrada de Diario");
    l->cmdEditarClick();
    l->cmdEliminarClick();
    l->EntradadeDiario1Click();
    dialogs.verify();

    AddEntry(Jan15, {{chart.cash, "100.00", "0"}, {chart.sales, "0", "100.00"}});
    const int january = close(a, Jan31);
    // The search finds a close by its key; the view shows its entry.
    a.data->DAT_CRE->last();
    l->BuscarClick();
    auto* search = newest<TfrmBus_CRE>(a);
    ASSERT_NE(search, nullptr);
    search->txtValor->setText(QString::number(january));
    search->cmdBuscarClick();
    EXPECT_EQ(a.data->DAT_CRE->field("ID_CRE").asInt(), january);
    l->EntradadeDiario1Click();
    auto* view = newest<TfrmCon_DROG>(a);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(),
              QStringLiteral("Cierre Contable ID#: %1 - Entrada de Diario").arg(january));
    EXPECT_EQ(view->COD_DRO, entryOf(january));
}

TEST_F(CloseTest, AFailedSaveWritesNothingAndCanBeSavedAgainOrCancelled) {
    db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
    const QString mirror = TestInstallation::get().mirrorDatabase();
    auto admin = TestInstallation::get().adminConnection();
    const QString trigger = data::Connection::qualified(mirror, QStringLiteral("prueba_cierre"));
    // The copy of the close into the mirror fails, after the entry was written.
    auto sabotage = [&] {
        admin->exec(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW SIGNAL "
                                   "SQLSTATE '23000' SET MESSAGE_TEXT = 'Falla de prueba', "
                                   "MYSQL_ERRNO = 1644")
                        .arg(trigger, data::Connection::qualified(mirror, "DAT_CRE")));
    };
    auto stored = [&] {
        QString all;
        for (const QString& database : {TestInstallation::get().mainDatabase(), mirror})
            for (const char* table : {"DAT_CRE", "DAT_DRO", "DRO_CTA"})
                all += WholeRows(data::Connection::qualified(database, QLatin1String(table)),
                                 QStringLiteral("1"));
        return all;
    };
    for (bool retry : {true, false}) {
        SCOPED_TRACE(retry ? "de nuevo" : "cancelar");
        TestInstallation::get().clearTables({"DAT_CRE", "DAT_DRO", "DRO_CTA"});
        AddEntry(Jan15, {{chart.cash, "100.00", "0"}, {chart.sales, "0", "100.00"}});
        const QString before = stored();
        auto a = start();
        sabotage();
        TfrmMan_CRE2* form = generate(a, Jan31);
        form->cmdRegenerarClick();
        EXPECT_THROW(form->cmdAceptarClick(), data::DataError);
        flush();
        EXPECT_EQ(stored(), before);
        ASSERT_EQ(newest<TfrmMan_CRE2>(a), form) << "the form stays open";
        EXPECT_EQ(a.data->DAT_CRE->state(), data::DatasetState::Insert);
        admin->exec(QStringLiteral("DROP TRIGGER %1").arg(trigger));
        if (!retry) {
            form->cmdCancelarClick();
            flush();
            EXPECT_EQ(stored(), before);
            continue;
        }
        form->cmdAceptarClick();
        flush();
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_CRE").toInt(), 1);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_DRO WHERE SIS_DRO = 1").toInt(), 1);
        EXPECT_EQ(entryLines(entryOf(a.data->DAT_CRE->field("ID_CRE").asInt())),
                  QStringList({"3102 0.00 100.00", "4101 100.00 0.00"}));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1")
                                  .arg(data::Connection::qualified(mirror, "DAT_CRE")))
                      .toInt(),
                  1);
    }
}

} // namespace
