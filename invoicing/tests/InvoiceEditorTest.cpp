// The invoice editor and its forms: the supervisor's authorisation of a
// discount change; the billed-party, vehicle and due-date rules; the lines
// staged under the editor's temporary key; the totals shown.

#include "common/INC_SEG.h"
#include "data/Dataset.h"
#include "invoicing/FCT_GFAC.h"
#include "invoicing/FCT_MDFAC2.h"
#include "invoicing/FCT_MFAC5.h"
#include "invoicing/InvoicePosting.h"
#include "invoicing/tests/EditorFixture.h"
#include "invoicing/tests/InvoicingProgram.h"
#include "services/fiscal/FiscalNumbers.h"
#include "testing/Fixtures.h"
#include "testing/Previews.h"
#include "testing/UnsetAccounts.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

// Tests the authorisation form straight over the invoice dataset, without the editor. The invoice
// waits in insert state with 10 % in DES_FAC and 5 % in DES21_FAC, two different values, so a test
// can tell which percentage was changed or restored.
class SupervisorTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"USR_BTR", "DAT_SMOD", "DAT_FAC"});
        ClearUsers();
        AddUser({.login = "JEFE", .group = 1, .rights = {"FCAC_EST", "FCMT_EST"}});
        // SUPER and CAJA share a password and differ in group, so when CAJA is refused with it the
        // group is the cause. The id is kept for logRows.
        supervisor = AddUser({.login = "SUPER", .password = "Clave-7", .group = 2});
        AddUser({.login = "CAJA", .password = "Clave-7", .group = 3});
        // Refused checks wait on the test's clock, which a sleep moves on.
        sleeps.clear();
        // The waits are recorded in milliseconds and added to `now`, so a test can check their
        // lengths without spending the time.
        LoginPace::setTime([this] { return now; },
                           [this](std::chrono::milliseconds wait) {
                               sleeps << int(wait.count());
                               now += wait;
                           });
        // The pace outlives a test: refusals counted by an earlier one would make the first check
        // here wait.
        DiscountPace().accepted();
        SetEndProgramHandler([] {});
        p = StartInvoicing();
        p.login("JEFE", UserPassword);
        ASSERT_TRUE(p->sessionOpen());
        // Leaves the dataset inserting, which the form needs to change a percentage; TearDown
        // cancels the record, so it is not stored.
        p.data->DAT_FAC->append();
        p.data->DAT_FAC->setValue("DES_FAC", 10.0);
        p.data->DAT_FAC->setValue("DES21_FAC", 5.0);
    }
    void TearDown() override {
        // The pending record is dropped while the program still runs. The test of p.data covers a
        // SetUp that ended before the program was started.
        if (p.data && p.data->DAT_FAC->isEditing())
            p.data->DAT_FAC->cancel();
        p.stop();
        SetEndProgramHandler({});
        LoginPace::setTime({}, {});
        DiscountPace().accepted();
        settle();
    }
    // Kind 1 changes DES_FAC and kind 2 DES21_FAC. The form is destroyed after it closes, so
    // callers that look at it later hold it in a QPointer.
    TfrmMan_DFAC2* open(int kind) {
        auto* form = new TfrmMan_DFAC2(*p.data->DAT_FAC, kind);
        p->showChild(form);
        return form;
    }
    // Counts by text and by the supervisor's id. JEFE is the one logged in, so a row written under
    // the session's user instead of the authorising one would not be counted.
    static int logRows(const QString& text) {
        return db()
            .scalar("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR = ? AND COD_USR = ?",
                    {text, supervisor})
            .toInt();
    }

    InvoicingProgram p;
    ui::ScriptedDialogs dialogs;
    // Static because logRows is; SetUp gives it the new user's id before each test.
    static inline int supervisor = 0;
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    QList<int> sleeps;
};

// These two are the texts written to the log, one for each kind of discount; logRows looks them up
// whole.
const QString Services = QStringLiteral("Modificacion de Descuento a Servicios de Cotizacion");
const QString Parts = QStringLiteral("Modificacion de Descuento a Repuestos de Cotizacion");
const QString Wrong = QStringLiteral("Nombre de Usuario Y/O Contraseña Incorrecto");
const QString NotPrivileged = QStringLiteral(
    "El Usuario: CAJA, no tiene los privilegios suficientes para relizar esta accion");

// Each case opens a form of its own, types a percentage and accepts. Authorised, the form closes,
// the percentage stays and one row is logged. Refused, the form stays open with what was typed,
// and cancelling brings the old percentage back with nothing logged.
TEST_F(SupervisorTest, OnlyAGroupOneOrTwoUserWithHisOwnPasswordAuthorises) {
    struct Case {
        const char* what;
        int kind;
        QString login, password;
        double typed;
        // Read only when `message` is not empty, so the authorised cases leave it at its default.
        ui::DialogKind shown;
        QString message; // empty: authorised
        double kept;     // the percentage after the form closed
    };
    // The range is tried at its edges: 100 is accepted, 101 and -1 are refused. A refused case
    // keeps 10 for kind 1 and 5 for kind 2, the values set before its form opens.
    const QList<Case> cases{
        {"supervisor, services", 1, "SUPER", "Clave-7", 12.5, {}, {}, 12.5},
        {"supervisor, parts", 2, "SUPER", "Clave-7", 100, {}, {}, 100},
        {"group 3", 1, "CAJA", "Clave-7", 12.5, ui::DialogKind::Warning, NotPrivileged, 10},
        {"wrong password", 1, "SUPER", "Clave-8", 12.5, ui::DialogKind::Information, Wrong, 10},
        // The password is checked as typed: another case is another password.
        {"upper-cased password", 2, "SUPER", "CLAVE-7", 15, ui::DialogKind::Information, Wrong, 5},
        {"unknown user", 1, "NADIE", "Clave-7", 12.5, ui::DialogKind::Information, Wrong, 10},
        {"no login", 1, "", "Clave-7", 12.5, ui::DialogKind::Information,
         "Tiene que introducir un nombre de usuario", 10},
        {"no password", 1, "SUPER", "", 12.5, ui::DialogKind::Error,
         "Tiene que introducir una Contrasena", 10},
        {"above 100 %", 2, "SUPER", "Clave-7", 101, ui::DialogKind::Error, DiscountRangeMessage, 5},
        {"below 0 %", 1, "SUPER", "Clave-7", -1, ui::DialogKind::Error, DiscountRangeMessage, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data::Dataset& invoice = *p.data->DAT_FAC;
        // An authorised case leaves its percentage in the shared record, 12.5 or 100 here, so both
        // are set back before the next form opens.
        invoice.setValue("DES_FAC", 10.0);
        invoice.setValue("DES21_FAC", 5.0);
        const QString field = c.kind == 2 ? "DES21_FAC" : "DES_FAC";
        const QString text = c.kind == 2 ? Parts : Services;
        // Log rows add up over the cases, so the check is for one more than before, or the same
        // count.
        const int logged = logRows(text);
        QPointer<TfrmMan_DFAC2> form = open(c.kind);
        bool closed = false;
        // The signal tells at once that the form closed, while the QPointer turns null only when
        // the form is destroyed. The lambda refers to a local of this pass, so the form must be
        // gone before the pass ends.
        QObject::connect(form, &ui::ChildWindow::closed, [&closed] { closed = true; });
        form->txtUsuario->setText(c.login);
        form->txtContrasena->setText(c.password);
        // Written after the form opened, so that the percentage it has to restore is the earlier
        // one.
        invoice.setValue(field, c.typed);
        // The dialog has to be announced before the click that brings it up.
        if (!c.message.isEmpty())
            dialogs.expect(c.shown, c.message);
        form->cmdAceptarClick();
        dialogs.verify();
        EXPECT_EQ(closed, c.message.isEmpty()) << "an authorised form closes, a refused one stays";
        // With the wrong password, for instance, the record shows 12.5 while the form is open and
        // 10 once it is cancelled.
        if (!closed) {
            EXPECT_EQ(invoice.field(field).asDouble(), c.typed) << "typed while open";
            form->cmdCancelarClick();
        }
        settle();
        EXPECT_EQ(invoice.field(field).asDouble(), c.kept);
        EXPECT_EQ(logRows(text), logged + (c.message.isEmpty() ? 1 : 0));
    }
}

// The typed digits reach the record while the box still has the focus, so cancelling has to write
// the old percentage back and not merely close the form.
TEST_F(SupervisorTest, CancellingAfterTypingRestoresThePercentage) {
    QPointer<TfrmMan_DFAC2> form = open(2);
    form->txtDescuento->setFocus();
    // With the present 5 selected, the typed 15 replaces it instead of being added to its digits.
    form->txtDescuento->selectAll();
    QTest::keyClicks(form->txtDescuento, "15");
    EXPECT_EQ(p.data->DAT_FAC->field("DES21_FAC").asDouble(), 15);
    form->cmdCancelarClick();
    settle();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(p.data->DAT_FAC->field("DES21_FAC").asDouble(), 5);
    // The form was opened for kind 2, so the other percentage must be untouched.
    EXPECT_EQ(p.data->DAT_FAC->field("DES_FAC").asDouble(), 10);
}

// A percentage typed below 0 or above 100 is refused as the form says, by
// Enter (which accepts) and by "&Aceptar" alike; the percentage stays as it was.
TEST_F(SupervisorTest, APercentageTypedOutsideTheRangeIsRefusedAndNeverStored) {
    // Two values by two ways of accepting make four passes. Each ends with 10 restored, so the
    // next form starts from the same percentage.
    for (const char* typed : {"-10", "150"}) {
        for (const bool enter : {true, false}) {
            SCOPED_TRACE(::testing::Message() << typed << (enter ? " with Enter" : " accepted"));
            QPointer<TfrmMan_DFAC2> form = open(1);
            // Keyboard focus takes effect in an active window, so the form is shown and activated
            // before the box is given the focus.
            form->show();
            QApplication::setActiveWindow(form);
            form->txtUsuario->setText("SUPER");
            form->txtContrasena->setText("Clave-7");
            form->txtDescuento->setFocus();
            form->txtDescuento->selectAll();
            QTest::keyClicks(form->txtDescuento, QString::fromLatin1(typed));
            // User and password are right here, which leaves the percentage as the cause of the
            // refusal.
            dialogs.expectError(DiscountRangeMessage);
            if (enter)
                QTest::keyClick(form->txtDescuento, Qt::Key_Return);
            else
                QTest::mouseClick(form->cmdAceptar, Qt::LeftButton);
            dialogs.verify();
            ASSERT_FALSE(form.isNull()) << "refused: the form stays";
            form->cmdCancelarClick();
            settle();
            EXPECT_EQ(p.data->DAT_FAC->field("DES_FAC").asDouble(), 10);
        }
    }
}

// Calls the check directly, without a form. The five checks wait 0, 500, 1000, 2000 and 0 ms: the
// wait doubles with each further refusal, and the authorisation in the fourth clears it for the
// fifth.
TEST_F(SupervisorTest, GuessesAreSlowedDownAndAnAuthorisationStartsAgain) {
    // An empty message stands for an authorisation, for which no dialog is announced.
    auto guess = [&](const char* login, const char* password, ui::DialogKind kind,
                     const QString& message) {
        if (!message.isEmpty())
            dialogs.expect(kind, message);
        return AuthoriseDiscount(db(), QString::fromLatin1(login), QString::fromLatin1(password),
                                 Services, nullptr);
    };
    const auto info = ui::DialogKind::Information;
    EXPECT_FALSE(guess("SUPER", "a", info, Wrong));
    EXPECT_FALSE(guess("SUPER", "b", info, Wrong));
    // The password is right but the group is not. This counts as a refusal like the others: the
    // next check waits 2000 ms and not 1000.
    EXPECT_FALSE(guess("CAJA", "Clave-7", ui::DialogKind::Warning, NotPrivileged));
    EXPECT_TRUE(guess("SUPER", "Clave-7", info, {}));
    EXPECT_FALSE(guess("SUPER", "c", info, Wrong));
    dialogs.verify();
    // No wait before the first check, a longer one after each refusal, none
    // left after an authorisation.
    EXPECT_EQ(sleeps, (QList<int>{500, 1000, 2000}));
}

using editor_testing::EditorTest;
using editor_testing::money;
using tallora::data::Money;

// Choosing the billed party fills in four things together: fiscal number, ITBIS rate, terms and
// due date. Each case sets the parameters, chooses a customer in a new invoice and checks the
// four.
TEST_F(EditorTest, BilledPartyRuleGivesTermsDueDateFiscalNumberAndRate) {
    login();
    struct Case {
        const char* what;
        int ANC_PMT, MIN_NCF;
        // A pointer to member, since it names which of the fixture's customers to take; the id is
        // read through `this` when the case runs.
        int EditorTest::*customer;
        // The rate before the choice. It differs from the expected one (0 becomes 16, 16 becomes
        // 0) except where numbers are not assigned, where 18 has to survive.
        int startRate;
        int number, rate, terms;
        QDate due;
        QString message; // an information shown
    };
    // Number 11 is the first free one. Terms 2 add 30 days, 21 left in March and 9 in April, which
    // gives 2026-04-09; terms 1 fall due on the invoice's own date. With 11 and 12 free, a minimum
    // of 2 brings the notice and a minimum of 1 does not.
    const QList<Case> cases{
        {"type 2 pays ITBIS", 1, 1, &EditorTest::ana, 0, 11, 16, 2, QDate(2026, 4, 9), {}},
        {"exempt of ITBIS", 1, 1, &EditorTest::exento, 16, 11, 0, 1, QDate(2026, 3, 10), {}},
        {"type 5 takes none", 1, 1, &EditorTest::sinNcf, 0, 0, 16, 2, QDate(2026, 4, 9), {}},
        {"numbers not assigned: rate kept",
         0,
         1,
         &EditorTest::ana,
         18,
         0,
         18,
         2,
         QDate(2026, 4, 9),
         {}},
        {"at the series' minimum", 1, 2, &EditorTest::ana, 0, 11, 16, 2, QDate(2026, 4, 9),
         FiscalMinimumMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db().exec("UPDATE DAT_PMT SET ANC_PMT = ?", {c.ANC_PMT});
        db().exec("UPDATE DAT_NCF SET MIN_NCF = ?", {c.MIN_NCF});
        TfrmMan_FAC2* form = openNew();
        // Set after the editor opened, so this is the rate the rule finds when it runs.
        fac().setValue("IMP_FAC", c.startRate);
        fac().setValue("COD_CLT", this->*c.customer);
        if (!c.message.isEmpty())
            dialogs.expectInfo(c.message);
        // Setting COD_CLT alone does not run the rule; this call stands for the user's choice in
        // the box.
        EXPECT_TRUE(form->cbxFacturadoaClick());
        dialogs.verify();
        EXPECT_EQ(fac().field("COD_NCCL").asInt(), c.number);
        EXPECT_EQ(fac().field("IMP_FAC").asInt(), c.rate);
        EXPECT_EQ(fac().field("COD_CND").asInt(), c.terms);
        EXPECT_EQ(fac().field("FCHV_FAC").asDate(), c.due);
        EXPECT_EQ(form->CLT_Ant, this->*c.customer);
        // Closing drops the unsaved invoice. Number 11 was proposed but not used up, so the next
        // case is offered it again.
        form->close();
        settle();
        EXPECT_FALSE(fac().isEditing());
    }
}

// Three situations in turn: the same party chosen again changes nothing, another party on a new
// invoice changes the proposed number, and a stored invoice keeps its number whichever party is
// chosen.
TEST_F(EditorTest, ANumberHeldIsKeptOnANewProposalOnlyDropped) {
    login();
    TfrmMan_FAC2* form = openNew();
    fac().setValue("COD_CLT", ana);
    form->cbxFacturadoaClick();
    ASSERT_EQ(fac().field("COD_NCCL").asInt(), 11);
    // The same billed party again: number, terms and rate as they are.
    fac().setValue("COD_CND", 1);
    // Terms 1 and rate 0 are not what the rule gives ana, which is 2 and 16, so a second run of
    // the rule would show in both.
    fac().setValue("IMP_FAC", 0);
    form->cbxFacturadoaClick();
    EXPECT_EQ(fac().field("COD_NCCL").asInt(), 11);
    EXPECT_EQ(fac().field("COD_CND").asInt(), 1);
    EXPECT_EQ(fac().field("IMP_FAC").asInt(), 0);
    // A new invoice's proposal follows the billed party.
    fac().setValue("COD_CLT", sinNcf);
    form->cbxFacturadoaClick();
    // Customers of type 5 take no number from the series, so the proposed 11 gives way to 0.
    EXPECT_EQ(fac().field("COD_NCCL").asInt(), 0);
    form->close();
    settle();

    // A stored invoice keeps the number it was issued whatever party it bills.
    const int id = storedInvoice(10);
    form = openStored(id);
    fac().setValue("COD_CLT", sinNcf);
    form->cbxFacturadoaClick();
    EXPECT_EQ(fac().field("COD_NCCL").asInt(), 10);
    fac().setValue("COD_CLT", exento);
    form->cbxFacturadoaClick();
    EXPECT_EQ(fac().field("COD_NCCL").asInt(), 10);
    // The rate still follows the party on a stored invoice: the number stays at 10 while the
    // stored 16 becomes 0 for the exempt customer.
    EXPECT_EQ(fac().field("IMP_FAC").asInt(), 0);
}

TEST_F(EditorTest, NoFiscalNumberLeftClosesTheEditorAndDropsTheInvoice) {
    login();
    // Marks 11 and 12 as used too, so the series has nothing left to propose.
    db().exec("UPDATE NCF_CTL SET USD_NCF = 1");
    TfrmMan_FAC2* form = openNew();
    // A staged line, so that the test can see the editor clear its temporary rows when it closes.
    form->addLine({.CTD_FAC = 1,
                   .COD_TIP = 1,
                   .COD_ATR = 1,
                   .PRE_FAC = money("50"),
                   .VAL_FAC = money("50"),
                   .COD_CLF = 1});
    fac().setValue("COD_CLT", ana);
    dialogs.expectError(NoFiscalNumbersMessage);
    // The false result tells the caller that the editor is giving up the invoice.
    EXPECT_FALSE(form->cbxFacturadoaClick());
    dialogs.verify();
    // The editor goes away after the click has returned, so the event loop gets a turn before the
    // checks. `form` must not be used from here on; `editor` is null by then.
    QTest::qWait(0);
    settle();
    EXPECT_TRUE(editor.isNull());
    EXPECT_FALSE(fac().isEditing());
    EXPECT_EQ(negativeLines(), 0);
}

// Vehicle 5 belongs to ana. Choosing it sets her as the owner in COD_CLT2 in both passes, but as
// the billed party in COD_CLT only when none was chosen before.
TEST_F(EditorTest, VehicleGivesTheOwnerAndOnlyAMissingBilledParty) {
    login();
    for (const bool billed : {false, true}) {
        SCOPED_TRACE(billed ? "billed party chosen" : "no billed party");
        TfrmMan_FAC2* form = openNew();
        if (billed)
            fac().setValue("COD_CLT", exento);
        fac().setValue("COD_VHC", 5);
        form->cbxVehiculoClick();
        EXPECT_EQ(fac().field("COD_CLT2").asInt(), ana);
        EXPECT_EQ(fac().field("COD_CLT").asInt(), billed ? exento : ana);
        form->close();
        settle();
    }
}

// CAJA has the same rights as JEFE but is in group 2, so it is the group that locks the box.
TEST_F(EditorTest, OnlyAdministratorsTypeTheOrder) {
    login("CAJA");
    EXPECT_TRUE(openNew()->txtOrdenNo->isReadOnly());
}

// Vehicle, parties and claim number are filled in first, which leaves the order as the reason for
// the refusal. A refused order keeps the editor inserting, so the next one is tried in the same
// window.
TEST_F(EditorTest, ATypedOrderMustBeOneAnInvoiceMayBill) {
    login();
    TfrmMan_FAC2* form = openNew();
    EXPECT_FALSE(form->txtOrdenNo->isReadOnly());
    fac().setValue("NUM_SIN", "S-9");
    fac().setValue("COD_VHC", 5);
    form->cbxVehiculoClick();
    form->cbxFacturadoaClick();
    // 43 is closed but billed by an invoice all the same.
    db().exec("INSERT INTO DAT_ORD (ID_ORD, COD_TIP, EST_ORD, COD_CLT, COD_VHC) VALUES (43, 1, "
              "'CE', ?, 5)",
              {ana});
    db().exec("INSERT INTO DAT_FAC (COD_ORD, COD_CLT, COD_VHC, EST_FAC) VALUES (43, ?, 5, 'PR')",
              {ana});
    // Billed by another invoice, or of the kind that is never invoiced.
    for (const int order : {41, 42, 43, 99}) {
        // 41 is in state FC, 42 is of type 2, 43 already has an invoice and 99 does not exist.
        SCOPED_TRACE(order);
        fac().setValue("COD_ORD", order);
        dialogs.expectError(OrderNotBillableMessage);
        form->cmdAceptarClick();
        dialogs.verify();
        EXPECT_EQ(fac().state(), data::DatasetState::Insert);
    }
    // The one row is the invoice inserted above for order 43; none came from the editor.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_FAC").toInt(), 1);
}

// The editor works on copies of the lines under a temporary key. Removing and adding change what
// it shows, while the stored rows stay as they were until a save and the copies go when it closes.
TEST_F(EditorTest, LinesAreStagedUntilTheInvoiceIsSaved) {
    login();
    const int id = storedInvoice();
    const QString before = storedLines(id);
    TfrmMan_FAC2* form = openStored(id);
    // Removed at once from what the editor shows, not from the stored invoice.
    form->pctDetalles->setCurrentIndex(1);
    // The second page holds just the parts line of 400.00, so removing it leaves the page empty
    // and the next removal has nothing to take.
    form->cmdRemoverClick();
    EXPECT_TRUE(lines().isEmpty());
    dialogs.expectError("No hay Productos para REMOVER");
    form->cmdRemoverClick();
    dialogs.verify();
    form->addLine({.CTD_FAC = 2,
                   .COD_TIP = 1,
                   .COD_ATR = 3,
                   .PRE_FAC = money("200"),
                   .VAL_FAC = money("400"),
                   .COD_CLF = 2});
    // One line was removed and one added in the editor, yet the stored text is still the one read
    // before it opened.
    EXPECT_EQ(storedLines(id), before);
    form->cmdCancelarClick();
    settle();
    EXPECT_EQ(storedLines(id), before);
    EXPECT_EQ(negativeLines(), 0);

    // A new invoice closed after lines were added leaves none behind.
    form = openNew();
    form->addLine({.CTD_FAC = 1,
                   .COD_TIP = 1,
                   .COD_ATR = 1,
                   .PRE_FAC = money("50"),
                   .VAL_FAC = money("50"),
                   .COD_CLF = 1});
    // A temporary key is negative, so it cannot meet the key of a stored invoice, and
    // negativeLines can find what was staged.
    EXPECT_LT(form->DTA_COD(), 0);
    EXPECT_EQ(negativeLines(), 1);
    form->close();
    settle();
    EXPECT_EQ(negativeLines(), 0);
}

// A stored invoice is changed so that its discount, parts and deductible all show in the totals,
// then a line of the deductible article is added to see them worked out again.
TEST_F(EditorTest, PagesAndTotalsFollowTheLines) {
    login();
    const int id = storedInvoice();
    db().exec("UPDATE FAC_DTA SET VAL_FAC = 500 WHERE COD_FAC = ? AND COD_CLF = 3", {id});
    db().exec("UPDATE DAT_FAC SET DES_FAC = 10, DDC_FAC = 116 WHERE ID_FAC = ?", {id});
    TfrmMan_FAC2* form = openStored(id);
    // The lines dataset follows the page in front: class 1 on the first and class 3 on the second,
    // one line each.
    EXPECT_EQ(lines().recordCount(), 1);
    EXPECT_EQ(lines().field("COD_CLF").asInt(), 1);
    form->pctDetalles->setCurrentIndex(1);
    EXPECT_EQ(lines().recordCount(), 1);
    EXPECT_EQ(lines().field("COD_CLF").asInt(), 3);
    // Services 1,000.00 less 10 %, parts 500.00, a deductible of 116.00 at 16 %.
    EXPECT_EQ(fac().field("STOT1_FAC").asMoney(), money("1000"));
    EXPECT_EQ(fac().field("STOT2_FAC").asMoney(), money("500"));
    EXPECT_EQ(fac().field("DES2_FAC").asMoney(), money("100"));
    // The deductible includes its tax: 116 / 1.16 = 100 comes off the base. 1000 - 100 + 500 - 100
    // = 1300, and 16 % of that is 208.
    EXPECT_EQ(fac().field("IMP2_FAC").asMoney(), money("208"));
    EXPECT_EQ(fac().field("TOT_FAC").asMoney(), money("1508"));
    EXPECT_EQ(fac().field("TPA_FAC").asDouble(), 1);
    EXPECT_FALSE(form->txtDeducible->isReadOnly());

    // The deductible article billed as a line: no deductible on top of it.
    form->addLine({.CTD_FAC = 1,
                   .COD_TIP = 6,
                   .COD_ATR = 9,
                   .PRE_FAC = money("100"),
                   .VAL_FAC = money("100"),
                   .COD_CLF = 0});
    // The line of article 9 locks the box and clears the 116.00 typed before, so the deductible is
    // not counted twice.
    EXPECT_TRUE(form->txtDeducible->isReadOnly());
    EXPECT_EQ(fac().field("DDC_FAC").asMoney(), Money());
    // Services 1,100.00 less 10 %, parts 500.00: base 1,490.00, ITBIS 238.40.
    EXPECT_EQ(fac().field("IMP2_FAC").asMoney(), money("238.40"));
    // The new line of 100.00 joins the services: 1100 - 110 + 500 = 1490, plus 238.40.
    EXPECT_EQ(fac().field("TOT_FAC").asMoney(), money("1728.40"));
}

} // namespace

namespace {

// Records the questions asked and answers No; every other dialog is kept too.
class Answers : public ui::DialogPresenter {
public:
    // Installs itself on construction and puts the earlier presenter back on destruction, so
    // objects of this kind must be destroyed in the reverse order of their creation.
    Answers() : previous_(ui::setPresenter(this)) {}
    ~Answers() override { ui::setPresenter(previous_); }
    // A copy would put the earlier presenter back a second time when destroyed.
    Answers(const Answers&) = delete;
    Answers& operator=(const Answers&) = delete;
    void message(ui::DialogKind, const QString& text, QWidget*) override { shown << text; }
    bool confirm(const QString& text, QWidget*) override {
        shown << text;
        return false;
    }
    // An empty folder name, with nothing added to `shown`.
    QString chooseFolder(const QString&, const QString&, QWidget*) override { return {}; }
    QStringList shown;

private:
    ui::DialogPresenter* previous_;
};

// Adds what the tests of saving need: a new invoice with everything filled in, a stored cash
// invoice, and the stored header as text for comparing before and after.
class EditorSaveTest : public EditorTest {
protected:
    // A new invoice of `customer` for the vehicle, one line of 100.00: in cash
    // for the exempt customer, on credit for ana.
    TfrmMan_FAC2* openWithLine(int customer) {
        TfrmMan_FAC2* form = openNew();
        fac().setValue("NUM_SIN", "S-7");
        fac().setValue("COD_VHC", 5);
        // Makes ana both owner and billed party. The customer asked for is set afterwards, and the
        // billed-party rule runs again for its number, rate and terms.
        form->cbxVehiculoClick();
        fac().setValue("COD_CLT", customer);
        form->cbxFacturadoaClick();
        form->addLine({.CTD_FAC = 1,
                       .COD_TIP = 1,
                       .COD_ATR = 1,
                       .PRE_FAC = money("100"),
                       .VAL_FAC = money("100"),
                       .COD_CLF = 1});
        return form;
    }
    TfrmMan_FAC2* openCash() { return openWithLine(exento); }
    // A stored cash invoice of the exempt customer.
    int storedCash() {
        const int id = storedInvoice(10);
        // storedInvoice bills ana on credit at 16 %. This turns it into a cash invoice without
        // ITBIS whose totals agree with its lines: 1000 + 400 = 1400.
        db().exec("UPDATE DAT_FAC SET COD_CLT = ?, COD_CND = 1, IMP_FAC = 0, EST_FAC = 'PR', "
                  "STOT1_FAC = 1000, STOT2_FAC = 400, TOT_FAC = 1400 WHERE ID_FAC = ?",
                  {exento, id});
        return id;
    }
    // Joins four fields into one text. CONCAT gives NULL when one of its arguments is NULL, so the
    // row needs a note in NOT_FAC before two headers can be compared.
    static QString header(int id) {
        return db()
            .scalar("SELECT CONCAT(NUM_SIN, '|', NOT_FAC, '|', ROUND(TOT_FAC, 2), '|', COD_EDM) "
                    "FROM DAT_FAC WHERE ID_FAC = ?",
                    {id})
            .toString();
    }
};

// A credit invoice whose posting accounts the parameters leave unset: each
// refuses the editor's save naming it, the editor keeps the invoice, and
// nothing is written.
TEST_F(EditorSaveTest, EachUnsetAccountRefusesTheSaveOfACreditInvoice) {
    // The accounts are cleared and a small chart is added, then the three parameters are pointed
    // at accounts of that chart, so at the start none of them is unset.
    ClearAccounts();
    const SmallChart chart = AddSmallChart();
    db().exec("UPDATE DAT_PMT SET CXC_CTC = ?, IVC_CTC = ?, IMP_CTC = ?",
              {chart.cash, chart.sales, chart.payables});
    login();
    TfrmMan_FAC2* form = openWithLine(ana);
    ASSERT_EQ(fac().field("COD_CND").asInt(), 2);
    // The same editor takes every round, so a refused save has to leave it able to try again. The
    // second list names the tables in which no row may appear.
    ForEachUnsetParameter({"CXC_CTC", "IVC_CTC", "IMP_CTC"},
                          {"DAT_FAC", "FAC_CXC", "CXC_ABN", "DAT_DRO", "DRO_CTA", "NCF_CTL"},
                          [&](const QString& message) {
                              ExpectUnsetAccount([&] { form->cmdAceptarClick(); }, message);
                              EXPECT_FALSE(form->saved());
                              EXPECT_TRUE(fac().isEditing());
                          });
}

TEST_F(EditorSaveTest, ARefusedSaveKeepsWhatWasTypedUntilItIsSavedAgain) {
    login();
    TfrmMan_FAC2* form = openCash();
    // A deductible of 500.00 against a single line of 100.00 makes the save refuse; set back to
    // zero further down, the same invoice is saved.
    fac().setValue("DDC_FAC", money("500"));
    fac().setValue("NOT_FAC", "Puerta trasera");
    const int key = form->DTA_COD();
    // This refusal leaves the click as an exception instead of a dialog, so the test catches it
    // itself.
    EXPECT_THROW(form->cmdAceptarClick(), InvoiceRefused);
    EXPECT_EQ(fac().state(), data::DatasetState::Insert);
    EXPECT_EQ(fac().field("NOT_FAC").asString(), "Puerta trasera");
    EXPECT_EQ(fac().field("NUM_SIN").asString(), "S-7");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_FAC").toInt(), 0);
    // The line is still under the temporary key, ready for the second attempt.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM FAC_DTA WHERE COD_FAC = ?", {key}).toInt(), 1);
    EXPECT_FALSE(form->saved());

    fac().setValue("DDC_FAC", Money());
    Answers answers;
    form->cmdAceptarClick();
    // Read before settle(), since the editor is destroyed there after a successful save.
    ASSERT_TRUE(form->saved());
    const int id = db().scalar("SELECT MAX(ID_FAC) FROM DAT_FAC").toInt();
    EXPECT_EQ(answers.shown,
              QStringList{QStringLiteral("Desea imprimir la Facturacion %1?").arg(id)});
    // The staged line now belongs to the saved invoice: article 1, class 1, 100.00, and nothing is
    // left under the temporary key.
    EXPECT_EQ(storedLines(id), "1:1:100.00");
    EXPECT_EQ(negativeLines(), 0);
    settle();
    EXPECT_TRUE(editor.isNull()) << "closed after a save without deductible";
}

// Dated on the last day there is, an invoice on 30 days' credit falls due on
// a day no DATE column holds: refused with words of ours before anything is
// written, never left for the server to refuse.
TEST_F(EditorSaveTest, ADateWhoseDueDateCannotBeStoredIsRefusedBeforeAnythingIsWritten) {
    login();
    TfrmMan_FAC2* form = openCash();
    // openCash bills the exempt customer, who pays on the day; ana's terms are needed to push the
    // due date 30 days on.
    fac().setValue("COD_CLT", ana);
    form->cbxFacturadoaClick();
    ASSERT_EQ(fac().field("COD_CND").asInt(), 2) << "30 days' credit";
    fac().setValue("FCH_FAC", QDate(9999, 12, 31));
    form->cbxCondicionesClick(); // as leaving the date box does
    dialogs.expectError(DueDateOutOfRangeMessage);
    form->cmdAceptarClick();
    dialogs.verify();
    EXPECT_FALSE(form->saved());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_FAC").toInt(), 0);
    EXPECT_EQ(fac().state(), data::DatasetState::Insert);

    // A date the terms leave within reach is saved with its due date.
    fac().setValue("FCH_FAC", QDate(9999, 11, 30));
    form->cbxCondicionesClick();
    // Takes the place of the scripted dialogs from here on and answers No when the print is
    // offered.
    Answers answers;
    form->cmdAceptarClick();
    ASSERT_TRUE(form->saved());
    // 9999-11-30 plus 30 days is 9999-12-30, one day inside the last date there is. The table
    // holds a single invoice, so no condition is needed.
    EXPECT_EQ(db().scalar("SELECT FCHV_FAC FROM DAT_FAC").toDate(), QDate(9999, 12, 30));
}

// The editor has changed a field and removed a line when someone else's save reaches the same
// invoice. The editor's save must then change neither header nor lines, and cancelling must leave
// the other's version in place.
TEST_F(EditorSaveTest, AStaleSaveIsRefusedAndCancellingLeavesTheStoredInvoice) {
    login();
    const int id = storedCash();
    TfrmMan_FAC2* form = openStored(id);
    fac().setValue("NUM_SIN", "S-CAMBIADO");
    form->pctDetalles->setCurrentIndex(1);
    form->cmdRemoverClick();
    // Another program saves the invoice meanwhile.
    db().exec("UPDATE DAT_FAC SET NOT_FAC = 'OTRO', COD_EDM = 99 WHERE ID_FAC = ?", {id});
    // Read after the other program's update, so the comparison is with that version and not with
    // the one the editor opened.
    const QString theirs = header(id);
    // A local text that hides the fixture's lines() in this test.
    const QString lines = storedLines(id);
    // Caught by hand because the exception itself is examined: it has to be a conflict and not
    // another data error.
    try {
        form->cmdAceptarClick();
        ADD_FAILURE() << "the save went through";
    } catch (const data::DataError& e) {
        EXPECT_TRUE(e.isConflict()) << e.message().toStdString();
    }
    EXPECT_EQ(header(id), theirs);
    EXPECT_EQ(storedLines(id), lines);
    // What the user typed is still in the record after the refusal, until the editor is cancelled.
    EXPECT_EQ(fac().field("NUM_SIN").asString(), "S-CAMBIADO");
    form->cmdCancelarClick();
    settle();
    EXPECT_EQ(header(id), theirs);
    EXPECT_EQ(storedLines(id), lines);
    EXPECT_EQ(negativeLines(), 0);
}

TEST_F(EditorSaveTest, AnEditSavedByAnotherGroupOffersTheReprintInsteadOfAsking) {
    login("CAJA");
    const int id = storedCash();
    TfrmMan_FAC2* form = openStored(id);
    QList<int> reprinted;
    // Replaces the editor's reprint step with one that notes the invoice it was called for. The
    // list is declared first because the callback refers to it.
    form->reprintOptions = [&](int invoice) { reprinted << invoice; };
    Answers answers;
    form->cmdAceptarClick();
    EXPECT_TRUE(form->saved());
    // No question and no message came up: the reprint step took the place of the print question.
    EXPECT_TRUE(answers.shown.isEmpty()) << answers.shown.join(" | ").toStdString();
    EXPECT_EQ(reprinted, QList<int>{id});
}

// Saving an invoice with a deductible leaves the window open on a second new invoice, which bills
// that deductible to the vehicle's owner. The first is billed to exento and the second to ana.
TEST_F(EditorSaveTest, ADeductibleGoesOnToTheOwnersInvoiceInTheSameWindow) {
    login();
    TfrmMan_FAC2* form = openCash();
    form->addLine({.CTD_FAC = 1,
                   .COD_TIP = 1,
                   .COD_ATR = 2,
                   .PRE_FAC = money("900"),
                   .VAL_FAC = money("900"),
                   .COD_CLF = 2});
    // The exempt customer's rate is 0, so 16 is set by hand; at that rate the deductible of 116.00
    // splits into 100.00 and 16.00 of ITBIS.
    fac().setValue("IMP_FAC", 16);
    fac().setValue("DDC_FAC", money("116"));
    const int firstKey = form->DTA_COD();
    Answers answers;
    form->cmdAceptarClick();
    ASSERT_TRUE(form->saved());
    settle();
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(fac().state(), data::DatasetState::Insert);
    // The second invoice stages its lines under a temporary key of its own, apart from those just
    // saved.
    EXPECT_NE(form->DTA_COD(), firstKey);
    EXPECT_EQ(fac().field("COD_CLT").asInt(), ana);
    EXPECT_EQ(fac().field("COD_CLT2").asInt(), ana);
    EXPECT_EQ(fac().field("DDC_FAC").asMoney(), Money());
    // Its line is the deductible article, which locks the box as it does in an invoice where that
    // line is typed.
    EXPECT_TRUE(form->txtDeducible->isReadOnly());
    // The owner's invoice: one line of the deductible article at 100.00.
    EXPECT_EQ(db().scalar("SELECT CONCAT(COD_ATR, ':', COD_TIP, ':', ROUND(CTD_FAC, 4), ':', "
                          "ROUND(PRE_FAC, 2), ':', ROUND(VAL_FAC, 2)) FROM FAC_DTA WHERE "
                          "COD_FAC = ?",
                          {form->DTA_COD()})
                  .toString(),
              "9:6:1.0000:100.00:100.00");
    // The first invoice took 11 when it was saved, so 12 is the next one free.
    EXPECT_EQ(fac().field("COD_NCCL").asInt(), 12) << "the owner's own fiscal number";
    // The line of 100.00 plus 16 % ITBIS comes back to the 116.00 typed as deductible.
    EXPECT_EQ(fac().field("TOT_FAC").asMoney(), money("116"));
}

// Answers "Si" to every print question, and runs `atQuestion` while it is
// asked (what the window shows at that moment); every other dialog is kept.
class PrintAnswers : public ui::DialogPresenter {
public:
    // The callback is stored before the presenter is installed, because members are initialised in
    // the order of their declaration.
    explicit PrintAnswers(std::function<void()> atQuestion = {})
        : atQuestion_(std::move(atQuestion)), previous_(ui::setPresenter(this)) {}
    ~PrintAnswers() override { ui::setPresenter(previous_); }
    PrintAnswers(const PrintAnswers&) = delete;
    PrintAnswers& operator=(const PrintAnswers&) = delete;
    void message(ui::DialogKind, const QString& text, QWidget*) override { shown << text; }
    bool confirm(const QString& text, QWidget*) override {
        shown << text;
        // A question about something else is answered No and does not run the callback.
        if (!text.startsWith(QStringLiteral("Desea imprimir")))
            return false;
        // An empty std::function would throw when called, and the callback is optional.
        if (atQuestion_)
            atQuestion_();
        return true;
    }
    QString chooseFolder(const QString&, const QString&, QWidget*) override { return {}; }
    QStringList shown;

private:
    std::function<void()> atQuestion_;
    ui::DialogPresenter* previous_;
};

// Every print the editor's save offers, with "Si": a new invoice (rptFAC12),
// one with a deductible (rptFAC; the editor goes on to the owner's invoice,
// which is then dropped), and an edit by another group through the reprint
// form. Once the forms that asked are gone, a preview of the invoice's pages
// is still open.
TEST_F(EditorSaveTest, EachPrintOfTheSaveShowsTheInvoiceOnceItsFormsAreGone) {
    InstallReports({"rptFAC", "rptFAC12"});
    enum class Way { New, WithDeductible, EditedByAnotherGroup };
    const struct Case {
        const char* name;
        const char* user;
        Way way;
        bool editorCloses; // after the save, by itself
        // An amount to look for in the printed pages. With 16 % the line of 100.00 loses 58 / 1.16
        // = 50 to the deductible, and 50 plus 8 of ITBIS is 58.00. The stored cash invoice totals
        // 1,400.00.
        const char* printed;
    } cases[] = {
        {"a new invoice", "JEFE", Way::New, true, "100.00"},
        {"a new invoice with a deductible", "JEFE", Way::WithDeductible, false, "58.00"},
        {"an invoice edited by another group, reprinted with its reason", "CAJA",
         Way::EditedByAnotherGroup, true, "1,400.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p->CambiardeUsuario1Click();
        login(c.user);
        PrintAnswers answers;
        TfrmMan_FAC2* form =
            c.way == Way::EditedByAnotherGroup ? openStored(storedCash()) : openCash();
        if (c.way == Way::WithDeductible) {
            fac().setValue("IMP_FAC", 16);
            fac().setValue("DDC_FAC", money("58"));
        }
        PrepareInvoiceEditor(*p, *form);
        // Guards the window that asks for the print, so its closing can be checked without
        // touching a destroyed object.
        QPointer<QWidget> asker(form);
        form->cmdAceptarClick();
        ASSERT_TRUE(form->saved());
        settle();
        EXPECT_EQ(asker.isNull(), c.editorCloses);
        // In this table only the edit by CAJA leads to the reprint form; in the other cases
        // nothing is found and the editor remains the one that asked.
        if (auto* reprint = p->findChild<TfrmMan_FAC5*>()) {
            p.data->FAC_RPI->setValue("RZN_FAC", "Copia para el cliente");
            // The reprint form is now the one whose end the preview must outlive, so the guard
            // moves on to it.
            asker = reprint;
            reprint->cmdAceptarClick();
            settle();
            EXPECT_TRUE(asker.isNull()) << "the reprint form closes";
        }
        ExpectOnePreviewOnceGone(asker, QString::fromLatin1(c.printed));
    }
}

// While "Desea imprimir la Facturacion ...?" is asked, the lines grid shows
// the lines as stored under the saved invoice.
TEST_F(EditorSaveTest, TheLinesGridShowsTheStoredLinesWhileThePrintIsAsked) {
    InstallReports({"rptFAC12"});
    login();
    TfrmMan_FAC2* form = openCash();
    // A line of another class and with another quantity, so that the two rows can be told apart in
    // the grid.
    form->addLine({.CTD_FAC = 2,
                   .COD_TIP = 1,
                   .COD_ATR = 2,
                   .PRE_FAC = money("15"),
                   .VAL_FAC = money("30"),
                   .COD_CLF = 3});
    QStringList shown;
    // The callback runs inside the save, between the writing and the answer. It refers to `form`
    // and `shown`, which must live until the click returns.
    PrintAnswers answers([&] {
        // The question's own event loop lays the grid out, which reads its rows.
        QCoreApplication::processEvents();
        const QAbstractItemModel* grid = form->grdTrabajos->model();
        for (int row = 0; row < grid->rowCount(); ++row)
            shown << grid->index(row, 0).data().toString();
        // The key of the current line: it must be the saved invoice's id and no longer the
        // temporary one.
        shown << QString::number(lines().field("COD_FAC").asInt());
    });
    form->cmdAceptarClick();
    ASSERT_TRUE(form->saved());
    const int id = db().scalar("SELECT MAX(ID_FAC) FROM DAT_FAC").toInt();
    // The 1 comes from openCash's line, the 2 from the line added here.
    EXPECT_EQ(shown.join(' ').toStdString(), QStringLiteral("1 2 %1").arg(id).toStdString())
        << "the quantities, then the lines' key";
    // The "Si" opened a preview; it is taken here so that it does not stay open after the test.
    TakeOpenPreviews();
}

// Pictures for a person to look at: with TALLORA_SCREENSHOTS=<folder> and a
// real display (e.g. under Xvfb), the editor with lines on both pages and the
// supervisor form over it, as PNG files in the folder.
TEST_F(EditorTest, Screenshots) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    // Without the variable the test is skipped before a window is shown.
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    p->resize(1280, 860);
    p->show();
    login();
    TfrmMan_FAC2* form = openNew();
    form->setWindowTitle("Generar - Factura");
    fac().setValue("NUM_SIN", "SIN-2026-0042");
    fac().setValue("COD_VHC", 5);
    form->cbxVehiculoClick();
    form->cbxFacturadoaClick();
    form->addLine({.CTD_FAC = 1,
                   .COD_TIP = 1,
                   .COD_ATR = 1,
                   .PRE_FAC = money("1000"),
                   .VAL_FAC = money("1000"),
                   .COD_CLF = 1});
    form->addLine({.CTD_FAC = 2,
                   .COD_TIP = 1,
                   .COD_ATR = 3,
                   .PRE_FAC = money("200"),
                   .VAL_FAC = money("400"),
                   .COD_CLF = 2});
    form->addLine({.CTD_FAC = 1,
                   .COD_TIP = 1,
                   .COD_ATR = 1,
                   .PRE_FAC = money("400"),
                   .VAL_FAC = money("400"),
                   .COD_CLF = 3});
    fac().setValue("DES_FAC", 10.0);
    // The discount was written straight to the record, so the totals are worked out again before
    // the picture is taken.
    form->totales();
    // The wait lets the window finish painting before it is grabbed. The suffix tells Qt to write
    // PNG.
    const auto save = [&](const char* name) {
        QTest::qWait(400);
        p->grab().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
    };
    save("factura-editor");
    form->pctDetalles->setCurrentIndex(1);
    save("factura-editor-piezas");
    // Opens the form for the services' discount. User and password are there just to be seen: this
    // fixture adds no user SUPER, and the form is closed without accepting.
    TfrmMan_DFAC2* supervisor = form->cmdModDescuentoClick(1);
    supervisor->txtUsuario->setText("SUPER");
    supervisor->txtContrasena->setText("secreto");
    save("factura-supervisor");
    supervisor->close();
}

} // namespace
