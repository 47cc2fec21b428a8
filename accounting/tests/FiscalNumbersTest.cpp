// Fiscal receipt numbers: the series with their numbers and twins, the stock
// query, and the rule and claim every numbered document goes through, alone
// and with many sessions claiming at once.

#include "services/fiscal/FiscalNumbers.h"
#include "accounting/CON_CCFE.h"
#include "accounting/CON_MEN.h"
#include "accounting/CON_MNCF.h"
#include "accounting/CON_MNCF2.h"
#include "accounting/DAT_CON.h"
#include "accounting/tests/AccountingProgram.h"
#include "common/Program.h"
#include "data/Command.h"
#include "data/DataSources.h"
#include "data/Transaction.h"
#include "posting/Posting.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <thread>

using namespace tallora::accounting;

using namespace tallora;
using namespace tallora::testing;

namespace {

// Runs the fiscal number code against the test installation's main and mirror databases and reads
// both back with plain SQL. Cases build series with AddSeries or through the accounting forms,
// then propose, claim, edit or delete, with the expected dialogs scripted beforehand. A twinned
// series or number has a row in each database, and IDC_DOC on either side holds the key of the
// other. Setup and checks go through the one connection returned here, while the threaded cases
// open one more for each session. FiscalNumbersTest empties the tables before each case, and the
// unfiltered counts depend on that.
data::Connection& db() {
    return TestInstallation::get().connection();
}

// Gives the qualified name of a table in the mirror database, so that one connection can read and
// write both sides. Callers splice it in with arg(), because a ? placeholder can stand for a value
// but not for a table name.
QString mirrorTable(const char* table) {
    return data::Connection::qualified(TestInstallation::get().mirrorDatabase(),
                                       QString::fromLatin1(table));
}

// Also used to read a single integer column, not only COUNT(*). toInt turns a null or non-numeric
// value into 0, so a result of 0 does not by itself prove that a row was there.
int count(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params).toInt();
}

// A series written as the form writes it: the row, its twin when asked, its numbers.
int AddSeries(int type, const QString& first, int quantity, int minimum, bool twin = true) {
    // Both series rows, their links and all the numbers go in under one transaction, so no other
    // session can see a series that is only half linked.
    data::Transaction tx(db());
    db().exec("INSERT INTO DAT_NCF (IDC_DOC, INC_NCF, COD_TIP, CNT_NCF, MIN_NCF) "
              "VALUES (0, ?, ?, ?, ?)",
              {first, type, quantity, minimum});
    // The new key is read back as the highest one, which holds only while no other session is
    // adding series. The threaded cases therefore call AddSeries before they start their threads.
    const int id = db().scalar("SELECT MAX(ID_NCF) FROM DAT_NCF").toInt();
    if (twin) {
        // The twin can be linked at once because the main key is already known. The main row went
        // in with IDC_DOC 0 and has to wait for the twin's key, hence the separate UPDATE below.
        // With twin false it keeps the 0.
        db().exec(QStringLiteral("INSERT INTO %1 (IDC_DOC, INC_NCF, COD_TIP, CNT_NCF, MIN_NCF) "
                                 "VALUES (?, ?, ?, ?, ?)")
                      .arg(mirrorTable("DAT_NCF")),
                  {id, first, type, quantity, minimum});
        const int twinId =
            db().scalar(QStringLiteral("SELECT MAX(ID_NCF) FROM %1").arg(mirrorTable("DAT_NCF")))
                .toInt();
        db().exec("UPDATE DAT_NCF SET IDC_DOC = ? WHERE ID_NCF = ?", {twinId, id});
    }
    // This gets nothing but the connection and the series key, so the row and its link to the twin
    // must be in place before the call.
    WriteSeriesNumbers(db(), id);
    tx.commit();
    return id;
}

// Turns a key into the printed number, so that a test can state which number it expects without
// knowing the keys the database handed out. An unknown key gives an empty string.
QString numberOf(int key) {
    return db().scalar("SELECT NCF_NCF FROM NCF_CTL WHERE ID_NCCL = ?", {key}).toString();
}

// Starts each case with empty series, number and journal tables and known settings. The googletest
// framework builds a new fixture object for every case, so no scripted dialog carries over from
// one to the next.
class FiscalNumbersTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables(
            {"DAT_NCF", "NCF_CTL", "DAT_DRO", "DRO_CTA", "DAT_SMOD", "USR_BTR"});
        // DAT_PMT is updated and not cleared, so a setting changed by one case would reach the
        // next. ANC_PMT matters most here: with 0 the rule proposes no number at all. Only the
        // main database's row is set.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, ANC_PMT = 1");
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        // Locals of the test body are gone by the time this runs. Windows they left to deleteLater
        // are still waiting, since no event loop is running, and are destroyed here so that none
        // lives on into the next case.
        SetEndProgramHandler({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the series list through its menu handler and looks the window up by type. findChild
    // gives null when no such window was opened, so callers assert on the result before using it.
    static TfrmMan_NCF* openList(AccountingProgram& a) {
        a->NumerodeComprobanteFiscal1Click();
        return a->mdiArea()->findChild<TfrmMan_NCF*>();
    }

    // An expectation has to be queued before the click or call that raises the dialog, and
    // verify() comes after it.
    ui::ScriptedDialogs dialogs;
};

// Needs no fixture: SeriesNumbers is given only a text and a count here. The last eight characters
// are the sequence and the eleven before them the prefix, so A0100100101 + 00000998 with a count
// of 3 ends in 00001000.
TEST(SeriesNumbersTest, LaysTheSequenceUnderThePrefixAndRefusesWhatDoesNotFit) {
    struct Case {
        const char* first;
        int count;
        // Tells a refusal from an empty result: a count of 0 is valid and gives an empty list,
        // while a negative count or a sequence that does not fit gives nullopt.
        std::optional<QStringList> numbers;
    };
    const Case cases[] = {
        {"A010010010100000001", 3,
         QStringList{"A010010010100000001", "A010010010100000002", "A010010010100000003"}},
        {"A010010010100000998", 3,
         QStringList{"A010010010100000998", "A010010010100000999", "A010010010100001000"}},
        {"A010010010199999999", 1, QStringList{"A010010010199999999"}},
        {"A010010010100000001", 0, QStringList{}},
        {"A010010010199999999", 2, std::nullopt}, // the ninth digit would eat the prefix
        {"A01001001010000A001", 3, std::nullopt}, // the sequence is not a number
        {"A0100100101000001", 3, std::nullopt},   // too short
        {"A010010010100000001", -1, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SeriesNumbers(QString::fromLatin1(c.first), c.count), c.numbers)
            << c.first << " x " << c.count;
}

TEST_F(FiscalNumbersTest, ANewSeriesWritesItsNumbersAndTwinsLinkedBothWays) {
    auto a = StartAccounting();
    a.login("ADMIN", TestInstallation::AdminPassword);
    TfrmMan_NCF* list = openList(a);
    ASSERT_NE(list, nullptr);
    TfrmMan_NCF2* form = list->cmdAgregarClick();
    ASSERT_NE(form, nullptr);
    data::Dataset& ncf = *a.data->DAT_NCF;
    // The values go straight into the dataset the form saves from. Starting at 998 makes the
    // sequence carry into a fourth digit inside the series, which would show up a number padded or
    // joined to its prefix wrongly.
    ncf.setValue("INC_NCF", "A010010010100000998");
    ncf.setValue("CNT_NCF", 250);
    ncf.setValue("MIN_NCF", 10);
    ncf.setValue("COD_TIP", 1);
    form->cmdAceptarClick();
    // The closed form is destroyed now and not at some later turn of an event loop, so the form
    // opened for editing further down does not meet the old one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const int series = db().scalar("SELECT ID_NCF FROM DAT_NCF").toInt();
    const int twin = db().scalar("SELECT IDC_DOC FROM DAT_NCF").toInt();
    // A link of 0 means the series has no twin, and the checks on the mirror below would then have
    // nothing to compare with.
    ASSERT_NE(twin, 0);
    EXPECT_EQ(
        count(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IDC_DOC = ?").arg(mirrorTable("DAT_NCF")),
            {series}),
        1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCF_CTL WHERE COD_NCF = ?", {series}), 250);
    // In order of key, the sequence runs on under one prefix.
    data::Command first(db(), "SELECT NCF_NCF FROM NCF_CTL ORDER BY ID_NCCL LIMIT 3");
    first.exec();
    QStringList three;
    while (first.next())
        three << first.value(0).toString();
    EXPECT_EQ(three,
              (QStringList{"A010010010100000998", "A010010010100000999", "A010010010100001000"}));
    // 998 + 250 - 1 = 1247. MAX compares text here, which agrees with the numeric order because
    // all the numbers have the same length and prefix.
    EXPECT_EQ(db().scalar("SELECT MAX(NCF_NCF) FROM NCF_CTL").toString(), "A010010010100001247");
    // Every number and its twin point at each other, under the twin series.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM NCF_CTL o INNER JOIN %1 t ON "
                                   "t.ID_NCCL = o.IDC_DOC AND t.IDC_DOC = o.ID_NCCL AND "
                                   "t.NCF_NCF = o.NCF_NCF AND t.COD_NCF = ? AND t.USD_NCF = 0")
                        .arg(mirrorTable("NCF_CTL")),
                    {twin}),
              250);
    // The join above counts only pairs that match in full. This total shows that the mirror holds
    // no further numbers beside those 250.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirrorTable("NCF_CTL"))), 250);

    // Editing keeps the numbers, and the first number and count cannot change.
    ncf.locate("ID_NCF", series);
    form = list->cmdEditarClick();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->txtInicio->isReadOnly());
    EXPECT_TRUE(form->txtCantidad->isReadOnly());
    ncf.setValue("MIN_NCF", 20);
    form->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only the main dataset was edited, so reading 20 in the mirror shows that saving the form
    // carries the new minimum over to the twin.
    EXPECT_EQ(count(QStringLiteral("SELECT MIN_NCF FROM %1").arg(mirrorTable("DAT_NCF"))), 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCF_CTL"), 250);
}

TEST_F(FiscalNumbersTest, RefusedSeriesWriteNothing) {
    // Each case breaks just one rule and keeps the other values valid, so the message that appears
    // can come only from the check it is meant for. QVariant() stands for a field left empty.
    struct Case {
        const char* first;
        QVariant quantity;
        QVariant minimum;
        QVariant type;
        const char* message;
    };
    const char* badSequence = "El Inicio de la Secuencia tiene que terminar en 8 digitos y la "
                              "Cantidad no puede pasar de 99999999";
    const Case cases[] = {
        {"", 3, 1, 1, "Tiene que especificar el Incio de la Secuencia"},
        {"A010010010100000001", QVariant(), 1, 1, "Tiene que especificar la Cantidad"},
        {"A010010010100000001", 3, QVariant(), 1, "Tiene que especificar el Minimo"},
        {"A010010010100000001", 3, 1, QVariant(), "Tiene que especificar el Tipo"},
        {"A01001001010000A001", 3, 1, 1, badSequence},
        {"A010010010199999999", 2, 1, 1, badSequence},
    };
    auto a = StartAccounting();
    a.login("ADMIN", TestInstallation::AdminPassword);
    TfrmMan_NCF* list = openList(a);
    ASSERT_NE(list, nullptr);
    data::Dataset& ncf = *a.data->DAT_NCF;
    for (const Case& c : cases) {
        TfrmMan_NCF2* form = list->cmdAgregarClick();
        ASSERT_NE(form, nullptr);
        ncf.setValue("INC_NCF", QString::fromLatin1(c.first));
        ncf.setValue("CNT_NCF", c.quantity);
        ncf.setValue("MIN_NCF", c.minimum);
        ncf.setValue("COD_TIP", c.type);
        dialogs.expectError(QString::fromLatin1(c.message));
        form->cmdAceptarClick();
        dialogs.verify();
        // A refused save leaves the form open with its record pending. Cancelling drops that
        // record, so the next case begins with a new one.
        form->cmdCancelarClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_NCF"), 0) << c.message;
        EXPECT_EQ(count("SELECT COUNT(*) FROM NCF_CTL"), 0) << c.message;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirrorTable("DAT_NCF"))), 0);
    }
}

// Two series of one type are set up, and one number is claimed from the first. That single used
// number is enough to keep its whole series from being deleted.
TEST_F(FiscalNumbersTest, DeleteIsRefusedWithAUsedNumberElseGoesFromBothDatabases) {
    const int used = AddSeries(8, "B010010010100000001", 5, 1);
    const int free = AddSeries(8, "B010010010100000101", 5, 1);
    // With 0 as the proposal the claim takes the first free number of the oldest series of type 8,
    // so it falls in the series named used and leaves the other untouched.
    ClaimFiscalNumber(db(), 8, 0, 77);
    auto a = StartAccounting();
    a.login("ADMIN", TestInstallation::AdminPassword);
    TfrmMan_NCF* list = openList(a);
    ASSERT_NE(list, nullptr);
    data::Dataset& ncf = *a.data->DAT_NCF;

    ncf.locate("ID_NCF", used);
    dialogs.expectError(
        "Este Comprobante Fiscal no se puede eliminar, porque\r\ntiene Facturas relacionadas");
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCF_CTL WHERE COD_NCF = ?", {used}), 5);

    ncf.locate("ID_NCF", free);
    // The true is the scripted answer, so the deletion goes ahead.
    dialogs.expectConfirm(
        "Esta seguro que quiere eleminar este Numero de Comprobante Fiscal?\r\nB010010010100000101",
        true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_NCF"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCF_CTL WHERE COD_NCF = ?", {free}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirrorTable("DAT_NCF"))), 1);
    // Ten twin numbers were written, and the five left belong to the refused series: the deletion
    // took the other five out of the mirror along with their series.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirrorTable("NCF_CTL"))), 5);
}

// The state depends on the free numbers against the series minimum: none left is Agotado, at or
// below the minimum is En el minimo, above it is Suficiente. Zero free with a minimum of 0 still
// reads Agotado, so the empty case comes first.
TEST_F(FiscalNumbersTest, StockQueryStatesFollowTheFreeNumbers) {
    AddSeries(6, "C010010010100000001", 0, 0, false);   // nothing: Agotado
    AddSeries(6, "C010010010100000101", 10, 10, false); // at the minimum
    AddSeries(7, "C010010010100000201", 11, 10, false); // one above
    const int spent = AddSeries(7, "C010010010100000301", 2, 1, false);
    // The key is passed on purpose. A claim with 0 would take from the older type 7 series,
    // bringing it from 11 free to 10 and so to its minimum. Taken here, it leaves this series with
    // 1 of 2 free, which equals its minimum of 1.
    ClaimFiscalNumber(
        db(), 7, db().scalar("SELECT MIN(ID_NCCL) FROM NCF_CTL WHERE COD_NCF = ?", {spent}).toInt(),
        1);
    auto a = StartAccounting();
    a.login("ADMIN", TestInstallation::AdminPassword);
    a->ComprobantesFiscalesExistencia1Click();
    auto* query = a->mdiArea()->findChild<TfrmCon_CFE*>();
    ASSERT_NE(query, nullptr);
    // Walks the result in its own order, so the comparisons check the sorting as well. The count
    // shown is NCF_CNT, the numbers still free, and not the quantity the series was created with:
    // series 301 has 2 numbers but shows 1.
    auto rows = [&] {
        QStringList r;
        data::Dataset& ext = query->NCF_EXT();
        for (ext.first(); !ext.eof(); ext.next())
            r << QStringLiteral("%1 %2 %3")
                     .arg(ext.field("INC_NCF").asString().right(3), ext.field("NCF_CNT").asString(),
                          ext.field("EST_NCF").asString());
        return r;
    };
    query->cbxOrganizar->setCurrentIndex(1);
    query->cmdFiltrarClick();
    EXPECT_EQ(rows(), (QStringList{"001 0 Agotado", "101 10 En el minimo", "201 11 Suficiente",
                                   "301 1 En el minimo"}));
    // Narrows the same query to type 7, so both type 6 rows must drop out while the two others
    // keep their state and order.
    query->cbxVer->setCurrentIndex(1);
    query->tipo().setKey(7);
    query->cmdFiltrarClick();
    EXPECT_EQ(rows(), (QStringList{"201 11 Suficiente", "301 1 En el minimo"}));
}

TEST_F(FiscalNumbersTest, TheRuleGivesTheLowestNumberAndWarnsAtTheMinimum) {
    struct Case {
        const char* what;
        int quantity;
        int minimum;
        bool warns;
    };
    const Case cases[] = {{"10 free, minimum 10", 10, 10, true},
                          {"11 free, minimum 10", 11, 10, false}};
    for (const Case& c : cases) {
        // Both rounds use the same type and first number. Without emptying the tables, the first
        // round's series would still be there in the second and count as free stock of that type.
        TestInstallation::get().clearTables({"DAT_NCF", "NCF_CTL"});
        AddSeries(8, "D010010010100000001", c.quantity, c.minimum, false);
        // The warning is due when the free count equals the minimum, not only below it: 10 against
        // 10 warns, 11 against 10 does not. It comes along with a valid proposal and does not
        // replace it.
        if (c.warns)
            dialogs.expectInfo(FiscalMinimumMessage);
        const FiscalNumberProposal p = asignar_ncf(db(), 8, nullptr);
        dialogs.verify();
        EXPECT_EQ(p.outcome, FiscalNumberProposal::Outcome::Proposed) << c.what;
        EXPECT_EQ(p.NCF, "D010010010100000001") << c.what;
        EXPECT_EQ(p.atMinimum, c.warns) << c.what;
    }
    // Type 5 and ANC_PMT 0 give nothing and mark nothing.
    EXPECT_EQ(ProposeFiscalNumber(db(), FiscalType::NoNumber).outcome,
              FiscalNumberProposal::Outcome::NotAssigned);
    db().exec("UPDATE DAT_PMT SET ANC_PMT = 0");
    const FiscalNumberProposal off = asignar_ncf(db(), 8, nullptr);
    EXPECT_EQ(off.outcome, FiscalNumberProposal::Outcome::NotAssigned);
    EXPECT_EQ(off.COD_NCCL, 0);
    // Covers the second round's proposal too. Proposing only shows a number, and it stays free
    // until ClaimFiscalNumber marks it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCF_CTL WHERE USD_NCF = 1"), 0);
    // No number of the type at all.
    db().exec("UPDATE DAT_PMT SET ANC_PMT = 1");
    dialogs.expectError(NoFiscalNumbersMessage);
    EXPECT_EQ(asignar_ncf(db(), 9, nullptr).outcome, FiscalNumberProposal::Outcome::NoneLeft);
    dialogs.verify();
}

// Follows a claim whose proposal is free, already taken, absent or of another type, and then one
// with nothing left. The steps build on each other: type 9 has four numbers in all, and each claim
// uses up one.
TEST_F(FiscalNumbersTest, ClaimsTakeTheSeriesInCreationOrderAndPassOverTakenNumbers) {
    const int older = AddSeries(9, "E010010010100000001", 2, 0);
    const int newer = AddSeries(9, "E010010010100000501", 2, 0);
    AddSeries(8, "E010010010100000901", 2, 0); // another type is never given
    // The proposal a form showed, taken meanwhile by another program.
    const FiscalNumberProposal shown = ProposeFiscalNumber(db(), 9);
    ASSERT_EQ(shown.NCF, "E010010010100000001");
    auto other = TestInstallation::get().connect();
    // The other session asks for a number that is still free, so it gets exactly that key. The
    // claim on the next line passes the same key, now taken, and is moved on to 002 without an
    // error.
    EXPECT_EQ(ClaimFiscalNumber(*other, 9, shown.COD_NCCL, 11), shown.COD_NCCL);
    const int second = ClaimFiscalNumber(db(), 9, shown.COD_NCCL, 12);
    EXPECT_EQ(numberOf(second), "E010010010100000002");
    // Both numbers of the older series are gone by now, so a claim without a proposal goes on to
    // the series created next.
    EXPECT_EQ(numberOf(ClaimFiscalNumber(db(), 9, 0, 13)), "E010010010100000501");
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCF_CTL WHERE COD_NCF = ? AND USD_NCF = 0", {older}), 0);
    // The claim carries the document's stamp, and the twin is marked with it.
    EXPECT_EQ(count("SELECT COD_EDM FROM NCF_CTL WHERE ID_NCCL = ?", {second}), 12);
    // The twin is found by its link to the main key. USD_NCF 1 plus the stamp 12 makes 13, so one
    // value checks both the mark and the stamp.
    EXPECT_EQ(count(QStringLiteral("SELECT USD_NCF + COD_EDM FROM %1 WHERE IDC_DOC = ?")
                        .arg(mirrorTable("NCF_CTL")),
                    {second}),
              13);
    // A proposal of another type is no claim on it.
    const int wrongType = db().scalar("SELECT MIN(ID_NCCL) FROM NCF_CTL INNER JOIN DAT_NCF ON "
                                      "COD_NCF = ID_NCF WHERE COD_TIP = 8")
                              .toInt();
    // The key exists and is free but belongs to type 8, so it is ignored and the claim falls back
    // to the next free number of type 9.
    EXPECT_EQ(numberOf(ClaimFiscalNumber(db(), 9, wrongType, 14)), "E010010010100000502");
    EXPECT_EQ(count("SELECT USD_NCF FROM NCF_CTL WHERE ID_NCCL = ?", {wrongType}), 0);

    // A number left below a taken proposal (its claim rolled back) is not
    // lost: the next proposal gives it.
    AddSeries(2, "G010010010100000001", 3, 0);
    const int low = ProposeFiscalNumber(db(), 2).COD_NCCL;
    // Keys within a series run on by one, so low + 1 is the second number. It is given although
    // the first is still free: a free proposal is honoured even when it is not the lowest.
    EXPECT_EQ(ClaimFiscalNumber(*other, 2, low + 1, 16), low + 1);
    // From a taken proposal the search goes upward, so this gives 003 and not the free 001. A new
    // proposal starts from the lowest again, which is how 001 comes back on the next line.
    EXPECT_EQ(numberOf(ClaimFiscalNumber(db(), 2, low + 1, 17)), "G010010010100000003");
    EXPECT_EQ(ProposeFiscalNumber(db(), 2).COD_NCCL, low);
    EXPECT_EQ(ClaimFiscalNumber(db(), 2, low, 18), low);

    // The last one gone: the save that claims rolls back whole.
    const int entries = count("SELECT COUNT(*) FROM DAT_DRO");
    // Whole rows are compared and not just counts, so a changed mark, stamp or link would show as
    // well.
    const QString before = WholeRows("NCF_CTL", "ID_NCCL");
    const QString twinsBefore = WholeRows(mirrorTable("NCF_CTL"), "ID_NCCL");
    EXPECT_THROW(data::Transaction::retrying(db(),
                                             [&] {
                                                 // The journal entry is written before the claim so
                                                 // that there is something to undo. When the claim
                                                 // throws, the exception passes out through retrying
                                                 // and the entry must be gone with it.
                                                 NewJournalEntry(db(), "[RPI][]", QDate(2026, 3, 1),
                                                                 "Registro");
                                                 ClaimFiscalNumber(db(), 9, 0, 15);
                                             }),
                 FiscalNumbersExhausted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DRO"), entries);
    EXPECT_EQ(WholeRows("NCF_CTL", "ID_NCCL"), before);
    EXPECT_EQ(WholeRows(mirrorTable("NCF_CTL"), "ID_NCCL"), twinsBefore);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCF_CTL WHERE COD_NCF = ? AND USD_NCF = 1", {newer}), 2);
}

// Eight sessions, each on its own connection and thread as eight programs
// would be, claim 500 numbers each from one series of 4 000 at the same time.
TEST_F(FiscalNumbersTest, EightSessionsClaimingAtOnceNeverShareANumber) {
    constexpr int Sessions = 8;
    constexpr int Each = 500;
    // 8 x 500 = 4,000 is exactly what the sessions will claim. Every number must therefore be
    // given once, and a single one lost or given twice shows in the totals.
    const int series = AddSeries(1, "F010010010100000001", Sessions * Each, 0);
    const int firstKey =
        db().scalar("SELECT MIN(ID_NCCL) FROM NCF_CTL WHERE COD_NCF = ?", {series}).toInt();
    // Sized before the threads start, and each thread touches only its own element, so the vectors
    // need no lock.
    std::vector<std::vector<int>> claimed(Sessions);
    std::vector<std::string> failures(Sessions);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int s = 0; s < Sessions; ++s) {
        threads.emplace_back([&, s] {
            try {
                auto own = TestInstallation::get().connect();
                ++ready;
                // Holds each session until all are connected, so that the claims overlap and do
                // not run one session after another.
                while (ready < Sessions)
                    std::this_thread::yield();
                for (int i = 0; i < Each; ++i) {
                    // Each proposes what a form would have shown: often taken by then.
                    const int proposed = firstKey + i;
                    // Unique to one claim, since i stays below 10,000: session 3 at i = 7 stamps
                    // 30008. The same formula further down rebuilds the stamp from the position in
                    // claimed.
                    const int stamp = s * 10000 + i + 1;
                    // The key is stored only once retrying has returned, so an attempt that was
                    // started over leaves no key behind.
                    claimed[size_t(s)].push_back(data::Transaction::retrying(
                        *own, [&] { return ClaimFiscalNumber(*own, 1, proposed, stamp); }));
                }
            } catch (const std::exception& e) {
                // An exception leaving a thread's function would end the whole process, so its
                // text is kept and checked after the joins.
                failures[size_t(s)] = e.what();
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    // Comes after all the joins because ASSERT returns from the test, and destroying a thread that
    // is still joinable would terminate the program.
    for (int s = 0; s < Sessions; ++s)
        ASSERT_EQ(failures[size_t(s)], "") << "session " << s;
    std::set<int> all;
    std::map<int, int> stampOf;
    for (int s = 0; s < Sessions; ++s) {
        ASSERT_EQ(claimed[size_t(s)].size(), size_t(Each));
        for (int i = 0; i < Each; ++i) {
            const int key = claimed[size_t(s)][size_t(i)];
            EXPECT_TRUE(all.insert(key).second) << "number " << key << " given twice";
            stampOf[key] = s * 10000 + i + 1;
        }
    }
    EXPECT_EQ(all.size(), size_t(Sessions * Each));
    EXPECT_EQ(count("SELECT COUNT(*) FROM NCF_CTL WHERE USD_NCF = 0"), 0);
    // Each number carries the stamp of the one claim that took it, and so does its twin.
    data::Command rows(db(), QStringLiteral("SELECT o.ID_NCCL, o.COD_EDM, t.USD_NCF, t.COD_EDM "
                                            "FROM NCF_CTL o LEFT JOIN %1 t ON t.ID_NCCL = "
                                            "o.IDC_DOC")
                                 .arg(mirrorTable("NCF_CTL")));
    rows.exec();
    int checked = 0;
    while (rows.next()) {
        const int key = rows.value(0).toInt();
        // Must come before stampOf[key], because the index operator would add a missing key with
        // stamp 0.
        ASSERT_TRUE(stampOf.count(key)) << "number " << key << " marked without a claim";
        EXPECT_EQ(rows.value(1).toInt(), stampOf[key]);
        EXPECT_EQ(rows.value(2).toInt(), 1) << "twin of " << key;
        EXPECT_EQ(rows.value(3).toInt(), stampOf[key]) << "twin of " << key;
        ++checked;
    }
    EXPECT_EQ(checked, Sessions * Each);
    // Nothing is left: the next claim is refused.
    EXPECT_THROW(ClaimFiscalNumber(db(), 1, 0, 1), FiscalNumbersExhausted);
}

// Both books claim from one twinned series at once: four sessions in the
// main book and four in the mirror book (each on a connection of its own,
// the mirror's pointing back at the main database), for a fixed while; one
// claim in five is rolled back, as a save that fails after its claim.
// Every save that keeps its number succeeds, no number is given twice, a
// rolled-back number is free again (and is given again), and both databases
// hold the same numbers used.
TEST_F(FiscalNumbersTest, BothBooksClaimingAtOnceNeverWaitForEachOther) {
    constexpr int PerBook = 4;
    auto& inst = TestInstallation::get();
    // The series has to outlast the run, since a claim with nothing left throws
    // FiscalNumbersExhausted and would end the session as a failure.
    const int series = AddSeries(1, "F010010010100000001", 20000, 0);
    // The installation's books: the main database holds book 1, the mirror book 2.
    db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
    // Sessions in the mirror book work with the mirror's own settings row, which SetUp does not
    // touch, so numbering has to be switched on there too.
    db().exec(QStringLiteral("UPDATE %1 SET ANC_PMT = 1, CON_PMT = 2").arg(mirrorTable("DAT_PMT")));
    const data::DataSource source =
        data::DataSources::load(inst.dataSourcesPath()).dataSource(inst.mainDatabase());
    // A type of its own lets a session tell the rollback it asked for from a real failure. It
    // derives from std::exception, so it has to be caught inside the loop, before the outer
    // handler would take it and stop the session.
    struct RolledBack : std::exception {};
    struct Session {
        std::vector<int> kept, rolledBack; // keys in the session's own database
        std::string failure;
    };
    std::vector<Session> sessions(2 * PerBook);
    std::atomic<int> ready{0};
    std::atomic<bool> stop{false};
    // The counter is shared by the whole process and may already have grown in earlier cases, so
    // only its increase is compared.
    const quint64 retriesBefore = data::Transaction::retryCount();
    std::vector<std::thread> threads;
    for (int s = 0; s < 2 * PerBook; ++s) {
        threads.emplace_back([&, s] {
            Session& session = sessions[size_t(s)];
            try {
                const bool mirrorBook = s >= PerBook;
                // The two database names change places for a mirror session: the mirror is its own
                // database, and the twins it marks lie in the main one. The two books therefore
                // reach the same pairs of rows from opposite sides.
                std::unique_ptr<data::Connection> own =
                    mirrorBook ? std::make_unique<data::Connection>(source, inst.mirrorDatabase(),
                                                                    inst.mainDatabase())
                               : inst.connect();
                ++ready;
                while (ready < 2 * PerBook)
                    std::this_thread::yield();
                for (int i = 0; !stop; ++i) {
                    const int proposed = ProposeFiscalNumber(*own, 1).COD_NCCL;
                    // Declared outside the transaction so that the key is still known after a
                    // rollback. The throw follows the claim and undoes a number already marked; it
                    // happens at i = 4, 9, 14 and so on.
                    int claimed = 0;
                    try {
                        data::Transaction::retrying(*own, [&] {
                            claimed = ClaimFiscalNumber(*own, 1, proposed, s * 100000 + i + 1);
                            if (i % 5 == 4)
                                throw RolledBack();
                        });
                        session.kept.push_back(claimed);
                    } catch (const RolledBack&) {
                        session.rolledBack.push_back(claimed);
                    }
                }
            } catch (const std::exception& e) {
                session.failure = e.what();
            }
        });
    }
    // The 1.5 seconds start only once all sessions are connected. After stop is set, each session
    // finishes the claim in hand before it leaves, so kept and rolledBack agree with the database
    // when the threads are joined.
    while (ready < 2 * PerBook)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    stop = true;
    for (std::thread& t : threads)
        t.join();

    // Every key as the main database's: a mirror key's twin is its IDC_DOC.
    std::map<int, int> mainOfMirror;
    data::Command twins(
        db(), QStringLiteral("SELECT ID_NCCL, IDC_DOC FROM %1").arg(mirrorTable("NCF_CTL")));
    twins.exec();
    while (twins.next())
        mainOfMirror[twins.value(0).toInt()] = twins.value(1).toInt();
    std::set<int> kept, rolledBack;
    int claims = 0;
    for (int s = 0; s < 2 * PerBook; ++s) {
        const Session& session = sessions[size_t(s)];
        EXPECT_EQ(session.failure, "") << "session " << s;
        // The same number has a different key in each database, so keys can be compared between
        // the books only after translation. Sessions 4 to 7 hold mirror keys; at() throws for a
        // key without an entry, where [] would make up a 0.
        auto asMain = [&](int key) { return s >= PerBook ? mainOfMirror.at(key) : key; };
        claims += int(session.kept.size());
        for (int key : session.kept)
            EXPECT_TRUE(kept.insert(asMain(key)).second)
                << "number " << asMain(key) << " given twice";
        for (int key : session.rolledBack)
            rolledBack.insert(asMain(key));
    }
    EXPECT_GT(claims, 2 * PerBook);
    EXPECT_GT(int(kept.size()), 0);
    // The two books' claims never deadlocked: nothing was started over.
    EXPECT_EQ(data::Transaction::retryCount() - retriesBefore, 0u);

    // Used in the main database: exactly what was kept; in the mirror: the twins of the same.
    std::set<int> usedMain, usedMirror;
    // Both queries give main keys, the second through the twin's IDC_DOC, so each set can be
    // compared directly with kept. A rollback that undid only one side would leave a key too many
    // in one of them.
    data::Command used(db(), "SELECT ID_NCCL FROM NCF_CTL WHERE COD_NCF = ? AND USD_NCF = 1");
    used.bind(series).exec();
    while (used.next())
        usedMain.insert(used.value(0).toInt());
    data::Command mirror(
        db(),
        QStringLiteral("SELECT IDC_DOC FROM %1 WHERE USD_NCF = 1").arg(mirrorTable("NCF_CTL")));
    mirror.exec();
    while (mirror.next())
        usedMirror.insert(mirror.value(0).toInt());
    EXPECT_EQ(usedMain, kept);
    EXPECT_EQ(usedMirror, kept);
    // Numbers rolled back were given again.
    int reused = 0;
    // Counts the numbers that were rolled back at least once and later kept by some session. None
    // at all would mean that a rolled-back number is not offered again.
    for (int key : rolledBack)
        reused += kept.count(key) ? 1 : 0;
    EXPECT_GT(reused, 0);
    // Switches numbering off again in the mirror, because SetUp resets only the main database's
    // settings and the next case would otherwise find it on.
    db().exec(QStringLiteral("UPDATE %1 SET ANC_PMT = 0").arg(mirrorTable("DAT_PMT")));
}

} // namespace
