// Returned checks: the menu's new row, the checks in their order, the save
// (entry with the commission, converted in a foreign account; ledger rows of
// type 8, own and twin; the customer's debt), the edit that keeps its entry,
// and the delete of everything it wrote.

#include "receivables/CPC_MDVC.h"
#include "receivables/CPC_MDVC2.h"
#include "receivables/CPC_MEN.h"
#include "receivables/DAT_CPC.h"
#include "receivables/tests/ReceivableFixture.h"
#include "services/debts/CustomerDebt.h"
#include "services/journalview/GEN_CDRO.h"
#include "testing/RecordSaveFailure.h"
#include "testing/UnsetAccounts.h"
#include "ui/WindowsOnScreen.h"

#include <QCoreApplication>
#include <QDir>

using namespace tallora;
using namespace tallora::receivables;
using namespace receivable_testing;

namespace {

// SetUp empties these in both databases, and the unset-account test adds them to DocumentTables
// when it compares rows before and after a refused save.
const QStringList CheckTables{"DAT_DVC", "CBN_LBN", "DAT_BAN", "DAT_CBN"};

// Adds to the document fixture what a returned check needs: its two accounts, a bank, and one bank
// account in each currency. Bank and bank accounts also get a twin in the mirror database, whose
// ids need not match, so tests look twins up instead of reusing the own id.
class ReturnedCheckTest : public ReceivableDocumentTest {
protected:
    void SetUp() override {
        using namespace tallora::testing;
        TestInstallation::get().clearTables(CheckTables);
        for (const QString& table : CheckTables)
            db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(table)));
        ReceivableDocumentTest::SetUp();
        returned = AddAccount(
            {.code = 1105, .name = "Cheques Devueltos", .superior = chart.currentAssets});
        expenses = AddAccount({.code = 6101, .name = "Gastos Financieros", .accountClass = 6});
        // These parameters name the accounts for the debit side: the returned check and, when the
        // customer is not charged, the commission. The credit side comes from the bank account's
        // own COD_CTC.
        db().exec("UPDATE DAT_PMT SET DVC_CTC = ?, GFN_CTC = ?", {returned, expenses});
        db().exec("INSERT INTO DAT_BAN (NOM_BAN) VALUES ('BANCO POPULAR')");
        bank = value("SELECT MAX(ID_BAN) FROM DAT_BAN").toInt();
        AddTwin("DAT_BAN", "ID_BAN", bank, "NOM_BAN", {QStringLiteral("BANCO POPULAR")});
        // A twin row refers to rows of its own database, so the twin bank accounts carry the twin
        // of the catalog account, not chart.bank.
        const int bankTwin = twinOf("DAT_CTC", "ID_CTC", chart.bank);
        local = AddBankAccount({.account = chart.bank, .bank = bank});
        localTwin = AddTwin("DAT_CBN", "ID_CBN", local, "COD_CTC", {bankTwin});
        // Both bank accounts share one catalog account, so entries of either currency credit 1102;
        // what tells them apart is COD_MND, set to 1 just below.
        dollars = AddBankAccount(
            {.name = "Cuenta en Dolares", .number = "900-1", .account = chart.bank, .bank = bank});
        db().exec("UPDATE DAT_CBN SET COD_MND = 1 WHERE ID_CBN = ?", {dollars});
        AddTwin("DAT_CBN", "ID_CBN", dollars, "COD_CTC, COD_MND", {bankTwin, 1});
        // The rows above went in by SQL, behind the program's datasets, which have to be read
        // again to hold them.
        p.data->DAT_BAN->requery();
        p.data->DAT_CBN->requery();
    }

    // The program's own dataset, which the editor works on. Tests type a check by setting its
    // fields, then press the editor's button.
    data::Dataset& dvc() { return *p.data->DAT_DVC; }

    // A new returned check typed in full; saved.
    int saveCheck(int account, const char* amount, const char* commission, bool charged) {
        TfrmMan_DVC2* editor = p->ListadoDVC1Click();
        EXPECT_NE(editor, nullptr);
        // ASSERT macros need a function returning void, so a missing editor is reported by EXPECT
        // and answered with 0, which callers can test for.
        if (!editor)
            return 0;
        dvc().setValue("COD_BAN", bank);
        dvc().setValue("NCHQ_DVC", 4711);
        dvc().setValue("COD_CLT", ana);
        dvc().setValue("COD_CBN", account);
        dvc().setValue("MNT_DVC", Money::parse(QString::fromLatin1(amount)));
        dvc().setValue("CMS_DVC", Money::parse(QString::fromLatin1(commission)));
        dvc().setValue("CCMS_DVC", charged ? 1 : 0);
        editor->cmdAceptarClick();
        dialogs.verify();
        // The closed editor must be gone before another check is opened.
        Settle();
        // The row just saved has the highest id. With the table still empty MAX is NULL, which
        // becomes 0.
        return value("SELECT MAX(ID_DVC) FROM DAT_DVC").toInt();
    }
    // The id of the journal entry stored on the check. Comparing it before and after an edit shows
    // whether the entry was kept.
    int entryOf(int id) {
        return value("SELECT COD_DRO FROM DAT_DVC WHERE ID_DVC = ?", {id}).toInt();
    }
    // The ledger rows of type 8 as "account:document:debit:credit", own then twin.
    QString ledger(const QString& table) {
        // A check of 1000 with 25 commission gives "account:check:1025.00:0.00". With no rows
        // GROUP_CONCAT is NULL, which reads as an empty string, and the delete test relies on
        // that.
        return value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(COD_CBN, ':', COD_DOC, ':', "
                                    "ROUND(DR_LBN, 2), ':', ROUND(CR_LBN, 2)) SEPARATOR ' ') FROM "
                                    "%1 WHERE COD_TIP = 8")
                         .arg(table))
            .toString();
    }

    // Reads the type 6 row that ledger() leaves out. CONCAT_WS skips NULL columns, so an unset one
    // does not turn the whole text into NULL.
    QString debitNoteRow() {
        return value("SELECT CONCAT_WS(':', COD_CBN, FCH_LBN, COD_DOC, DR_LBN, CR_LBN, DSC_LBN) "
                     "FROM CBN_LBN WHERE COD_TIP = 6")
            .toString();
    }

    // Ids filled in by SetUp. Only localTwin belongs to the mirror database.
    int returned = 0, expenses = 0, bank = 0, local = 0, localTwin = 0, dollars = 0;
};

// Each account a returned check posts to, left unset (in the parameters, or
// the bank account's own), refuses the save naming it, and nothing is written.
TEST_F(ReturnedCheckTest, EachUnsetAccountRefusesTheSave) {
    // One editor stays open through all the refusals: a refused save keeps the typed row, so the
    // same check is tried again without retyping.
    TfrmMan_DVC2* editor = p->ListadoDVC1Click();
    ASSERT_NE(editor, nullptr);
    dvc().setValue("COD_BAN", bank);
    dvc().setValue("NCHQ_DVC", 4711);
    dvc().setValue("COD_CLT", ana);
    dvc().setValue("COD_CBN", local);
    dvc().setValue("MNT_DVC", Money::parse("500"));
    dvc().setValue("CMS_DVC", Money::parse("25"));
    // The commission must not be charged to the customer here, because only then does the entry
    // post to the expenses account that GFN_CTC names.
    dvc().setValue("CCMS_DVC", 0);
    const QStringList tables = CheckTables + DocumentTables;
    tallora::testing::ForEachUnsetParameter(
        {"DVC_CTC", "GFN_CTC"}, tables, [&](const QString& message) {
            tallora::testing::ExpectUnsetAccount([&] { editor->cmdAceptarClick(); }, message);
        });
    // This account is a column of the bank account, not a parameter, so it is unset by hand. The
    // dataset is not read again, so the save itself has to notice the zero.
    db().exec("UPDATE DAT_CBN SET COD_CTC = 0 WHERE ID_CBN = ?", {local});
    // Taken after the zero is written, so that the test's own change does not count as a
    // difference.
    const QStringList before = tallora::testing::RowsOfBothDatabases(db(), tables);
    tallora::testing::ExpectUnsetAccount(
        [&] { editor->cmdAceptarClick(); },
        QStringLiteral("Tiene que especificar la Cuenta del Catalogo de la Cuenta de Banco"));
    EXPECT_EQ(tallora::testing::RowsOfBothDatabases(db(), tables), before);
    db().exec("UPDATE DAT_CBN SET COD_CTC = ? WHERE ID_CBN = ?", {chart.bank, local});
    editor->close();
    Settle();
}

TEST_F(ReturnedCheckTest, ANewCheckStartsFromItsDefaultsAndIsCheckedInOrder) {
    // Set before the editor opens, because the new row takes its two rates from here. Both values
    // are exact in binary, so they can be compared as doubles without a tolerance.
    db().exec("UPDATE DAT_PMT SET TDC_PMT = 57.5, TDC2_PMT = 58.25");
    TfrmMan_DVC2* editor = p->ListadoDVC1Click();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Movimientos - Cheques Devueltos - Creacion");
    EXPECT_FALSE(p->ListadoDVC1->isEnabled());
    EXPECT_EQ(dvc().field("FCH_DVC").asDate(), QDate::currentDate());
    EXPECT_EQ(dvc().field("TDC_DVC").asDouble(), 57.5);
    EXPECT_EQ(dvc().field("TDC2_DVC").asDouble(), 58.25);
    // Each step holds the refusal expected now and the value that cures it. Earlier fields stay
    // filled, so the messages come in the order of the checks. The amount appears twice: it is
    // missing first, then -1000, and only 1000 passes.
    struct Step {
        const char* message;
        const char* field;
        QVariant fill;
    } steps[] = {
        {"Tiene que seleccionar una Cuenta de Banco", "COD_CBN", local},
        {"Tiene que introducir el Numero del Cheque", "NCHQ_DVC", 4711},
        {"Tiene que especificar el Beneficiario", "COD_CLT", ana},
        {"Tiene que especificar el Monto", "MNT_DVC", QVariant::fromValue(Money::parse("-1000"))},
        // A negative amount is refused as no amount is.
        {"Tiene que especificar el Monto", "MNT_DVC", QVariant::fromValue(Money::parse("1000"))},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.message);
        dialogs.expectError(s.message);
        editor->cmdAceptarClick();
        dialogs.verify();
        dvc().setValue(QString::fromLatin1(s.field), s.fill);
    }
    // Five refused attempts have left no row behind.
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DVC").toInt(), 0);
    // Either account box sets the one account.
    EXPECT_EQ(editor->cbxNombreCta->currentText(), "Cuenta Corriente");
    EXPECT_EQ(editor->cbxNoCuenta->currentText(), "100-200300-4");
    editor->cmdAceptarClick();
    dialogs.verify();
    Settle();
    // Neither COD_BAN nor a commission was filled in, so the save does not require them.
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DVC").toInt(), 1);
    EXPECT_TRUE(p->ListadoDVC1->isEnabled());
}

// The bank gives up the amount and its commission; the customer owes the
// amount, and the commission when it is charged to them, else it is an
// expense. A foreign account's check is converted at its sell rate in the
// entry, never in the ledger.
TEST_F(ReturnedCheckTest, TheSavePostsTheCommissionTheLedgerRowsAndTheDebt) {
    // The ledger's debit is amount plus commission in each case, while the check's total includes
    // the commission only when it is charged. With 1000 and 25 not charged, 1025.00 leaves the
    // bank but the customer owes 1000.00.
    struct Case {
        const char* name;
        bool dollarAccount;
        const char *amount, *commission;
        bool charged;
        const char* lines; // credits, then debits, by code
        const char* total;
        const char* left; // the ledger's debit
    } cases[] = {
        {"commission charged", false, "1000", "25", true, "1102:0.00:1025.00 1105:1025.00:0.00",
         "1025.00", "1025.00"},
        {"commission not charged", false, "1000", "25", false,
         "1102:0.00:1025.00 1105:1000.00:0.00 6101:25.00:0.00", "1000.00", "1025.00"},
        {"US$ account", true, "100", "5", true, "1102:0.00:6139.74 1105:6139.74:0.00", "105.00",
         "105.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ledger() joins every type 8 row, so the previous round's row would otherwise show up in
        // this round's text.
        db().exec("DELETE FROM CBN_LBN");
        db().exec(QStringLiteral("DELETE FROM %1").arg(mirror("CBN_LBN")));
        const int currency = c.dollarAccount ? 1 : 0;
        // Checks of earlier rounds stay, so the debt is compared by its increase and within one
        // currency: the second case starts at 1025 and adds 1000.
        const Money before = CustomerDebt(db(), ana, currency);
        const int account = c.dollarAccount ? dollars : local;
        const int id = saveCheck(account, c.amount, c.commission, c.charged);
        ASSERT_GT(id, 0);
        EXPECT_EQ(value("SELECT CONCAT(ROUND(TOT_DVC, 2), ' ', COD_MND) FROM DAT_DVC WHERE "
                        "ID_DVC = ?",
                        {id})
                      .toString(),
                  QString::fromLatin1(c.total) + ' ' + QString::number(currency));
        // For the US$ account the 105.00 appears as 6139.74 on both sides of the entry, a rate of
        // about 58.47, while the total, the ledger and the debt stay at 105.00.
        EXPECT_EQ(entryLines(entryOf(id)), c.lines);
        EXPECT_EQ(value("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entryOf(id)}).toString(),
                  QStringLiteral("[DVC][%1]").arg(id));
        const int twin = twinOf("DAT_DVC", "ID_DVC", id);
        ASSERT_GT(twin, 0);
        // In the mirror ledger both the account and the document must be twin ids; a row copied
        // with the own ids would fail below.
        const int twinAccount = twinOf("DAT_CBN", "ID_CBN", account);
        EXPECT_EQ(ledger("CBN_LBN"),
                  QStringLiteral("%1:%2:%3:0.00").arg(account).arg(id).arg(c.left));
        EXPECT_EQ(ledger(mirror("CBN_LBN")),
                  QStringLiteral("%1:%2:%3:0.00").arg(twinAccount).arg(twin).arg(c.left));
        EXPECT_EQ(CustomerDebt(db(), ana, currency) - before,
                  Money::parse(QString::fromLatin1(c.total)));
    }
}

// An edit rewrites the same entry and replaces its ledger rows; the delete
// asks, then removes the entry, the ledger rows and the twins, and the debt
// is what it was. Another document's ledger row of the same key stays.
TEST_F(ReturnedCheckTest, AnEditKeepsItsEntryAndTheDeleteRemovesAllItWrote) {
    // Saved with the commission charged and later edited to not charged, so the entry has to go
    // from two lines to three.
    const int id = saveCheck(local, "1000", "25", true);
    ASSERT_GT(id, 0);
    const int entry = entryOf(id);
    const int twin = twinOf("DAT_DVC", "ID_DVC", id);
    // Looked up now because after the delete there is no entry left from which to find its twin.
    const int twinEntry = twinOf("DAT_DRO", "ID_DRO", entry);
    // A bank debit note with the same key.
    db().exec("INSERT INTO CBN_LBN (COD_CBN, FCH_LBN, COD_TIP, COD_DOC, DR_LBN, DSC_LBN) VALUES "
              "(?, '2026-03-01', 6, ?, 80, 'Nota de Debito')",
              {local, id});
    // The note shares the check's bank account and document id and differs in COD_TIP. A delete
    // that ignored the type would take it too, so its text is kept to compare at the end.
    const QString debitNote = debitNoteRow();

    TfrmMan_DVC* list = p->ListadoDVC2Click();
    ASSERT_NE(list, nullptr);
    // The editor opens on the dataset's current row, so the list is placed on the check first.
    ASSERT_TRUE(list->dataset().locate("ID_DVC", id));
    TfrmMan_DVC2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Movimientos - Cheques Devueltos - Edicion");
    EXPECT_FALSE(list->isEnabled());
    dvc().setValue("MNT_DVC", Money::parse("1200"));
    dvc().setValue("CCMS_DVC", 0);
    editor->cmdAceptarClick();
    dialogs.verify();
    Settle();
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(entryOf(id), entry);
    // Still one entry, so the edit rewrote it and did not add a second one.
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DRO").toInt(), 1);
    EXPECT_EQ(entryLines(entry), "1102:0.00:1225.00 1105:1200.00:0.00 6101:25.00:0.00");
    EXPECT_EQ(twinOf("DAT_DVC", "ID_DVC", id), twin);
    // A single row of 1200 plus 25: the old 1025.00 was replaced, not added to.
    EXPECT_EQ(ledger("CBN_LBN"), QStringLiteral("%1:%2:1225.00:0.00").arg(local).arg(id));
    EXPECT_EQ(ledger(mirror("CBN_LBN")),
              QStringLiteral("%1:%2:1225.00:0.00").arg(localTwin).arg(twin));
    // The commission is no longer charged, so the debt is the new amount alone, neither 1225 nor
    // the old 1025 with something added.
    EXPECT_EQ(CustomerDebt(db(), ana, 0), Money::parse("1200"));

    ASSERT_TRUE(list->dataset().locate("ID_DVC", id));
    // The date is today's because saveCheck leaves the default of a new check in place.
    const QString question =
        QStringLiteral("Esta seguro que quiere eleminar este Cheque Devuelto?\r\nDel Cliente:Ana "
                       "Diaz Fechado al: ") +
        QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + " y de No: 4711";
    // Answered no first: the row must stay. Only the second, confirmed question deletes.
    dialogs.expectConfirm(question, false);
    list->cmdEliminarClick();
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DVC").toInt(), 1);
    dialogs.expectConfirm(question, true);
    list->cmdEliminarClick();
    dialogs.verify();
    for (const QString& table : {QStringLiteral("DAT_DVC"), QStringLiteral("DAT_DRO"),
                                 QStringLiteral("DRO_CTA"), mirror("DAT_DVC"), mirror("DAT_DRO")})
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0)
            << table.toStdString();
    // In the mirror only the lines of this entry's twin are counted; the table as a whole is not
    // required to be empty.
    EXPECT_EQ(
        value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_DRO = ?").arg(mirror("DRO_CTA")),
              {twinEntry})
            .toInt(),
        0);
    EXPECT_EQ(ledger("CBN_LBN"), QString());
    EXPECT_EQ(ledger(mirror("CBN_LBN")), QString());
    EXPECT_EQ(debitNoteRow(), debitNote);
    EXPECT_EQ(CustomerDebt(db(), ana, 0), Money());
}

TEST_F(ReturnedCheckTest, ListRefusesFindsByNumberAndOpensTheEntry) {
    TfrmMan_DVC* list = p->ListadoDVC2Click();
    ASSERT_NE(list, nullptr);
    // On an empty list each action answers with a message of its own, queued in the order the
    // three calls raise them. The last one is an error, not an information.
    dialogs.expectInfo("No hay Cheques Devueltos para EDITAR")
        .expectInfo("No hay Cheques Devueltos para ELIMINAR")
        .expectError("No hay Cheques Devueltos para Ver su Entrada de Diario");
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    list->cmdEliminarClick();
    EXPECT_EQ(list->EntradadeDiario1Click(), nullptr);
    dialogs.verify();

    const int first = saveCheck(local, "1000", "0", false);
    const int second = saveCheck(local, "500", "0", false);
    // The checks were saved through the other menu item, so the list's dataset is read again
    // before it is placed on one of them.
    list->dataset().requery();
    ASSERT_TRUE(list->dataset().locate("ID_DVC", second));
    TfrmBus_DVC* search = list->Buscar1Click();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->windowTitle(), "Buscar - Cheque");
    // The search goes by ID_DVC: saveCheck gives both checks the same cheque number 4711, which
    // could not tell them apart. The list stands on the second, so finding the first has to move
    // it.
    search->txtValor->setText(QString::number(first));
    search->cmdBuscarClick();
    EXPECT_EQ(list->dataset().field("ID_DVC").asInt(), first);
    // A new returned check keeps the shared row: the list waits, the search refuses.
    TfrmMan_DVC2* editor = p->ListadoDVC1Click();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(list->isEnabled());
    search->txtValor->setText(QString::number(second));
    dialogs.expectInfo("En este momento no se puede realizar la Busqueda");
    // Moving to another row now would leave the check being written, so the search refuses while
    // the editor is open.
    search->cmdBuscarClick();
    dialogs.verify();
    // Closed without saving: the new row is dropped, the list is enabled again and the count stays
    // at 2.
    editor->close();
    Settle();
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DVC").toInt(), 2);

    ASSERT_TRUE(list->dataset().locate("ID_DVC", first));
    TfrmCon_DROG* view = list->EntradadeDiario1Click();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Cheque ID#: %1 - Entrada de Diario").arg(first));
}

TEST_F(ReturnedCheckTest, AFailedMirrorCopyLeavesBothDatabasesAndTheWindowAsTheyWere) {
    TfrmMan_DVC2* editor = p->ListadoDVC1Click();
    ASSERT_NE(editor, nullptr);
    dvc().setValue("NCHQ_DVC", 4711);
    dvc().setValue("COD_CLT", ana);
    dvc().setValue("COD_CBN", local);
    dvc().setValue("MNT_DVC", Money::parse("1000"));
    // The tables named are the ones a save copies to the mirror: the check, its entry, the entry's
    // lines and the ledger.
    tallora::testing::ExpectMirrorFailureKeepsForm(editor,
                                                   {"DAT_DVC", "DAT_DRO", "DRO_CTA", "CBN_LBN"});
    // Nothing is typed again, so this save works only if the window kept its values. The debt of
    // exactly 1000 shows that the failed attempts added nothing.
    editor->cmdAceptarClick();
    Settle();
    EXPECT_EQ(CustomerDebt(db(), ana, 0), Money::parse("1000"));
}

// The list and the returned-check window on a 1280x800 screen: buttons
// inside, columns whole.
TEST_F(ReturnedCheckTest, TheListAndTheReturnedCheckWindowFitTheScreen) {
    // The program gets its size before the windows open, so they are laid out within it.
    ui::ShowAtSize(*p, 1280, 800);
    saveCheck(local, "1000", "25", true);
    TfrmMan_DVC* list = p->ListadoDVC2Click();
    ASSERT_NE(list, nullptr);
    TfrmMan_DVC2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    dvc().setValue("NOT_DVC", QStringLiteral("Fondos insuficientes"));
    // Layout work is done through posted events, and handling one can post another, so a single
    // pass may not finish it.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // Comparing with an empty list, not a count, makes a failure print the buttons or texts
    // concerned.
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    EXPECT_EQ(ui::ElidedGridTexts(*p), QStringList());
    // With TALLORA_SCREENSHOT_DIR (and a display, e.g. Xvfb) saved as PNG.
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOT_DIR");
    if (!folder.isEmpty())
        p->grab().save(QDir(folder).filePath("returned-check-editor.png"));
    editor->close();
    Settle();
}

} // namespace
