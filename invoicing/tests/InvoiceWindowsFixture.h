/*
 * Builds a known starting state for a test and then runs the real program over it. SetUp empties
 * the tables, adds users and settings, and starts the program last, because its datasets open at
 * start-up; the session stays closed until the test calls login. The helpers for customers,
 * vehicles, orders and invoices return the new row's id, which the next helper takes as its link,
 * so a test creates the customer first, then the vehicle, the order and the invoice. TearDown
 * stops the program before it puts the shared settings back.
 */
#pragma once
// What the tests of the invoice windows (starting, list, search, reprint)
// share: the invoicing program started and a user logged in, customers,
// vehicles, work orders and stored invoices written straight into the tables.

#include "data/Dataset.h"
#include "invoicing/tests/InvoicingProgram.h"
#include "testing/Fixtures.h"
#include "testing/RightsAtTheAction.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace invoice_windows {

using namespace tallora;
using namespace tallora::testing;

class InvoiceWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"USR_BTR", "DAT_SMOD", "DAT_CLT", "DAT_VHC", "DAT_MCV",
                                             "DAT_MDL", "DAT_ORD", "ORD_DTA", "DAT_FAC", "FAC_DTA",
                                             "FAC_CXC", "CXC_ABN", "FAC_RPI", "DAT_REC", "DAT_DRO",
                                             "DRO_CTA", "DAT_ATR", "DAT_NCF", "NCF_CTL"});
        ClearUsers();
        // The three users hold the same rights and differ in group, so a difference in what they
        // may do comes from the group.
        AddUser({.login = "JEFE", .group = 1, .rights = {"FCAC_EST", "FCMT_EST", "FCCN_EST"}});
        AddUser({.login = "CAJA", .group = 2, .rights = {"FCAC_EST", "FCMT_EST", "FCCN_EST"}});
        AddUser({.login = "MIRA", .group = 3, .rights = {"FCAC_EST", "FCMT_EST", "FCCN_EST"}});
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1, ANC_PMT = 1, IMP_PMT = 16, TDC_PMT = 58.5, "
                  "TDC2_PMT = 59");
        db().exec("INSERT INTO DAT_ATR (IDN_ATR, NOM_ATR) VALUES ('DED', 'Deducible')");
        // The id is read back after the insert and stored in DAT_FPMT before the program starts,
        // so the parameters it opens already name this article as the deductible.
        deductibleArticle = db().scalar("SELECT MAX(ID_ATR) FROM DAT_ATR").toInt();
        db().exec("UPDATE DAT_FPMT SET COD_ATR = ?", {deductibleArticle});
        // Fiscal numbers of type 2, the customers' type.
        db().exec("INSERT INTO DAT_NCF (ID_NCF, INC_NCF, COD_TIP, CNT_NCF, MIN_NCF) VALUES "
                  "(1, 'B0200000001', 2, 9, 0)");
        // Ids are given outright, which works because both tables were just cleared; the two rows
        // point through COD_NCF to row 1 of DAT_NCF.
        db().exec("INSERT INTO NCF_CTL (ID_NCCL, COD_NCF, NCF_NCF, USD_NCF) VALUES "
                  "(1, 1, 'B0200000001', 0), (2, 1, 'B0200000002', 0)");
        SetEndProgramHandler([] {});
        p = StartInvoicing();
    }
    void TearDown() override {
        // The program stops while the empty end handler is still in place; the handler is cleared
        // afterwards, and settle then deletes the windows waiting for it.
        p.stop();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        SetEndProgramHandler({});
        settle();
    }
    // A failed ASSERT returns from this helper alone; the test body that called it goes on.
    void login(const char* user) {
        p.login(QString::fromLatin1(user), UserPassword);
        ASSERT_TRUE(p->sessionOpen());
    }
    data::Dataset& fac() const { return *p.data->DAT_FAC; }

    static int customer(const QString& name, const QString& taxId = QStringLiteral("001")) {
        return AddCustomer({.name = name, .taxId = taxId});
    }
    // A vehicle of `owner`, insured by `insurer` (0 none).
    static int vehicle(const QString& plate, int owner, int insurer = 0,
                       const QString& colour = QStringLiteral("Rojo")) {
        db().exec("INSERT INTO DAT_VHC (PLC_VHC, COD_CLT, COD_CLT2, CLR_VHC) VALUES (?, ?, ?, ?)",
                  {plate, owner, insurer, colour});
        // The highest id is the row just inserted, as long as ids grow and nothing else writes to
        // the table meanwhile. The other row helpers below rely on the same.
        return db().scalar("SELECT MAX(ID_VHC) FROM DAT_VHC").toInt();
    }
    struct Order {
        int billed = 0, owner = 0, vehicle = 0;
        QString state = QStringLiteral("CE");
        QString side = QStringLiteral("A");
        int kind = 1;
    };
    // The stored amounts agree with each other: 1000 less 10 % is 900, plus 500 is 1400, 16 % of
    // that is 224, total 1624. They are fixed and do not follow the rate in DAT_PMT.
    static int order(const Order& o) {
        db().exec("INSERT INTO DAT_ORD (FCH_ORD, COD_TIP, COD_CLT, COD_VHC, COD_CLT2, STOT1_ORD, "
                  "STOT2_ORD, DES_ORD, DES2_ORD, IMP_ORD, IMP2_ORD, TOT_ORD, NOT_ORD, EST_ORD, "
                  "EST_AUD) VALUES ('2026-12-01', ?, ?, ?, ?, 1000, 500, 10, 100, 16, 224, 1624, "
                  "'Chapa y pintura', ?, ?)",
                  {o.kind, o.billed, o.vehicle, o.owner, o.state, o.side});
        return db().scalar("SELECT MAX(ID_ORD) FROM DAT_ORD").toInt();
    }
    struct Invoice {
        int order = 0, billed = 0, owner = 0, vehicle = 0;
        QString state = QStringLiteral("PR");
        QString deductible = QStringLiteral("0");
        int twin = 0;
        int entry = 0;
    };
    // The total stays 1160 whatever deductible is given, and no FAC_DTA rows are written; a test
    // that needs lines adds them with line.
    static int invoice(const Invoice& f) {
        db().exec("INSERT INTO DAT_FAC (IDC_DOC, FCH_FAC, COD_TIP, COD_ORD, COD_CLT, COD_VHC, "
                  "COD_CLT2, COD_CND, IMP_FAC, TOT_FAC, DDC_FAC, EST_FAC, COD_DRO) VALUES (?, "
                  "'2026-12-02', 2, ?, ?, ?, ?, 2, 16, 1160, ?, ?, ?)",
                  {f.twin, f.order, f.billed, f.vehicle, f.owner, f.deductible, f.state, f.entry});
        return db().scalar("SELECT MAX(ID_FAC) FROM DAT_FAC").toInt();
    }
    // A stored line of invoice `id` with `article`.
    static void line(int id, int article) {
        db().exec("INSERT INTO FAC_DTA (COD_FAC, CTD_FAC, COD_TIP, COD_ATR, PRE_FAC, VAL_FAC) "
                  "VALUES (?, 1, 6, ?, 100, 100)",
                  {id, article});
    }
    // The ids a dataset holds, in its order.
    static QList<int> ids(data::Dataset& rows, const char* key) {
        // Walking the rows moves the dataset's own cursor and leaves it at the end, so a test that
        // needs a current row must position it again.
        QList<int> found;
        for (rows.first(); !rows.eof(); rows.next())
            found << rows.field(QString::fromLatin1(key)).asInt();
        return found;
    }
    // The program's open child windows of type T.
    template <class T> QList<T*> open() const {
        QList<T*> found;
        // A hidden window is skipped, since a closed one can stay in the list until its deferred
        // delete runs.
        for (QMdiSubWindow* w : p->mdiArea()->subWindowList())
            if (auto* t = qobject_cast<T*>(w); t && !w->isHidden())
                found << t;
        return found;
    }

    // Empty until SetUp assigns it, so that the tables are ready before the program reads them;
    // fac and open need it started.
    InvoicingProgram p;
    ui::ScriptedDialogs dialogs;
    int deductibleArticle = 0;
};

} // namespace invoice_windows
