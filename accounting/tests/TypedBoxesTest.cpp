// Every money box and code box of the accounting windows, typed into as a
// user types (testing/TypedBoxes.h): stored exactly, or refused with a word.

#include "testing/TypedBoxes.h"
#include "accounting/CON_CEFN.h"
#include "accounting/CON_CMAY.h"
#include "accounting/CON_GRBS.h"
#include "accounting/CON_GRBS21.h"
#include "accounting/CON_GRGM.h"
#include "accounting/CON_MCCGC2.h"
#include "accounting/CON_MCGC.h"
#include "accounting/CON_MCGC2.h"
#include "accounting/CON_MCJS.h"
#include "accounting/CON_MCJS2.h"
#include "accounting/CON_MDCJ2.h"
#include "accounting/CON_MDCTA.h"
#include "accounting/CON_MDRO2.h"
#include "accounting/CON_MIT12.h"
#include "accounting/CON_MPMT.h"
#include "accounting/CON_MPMT2.h"
#include "accounting/CON_MRBS2.h"
#include "accounting/CON_MRBS22.h"
#include "accounting/CON_MRCJ2.h"
#include "accounting/CON_MRGM2.h"
#include "accounting/CON_MRGMC2.h"
#include "accounting/CON_MRPI2.h"
#include "accounting/CON_MRRBS2.h"
#include "accounting/CON_MRRBS22.h"
#include "accounting/CON_MRRPI2.h"
#include "accounting/tax/It1Return.h"
#include "accounting/tests/AccountingProgram.h"
#include "services/accounts/tests/PickerAccount.h"
#include "testing/Fixtures.h"
#include "ui/WindowsOnScreen.h"

#include <QMdiArea>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace tallora;
using namespace tallora::testing;

namespace {

// Pairs each accounting window's name with a lambda that opens it and with the boxes to try there,
// each under a rule: Amount, Code or Shown. The fixture seeds accounts and a petty-cash box first,
// then starts the program and logs in, because the table needs both the seeded keys and the
// running main window. One test holds the table against the menus; the other hands it to the
// checker that types. NotWindows lists the menu captions that the first of these is told to pass
// over.
const QStringList NotWindows{QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                             QStringLiteral("C&ambiar de Usuario")};

// GoogleTest builds a new fixture object for each test, so each test starts with fresh rows and a
// new program. The lambdas from windows() capture this object and use p, so they may be called
// only between SetUp and TearDown.
class AccountingTypedBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        // The inserts below use fixed keys (class 2, petty-cash box 1), so rows left by an earlier
        // test could collide with them.
        TestInstallation::get().clearTables(
            {"DAT_DRO",  "DRO_CTA",  "DAT_CJS", "DAT_DCJ", "DAT_RCJ", "CJS_MOV", "DAT_CGC",
             "CGC_DTA",  "DAT_RGM",  "RGM_DTA", "DAT_RPI", "RPI_DTA", "DAT_RBS", "RBS_DTA",
             "DAT_RBS2", "RBS2_DTA", "DAT_IT1", "DAT_CHQ", "CHQ_CTA", "USR_BTR"});
        ClearAccounts();
        chart = AddSmallChart();
        // AddAccount returns the account's key, which differs in meaning from its code: the boxes
        // are typed with "6101", but the value expected back is this key.
        expense = AddAccount({.code = 6101, .name = "Gastos de Taller", .accountClass = 5});
        db().exec("INSERT INTO DAT_CGC (ID_CGC, DSC_CGC) VALUES (2, 'Gastos por Trabajos')");
        // Ties the expense account to class 2 by key. The frmMan_CCGC2 entry later locates this
        // same class before it opens the editor.
        db().exec("INSERT INTO CGC_DTA (COD_CGC, COD_CTC) VALUES (2, ?)", {expense});
        db().exec("INSERT INTO DAT_CJS (ID_CJS, FCH_CJS, NOM_CJS, VAL_CJS) VALUES "
                  "(1, '2026-01-02', 'Caja del Taller', 5000)");
        bankAccount = AddBankAccount({.account = chart.bank});
        // There is no WHERE, so each row of DAT_PMT gets 0 in the three columns. It runs before
        // StartAccounting, so the program can't start with other values in them.
        db().exec("UPDATE DAT_PMT SET ANC_PMT = 0, EBD_PMT = 0, CGM_PMT = 0");
        // An empty lambda is a handler that does nothing, so a request to end the program leaves
        // the test process running. It is set before the program starts, so it covers the start
        // and the login too.
        SetEndProgramHandler([] {});
        p = StartAccounting();
        p.login("ADMIN", TestInstallation::AdminPassword);
        ui::ShowAtSize(*p, 1280, 800);
    }
    void TearDown() override {
        // Stops the program while the do-nothing handler is still in place; clearing the handler
        // first would leave the shutdown without it.
        p.stop();
        SetEndProgramHandler({});
    }

    static data::Connection& db() { return TestInstallation::get().connection(); }

    // These three wrappers bind the shared helpers to this fixture's main window, so the entries
    // below only name the window class.
    template <class W> W* newest() { return Newest<W>(*p); }
    template <class W> W* must() { return Must<W>(*p); }
    // Takes the opening step as a callable, so the helper decides when it runs. Entries use it for
    // parent windows, some of which, such as TfrmMan_RBS2 and TfrmMan_PMT, are reached by more
    // than one entry in the same program.
    template <class W> W* openOnce(const std::function<void()>& open) {
        return OpenOnce<W>(*p, open);
    }

    // Building the list opens nothing: each window appears only when its lambda is called. For a
    // Code box the entry holds the text to type, a way to read the result, and the key expected
    // there, so "1101" must come back as the key of the cash account.
    QList<TypedWindow> windows() {
        QList<TypedWindow> list;
        const QVariant cash = chart.cash;
        const QVariant classed = expense;

        // The journal entry's line.
        list << TypedWindow{
            "frmMan_DCTC",
            [this]() -> QWidget* {
                // A journal line can be edited only from within an entry, so the entry's editor is
                // opened first and its add button pressed; the line window is then picked up by
                // its class.
                auto* editor = openOnce<TfrmMan_DRO2>([this] { p->Diario1Click(); });
                editor->cmdAnadirClick();
                return newest<TfrmMan_DCTC>();
            },
            {{"txtMonto", BoxRule::Amount},
             {"speCodigo", BoxRule::Code, "1101",
              FieldOf<TfrmMan_DCTC>([](TfrmMan_DCTC& w) -> data::Dataset& { return w.dataset(); },
                                    "COD_CTC"),
              cash}}};

        // Petty cash: a box, a disbursement, a replenishment.
        list << TypedWindow{"frmMan_CJS2",
                            [this]() -> QWidget* {
                                auto* boxes =
                                    openOnce<TfrmMan_CJS>([this] { p->ListadoCJSClick(); });
                                // The click itself returns the editor it opens, so no search by
                                // class is needed here.
                                return boxes->cmdAgregarClick();
                            },
                            {{"VAL_CJS", BoxRule::Amount}}};
        list << TypedWindow{"frmMan_DCJ2",
                            [this]() -> QWidget* {
                                p->DesembolsosCJS1Click();
                                return newest<TfrmMan_DCJ2>();
                            },
                            {{"MNT_DCJ", BoxRule::Amount},
                             {"txtCodigo", BoxRule::Code, "6101", PickerAccount(), classed}}};
        list << TypedWindow{"frmMan_RCJ2",
                            [this]() -> QWidget* {
                                p->ReposicionesCJS1Click();
                                return newest<TfrmMan_RCJ2>();
                            },
                            {{"MNT_CHQ", BoxRule::Amount}}};

        // The IT-1 return: the boxes typed, and the ones worked out.
        QList<TypedBox> it1;
        // Boxes marked as input are typed into, and the others are only checked as Shown. Box 41
        // sits outside the page control, so its path has no prefix: box 5 would give
        // "pgcCasillas/txtCasilla5", while 41 gives "txtCasilla41".
        for (const It1Box& box : It1Boxes())
            it1 << TypedBox{(box.number == 41 ? QString() : QStringLiteral("pgcCasillas/")) +
                                QStringLiteral("txtCasilla%1").arg(box.number),
                            box.input ? BoxRule::Amount : BoxRule::Shown};
        list << TypedWindow{"frmMan_IT12",
                            [this]() -> QWidget* {
                                p->FormulariodeIT11Click();
                                return newest<TfrmMan_IT12>();
                            },
                            it1};

        // The parameters and the second account set.
        QList<TypedBox> accounts;
        // The pickers share the inner box name txtCodigo, so the path must go through the picker.
        // A column named X gives "pgcCuentas/picker_X/txtCodigo", and PickerAccount gets the same
        // picker name so that it reads the account of the picker that was typed into.
        for (const PostingAccount& account : PostingAccounts()) {
            const QString picker = QStringLiteral("picker_") + QLatin1String(account.column);
            accounts << TypedBox{QStringLiteral("pgcCuentas/%1/txtCodigo").arg(picker),
                                 BoxRule::Code, "1101", PickerAccount(picker), cash};
        }
        list << TypedWindow{"frmMan_PMT",
                            [this]() -> QWidget* {
                                p->Parametros1Click();
                                return newest<TfrmMan_PMT>();
                            },
                            accounts};
        // Reuses the accounts list unchanged, so this window must have the same page control and
        // picker names as frmMan_PMT.
        list << TypedWindow{"frmMan_PMT2",
                            [this]() -> QWidget* {
                                auto* form =
                                    openOnce<TfrmMan_PMT>([this] { p->Parametros1Click(); });
                                // The second account set is opened by a button of the parameters
                                // window, which then hands it out through its own accessor.
                                form->cmdCtsPrimasClick();
                                return form->frmMan_PMT2();
                            },
                            accounts};

        // The ledger: the account by its code, and the opening balance shown.
        list << TypedWindow{
            "frmCon_MAY",
            [this]() -> QWidget* {
                // The code box here chooses the account of a query and is not a field of a record,
                // so the reader below takes the key from the filter instead of a dataset.
                p->Mayor1Click();
                return newest<TfrmCon_MAY>();
            },
            {{"speCodigo", BoxRule::Code, "1101",
              [](QWidget& w) { return QVariant(static_cast<TfrmCon_MAY&>(w).filter().key()); },
              cash},
             {"BINI_CTC", BoxRule::Shown},
             {"BFIN_CTC", BoxRule::Shown}},
            {}};

        // The financial statements show their totals.
        QList<TypedBox> statements;
        // Each short name is set into the path, so "IIN" becomes "pgcEstados/txtIIN_EFN". A box
        // added to the statements needs its name added here to be checked.
        for (const char* total : {"IIN", "CPS", "IFN", "CDV", "TING", "TCOS", "TGAS", "TINT", "TDR",
                                  "TCR", "BAL", "TACT", "TPAS", "TCAP", "TPC"})
            statements << TypedBox{QStringLiteral("pgcEstados/txt%1_EFN").arg(total),
                                   BoxRule::Shown};
        list << TypedWindow{"frmCon_EFN",
                            [this]() -> QWidget* {
                                p->EstadoFinanciero1Click();
                                return newest<TfrmCon_EFN>();
                            },
                            statements,
                            {}};

        // The 606 class accounts.
        list << TypedWindow{"frmMan_CCGC2",
                            [this]() -> QWidget* {
                                auto* classes =
                                    openOnce<TfrmMan_CGC>([this] { p->Clasificacion6061Click(); });
                                auto* form = openOnce<TfrmMan_CGC2>([this, classes] {
                                    // Moves the shared dataset to the seeded class before the edit
                                    // button is pressed, so that the editor opens on class 2 and
                                    // not on whichever row was current.
                                    p.data->DAT_CGC->locate("ID_CGC", 2);
                                    classes->cmdEditarClick();
                                });
                                return form->cmdAnadirClick();
                            },
                            {{"txtCodigo", BoxRule::Code, "1101", PickerAccount(), cash}}};

        // The minor-expense and informal-supplier registers and their lines.
        list << TypedWindow{"frmMan_RGMC2",
                            [this]() -> QWidget* {
                                // The menu leads to a generator window first, and its
                                // cmdBlancoClick leads on to the register. Both clicks form one
                                // opening step, because the register is what the step has to
                                // produce.
                                auto* form = openOnce<TfrmMan_RGM2>([this] {
                                    p->GastosMenores1Click();
                                    must<TfrmGen_RGM>()->cmdBlancoClick();
                                });
                                form->cmdAnadirClick();
                                return newest<TfrmMan_RGMC2>();
                            },
                            {{"MNT_CTC", BoxRule::Amount},
                             {"MIMP_RGM", BoxRule::Amount},
                             {"txtCodigo", BoxRule::Code, "6101", PickerAccount(), classed}}};
        list << TypedWindow{"frmMan_RRPI2",
                            [this]() -> QWidget* {
                                // This register has no generator window in between: the menu click
                                // alone is the opening step.
                                auto* form = openOnce<TfrmMan_RPI2>(
                                    [this] { p->ProveedoresInformales1Click(); });
                                form->cmdAnadirClick();
                                return newest<TfrmMan_RRPI2>();
                            },
                            {{"PRU_RPI", BoxRule::Amount},
                             {"MNT_RPI", BoxRule::Amount},
                             {"IMP_RPI", BoxRule::Amount},
                             {"IMP2_RPI", BoxRule::Amount},
                             {"ISR_RPI", BoxRule::Amount},
                             {"txtCodigo", BoxRule::Code, "6101", PickerAccount(), classed}}};

        // The purchase and sales registers and their lines.
        list << TypedWindow{"frmMan_RRBS2",
                            [this]() -> QWidget* {
                                auto* form = openOnce<TfrmMan_RBS2>([this] {
                                    p->ComprasdeBienesyServicios1Click();
                                    must<TfrmGen_RBS>()->cmdBlancoClick();
                                });
                                form->cmdAnadirClick();
                                return newest<TfrmMan_RRBS2>();
                            },
                            {{"MFC_RBS", BoxRule::Amount},
                             {"IMP1_RBS", BoxRule::Amount},
                             {"IMP2_RBS", BoxRule::Amount}}};
        list << TypedWindow{"frmMan_RBS2",
                            [this]() -> QWidget* {
                                // Follows the same route as the entry above but stops at the
                                // register itself, whose three boxes are checked as Shown and not
                                // typed into.
                                return openOnce<TfrmMan_RBS2>([this] {
                                    p->ComprasdeBienesyServicios1Click();
                                    must<TfrmGen_RBS>()->cmdBlancoClick();
                                });
                            },
                            {{"TMFC_RBS", BoxRule::Shown},
                             {"TIMP1_RBS", BoxRule::Shown},
                             {"TIMP2_RBS", BoxRule::Shown}}};
        list << TypedWindow{"frmMan_RRBS22",
                            [this]() -> QWidget* {
                                auto* form = openOnce<TfrmMan_RBS22>([this] {
                                    p->VentasdeBienesyServicios1Click();
                                    must<TfrmGen_RBS21>()->cmdBlancoClick();
                                });
                                // Here the add button returns the line's window directly, while
                                // the purchase register's line has to be fetched with newest.
                                return form->cmdAnadirClick();
                            },
                            {{"txtMonto", BoxRule::Amount}, {"txtITBIS", BoxRule::Amount}}};
        list << TypedWindow{"frmMan_RBS22",
                            [this]() -> QWidget* {
                                return openOnce<TfrmMan_RBS22>([this] {
                                    p->VentasdeBienesyServicios1Click();
                                    must<TfrmGen_RBS21>()->cmdBlancoClick();
                                });
                            },
                            {{"TMFC_RBS", BoxRule::Shown}, {"TIMP_RBS", BoxRule::Shown}}};
        return list;
    }

    AccountingProgram p;
    // Filled in SetUp with account keys and read by windows(), so the list must not be built
    // before SetUp has run.
    SmallChart chart{};
    int expense = 0;
    int bankAccount = 0;
};

// A window with boxes that is added to the menus needs an entry in windows(), or its caption in
// NotWindows if it is not a window.
TEST_F(AccountingTypedBoxes, EveryWindowOfTheMenusWithBoxesIsListed) {
    ExpectMenuWindowsListed(*p, NotWindows, windows());
}

// The openers all act on the one program started in SetUp, so windows opened for one entry may
// still be there when the next entry runs.
TEST_F(AccountingTypedBoxes, EveryBoxStoresWhatIsTypedOrRefusesItWithAWord) {
    CheckTypedBoxes(windows());
}

} // namespace
