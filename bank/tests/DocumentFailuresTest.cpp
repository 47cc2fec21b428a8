// Deposits, transfers, notes and card deposits when the database fails them:
// a mirror copy that fails leaves both databases and the editor as they were,
// new or edited; a deadlock anywhere in a save runs it again to the same end.

#include "bank/BAN_MDPO.h"
#include "bank/BAN_MDPO2.h"
#include "bank/BAN_MDPT2.h"
#include "bank/BAN_MNCB.h"
#include "bank/BAN_MNCB2.h"
#include "bank/BAN_MTCE.h"
#include "bank/BAN_MTCE2.h"
#include "bank/tests/BankProgram.h"
#include "data/Dataset.h"
#include "testing/DeadlockSweep.h"
#include "testing/Fixtures.h"
#include "testing/RecordSaveFailure.h"

#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// The tables compared before and after a save, in both databases. Bank accounts, concepts and
// suppliers are only the setting of the tests and are emptied separately in SetUp.
const QStringList DocumentTables{"DAT_DPO", "DAT_TCE", "TCE_CTA", "DAT_NCB", "NCB_DTA", "DAT_DPT",
                                 "DAT_FDC", "FDC_CTA", "CBN_LBN", "DAT_DRO", "DRO_CTA"};

class DocumentFailuresTest : public WithBank<::testing::Test> {
protected:
    void SetUp() override {
        const QStringList tables =
            DocumentTables + QStringList{"DAT_CBN", "DAT_BAN", "DAT_CCT", "DAT_PVD"};
        TestInstallation::get().clearTables(QStringList{"USR_BTR", "DAT_SMOD"} + tables);
        ClearAccounts();
        chart = AddSmallChart();
        bankAccount = AddBankAccount({.account = chart.bank});
        // Whatever a document refers to gets a twin holding the mirror's keys, so that the copy of
        // the document finds its account, concept or supplier there.
        AddTwin("DAT_CBN", "ID_CBN", bankAccount, "COD_CTC",
                {db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {chart.bank})});
        // A company account the transfers send money to: its ledger account is the cash's.
        receiving = AddBankAccount({.name = "AHORRO", .number = "300-1", .account = chart.cash});
        AddTwin("DAT_CBN", "ID_CBN", receiving, "COD_CTC",
                {db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {chart.cash})});
        db().exec("INSERT INTO DAT_CCT (NOM_CCT, COD_CTC) VALUES ('INTERESES', ?)", {chart.sales});
        creditConcept = db().scalar("SELECT MAX(ID_CCT) FROM DAT_CCT").toInt();
        AddTwin("DAT_CCT", "ID_CCT", creditConcept, "COD_CTC",
                {db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {chart.sales})});
        supplier = AddSupplier({.name = "TARJETAS DEL CARIBE"});
        db().exec("UPDATE DAT_PVD SET COD_TPV = 4, COD_CTC = ? WHERE ID_PVD = ?",
                  {chart.payables, supplier});
        AddTwin("DAT_PVD", "ID_PVD", supplier);
        // CCG_CTC is set to currentAssets and not to chart.cash as in the deposit tests, because
        // here chart.cash is the ledger account of the receiving bank account.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, CCG_CTC = ?, IMP3_CTC = ?, "
                  "TDC2_PMT = 0",
                  {chart.currentAssets, chart.sales});
        WithBank::SetUp();
        // These datasets are read again because their rows were inserted straight into the
        // database.
        for (auto* ds : {p.data->CNS_CTC.get(), p.data->DAT_CBN.get(), p.data->DAT_CCT.get(),
                         p.data->DAT_PVD.get()})
            ds->requery();
    }
    void TearDown() override {
        WithBank::TearDown();
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0, CCG_CTC = 0, IMP3_CTC = 0");
    }

    // Each new document from its menu item, filled in as the user leaves it.
    EditWindow* newDeposit() {
        TfrmMan_DPO2* editor = p->Depositos1Click();
        EXPECT_NE(editor, nullptr);
        data::Dataset& dpo = *p.data->DAT_DPO;
        dpo.setValue("COD_CBN", bankAccount);
        dpo.setValue("FCH_DPO", QDate(2026, 2, 3));
        dpo.setValue("NUM_DPO", 77);
        dpo.setValue("CCT_DPO", "Ventas del dia");
        dpo.setValue("COD_TIP", 1);
        // The type is applied before the account is set, so that the handler cannot replace the
        // chosen account.
        editor->cbxTipoClick();
        dpo.setValue("COD_CTC", chart.sales);
        dpo.setValue("MNT_DPO", Money::parse("250.00"));
        return editor;
    }
    // Adds one line through its own editor: the line's fields are set between opening and
    // accepting it. It returns void because the fatal gtest checks can only be used in such a
    // function, while the functions that return an editor use EXPECT.
    void addTransferLine(TfrmMan_TCE2* editor, int account, const char* value) {
        EditWindow* line = editor->cmdAnadirClick();
        ASSERT_NE(line, nullptr);
        p.data->TCE_CTA->setValue("COD_CTC", account);
        p.data->TCE_CTA->setValue("VAL_CTC", Money::parse(value));
        line->cmdAceptarClick();
        settle();
    }
    EditWindow* newTransfer() {
        TfrmMan_TCE2* editor = p->Transferencias1Click();
        EXPECT_NE(editor, nullptr);
        data::Dataset& tce = *p.data->DAT_TCE;
        tce.setValue("COD_CBN", bankAccount);
        tce.setValue("FCH_TCE", QDate(2026, 2, 3));
        tce.setValue("NUM_TCE", 55);
        tce.setValue("BNF_TCE", "TALLERES UNIDOS");
        tce.setValue("MNT_TCE", Money::parse("1000.00"));
        tce.setValue("CCT_TCE", "Pago");
        // One line into the receiving company account, one to an expense.
        addTransferLine(editor, chart.cash, "600.00");
        addTransferLine(editor, chart.sales, "400.00");
        return editor;
    }
    void addNoteLine(TfrmMan_NCB2* editor, const char* amount) {
        EditWindow* line = editor->cmdAnadirClick();
        ASSERT_NE(line, nullptr);
        p.data->NCB_DTA->setValue("COD_CCT", creditConcept);
        p.data->NCB_DTA->setValue("MNT_NCB", Money::parse(amount));
        line->cmdAceptarClick();
        settle();
    }
    // The total is not typed in; only the lines of 100.00 and 50.00 are given.
    EditWindow* newNote() {
        TfrmMan_NCB2* editor = p->NotasdeCredito1Click();
        EXPECT_NE(editor, nullptr);
        editor->dataset().setValue("COD_CBN", bankAccount);
        editor->dataset().setValue("FCH_NCB", QDate(2026, 2, 3));
        addNoteLine(editor, "100.00");
        addNoteLine(editor, "50.00");
        return editor;
    }
    EditWindow* newCardDeposit() {
        TfrmMan_DPT2* editor = p->DepositoTarjetasCr1Click();
        EXPECT_NE(editor, nullptr);
        data::Dataset& dpt = *p.data->DAT_DPT;
        dpt.setValue("COD_CBN", bankAccount);
        dpt.setValue("FCH_DPT", QDate(2026, 2, 3));
        dpt.setValue("NDPO_DPT", 808);
        dpt.setValue("COD_PVD", supplier);
        dpt.setValue("NFAC_DPT", 12);
        dpt.setValue("NCF_DPT", "B0100000077");
        dpt.setValue("MNT_DPT", Money::parse("1000.00"));
        dpt.setValue("DYC_DPT", Money::parse("35.00"));
        dpt.setValue("IMP_DPT", Money::parse("6.30"));
        return editor;
    }

    // Each stored document opened for edit from its list and changed, lines too.
    EditWindow* editedDeposit() {
        // The document is first saved as new, which also records both databases in `stored`. The
        // change made afterwards stays in the editor, so `stored` describes the state before the
        // edit.
        saved(newDeposit());
        TfrmMan_DPO* list = p->Depositos2Click();
        list->dataset().requery();
        EditWindow* editor = list->cmdEditarClick();
        p.data->DAT_DPO->setValue("MNT_DPO", Money::parse("300.00"));
        return editor;
    }
    EditWindow* editedTransfer() {
        saved(newTransfer());
        TfrmMan_TCE* list = p->Transferencias2Click();
        list->dataset().requery();
        auto* editor = static_cast<TfrmMan_TCE2*>(list->cmdEditarClick());
        // The line to remove is the current one, so the dataset is placed on it first. Another of
        // 400.00 takes its place, which keeps the total at 1000.00, while the line into the
        // receiving account stays.
        EXPECT_TRUE(p.data->TCE_CTA->locate("COD_CTC", chart.sales));
        editor->cmdRemoverClick();
        addTransferLine(editor, chart.payables, "400.00");
        return editor;
    }
    EditWindow* editedNote() {
        saved(newNote());
        TfrmMan_NCB* list = p->NCBListaClick();
        list->dataset().requery();
        TfrmMan_NCB2* editor = list->cmdEditarClick();
        // One of the two old lines goes and a new one comes in, so that the save has to deal with
        // a kept, a removed and an added line at once.
        p.data->NCB_DTA->first();
        editor->cmdRemoverClick();
        addNoteLine(editor, "75.00");
        return editor;
    }
    EditWindow* editedCardDeposit() {
        saved(newCardDeposit());
        TfrmMan_DPT* list = p->DepositoTarjetasCr2Click();
        list->dataset().requery();
        EditWindow* editor = list->cmdEditarClick();
        p.data->DAT_DPT->setValue("DYC_DPT", Money::parse("40.00"));
        return editor;
    }

    void saved(EditWindow* editor) {
        ASSERT_NE(editor, nullptr);
        editor->cmdAceptarClick();
        settle();
        // An editor still open after the click means that the save was refused. A fatal check ends
        // only this function, not its caller, and `stored` then keeps its earlier value.
        ASSERT_EQ(p->findChild<EditWindow*>(), nullptr) << "the save was refused";
        stored = everything();
    }
    QStringList everything() { return RowsOfBothDatabases(db(), DocumentTables); }
    // One row per line, so that a failed comparison shows which rows differ.
    static std::string text(const QStringList& rows) { return rows.join('\n').toStdString(); }

    struct Document {
        const char* name;
        // A pointer to a member function, so that the table can name the functions above; it is
        // called on the running test as (this->*d.open)().
        EditWindow* (DocumentFailuresTest::*open)();
    };
    // New and edited documents alternate, new ones at the even places and edited ones at the odd.
    // The deadlock test picks its documents by place, so a change of order changes what it covers.
    const Document documents[8] = {
        {"deposito nuevo", &DocumentFailuresTest::newDeposit},
        {"deposito editado", &DocumentFailuresTest::editedDeposit},
        {"transferencia nueva", &DocumentFailuresTest::newTransfer},
        {"transferencia editada", &DocumentFailuresTest::editedTransfer},
        {"nota nueva", &DocumentFailuresTest::newNote},
        {"nota editada", &DocumentFailuresTest::editedNote},
        {"deposito de tarjeta nuevo", &DocumentFailuresTest::newCardDeposit},
        {"deposito de tarjeta editado", &DocumentFailuresTest::editedCardDeposit},
    };

    SmallChart chart{};
    int bankAccount = 0;
    int receiving = 0;
    int creditConcept = 0;
    int supplier = 0;
    QStringList stored; // both databases after the last document saved
};

// The failed save leaves the editor with what was typed; closing it then
// leaves what was stored before it opened: the document, its lines and its
// twin as they were, or nothing of a new one.
TEST_F(DocumentFailuresTest, AFailedMirrorCopyLeavesBothDatabasesAndTheEditor) {
    for (const Document& d : documents) {
        SCOPED_TRACE(d.name);
        // The fixture is taken down and set up again by hand, so that each document starts with a
        // fresh program and empty tables. The last round is left to the TearDown that gtest calls.
        TearDown();
        SetUp();
        // For a new document this is the state to return to. For an edited one, saved() replaces
        // it during open with the state after the first save.
        stored = everything();
        EditWindow* editor = (this->*d.open)();
        ASSERT_NE(editor, nullptr);
        // The failure is checked with the editor still open; only then is it closed, which must
        // not write what was typed.
        ExpectMirrorFailureKeepsForm(editor, DocumentTables);
        editor->close();
        settle();
        EXPECT_EQ(text(everything()), text(stored));
    }
}

TEST_F(DocumentFailuresTest, ADeadlockRunsTheSaveAgainToTheSameEnd) {
    // Declared outside the loop because prepare sets it and act uses it, in separate calls. Each
    // run opens a new editor, so the pointer of an earlier run must not be used again.
    EditWindow* editor = nullptr;
    // The sweep runs each save once for every statement in it, starting the
    // program again each time: one save of each kind, a new deposit and the
    // others edited, whose save replaces the lines, entry and rows they wrote.
    for (const Document& d : {documents[0], documents[3], documents[5], documents[7]}) {
        // The opening of the document, with the first save of an edited one, belongs to prepare;
        // only the save under test is in act. The connection is asked for through a function
        // because reset starts the program again, and a reference taken earlier would belong to
        // the old one.
        SweepDeadlocks({.name = QString::fromLatin1(d.name),
                        .reset =
                            [&] {
                                TearDown();
                                SetUp();
                            },
                        .prepare = [&] { editor = (this->*d.open)(); },
                        .act =
                            [&] {
                                editor->cmdAceptarClick();
                                settle();
                            },
                        .connection = [&]() -> data::Connection& { return p->connection(); }});
    }
}

} // namespace
