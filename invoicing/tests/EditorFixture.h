/*
 * Builds a small database and a running program before a test and takes both down after it. SetUp
 * fills the tables, puts the login clock under the test's control and then starts the program;
 * TearDown closes the editor, stops the program and releases the hooks. A test logs in, then opens
 * the editor through openNew or openStored, which put the invoice dataset in an insert or edit
 * state before show creates the window over it. What the editor holds is read from the program's
 * datasets and what is stored is read through db(), so the two can be compared.
 */
#pragma once
// What the invoice editor's tests share: the invoicing program started with a
// small world (customers of fiscal types 2 and 5 and one exempt of ITBIS,
// a series of type 2 with one number used, a vehicle of the first customer,
// articles in the front section, the deductible article, a closed work order)
// and the editor opened over a new or a stored invoice.

#include "common/INC_SEG.h"
#include "data/Dataset.h"
#include "invoicing/FCT_MFAC2.h"
#include "invoicing/tests/InvoicingProgram.h"
#include "testing/Fixtures.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace editor_testing {

using namespace tallora;
using namespace tallora::testing;
using tallora::data::Money;

inline Money money(const char* text) {
    return Money::parse(QString::fromLatin1(text));
}

class EditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"USR_BTR", "DAT_SMOD", "DAT_FAC", "FAC_DTA", "DAT_CLT",
                                             "DAT_VHC", "DAT_MCV", "DAT_MDL", "DAT_NCF", "NCF_CTL",
                                             "DAT_ORD", "DAT_ATR", "ATR_DTA"});
        ClearUsers();
        AddUser({.login = "JEFE", .group = 1, .rights = {"FCAC_EST", "FCMT_EST"}});
        AddUser({.login = "CAJA", .group = 2, .rights = {"FCAC_EST", "FCMT_EST"}});
        // This row is updated, not inserted, so the values set here also undo what an earlier test
        // changed, such as ANC_PMT = 0.
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1, ANC_PMT = 1, IMP_PMT = 16, EBD_PMT = 0, "
                  "CGM_PMT = 0");
        ana = AddCustomer({.name = "ANA DIAZ", .receiptType = 2});
        exento = AddCustomer({.name = "EMBAJADA", .taxId = "401000001", .receiptType = 2});
        sinNcf = AddCustomer({.name = "JUAN PEREZ", .taxId = "00100000029", .receiptType = 5});
        // The first update reaches all customers and the second turns exento back, so their order
        // matters: swapped, exento would pay ITBIS on 30 days' credit.
        db().exec("UPDATE DAT_CLT SET IMP_CLT = 1, COD_CND = 2, COD_PRC = 1");
        db().exec("UPDATE DAT_CLT SET IMP_CLT = 0, COD_CND = 1 WHERE ID_CLT = ?", {exento});
        db().exec("INSERT INTO DAT_MCV (ID_MCV, NOM_MCV) VALUES (1, 'TAURIX')");
        db().exec("INSERT INTO DAT_MDL (ID_MDL, NOM_MDL, COD_MCV) VALUES (2, 'CORDELA', 1)");
        db().exec("INSERT INTO DAT_VHC (ID_VHC, PLC_VHC, COD_MCV, COD_MDL, CLR_VHC, COD_CLT) "
                  "VALUES (5, 'A123456', 1, 2, 'ROJO', ?)",
                  {ana});
        // Series 1 of type 2: number 10 used, 11 and 12 free; the minimum 1.
        db().exec("INSERT INTO DAT_NCF (ID_NCF, INC_NCF, COD_TIP, CNT_NCF, MIN_NCF) VALUES "
                  "(1, 'B0200000010', 2, 3, 1)");
        db().exec("INSERT INTO NCF_CTL (ID_NCCL, COD_NCF, NCF_NCF, USD_NCF) VALUES "
                  "(10, 1, 'B0200000010', 1), (11, 1, 'B0200000011', 0), "
                  "(12, 1, 'B0200000012', 0)");
        // Articles of the front section (1); 9 is the deductible article.
        db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, CBP1_ATR, CBP2_ATR, CBP4_ATR, "
                  "RPP1_ATR, RPP4_ATR, RTP1_ATR, RTP4_ATR, PED_ATR, PEI_ATR) VALUES "
                  "(1, 'BMP', 'BUMPER DELANTERO', 1000, 1100, 2, 600, 1, 400, 1, 0, 0), "
                  "(2, 'FAR', 'FARO', 10, 12, 1, 5, 1, 8, 1, 1, 0), "
                  "(3, 'PIN', 'PINTURA', 200, 200, 1, 200, 1, 0, 1, 0, 1), "
                  "(9, 'DED', 'DEDUCIBLE', 0, 0, 0, 0, 0, 0, 0, 0, 0)");
        db().exec("INSERT INTO ATR_DTA (COD_ATR, COD_CLS) VALUES (1, 1), (2, 1), (3, 1), (9, 6)");
        db().exec("UPDATE DAT_FPMT SET COD_ATR = 9");
        // Order 40 is closed and of type 1; 41 differs from it in state and 42 in type, so a
        // refusal of either has a single cause.
        db().exec("INSERT INTO DAT_ORD (ID_ORD, COD_TIP, EST_ORD, COD_CLT, COD_VHC) VALUES "
                  "(40, 1, 'CE', ?, 5), (41, 1, 'FC', ?, 5), (42, 2, 'CE', ?, 5)",
                  {ana, ana, ana});
        // A requested wait moves `now` on instead of sleeping. Both lambdas hold this fixture, so
        // TearDown must remove them before it is destroyed.
        LoginPace::setTime([this] { return now; },
                           [this](std::chrono::milliseconds w) { now += w; });
        SetEndProgramHandler([] {});
        p = StartInvoicing();
    }
    void TearDown() override {
        // Null when the editor has already closed by itself and been destroyed.
        if (editor)
            editor->close();
        settle();
        p.stop();
        SetEndProgramHandler({});
        LoginPace::setTime({}, {});
        settle();
    }
    // The fatal assertion needs a function that returns void.
    void login(const char* user = "JEFE") {
        p.login(QString::fromLatin1(user), UserPassword);
        ASSERT_TRUE(p->sessionOpen());
    }
    data::Dataset& fac() { return *p.data->DAT_FAC; }
    data::Dataset& lines() { return *p.data->FAC_DTA; }
    // A new invoice dated 2026-03-10 for the vehicle's owner, in the editor.
    TfrmMan_FAC2* openNew() {
        fac().append();
        fac().setValue("FCH_FAC", QDate(2026, 3, 10));
        fac().setValue("COD_TIP", 1);
        fac().setValue("TDC_FAC", 45.0);
        fac().setValue("TDC2_FAC", 46.0);
        return show();
    }
    // Stored invoice `id` in the editor.
    TfrmMan_FAC2* openStored(int id) {
        // Rows inserted through db() are unknown to the dataset until it is read again.
        fac().requery();
        EXPECT_TRUE(fac().locate("ID_FAC", id));
        fac().edit();
        return show();
    }
    // `editor` turns null when the window is destroyed, the returned pointer does not. TearDown
    // closes just the latest editor, so close one before opening another.
    TfrmMan_FAC2* show() {
        editor = new TfrmMan_FAC2(*p);
        p->showChild(editor);
        return editor;
    }
    // A stored invoice of ana with a fiscal number and two lines (services 1000, parts 400).
    int storedInvoice(int number = 10) {
        db().exec("INSERT INTO DAT_FAC (FCH_FAC, COD_TIP, COD_CLT, COD_CLT2, COD_VHC, COD_CND, "
                  "COD_NCCL, IMP_FAC, NUM_SIN, EST_FAC, COD_EDM) VALUES ('2026-03-01', 1, ?, ?, "
                  "5, 2, ?, 16, 'S-1', 'PC', 7)",
                  {ana, ana, number});
        const int id = db().scalar("SELECT MAX(ID_FAC) FROM DAT_FAC").toInt();
        db().exec("INSERT INTO FAC_DTA (COD_FAC, CTD_FAC, COD_TIP, COD_ATR, DSC_ATR, PRE_FAC, "
                  "VAL_FAC, COD_CLF, COD_EDM) VALUES (?, 1, 1, 1, ' ', 1000, 1000, 1, 1), "
                  "(?, 1, 1, 1, ' ', 400, 400, 3, 2)",
                  {id, id});
        return id;
    }
    // Lines as article:class:value in class order; storedInvoice gives "1:1:1000.00 1:3:400.00".
    static QString storedLines(int id) {
        return db()
            .scalar("SELECT GROUP_CONCAT(CONCAT(COD_ATR, ':', COD_CLF, ':', ROUND(VAL_FAC, 2)) "
                    "ORDER BY COD_CLF SEPARATOR ' ') FROM FAC_DTA WHERE COD_FAC = ?",
                    {id})
            .toString();
    }
    // Lines staged by an editor carry a negative key, so zero means none was left behind.
    static int negativeLines() {
        return db().scalar("SELECT COUNT(*) FROM FAC_DTA WHERE COD_FAC < 0").toInt();
    }

public:
    // Public because the tests, which are derived classes, form pointers such as &EditorTest::ana,
    // which protected access would forbid.
    int ana = 0, exento = 0, sinNcf = 0;

protected:
    InvoicingProgram p;
    ui::ScriptedDialogs dialogs;
    QPointer<TfrmMan_FAC2> editor;
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
};

} // namespace editor_testing
