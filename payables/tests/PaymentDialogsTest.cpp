// The dialogs that pay a document at once: the check and the petty-cash
// disbursement run the document's save and their own in one unit of work,
// with ledger rows and twins in both databases, and write nothing when
// refused, cancelled or failed. Their removal by the document's entry.

#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "posting/JournalEntry.h"
#include "posting/JournalMirror.h"
#include "services/payments/CPP_MCHQC.h"
#include "services/payments/CPP_MDCJC3.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QPointer>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

// All checks and hand-made rows go through this connection, which is also the one handed to the
// dialogs, so both sides work in the same session of the database.
data::Connection& db() {
    return TestInstallation::get().connection();
}

// Returns one value of a query; callers that use toInt() get 0 for a null, which is why twin
// numbers are tested for being above 0.
QVariant value(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params);
}

// The list serves twice: SetUp clears these tables and everything() compares them. A table left
// out would keep its old rows and its changes would go unnoticed.
const QStringList Written{"DAT_DRO", "DRO_CTA", "DAT_CHQ", "CHQ_CTA",
                          "CBN_LBN", "DAT_DCJ", "CJS_MOV"};

// Every row the dialogs may write, in both databases.
QString everything() {
    // The tables are taken in a fixed order, each followed by its mirror, so two calls can be
    // compared as plain text to show that nothing was written in between.
    QStringList all;
    for (const QString& table : Written)
        all << WholeRows(table, "1, 2, 3, 4") << WholeRows(MirrorTable(table), "1, 2, 3, 4");
    return all.join(QLatin1Char('\n'));
}

// Supplies a bank account and a cash box, each with a twin in the mirror, and a partner that plays
// the paying document. The counters record what the dialogs ask of that partner.
class PaymentDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables(Written + QStringList{"DAT_CBN", "DAT_CJS"});
        ClearAccounts();
        // The chart comes before the bank account, which needs the number of its ledger account.
        chart = AddSmallChart();
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1");
        bank = AddBankAccount({.account = chart.bank});
        // The twin's own number is kept because mirrored checks must point at it and not at the
        // number used in the main database.
        bankTwin = AddTwin("DAT_CBN", "ID_CBN", bank, "NOM_CBN", {QStringLiteral("Corriente")});
        db().exec("INSERT INTO DAT_CJS (FCH_CJS, NOM_CJS, VAL_CJS) VALUES ('2026-03-01', "
                  "'Caja Taller', 5000)");
        // DAT_CJS was cleared above, so the highest number is that of the box just inserted.
        box = value("SELECT MAX(ID_CJS) FROM DAT_CJS").toInt();
        boxTwin = AddTwin("DAT_CJS", "ID_CJS", box, "NOM_CJS", {QStringLiteral("Caja Taller")});
        // The datasets are opened after the bank and the box exist, so that their rows are there
        // to be read.
        banks = std::make_unique<data::Dataset>(db());
        banks->openTable("DAT_CBN");
        boxes = std::make_unique<data::Dataset>(db());
        boxes->openTable("DAT_CJS");
    }
    void TearDown() override {
        // A dialog that has already gone leaves its QPointer null, and deleting null does nothing.
        // Open ones must go here, before the fixture's datasets are destroyed, since the dialogs
        // were built on them.
        delete check;
        delete disbursement;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The paying document's own save: an entry crediting `credit`, mirrored.
    PaymentPartner partner(int credit = 0) {
        return {.save =
                    [this, credit](int source) {
                        ++saves;
                        chosenSource = source;
                        const int entry = JournalEntry("[FDC][1]", Date, "Factura")
                                              .add(chart.payables, Amount, Money())
                                              .add(credit ? credit : chart.bank, Money(), Amount)
                                              .post(db());
                        // The mirror copy needs the entry's number, so it follows the posting.
                        // Both happen inside the dialog's call to save, so a failure there must
                        // undo them together with the dialog's own rows.
                        MirrorSave(db(), JournalEntryMirror, entry, data::DatasetState::Insert);
                        lastEntry = entry;
                        return entry;
                    },
                .saved = [this] { ++afterCommits; }};
    }

    // The source is a bank account for a check and a box for a disbursement. The beneficiary is
    // given in mixed case, while the saved rows are expected in capitals.
    PaymentPrefill prefill(int source) const {
        return {.date = Date,
                .source = source,
                .beneficiary = QStringLiteral("Pinturas del Cibao"),
                .amount = Amount,
                .conceptText = QStringLiteral("Pago de Factura"),
                .rate = 58.5,
                .rate2 = 59};
    }

    // Entry 0 asks for a new check; the number of an entry that already has one opens that check
    // for editing. The partner is moved in, so callers cannot use theirs afterwards.
    TfrmMan_CHQC* newCheck(int entry, PaymentPartner p) {
        check = new TfrmMan_CHQC(db(), *banks);
        check->prepare(entry, prefill(bank));
        check->setPartner(std::move(p));
        return check;
    }
    TfrmMan_DCJC3* newDisbursement(int entry, PaymentPartner p) {
        disbursement = new TfrmMan_DCJC3(db(), *boxes);
        disbursement->prepare(entry, prefill(box));
        disbursement->setPartner(std::move(p));
        return disbursement;
    }

    // One date and one amount feed the entry, the prefill and the expected rows; 1126 is read back
    // from the database as 1126.0000.
    const QDate Date{2026, 3, 14};
    const Money Amount = Money::parse("1126");
    SmallChart chart{};
    int bank = 0, bankTwin = 0, box = 0, boxTwin = 0;
    int saves = 0, afterCommits = 0, chosenSource = 0, lastEntry = 0;
    std::unique_ptr<data::Dataset> banks, boxes;
    // These pointers turn null when a dialog is destroyed, which lets a test see that a window has
    // closed.
    QPointer<TfrmMan_CHQC> check;
    QPointer<TfrmMan_DCJC3> disbursement;
    ui::ScriptedDialogs dialogs;
};

TEST_F(PaymentDialogsTest, CheckIsWrittenWithTheDocumentInBothDatabases) {
    PaymentPartner p = partner();
    // One line for the full amount is offered on the payables account; it must come back below as
    // the single row of CHQ_CTA.
    p.lines = [this] { return std::vector<CheckLine>{{chart.payables, Amount}}; };
    newCheck(0, std::move(p));
    check->DAT_CHQ().setValue("NUM_CHQ", 1234);
    check->cmdAceptarClick();
    // The window closes through a deferred deletion, so the events must be delivered before the
    // pointer can be seen to be null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(check.isNull()) << "closes once saved";
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(afterCommits, 1);
    EXPECT_EQ(chosenSource, bank);
    const int id = value("SELECT ID_CHQ FROM DAT_CHQ").toInt();
    const int twin = value("SELECT IDC_DOC FROM DAT_CHQ").toInt();
    // The remaining comparisons are built from this number, so the test stops here if the check
    // has no twin.
    ASSERT_GT(twin, 0);
    // The check's twin must carry the number that the entry has in the mirror, which is read here
    // from the link on the main entry.
    const int entryTwin =
        value("SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?", {lastEntry}).toInt();
    EXPECT_EQ(
        WholeRows("DAT_CHQ", "ID_CHQ"),
        QStringLiteral("ID_CHQ=%1 IDC_DOC=%2 COD_CBN=%3 COD_DRO=%4 FCH_CHQ=2026-03-14 "
                       "NUM_CHQ=1234 BNF_CHQ=PINTURAS DEL CIBAO MNT_CHQ=1126.0000 "
                       "CCT_CHQ=Pago de Factura TDC_CHQ=58.5 TDC2_CHQ=59 SIS_CHQ=1 COD_EDM=%5")
            .arg(id)
            .arg(twin)
            .arg(bank)
            .arg(lastEntry)
            .arg(value("SELECT COD_EDM FROM DAT_CHQ").toInt()));
    // The twin points at the twins of its entry, bank account and line account.
    EXPECT_EQ(value(QStringLiteral("SELECT CONCAT(IDC_DOC, ' ', COD_DRO, ' ', COD_CBN) FROM %1")
                        .arg(MirrorTable("DAT_CHQ")))
                  .toString(),
              QStringLiteral("%1 %2 %3").arg(id).arg(entryTwin).arg(bankTwin));
    EXPECT_EQ(WholeRows("CHQ_CTA", "COD_CHQ"),
              QStringLiteral("COD_CHQ=%1 COD_CTC=%2 VAL_CTC=1126.0000 COD_EDM=0")
                  .arg(id)
                  .arg(chart.payables));
    EXPECT_EQ(value(QStringLiteral("SELECT CONCAT(COD_CHQ, ' ', COD_CTC) FROM %1")
                        .arg(MirrorTable("CHQ_CTA")))
                  .toString(),
              QStringLiteral("%1 %2").arg(twin).arg(
                  value("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {chart.payables}).toInt()));
    // One template serves both databases: the account and check numbers are filled in first from
    // the main rows, then from their twins. COD_REF repeats the check number 1234 typed above.
    const QString ledger = QStringLiteral("COD_CBN=%1 FCH_LBN=2026-03-14 COD_TIP=3 COD_DOC=%2 "
                                          "COD_REF=1234 DR_LBN=1126.0000 CR_LBN=0.0000 "
                                          "DSC_LBN=Pago Proveedor: PINTURAS DEL CIBAO COD_EDM=0");
    EXPECT_EQ(WholeRows("CBN_LBN", "COD_DOC"), ledger.arg(bank).arg(id));
    EXPECT_EQ(WholeRows(MirrorTable("CBN_LBN"), "COD_DOC"), ledger.arg(bankTwin).arg(twin));

    // Paid again on the same entry: the check is edited, never a second one;
    // its lines are the partner's (none now) and its ledger rows replaced.
    newCheck(lastEntry, {.save = [this](int) { return lastEntry; }});
    EXPECT_EQ(check->DAT_CHQ().state(), data::DatasetState::Edit);
    check->DAT_CHQ().setValue("MNT_CHQ", Money::parse("1000"));
    check->cmdAceptarClick();
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_CHQ").toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable("DAT_CHQ"))).toInt(),
              1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM CHQ_CTA").toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable("CHQ_CTA"))).toInt(),
              0);
    // GROUP_CONCAT joins every row, so one value proves both the new amount and the count: had the
    // old row stayed, the text would hold 1126.0000 as well.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(DR_LBN) FROM CBN_LBN").toString(), "1000.0000");
    EXPECT_EQ(
        value(QStringLiteral("SELECT GROUP_CONCAT(DR_LBN) FROM %1").arg(MirrorTable("CBN_LBN")))
            .toString(),
        "1000.0000");
}

TEST_F(PaymentDialogsTest, CheckRefusalsComeInOrderAndWriteNothing) {
    const QString before = everything();
    // Each case takes a dialog that would otherwise be accepted and spoils it, then names the
    // message that must follow.
    struct Case {
        const char* message;
        std::function<void(data::Dataset&, TfrmMan_CHQC&)> spoil;
    };
    const std::vector<Case> cases{
        {"Tiene que seleccionar una Cuenta de Banco",
         [](data::Dataset& c, TfrmMan_CHQC&) {
             // The account and the beneficiary are both spoiled, and the message about the account
             // must win because it is checked first.
             c.setValue("COD_CBN", 0);
             c.setValue("BNF_CHQ", QString()); // a later fault is not reported first
         }},
        {"Tiene que introducir el Numero del Cheque",
         [](data::Dataset& c, TfrmMan_CHQC& d) {
             // The number is emptied in the dataset and in the edit box, so neither can still
             // supply one.
             c.setValue("NUM_CHQ", QVariant());
             d.txtNumero->clear();
         }},
        {"Tiene que especificar el Beneficiario",
         [](data::Dataset& c, TfrmMan_CHQC&) { c.setValue("BNF_CHQ", QStringLiteral("  ")); }},
        {"Tiene que especificar el Monto",
         [](data::Dataset& c, TfrmMan_CHQC&) { c.setValue("MNT_CHQ", Money()); }},
        {"Tiene que especificar el Concepto",
         [](data::Dataset& c, TfrmMan_CHQC&) { c.setValue("CCT_CHQ", QString()); }},
    };
    for (const Case& c : cases) {
        // A refused dialog stays open with its spoiled value, so each case gets a fresh one and
        // deletes it at the end.
        newCheck(0, partner());
        c.spoil(check->DAT_CHQ(), *check);
        dialogs.expectError(QString::fromUtf8(c.message));
        check->cmdAceptarClick();
        dialogs.verify();
        EXPECT_FALSE(check.isNull()) << c.message;
        EXPECT_FALSE(check->Guar);
        delete check;
    }
    // The refusals must come before the document's save is called; a later one would have raised
    // this counter.
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(everything(), before);

    // The prefilled number 0 is a number: only an empty field is refused.
    newCheck(0, partner());
    check->cmdAceptarClick();
    EXPECT_EQ(value("SELECT NUM_CHQ FROM DAT_CHQ").toInt(), 0);
}

TEST_F(PaymentDialogsTest, AFailureOrACancelWritesNothingAndKeepsWhatWasTyped) {
    const QString before = everything();
    for (const char* kind : {"check", "disbursement"}) {
        SCOPED_TRACE(kind);
        PaymentPartner failing = partner();
        // The ordinary save is copied into the lambda before the new one replaces it, so the
        // wrapper calls the original and not itself.
        failing.save = [this, inner = failing.save](int source) {
            inner(source); // the document's entry is written, then its save fails
            throw data::DataError(QStringLiteral("fallo del documento"));
            // Not reached, but it gives the lambda the type int; with the throw alone it would
            // return void and could not stand in for a save that yields an entry number.
            return 0;
        };
        // The two dialogs are different classes, so one branch is cast to their common base and
        // the other converts to it, which lets both run through the same steps.
        EditWindow* dialog = QByteArray(kind) == "check"
                                 ? static_cast<EditWindow*>(newCheck(0, std::move(failing)))
                                 : newDisbursement(0, std::move(failing));
        dialog->dataset().setValue(QByteArray(kind) == "check" ? "CCT_CHQ" : "CCT_DCJ",
                                   QStringLiteral("Concepto escrito"));
        // The error must leave the click and reach the caller; the snapshot after it shows that
        // the entry posted by the inner save and its mirror are gone too.
        EXPECT_THROW(dialog->cmdAceptarClick(), data::DataError);
        EXPECT_EQ(everything(), before);
        // The dataset must still be in edit mode, since leaving it would lose the typed text that
        // is checked next.
        EXPECT_TRUE(dialog->dataset().isEditing());
        EXPECT_EQ(
            dialog->dataset().field(QByteArray(kind) == "check" ? "CCT_CHQ" : "CCT_DCJ").asString(),
            "Concepto escrito");
        // Cancel: the dialog goes, nothing is written, the document is not told.
        dialog->cmdCancelarClick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(everything(), before);
    }
    // Both inner saves ran, yet the call that follows a commit must not have been made, as neither
    // dialog committed.
    EXPECT_EQ(afterCommits, 0);
}

TEST_F(PaymentDialogsTest, DisbursementIsWrittenWithTheDocumentInBothDatabases) {
    newDisbursement(0, partner());
    // A move on no box is refused as the disbursement form refuses it.
    disbursement->DAT_DCJ().setValue("COD_CJS", 0);
    dialogs.expectError(QStringLiteral("Tiene que seleccionar una Caja"));
    disbursement->cmdAceptarClick();
    dialogs.verify();
    // The box is checked before the document is asked to save, so the refusal leaves no entry
    // behind.
    EXPECT_EQ(saves, 0);

    // The same dialog is used again with a valid box, which shows that a refusal leaves it ready
    // for another attempt.
    disbursement->DAT_DCJ().setValue("COD_CJS", box);
    disbursement->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(disbursement.isNull());
    EXPECT_EQ(afterCommits, 1);
    const int id = value("SELECT ID_DCJ FROM DAT_DCJ").toInt();
    const int twin = value("SELECT IDC_DOC FROM DAT_DCJ").toInt();
    ASSERT_GT(twin, 0);
    // CONCAT yields null as soon as one part is null, so this comparison also proves that each of
    // the five columns was filled.
    EXPECT_EQ(value("SELECT CONCAT(COD_DRO, ' ', COD_CJS, ' ', SIS_DCJ, ' ', BNF_DCJ, ' ', "
                    "MNT_DCJ) FROM DAT_DCJ")
                  .toString(),
              QStringLiteral("%1 %2 1 PINTURAS DEL CIBAO 1126.0000").arg(lastEntry).arg(box));
    const int entryTwin =
        value("SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?", {lastEntry}).toInt();
    // The twin links back to the main disbursement, while its entry and box are the mirror's own
    // numbers.
    EXPECT_EQ(value(QStringLiteral("SELECT CONCAT(IDC_DOC, ' ', COD_DRO, ' ', COD_CJS) FROM %1")
                        .arg(MirrorTable("DAT_DCJ")))
                  .toString(),
              QStringLiteral("%1 %2 %3").arg(id).arg(entryTwin).arg(boxTwin));
    const QString move = QStringLiteral("COD_CJS=%1 FCH_MOV=2026-03-14 COD_TIP=3 COD_DOC=%2 "
                                        "DR_MOV=1126.0000 CR_MOV=0.0000 COD_EDM=0");
    EXPECT_EQ(WholeRows("CJS_MOV", "COD_DOC"), move.arg(box).arg(id));
    EXPECT_EQ(WholeRows(MirrorTable("CJS_MOV"), "COD_DOC"), move.arg(boxTwin).arg(twin));

    // Paid again on the same entry: the same disbursement, edited.
    newDisbursement(lastEntry, {.save = [this](int) { return lastEntry; }});
    // The code is shown before anything is saved, so prepare() must have found the disbursement
    // through its entry.
    EXPECT_EQ(disbursement->txtCodigo->text(), QString::number(id));
    disbursement->DAT_DCJ().setValue("MNT_DCJ", Money::parse("1000"));
    disbursement->cmdAceptarClick();
    EXPECT_EQ(value("SELECT GROUP_CONCAT(DR_MOV) FROM CJS_MOV").toString(), "1000.0000");
    EXPECT_EQ(
        value(QStringLiteral("SELECT GROUP_CONCAT(DR_MOV) FROM %1").arg(MirrorTable("CJS_MOV")))
            .toString(),
        "1000.0000");
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DCJ").toInt(), 1);
}

TEST_F(PaymentDialogsTest, RemovalByEntryTakesEverythingAndNeverLooksUnderEntryZero) {
    PaymentPartner p = partner();
    p.lines = [this] { return std::vector<CheckLine>{{chart.payables, Amount}}; };
    newCheck(0, std::move(p));
    check->cmdAceptarClick();
    // The next save overwrites lastEntry, so the entry of the check is kept aside for the removal
    // below.
    const int checkEntry = lastEntry;
    newDisbursement(0, partner());
    disbursement->cmdAceptarClick();
    const int disbursementEntry = lastEntry;
    // Another document's unsaved payments under entry 0.
    db().exec("INSERT INTO DAT_CHQ (COD_CBN, COD_DRO, NUM_CHQ) VALUES (?, 0, 77)", {bank});
    // Like the check numbered 77, this row is written by plain SQL to the main database, so it has
    // no twin, no lines and no cash movement.
    db().exec("INSERT INTO DAT_DCJ (COD_CJS, COD_DRO) VALUES (?, 0)", {box});

    // Rows do exist under entry 0, yet the lookups must return 0: that number means no entry, and
    // a match would hand one document the unsaved payment of another.
    EXPECT_EQ(CheckOfEntry(db(), 0), 0);
    EXPECT_EQ(DisbursementOfEntry(db(), 0), 0);
    // The removals run in one transaction, and without the commit they would be rolled back when
    // it is destroyed.
    data::Transaction tx(db());
    EXPECT_EQ(RemoveChecksOfEntry(db(), 0), 0);
    EXPECT_EQ(RemoveDisbursementsOfEntry(db(), 0), 0);
    // The result is the number of documents removed: one for each real entry, against none for
    // entry 0.
    EXPECT_EQ(RemoveChecksOfEntry(db(), checkEntry), 1);
    EXPECT_EQ(RemoveDisbursementsOfEntry(db(), disbursementEntry), 1);
    tx.commit();

    // The surviving check must be the one inserted by hand; the total of 1 on the next line shows
    // that the other has gone.
    EXPECT_EQ(WholeRows("DAT_CHQ", "ID_CHQ").count("NUM_CHQ=77"), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_CHQ").toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DCJ").toInt(), 1);
    for (const char* table : {"CHQ_CTA", "CBN_LBN", "CJS_MOV"}) {
        // The hand-made rows brought no details with them, so any row left here would belong to a
        // removed payment.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0) << table;
    }
    for (const char* table : {"DAT_CHQ", "CHQ_CTA", "CBN_LBN", "DAT_DCJ", "CJS_MOV"}) {
        // The mirror tables must be wholly empty, including DAT_CHQ and DAT_DCJ, because the two
        // rows that stay in the main database were not mirrored.
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable(table))).toInt(),
                  0)
            << table;
    }
}

} // namespace
