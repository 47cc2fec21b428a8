// Every money box and code box of the bank windows, typed into as a user
// types (testing/TypedBoxes.h): stored exactly, or refused with a word.

#include "testing/TypedBoxes.h"
#include "bank/BAN_MBIB.h"
#include "bank/BAN_MBIB2.h"
#include "bank/BAN_MCBN2.h"
#include "bank/BAN_MCCT2.h"
#include "bank/BAN_MCHQ2.h"
#include "bank/BAN_MDPO2.h"
#include "bank/BAN_MDPT2.h"
#include "bank/BAN_MNCB2.h"
#include "bank/BAN_MPBC2.h"
#include "bank/BAN_MPDP2.h"
#include "bank/BAN_MTCE2.h"
#include "bank/tests/BankProgram.h"
#include "common/Masters.h"
#include "services/accounts/tests/PickerAccount.h"
#include "testing/Fixtures.h"
#include "ui/WindowsOnScreen.h"

#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

// Lists the bank windows that have boxes to type in, with how to open each and the rule each box
// keeps, and passes the list to the shared checks. windows() feeds both tests: one holds it
// against the menus, the other types into the boxes. SetUp first stores the rows some windows
// depend on, such as the loan that the payment window needs. NotWindows names menu entries that
// are not to be expected in the list; the texts keep the ampersand that marks a menu shortcut.
const QStringList NotWindows{QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                             QStringLiteral("C&ambiar de Usuario")};

data::Connection& db() {
    return TestInstallation::get().connection();
}

class BankTypedBoxes : public WithBank<::testing::Test> {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"USR_BTR", "DAT_SMOD", "DAT_PBC", "DAT_PDP", "DAT_CHQ",
                                             "CHQ_CTA", "CBN_BIB", "CBN_LBN", "DAT_DRO", "DRO_CTA",
                                             "DAT_CBN", "DAT_BAN", "DAT_DPO", "CGC_DTA"});
        ClearAccounts();
        chart = AddSmallChart();
        expense = AddAccount({.code = 6101, .name = "Gastos de Taller", .accountClass = 5});
        // The frmMan_CCT2 entry types 6101 and expects this account, filed here under COD_CGC 2.
        db().exec("INSERT INTO CGC_DTA (COD_CGC, COD_CTC) VALUES (2, ?)", {expense});
        db().exec("INSERT INTO DAT_BAN (ID_BAN, NOM_BAN) VALUES (1, 'Banco Popular')");
        bankAccount = AddBankAccount({.account = chart.bank, .bank = 1});
        // The loan has id 1, which the frmMan_PDP2 entry looks up before it can open the payment
        // window.
        db().exec("INSERT INTO DAT_PBC (ID_PBC, FCH_PBC, COD_CBN, COD_BAN, NUM_PBC, COD_TIP, "
                  "MNT_PBC, EST_PBC) VALUES (1, '2026-03-02', ?, 1, 'PR-2026-01', 1, 100000, "
                  "'PP')",
                  {bankAccount});
        WithBank::SetUp();
        p.data->DAT_CBN->requery();
        ui::ShowAtSize(*p, 1280, 800);
    }

    template <class W> W* newest() { return Newest<W>(*p); }
    template <class W> W* must() { return Must<W>(*p); }
    // Takes the menu click as a function, for line windows that need their parent editor open
    // first.
    template <class W> W* openOnce(const std::function<void()>& open) {
        return OpenOnce<W>(*p, open);
    }

    // Each entry gives the window's object name, a way to open it and its boxes. The openers
    // capture this and run later, so the list must not outlive the fixture.
    QList<TypedWindow> windows() {
        QList<TypedWindow> list;
        // A code box is typed with the account's code, such as 1102, but must store its id. These
        // are the expected ids, so windows() has to be called after SetUp has set them.
        const QVariant bank = chart.bank, classed = expense;
        list << TypedWindow{"frmMan_CHQ2",
                            [this]() -> QWidget* { return p->Cheques1Click(); },
                            {{"txtMonto", BoxRule::Amount}}};
        // This code box is not inside a picker, so the stored value is read from COD_CTC in the
        // window's own dataset.
        list << TypedWindow{
            "frmMan_CCHQ2",
            [this]() -> QWidget* {
                return openOnce<TfrmMan_CHQ2>([this] { p->Cheques1Click(); })->cmdAnadirClick();
            },
            {{"txtMonto", BoxRule::Amount},
             {"speCodigo", BoxRule::Code, "1102",
              FieldOf<TfrmMan_CCHQ2>([](TfrmMan_CCHQ2& w) -> data::Dataset& { return w.dataset(); },
                                     "COD_CTC"),
              bank}}};
        list << TypedWindow{"frmMan_TCE2",
                            [this]() -> QWidget* { return p->Transferencias1Click(); },
                            {{"txtMonto", BoxRule::Amount}}};
        list << TypedWindow{
            "frmMan_BIB2",
            [this]() -> QWidget* { return p->BalancesIniciales1Click()->cmdAgregarClick(); },
            {{"txtValor", BoxRule::Amount}}};
        // The slash leads from the picker to the code box inside it.
        list << TypedWindow{
            "frmMan_CBN2",
            [this]() -> QWidget* { return p->CuentasdeBanco1Click()->cmdAgregarClick(); },
            {{"pckCuenta/txtCodigo", BoxRule::Code, "1102", PickerAccount(), bank}}};
        list << TypedWindow{
            "frmMan_CCT2",
            [this]() -> QWidget* { return p->NCBCuentasClick()->cmdAgregarClick(); },
            {{"pckCuenta/txtCodigo", BoxRule::Code, "6101", PickerAccount(), classed}}};
        list << TypedWindow{"frmMan_PBC2",
                            [this]() -> QWidget* { return p->ListadoPBC1Click(); },
                            {{"txtMonto", BoxRule::Amount}}};
        list << TypedWindow{"frmMan_PDP2",
                            [this]() -> QWidget* {
                                TfrmGen_PDP* choice = p->PagosPDP1Click();
                                // locate also moves the choice to loan 1, the one the accept click
                                // goes on with. A throw is used because the lambda must return a
                                // widget, and GoogleTest reports it as a failure.
                                if (!choice || !choice->loans().locate("ID_PBC", 1))
                                    throw std::runtime_error("no loan to pay");
                                choice->cmdAceptarClick();
                                return must<TfrmMan_PDP2>();
                            },
                            {{"txtMonto", BoxRule::Amount},
                             {"txtIntereses", BoxRule::Amount},
                             {"txtOtrosCargos", BoxRule::Amount},
                             {"txtTotal", BoxRule::Shown}}};
        list << TypedWindow{"frmMan_DPO2",
                            [this]() -> QWidget* { return p->Depositos1Click(); },
                            {{"txtMonto", BoxRule::Amount},
                             {"picker/txtCodigo", BoxRule::Code, "1102", PickerAccount(), bank}}};
        list << TypedWindow{"frmMan_DPT2",
                            [this]() -> QWidget* { return p->DepositoTarjetasCr1Click(); },
                            {{"txtMonto", BoxRule::Amount},
                             {"txtITBIS", BoxRule::Amount},
                             {"txtCargos", BoxRule::Amount}}};
        // Its one listed box shows a total; the amounts are typed in the line window that comes
        // next.
        list << TypedWindow{"frmMan_NCB2",
                            [this]() -> QWidget* { return p->NotasdeCredito1Click(); },
                            {{"txtTotal", BoxRule::Shown}}};
        list << TypedWindow{"frmMan_CNCB2",
                            [this]() -> QWidget* {
                                return openOnce<TfrmMan_NCB2>([this] { p->NotasdeCredito1Click(); })
                                    ->cmdAnadirClick();
                            },
                            {{"txtMonto", BoxRule::Amount}}};
        list << TypedWindow{"frmMan_NDB2",
                            [this]() -> QWidget* { return p->NotasdeDebito1Click(); },
                            {{"txtTotal", BoxRule::Shown}}};
        list << TypedWindow{"frmMan_CNDB2",
                            [this]() -> QWidget* {
                                // Credit and debit notes share the class TfrmMan_NCB2, so a search
                                // by type alone could return an open credit note; the object name
                                // picks out the debit note. A new one is opened only if none is
                                // found.
                                auto* note = p->mdiArea()->findChild<TfrmMan_NCB2*>("frmMan_NDB2");
                                if (!note)
                                    note = p->NotasdeDebito1Click();
                                return note->cmdAnadirClick();
                            },
                            {{"txtMonto", BoxRule::Amount}}};
        return list;
    }

    SmallChart chart{};
    int expense = 0, bankAccount = 0;
};

// Keeps windows() complete: a menu window with boxes that is added later has to be entered there
// as well.
TEST_F(BankTypedBoxes, EveryWindowOfTheMenusWithBoxesIsListed) {
    ExpectMenuWindowsListed(*p, NotWindows, windows());
}

TEST_F(BankTypedBoxes, EveryBoxStoresWhatIsTypedOrRefusesItWithAWord) {
    CheckTypedBoxes(windows());
}

} // namespace
