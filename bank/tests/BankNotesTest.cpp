// Credit and debit notes, one implementation: the entry at the note's one rate
// with one line per ledger account of the concepts, the bank-ledger row, the
// twins, the edit that replaces them, the staged lines a cancel undoes, the
// delete, the debit note's fiscal number, and the queries with their reports.

#include "bank/BAN_CNCB.h"
#include "bank/BAN_MNCB.h"
#include "bank/BAN_MNCB2.h"
#include "bank/BankMasters.h"
#include "bank/tests/BankProgram.h"
#include "data/Dataset.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "testing/Fixtures.h"
#include "testing/RecordSaveFailure.h"
#include "testing/ReferenceFile.h"
#include "testing/UnsetAccounts.h"

#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

// Rows written through this connection go past the program's open datasets, which is why SetUp,
// clear and the query test requery them afterwards.
data::Connection& db() {
    return TestInstallation::get().connection();
}

// What saving a note of either kind writes: the notes with their lines, the bank ledger, and the
// journal entry with its lines. The tests clear this list between cases and compare its rows
// before and after an action that must change nothing.
const QStringList NoteTables{"DAT_NCB", "NCB_DTA", "DAT_NDB", "NDB_DTA",
                             "CBN_LBN", "DAT_DRO", "DRO_CTA"};

// Gives the tests one bank, one bank account and three concepts for either kind of note, with
// twins in the mirror database, so that a saved note has somewhere to post in both books.
class BankNotesTest : public WithBank<::testing::Test> {
protected:
    // The rows and parameters go in before WithBank::SetUp, which starts the program and logs in.
    // The requeries come last because they need the running program's datasets.
    void SetUp() override {
        const QStringList tables =
            NoteTables + QStringList{"DAT_CBN", "DAT_BAN", "DAT_CCT", "DAT_DCT"};
        // USR_BTR and DAT_SMOD are cleared here but left out of the mirror deletes that follow.
        TestInstallation::get().clearTables(QStringList{"USR_BTR", "DAT_SMOD"} + tables);
        for (const QString& t : tables)
            db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(t)));
        ClearAccounts();
        chart = AddSmallChart();
        db().exec("INSERT INTO DAT_BAN (NOM_BAN) VALUES ('BANCO')");
        const int bank = db().scalar("SELECT MAX(ID_BAN) FROM DAT_BAN").toInt();
        AddTwin("DAT_BAN", "ID_BAN", bank);
        bankAccount = AddBankAccount({.account = chart.bank, .bank = bank});
        // The twin account cannot reuse the own ledger account's key. It gets that account's
        // IDC_DOC, the key of its twin in the mirror's chart.
        AddTwin("DAT_CBN", "ID_CBN", bankAccount, "COD_CTC",
                {db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {chart.bank})});
        for (const char* s : {"CCT", "DCT"}) {
            // The order fixes what the indexes 0, 1 and 2 mean in the tests. Cash comes twice so
            // that two different concepts can meet on one ledger account.
            for (int account : {chart.cash, chart.payables, chart.cash}) {
                db().exec(
                    QStringLiteral("INSERT INTO DAT_%1 (NOM_%1, COD_CTC) VALUES ('C', ?)").arg(s),
                    {account});
                // The highest key is that of the row just inserted, as nothing else writes to the
                // table here.
                const int id =
                    db().scalar(QStringLiteral("SELECT MAX(ID_%1) FROM DAT_%1").arg(s)).toInt();
                AddTwin(QStringLiteral("DAT_") + s, QStringLiteral("ID_") + s, id, "COD_CTC",
                        {db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {account})});
                // Filed under CCT or DCT, the same text a note kind carries as its conceptSuffix,
                // so a test can look up the concepts from the kind alone.
                concepts[s].append(id);
            }
        }
        // EBD_PMT and CGM_PMT are put back to 0 in TearDown. A rate of 0 suits the local account;
        // a test that needs another sets it before opening the editor.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, TDC2_PMT = 0");
        WithBank::SetUp();
        p.data->CNS_CTC->requery();
        p.data->DAT_CBN->requery();
        p.data->DAT_CCT->requery();
        p.data->DAT_DCT->requery();
    }
    // The program stops first, so it does not see the parameters change under it.
    void TearDown() override {
        WithBank::TearDown();
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
    }

    // Opens the kind's new-note editor from the menu and fills in account and date, leaving the
    // lines and the save to the caller. The date is 3 February 2026, which the bank ledger's text
    // shows month first as 2-3-2026 and the delete question day first as 03/02/2026.
    TfrmMan_NCB2* start(const BankNoteKind& kind) {
        TfrmMan_NCB2* editor =
            kind.fiscalNumber ? p->NotasdeDebito1Click() : p->NotasdeCredito1Click();
        EXPECT_NE(editor, nullptr);
        editor->dataset().setValue("COD_CBN", bankAccount);
        editor->dataset().setValue("FCH_" + kind.suffix, QDate(2026, 2, 3));
        return editor;
    }
    // The program's own lines dataset, the one the line editor works on, so setting a value here
    // stands for typing it in.
    data::Dataset& lines(const BankNoteKind& kind) {
        return kind.fiscalNumber ? *p.data->NDB_DTA : *p.data->NCB_DTA;
    }
    // A line through the line editor: concept `index` of the kind (0 and 2
    // post to the cash, 1 to the payables).
    void addLine(TfrmMan_NCB2* editor, const BankNoteKind& kind, int index, const char* amount) {
        // The click starts the new row that the next two calls fill. A failed ASSERT leaves this
        // helper but not the test that called it.
        EditWindow* line = editor->cmdAnadirClick();
        ASSERT_NE(line, nullptr);
        lines(kind).setValue("COD_" + kind.conceptSuffix, concepts[kind.conceptSuffix].at(index));
        lines(kind).setValue("MNT_" + kind.suffix, Money::parse(amount));
        line->cmdAceptarClick();
        settle();
    }
    // Enters and accepts a whole note, then returns the highest key in its table. That is the new
    // note's key only if the save went through; on an empty table the result is 0, which callers
    // check with ASSERT_GT.
    int saved(const BankNoteKind& kind, std::initializer_list<std::pair<int, const char*>> ls) {
        TfrmMan_NCB2* editor = start(kind);
        for (const auto& [index, amount] : ls)
            addLine(editor, kind, index, amount);
        editor->cmdAceptarClick();
        settle();
        return db()
            .scalar(QStringLiteral("SELECT MAX(ID_%1) FROM DAT_%1").arg(kind.suffix))
            .toInt();
    }
    // Results are compared as text, so amounts must be written with the four decimals of their
    // columns, as in 150.2500.
    QString value(const QString& sql, const QVariantList& params = {}) {
        return db().scalar(sql, params).toString();
    }
    // The entry's lines as account:debit:credit, by account.
    QString entryLines(int entry) {
        // The order by account key makes the text predictable, and an expected text must list its
        // accounts in the same numeric order.
        return value("SELECT GROUP_CONCAT(CONCAT(COD_CTC, ':', DR_CTA, ':', CR_CTA) ORDER BY "
                     "COD_CTC) FROM DRO_CTA WHERE COD_DRO = ?",
                     {entry});
    }
    // Removes the notes and their postings from both databases but keeps bank, account and
    // concepts, so the next case can start from the same masters.
    void clear() {
        for (const QString& t : NoteTables) {
            db().exec(QStringLiteral("DELETE FROM %1").arg(t));
            db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(t)));
        }
        // Without this the program's datasets would still hold the rows just deleted behind their
        // back.
        for (auto* ds : {p.data->DAT_NCB.get(), p.data->DAT_NDB.get(), p.data->NCB_DTA.get(),
                         p.data->NDB_DTA.get()})
            ds->requery();
    }

    SmallChart chart{};
    int bankAccount = 0;
    // Concept keys by suffix, in the order of insertion.
    QHash<QString, QList<int>> concepts;
};

// Every line at the note's one rate; the bank's line its total exactly.
// A note of either kind on a bank account whose ledger account is unset, or
// with a concept whose account is, refuses its save naming it, and nothing
// is written.
TEST_F(BankNotesTest, EachUnsetAccountRefusesTheSave) {
    for (const BankNoteKind* kind : {&CreditNote, &DebitNote}) {
        SCOPED_TRACE(kind->suffix.toStdString());
        // One editor serves both refusals: a refused save leaves it open with its line, so Accept
        // can be pressed again.
        TfrmMan_NCB2* editor = start(*kind);
        addLine(editor, *kind, 1, "100");
        tallora::testing::WithUnsetAccountOf(
            "DAT_CBN", "COD_CTC", "ID_CBN", bankAccount, tallora::testing::UnsetBankLedgerMessage(),
            NoteTables, [&](const QString& message) {
                tallora::testing::ExpectUnsetAccount([&] { editor->cmdAceptarClick(); }, message);
            });
        // The key must be that of concept 1, the one on the note's line; unsetting an account of a
        // concept the note does not use would not test the refusal.
        tallora::testing::WithUnsetAccountOf(
            "DAT_" + kind->conceptSuffix, "COD_CTC", "ID_" + kind->conceptSuffix,
            concepts[kind->conceptSuffix].at(1),
            "Tiene que especificar la Cuenta del Catalogo de cada Concepto", NoteTables,
            [&](const QString& message) {
                tallora::testing::ExpectUnsetAccount([&] { editor->cmdAceptarClick(); }, message);
            });
        // Closed without a save, so the next kind starts with no editor left over.
        editor->close();
        settle();
    }
}

TEST_F(BankNotesTest, BothKindsBalanceAtTheNotesOneRateWithOneLinePerAccount) {
    // bank, cash and payables are the entry's converted amounts, and an empty payables means no
    // such line is expected. ledger is the total in the account's own currency as the ledger text
    // writes it: 1000 for a whole amount, 110.02 otherwise.
    const struct Case {
        double rate; // 0: a local account
        std::pair<int, const char*> first, second;
        const char* bank;
        const char* cash;
        const char* payables;
        const char* ledger;
    } cases[] = {
        {58.257, {0, "600.00"}, {1, "400.00"}, "58257.0000", "34954.2000", "23302.8000", "1000"},
        {58.257, {0, "100.01"}, {1, "10.01"}, "6409.4351", "5826.2825", "583.1526", "110.02"},
        {58.5, {0, "100.00"}, {1, "50.00"}, "8775.0000", "5850.0000", "2925.0000", "150"},
        // Two concepts on one ledger account: one line with their sum.
        {0, {0, "100.25"}, {2, "50.00"}, "150.2500", "150.2500", "", "150.25"},
    };
    for (const BankNoteKind* kind : {&CreditNote, &DebitNote}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(kind->suffix).arg(c.rate).toStdString());
            // Several queries below have no WHERE, so the tables may hold just the one note under
            // test.
            clear();
            // The case's rate also picks the currency: above 0 the account gets currency 1 and its
            // amounts are converted, at 0 it is local and they are posted as typed.
            db().exec("UPDATE DAT_CBN SET COD_MND = ? WHERE ID_CBN = ?",
                      {c.rate > 0 ? 1 : 0, bankAccount});
            // Set before the editor opens, because a new note copies the rate at that moment.
            db().exec("UPDATE DAT_PMT SET TDC2_PMT = ?", {c.rate});
            const int id = saved(*kind, {c.first, c.second});
            ASSERT_GT(id, 0);
            const QString s = kind->suffix;
            const int entry =
                value(QStringLiteral("SELECT COD_DRO FROM DAT_%1 WHERE ID_%1 = ?").arg(s), {id})
                    .toInt();
            ASSERT_GT(entry, 0);
            EXPECT_EQ(value("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}),
                      QStringLiteral("[%1][%2]").arg(s).arg(id));
            // Writes one amount as the debit:credit half of an entry line: 8775.0000 becomes
            // 8775.0000:0.0000 as a debit and 0.0000:8775.0000 as a credit.
            auto side = [&](const char* amount, bool debit) {
                return debit ? QStringLiteral("%1:0.0000").arg(amount)
                             : QStringLiteral("0.0000:%1").arg(amount);
            };
            // The concepts go on the side opposite the bank, hence the negated flag on their
            // lines.
            const bool bankDebit = kind->bankDebited;
            QStringList expected;
            expected << QStringLiteral("%1:%2").arg(chart.cash).arg(side(c.cash, !bankDebit))
                     << QStringLiteral("%1:%2").arg(chart.bank).arg(side(c.bank, bankDebit));
            if (*c.payables)
                expected << QStringLiteral("%1:%2")
                                .arg(chart.payables)
                                .arg(side(c.payables, !bankDebit));
            // Sorted by number to match the query's order; as text, account 10 would come before
            // account 9.
            std::sort(expected.begin(), expected.end(), [](const QString& a, const QString& b) {
                return a.section(':', 0, 0).toInt() < b.section(':', 0, 0).toInt();
            });
            EXPECT_EQ(entryLines(entry).toStdString(), expected.join(",").toStdString());
            EXPECT_EQ(value("SELECT SUM(DR_CTA) - SUM(CR_CTA) FROM DRO_CTA"), "0.0000");
            // The thousands separator is dropped because the database writes none. With the two
            // zeros added below, 1,000.00 becomes 1000.0000.
            const QString total =
                Money::parse(c.first.second) + Money::parse(c.second.second) == Money()
                    ? QString()
                    : (Money::parse(c.first.second) + Money::parse(c.second.second))
                          .format()
                          .remove(',');
            // The bank ledger keeps the amount in the account's currency and on the side opposite
            // the entry: a note that debits the bank there is a credit here. The debit note's text
            // still has its NCF part, empty because the number was not asked for.
            EXPECT_EQ(value("SELECT CONCAT(COD_TIP, ':', COD_DOC, ':', DR_LBN, ':', CR_LBN, ':', "
                            "DSC_LBN) FROM CBN_LBN"),
                      QStringLiteral("%1:%2:%3:%4:Nota de %5, Fecha: 2-3-2026%6 y Monto Total: %7")
                          .arg(kind->ledgerType)
                          .arg(id)
                          .arg(bankDebit ? "0.0000" : total + "00",
                               bankDebit ? total + "00" : "0.0000", kind->name,
                               kind->fiscalNumber ? " y NCF: " : "", c.ledger));
            // The twin with its lines on the twin concepts, its ledger row on the twin account.
            const int twin =
                value(QStringLiteral("SELECT IDC_DOC FROM DAT_%1 WHERE ID_%1 = ?").arg(s), {id})
                    .toInt();
            ASSERT_GT(twin, 0);
            // Two lines are expected even where both concepts share a ledger account, since the
            // sum is made in the entry and the note keeps its lines apart. The subquery counts a
            // line only if its concept exists in the mirror.
            EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_%2 = ? AND COD_%3 "
                                           "IN (SELECT ID_%3 FROM %4)")
                                .arg(MirrorTable(s + "_DTA"), s, kind->conceptSuffix,
                                     MirrorTable("DAT_" + kind->conceptSuffix)),
                            {twin}),
                      "2");
            // Both keys are the mirror's own: the twin account's and the twin note's.
            EXPECT_EQ(value(QStringLiteral("SELECT CONCAT(COD_CBN, ':', COD_DOC) FROM %1")
                                .arg(MirrorTable("CBN_LBN"))),
                      QStringLiteral("%1:%2").arg(
                          value("SELECT IDC_DOC FROM DAT_CBN WHERE ID_CBN = ?", {bankAccount}),
                          QString::number(twin)));
        }
    }
}

TEST_F(BankNotesTest, AnEditReplacesEntryAndLedgerAndACancelLeavesEverything) {
    const BankNoteKind& kind = CreditNote;
    const int id = saved(kind, {{0, "100.00"}});
    ASSERT_GT(id, 0);
    const int entry = value("SELECT COD_DRO FROM DAT_NCB WHERE ID_NCB = ?", {id}).toInt();
    // Full rows of both databases are kept, so a cancel that altered a value or left a twin behind
    // would show as well as a missing row.
    const QStringList before = RowsOfBothDatabases(db(), NoteTables);

    // A cancelled new note leaves no lines; a cancelled edit restores them.
    TfrmMan_NCB2* fresh = start(kind);
    // The line is accepted in its own editor before the note is cancelled, so the cancel has to
    // take back a line already confirmed.
    addLine(fresh, kind, 1, "5.00");
    fresh->cmdCancelarClick();
    settle();
    EXPECT_EQ(RowsOfBothDatabases(db(), NoteTables), before);
    TfrmMan_NCB* list = p->NCBListaClick();
    ASSERT_NE(list, nullptr);
    list->dataset().requery();
    TfrmMan_NCB2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Notas de Credito - Edicion");
    // The session both adds and removes a line, and the cancel must undo the two together.
    addLine(editor, kind, 1, "50.00");
    editor->cmdRemoverClick();
    editor->cmdCancelarClick();
    settle();
    EXPECT_EQ(RowsOfBothDatabases(db(), NoteTables), before);

    editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    // The stored 100.00 and this 50.00 make the 150.00 that entry, ledger and note must show
    // below.
    addLine(editor, kind, 1, "50.00");
    editor->dataset().setValue("FCH_NCB", QDate(2026, 2, 4));
    editor->cmdAceptarClick();
    settle();
    // An edit keeps the entry's key and replaces its contents, so the note's link holds and no
    // second entry appears.
    EXPECT_EQ(value("SELECT COD_DRO FROM DAT_NCB WHERE ID_NCB = ?", {id}).toInt(), entry);
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DRO"), "1");
    // Written in the order cash, bank, payables without sorting, which relies on the chart's keys
    // rising in that order.
    EXPECT_EQ(entryLines(entry), QStringLiteral("%1:0.0000:100.0000,%2:150.0000:0.0000,%3:0."
                                                "0000:50.0000")
                                     .arg(chart.cash)
                                     .arg(chart.bank)
                                     .arg(chart.payables));
    // GROUP_CONCAT would list an old ledger row beside the new one, so this checks both the new
    // values and that the old row is gone.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(CONCAT(CR_LBN, ' ', FCH_LBN)) FROM CBN_LBN"),
              "150.0000 2026-02-04");
    EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(CR_LBN, ' ', FCH_LBN)) FROM %1")
                        .arg(MirrorTable("CBN_LBN"))),
              "150.0000 2026-02-04");
    EXPECT_EQ(value("SELECT TOT_NCB FROM DAT_NCB"), "150.0000");
}

TEST_F(BankNotesTest, DeleteLeavesNothingAndFreesTheConcept) {
    for (const BankNoteKind* kind : {&CreditNote, &DebitNote}) {
        SCOPED_TRACE(kind->suffix.toStdString());
        // Concept 1 is used here and looked up again further down.
        saved(*kind, {{1, "10.00"}});
        TfrmMan_NCB* list = kind->fiscalNumber ? p->NDBListaClick() : p->NCBListaClick();
        ASSERT_NE(list, nullptr);
        list->dataset().requery();
        dialogs.expectConfirm(QStringLiteral("Esta seguro que quiere eleminar esta Nota de "
                                             "%1?\r\nDe la Cuenta:100-200300-4 y de Fecha: "
                                             "03/02/2026")
                                  .arg(kind->name),
                              true);
        list->cmdEliminarClick();
        dialogs.verify();
        // The twins must go too, since the rows of both databases are counted.
        EXPECT_TRUE(RowsOfBothDatabases(db(), NoteTables).isEmpty());
        // With the list now empty, the same button gives a message and asks nothing.
        dialogs.expectInfo(QStringLiteral("No hay Notas de %1 para ELIMINAR").arg(kind->name));
        list->cmdEliminarClick();
        dialogs.verify();
        // This local hides the fixture's member of the same name, hence this->concepts below.
        MasterList* concepts = kind->fiscalNumber ? p->NDBCuentasClick() : p->NCBCuentasClick();
        ASSERT_NE(concepts, nullptr);
        concepts->dataset().requery();
        // The concept the deleted note used; with that note gone, its own delete gets as far as
        // the question. The C ending the question is the name SetUp gave it.
        ASSERT_TRUE(
            concepts->dataset().locate(QStringList{"ID_" + kind->conceptSuffix},
                                       QVariantList{this->concepts[kind->conceptSuffix][1]}));
        dialogs.expectConfirm("Esta seguro que quiere eleminar esta Cuenta?\r\nC", true);
        concepts->cmdEliminarClick();
        dialogs.verify();
    }
}

TEST_F(BankNotesTest, TheDebitNotesFiscalNumber) {
    // Unticked: no number needed, none kept.
    TfrmMan_NCB2* editor = start(DebitNote);
    addLine(editor, DebitNote, 0, "10.00");
    // setChecked does not emit clicked, so the handler is called by hand after it.
    editor->chxNumerodeCF->setChecked(true);
    editor->chxNumerodeCFClick();
    editor->dataset().setValue("NCF_NDB", "B0100000001");
    // Unticked with a number already typed, which the save must then drop.
    editor->chxNumerodeCF->setChecked(false);
    editor->chxNumerodeCFClick();
    editor->cmdAceptarClick();
    settle();
    // CONCAT gives NULL if one part is NULL, so this text also shows that the number is stored as
    // an empty string.
    EXPECT_EQ(value("SELECT CONCAT(ENC_NDB, ':', NCF_NDB, ':') FROM DAT_NDB"), "0::");
    EXPECT_EQ(value("SELECT DSC_LBN FROM CBN_LBN"),
              "Nota de Debito, Fecha: 2-3-2026 y NCF:  y Monto Total: 10");

    // Inserted directly to give the duplicate case a number already taken.
    db().exec("INSERT INTO DAT_NDB (COD_CBN, NCF_NDB, ENC_NDB) VALUES (?, 'B0100000009', 1)",
              {bankAccount});
    // The refused numbers are empty, one character short (10), without the leading letter, one too
    // long (12), and already registered. A B number of 11 characters and the longer E number
    // stand.
    const struct Case {
        const char* ncf;
        const char* refusal; // null: it stands
    } cases[] = {
        {"", "El Numero de Comprobante Fiscal no es valido"},
        {"B010000001", "El Numero de Comprobante Fiscal no es valido"},
        {"10100000001", "El Numero de Comprobante Fiscal no es valido"},
        {"B01000000011", "El Numero de Comprobante Fiscal no es valido"},
        {"B0100000009", "Este Numero de Comprobante Fiscal ya fue registrado"},
        {"E310000000001234567", nullptr},
        {"B0100000010", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ncf);
        editor = start(DebitNote);
        addLine(editor, DebitNote, 0, "10.00");
        editor->chxNumerodeCF->setChecked(true);
        editor->chxNumerodeCFClick();
        editor->dataset().setValue("NCF_NDB", c.ncf);
        // The expected error has to be in place before Accept raises it.
        if (c.refusal)
            dialogs.expectError(c.refusal);
        editor->cmdAceptarClick();
        dialogs.verify();
        // A refused editor stays open and would get in the way of the next case.
        if (c.refusal)
            editor->close();
        settle();
    }
    // The row inserted by hand comes first, then the two accepted cases. The note saved unticked
    // is left out by the WHERE.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(CONCAT(ENC_NDB, NCF_NDB) ORDER BY ID_NDB) FROM DAT_NDB "
                    "WHERE ENC_NDB = 1"),
              "1B0100000009,1E310000000001234567,1B0100000010");
    // The number stands for the note itself on an edit.
    TfrmMan_NCB* list = p->NDBListaClick();
    list->dataset().requery();
    // Moves to a note that has a number, so that saving it unchanged puts its own number through
    // the duplicate check.
    list->dataset().last();
    editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->chxNumerodeCF->isChecked());
    editor->cmdAceptarClick();
    settle();
    dialogs.verify();
}

// The lines of the account and period chosen, stored notes only, by concept
// and date; every account and concept can be chosen.
TEST_F(BankNotesTest, QueriesReachEveryAccountAndConceptTakeDatesEitherWayAndPrint) {
    // A second account, because the query must leave out the notes of the one it was not asked
    // for.
    const int other = AddBankAccount({.name = "AHORRO", .number = "300-1", .account = chart.cash});
    db().exec("UPDATE DAT_CBN SET COD_MND = 1 WHERE ID_CBN = ?", {other});
    p.data->DAT_CBN->requery();
    InstallReports({"rptNCB2", "rptNDB2"});
    for (const BankNoteKind* kind : {&CreditNote, &DebitNote}) {
        const QString s = kind->suffix;
        const QString c = kind->conceptSuffix;
        SCOPED_TRACE(s.toStdString());
        const QList<int>& ids = concepts[c];
        const char* names[] = {"COMISIONES", "INTERESES", "CARGOS"};
        // Distinct names make the concept of a shown line recognisable; SetUp named them all C.
        for (int i = 0; i < 3; ++i)
            db().exec(QStringLiteral("UPDATE DAT_%1 SET NOM_%1 = ? WHERE ID_%1 = ?").arg(c),
                      {names[i], ids[i]});
        (kind->fiscalNumber ? p.data->DAT_DCT : p.data->DAT_CCT)->requery();
        // Fixed keys let the lines below refer to their notes without reading keys back.
        db().exec(QStringLiteral("INSERT INTO DAT_%1 (ID_%1, COD_CBN, FCH_%1) VALUES (31, ?, "
                                 "'2026-03-01'), (32, ?, '2026-03-05'), (33, ?, '2026-03-09')")
                      .arg(s),
                  {bankAccount, other, other});
        // Note 31 is of the other account; -5 an editor's lines not yet saved.
        db().exec(QStringLiteral("INSERT INTO %1_DTA (COD_%1, FCH_%1, COD_%2, MNT_%1, NTS_%1) "
                                 "VALUES (31, '2026-03-05', ?, 100, 'ENERO'), (32, '2026-03-05', "
                                 "?, 250.5, 'MARZO'), (32, '2026-03-05', ?, 40, 'CUOTA'), (33, "
                                 "'2026-03-09', ?, 10.25, 'FIN'), (-5, '2026-03-05', ?, 999, "
                                 "'TECLEANDO'), (33, '2026-03-10', ?, 7, 'LUEGO')")
                      .arg(s, c),
                  {ids[0], ids[1], ids[0], ids[2], ids[0], ids[0]});
        TfrmCon_NCB* query =
            kind->fiscalNumber ? p->NotasdeDebito3Click() : p->NotasdeCredito3Click();
        ASSERT_NE(query, nullptr);
        EXPECT_EQ(query->windowTitle(), "Consulta - Comisiones - Notas de " + kind->name);
        EXPECT_EQ(query->lines().recordCount(), 0) << "no account chosen yet";

        ASSERT_EQ(query->cbxCuenta->count(), 2);
        // Setting the index in code would not emit activated, so the signal is sent as a user's
        // choice would send it.
        emit query->cbxCuenta->activated(1);
        EXPECT_EQ(query->cuenta().key(), other);
        // The dates are given backwards, and the span must still run from 1 to 9 March. The line
        // of 10 March stays out although its note is dated the 9th, so the line's own date
        // decides.
        query->dtpDesde->setValue(QDate(2026, 3, 9));
        query->dtpHasta->setValue(QDate(2026, 3, 1));
        query->cmdFiltrarClick();
        QStringList shown;
        for (query->lines().first(); !query->lines().eof(); query->lines().next())
            shown << query->lines().field(c + "_" + s).asString() + ":" +
                         query->lines().field("MNT_" + s).asMoney().format();
        // The 40.00 line was inserted after the 250.50 one but comes first, because the order
        // follows the concept and not the insertion.
        EXPECT_EQ(shown.join(','), "COMISIONES:40.00,INTERESES:250.50,CARGOS:10.25");

        ASSERT_EQ(query->cbxClasificacion->count(), 3);
        query->chxClasificacion->setChecked(true);
        // Index 2 is CARGOS, whose one line in the span carries the text FIN.
        emit query->cbxClasificacion->activated(2);
        query->cmdFiltrarClick();
        EXPECT_EQ(query->lines().recordCount(), 1);
        EXPECT_EQ(query->lines().field("NTS_" + s).asString(), "FIN");
        // Filtered again without the concept, so that the report does not cover the single line of
        // the last filter.
        query->chxClasificacion->setChecked(false);
        query->cmdFiltrarClick();
        const QString text = report::renderText(query->report()->layOut());
        EXPECT_TRUE(MatchesReference(text, QStringLiteral(TALLORA_TEST_DATA "/rpt") + s + "2.txt"));
    }
}

} // namespace
