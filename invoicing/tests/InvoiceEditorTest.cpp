// The invoice editor and its forms: the supervisor's authorisation of a
// discount change.

#include "common/INC_SEG.h"
#include "data/Dataset.h"
#include "invoicing/FCT_MDFAC2.h"
#include "invoicing/tests/InvoicingProgram.h"
#include "testing/Fixtures.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

class SupervisorTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"USR_BTR", "DAT_SMOD", "DAT_FAC"});
        ClearUsers();
        AddUser({.login = "JEFE", .group = 1, .rights = {"FCAC_EST", "FCMT_EST"}});
        supervisor = AddUser({.login = "SUPER", .password = "Clave-7", .group = 2});
        AddUser({.login = "CAJA", .password = "Clave-7", .group = 3});
        // Refused checks wait on the test's clock, which a sleep moves on.
        sleeps.clear();
        LoginPace::setTime([this] { return now; },
                           [this](std::chrono::milliseconds wait) {
                               sleeps << int(wait.count());
                               now += wait;
                           });
        DiscountPace().accepted();
        SetEndProgramHandler([] {});
        p = StartInvoicing();
        p.login("JEFE", UserPassword);
        ASSERT_TRUE(p->sessionOpen());
        p.data->DAT_FAC->append();
        p.data->DAT_FAC->setValue("DES_FAC", 10.0);
        p.data->DAT_FAC->setValue("DES21_FAC", 5.0);
    }
    void TearDown() override {
        if (p.data && p.data->DAT_FAC->isEditing())
            p.data->DAT_FAC->cancel();
        p.stop();
        SetEndProgramHandler({});
        LoginPace::setTime({}, {});
        DiscountPace().accepted();
        settle();
    }
    TfrmMan_DFAC2* open(int kind) {
        auto* form = new TfrmMan_DFAC2(*p.data->DAT_FAC, kind);
        p->showChild(form);
        return form;
    }
    static int logRows(const QString& text) {
        return db().scalar("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR = ? AND COD_USR = ?",
                           {text, supervisor})
            .toInt();
    }

    InvoicingProgram p;
    ui::ScriptedDialogs dialogs;
    static inline int supervisor = 0;
    std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
    QList<int> sleeps;
};

const QString Services = QStringLiteral("Modificacion de Descuento a Servicios de Cotizacion");
const QString Parts = QStringLiteral("Modificacion de Descuento a Repuestos de Cotizacion");
const QString Wrong = QStringLiteral("Nombre de Usuario Y/O Contraseña Incorrecto");
const QString NotPrivileged = QStringLiteral(
    "El Usuario: CAJA, no tiene los privilegios suficientes para relizar esta accion");

TEST_F(SupervisorTest, OnlyAGroupOneOrTwoUserWithHisOwnPasswordAuthorises) {
    struct Case {
        const char* what;
        int kind;
        QString login, password;
        double typed;
        ui::DialogKind shown;
        QString message;   // empty: authorised
        double kept;       // the percentage after the form closed
    };
    const QList<Case> cases{
        {"supervisor, services", 1, "SUPER", "Clave-7", 12.5, {}, {}, 12.5},
        {"supervisor, parts", 2, "SUPER", "Clave-7", 100, {}, {}, 100},
        {"group 3", 1, "CAJA", "Clave-7", 12.5, ui::DialogKind::Warning, NotPrivileged, 10},
        {"wrong password", 1, "SUPER", "Clave-8", 12.5, ui::DialogKind::Information, Wrong, 10},
        // The password is checked as typed: another case is another password.
        {"upper-cased password", 2, "SUPER", "CLAVE-7", 15, ui::DialogKind::Information, Wrong,
         5},
        {"unknown user", 1, "NADIE", "Clave-7", 12.5, ui::DialogKind::Information, Wrong, 10},
        {"no login", 1, "", "Clave-7", 12.5, ui::DialogKind::Information,
         "Tiene que introducir un nombre de usuario", 10},
        {"no password", 1, "SUPER", "", 12.5, ui::DialogKind::Error,
         "Tiene que introducir una Contrasena", 10},
        {"above 100 %", 2, "SUPER", "Clave-7", 101, ui::DialogKind::Error, DiscountRangeMessage,
         5},
        {"below 0 %", 1, "SUPER", "Clave-7", -1, ui::DialogKind::Error, DiscountRangeMessage, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data::Dataset& invoice = *p.data->DAT_FAC;
        invoice.setValue("DES_FAC", 10.0);
        invoice.setValue("DES21_FAC", 5.0);
        const QString field = c.kind == 2 ? "DES21_FAC" : "DES_FAC";
        const QString text = c.kind == 2 ? Parts : Services;
        const int logged = logRows(text);
        QPointer<TfrmMan_DFAC2> form = open(c.kind);
        bool closed = false;
        QObject::connect(form, &ui::ChildWindow::closed, [&closed] { closed = true; });
        form->txtUsuario->setText(c.login);
        form->txtContrasena->setText(c.password);
        invoice.setValue(field, c.typed);
        if (!c.message.isEmpty())
            dialogs.expect(c.shown, c.message);
        form->cmdAceptarClick();
        dialogs.verify();
        EXPECT_EQ(closed, c.message.isEmpty()) << "an authorised form closes, a refused one stays";
        if (!closed) {
            EXPECT_EQ(invoice.field(field).asDouble(), c.typed) << "typed while open";
            form->cmdCancelarClick();
        }
        settle();
        EXPECT_EQ(invoice.field(field).asDouble(), c.kept);
        EXPECT_EQ(logRows(text), logged + (c.message.isEmpty() ? 1 : 0));
    }
}

TEST_F(SupervisorTest, CancellingAfterTypingRestoresThePercentage) {
    QPointer<TfrmMan_DFAC2> form = open(2);
    form->txtDescuento->setFocus();
    form->txtDescuento->selectAll();
    QTest::keyClicks(form->txtDescuento, "15");
    EXPECT_EQ(p.data->DAT_FAC->field("DES21_FAC").asDouble(), 15);
    form->cmdCancelarClick();
    settle();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(p.data->DAT_FAC->field("DES21_FAC").asDouble(), 5);
    EXPECT_EQ(p.data->DAT_FAC->field("DES_FAC").asDouble(), 10);
}

TEST_F(SupervisorTest, GuessesAreSlowedDownAndAnAuthorisationStartsAgain) {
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
    EXPECT_FALSE(guess("CAJA", "Clave-7", ui::DialogKind::Warning, NotPrivileged));
    EXPECT_TRUE(guess("SUPER", "Clave-7", info, {}));
    EXPECT_FALSE(guess("SUPER", "c", info, Wrong));
    dialogs.verify();
    // No wait before the first check, a longer one after each refusal, none
    // left after an authorisation.
    EXPECT_EQ(sleeps, (QList<int>{500, 1000, 2000}));
}

} // namespace
