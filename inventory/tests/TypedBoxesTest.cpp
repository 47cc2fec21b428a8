// Every money box and code box of the inventory windows, typed into as a
// user types (testing/TypedBoxes.h): stored exactly, or refused with a word.

#include "testing/TypedBoxes.h"
#include "inventory/ArticleLineDialog.h"
#include "inventory/INV_MATR.h"
#include "inventory/INV_MATR2.h"
#include "inventory/INV_MCATR2.h"
#include "inventory/INV_MCEPT2.h"
#include "inventory/INV_MEEPT2.h"
#include "inventory/INV_MENATR2.h"
#include "inventory/INV_MEPT2.h"
#include "inventory/INV_MFPT.h"
#include "inventory/INV_MFPT2.h"
#include "inventory/INV_MPEEPT2.h"
#include "inventory/INV_MPEPT2.h"
#include "inventory/INV_MPFPT2.h"
#include "inventory/INV_MPSEPT2.h"
#include "inventory/INV_MPSPT22.h"
#include "inventory/INV_MSEPT2.h"
#include "inventory/INV_MSPT2.h"
#include "inventory/INV_MSPT22.h"
#include "inventory/INV_PADP.h"
#include "inventory/tests/InventoryProgram.h"
#include "testing/Fixtures.h"
#include "ui/WindowsOnScreen.h"

#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

// Captions of the menu entries that leave or switch the session instead of opening a window. They
// are written as the menu has them, with the '&' of the accelerator.
const QStringList NotWindows{QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                             QStringLiteral("C&ambiar de Usuario")};

// Each test starts from cleared tables, a small chart of accounts and the few rows the code boxes
// look up, then logs in as administrator. The texts typed in windows() and the keys expected there
// must agree with the rows inserted in SetUp.
class InventoryTypedBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        // The rows below have fixed keys (articles 5 and 6, vehicle 1, order 31), so rows left by
        // an earlier test would collide with them.
        TestInstallation::get().clearTables(
            {"DAT_ATR", "DAT_EPT", "EPT_DTA", "EPT_CTA", "ATR_EXT", "ATR_HCV", "DAT_PVD", "DAT_FPT",
             "FPT_DTA", "DAT_SPT", "SPT_DTA", "DAT_SEPT", "SEPT_DTA", "DAT_EEPT", "EEPT_DTA",
             "CGC_DTA", "DAT_ORD", "ORD2_DTA", "DAT_VHC"});
        ClearAccounts();
        chart = AddSmallChart();
        // The account typed as 6101 in the account line. Its key is kept because the box must
        // store that key and not the code.
        expense = AddAccount({.code = 6101, .name = "Gastos de Taller", .accountClass = 5});
        // Takes the account's key, so it can run only once AddAccount has returned it.
        db().exec("INSERT INTO CGC_DTA (COD_CGC, COD_CTC) VALUES (2, ?)", {expense});
        supplier = AddSupplier();
        // The two articles the line dialogs look up: typing MAS must store 5 and typing PIN must
        // store 6.
        db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA) VALUES "
                  "(5, 'MAS', 'Masilla', 3), (6, 'PIN', 'Pintura Blanca', 4)");
        // Plate "A123456": vehicle 1 with its one open order 31.
        db().exec("INSERT INTO DAT_VHC (ID_VHC, PLC_VHC) VALUES (1, 'A123456')");
        // The order names its vehicle by key, which is how the plate typed in an exit window leads
        // to order 31.
        db().exec("INSERT INTO DAT_ORD (ID_ORD, COD_VHC, EST_ORD, EST_AUD) VALUES (31, 1, 'PR', "
                  "'A')");
        // The reports the menus print, put in place before the menu walk reaches their entries.
        InstallReports({"rptCDI", "rptCDI2", "rptCDV", "rptEATR", "rptEATR2", "rptEPT", "rptLATR",
                        "rptLCATR", "rptLCATR2", "rptRATR", "rptSATR", "rptSEATR", "rptSEPT",
                        "rptSPT", "rptVPP"});
        p = StartInventoryAsAdmin();
        ui::ShowAtSize(*p, 1280, 800);
    }
    void TearDown() override {
        // The program stops first, while the end-of-program handler in force can still take a
        // call; the handler is emptied afterwards so that none carries over to the next test.
        p.stop();
        SetEndProgramHandler({});
    }

    static data::Connection& db() { return TestInstallation::get().connection(); }
    template <class W> W* newest() { return Newest<W>(*p); }
    template <class W> W* must() { return Must<W>(*p); }
    // Takes the opening click as a function and not as its result, which leaves it to OpenOnce to
    // run it.
    template <class W> W* openOnce(const std::function<void()>& open) {
        return OpenOnce<W>(*p, open);
    }
    // The line's article, as a line dialog's code box stores it.
    template <class W> static std::function<QVariant(QWidget&)> article() {
        // Reads COD_ATR from the dialog's dataset, so the check compares the key that was stored
        // (5 for MAS) and not the text in the box. W needs a dataset() for this.
        return FieldOf<W>([](W& w) -> data::Dataset& { return w.dataset(); }, "COD_ATR");
    }

    // The article's costs and prices, and the two it works out.
    static QList<TypedBox> prices() {
        QList<TypedBox> boxes{{"CNT_CAM", BoxRule::Shown}, {"PRU2_ATR", BoxRule::Shown}};
        // These take an amount and need neither a code to type nor a stored value to expect, so a
        // name and the rule are enough.
        for (const char* typed :
             {"PRU_ATR", "VLI_ATR", "CBA_ORD", "CBD_ORD", "RPA_ORD", "RPD_ORD", "CBP1_ATR",
              "CBP2_ATR", "CBP3_ATR", "CBP4_ATR", "RPP1_ATR", "RPP2_ATR", "RPP3_ATR", "RPP4_ATR",
              "RTP1_ATR", "RTP2_ATR", "RTP3_ATR", "RTP4_ATR"})
            boxes << TypedBox{QString::fromLatin1(typed), BoxRule::Amount};
        return boxes;
    }

    // Builds the list anew at each call: a window's name, a function that opens it, and its boxes.
    // The openers are not run here but by whoever walks the list, so each must reach its window by
    // itself, parent form included. They capture the fixture and are good only while it lives.
    QList<TypedWindow> windows() {
        QList<TypedWindow> list;
        // The stock entry, its product and account lines.
        const QVariant masilla = 5, paint = 6, classed = expense, order = 31, vehicle = 1;
        // Three amounts are typed; the two totals are only shown, so nothing is typed into them.
        list << TypedWindow{"frmMan_EPT2",
                            [this]() -> QWidget* { return p->Entradas1Click(); },
                            {{"pgcDatos/STOT_EPT", BoxRule::Amount},
                             {"pgcDatos/IMP_EPT", BoxRule::Amount},
                             {"pgcDatos/IMP2_EPT", BoxRule::Amount},
                             {"pgcDatos/TOT_EPT", BoxRule::Shown},
                             {"pgcDatos/TINV_EPT", BoxRule::Shown}}};
        list << TypedWindow{
            "frmMan_PEPT2",
            [this]() -> QWidget* {
                // A product line belongs to an entry, so the entry has to be open before its add
                // button can be clicked.
                auto* entry = openOnce<TfrmMan_EPT2>([this] { p->Entradas1Click(); });
                entry->cmdAnadirClick();
                // The dialog is looked up among the open windows because the click's result is not
                // used.
                return must<TfrmMan_PEPT2>();
            },
            {{"PUS_ATR", BoxRule::Amount},
             {"VAL_ATR", BoxRule::Amount},
             {"PRU_ATR", BoxRule::Shown},
             {"txtCodigo", BoxRule::Code, "MAS", article<TfrmMan_PEPT2>(), masilla}}};
        // The account line: 6101 is typed, while COD_CTC must hold the key AddAccount returned,
        // which is known only at run time.
        list << TypedWindow{
            "frmMan_CEPT2",
            [this]() -> QWidget* {
                auto* entry = openOnce<TfrmMan_EPT2>([this] { p->Entradas1Click(); });
                return entry->cmdAnadirCTAClick();
            },
            {{"txtMonto", BoxRule::Amount},
             {"speCodigo", BoxRule::Code, "6101",
              FieldOf<TfrmMan_CEPT2>([](TfrmMan_CEPT2& w) -> data::Dataset& { return w.dataset(); },
                                     "COD_CTC"),
              classed}}};
        // Special entries and exits and their lines.
        list << TypedWindow{
            "frmMan_PEEPT2",
            [this]() -> QWidget* {
                auto* form = openOnce<TfrmMan_EEPT2>([this] { p->EntradasEspeciales1Click(); });
                form->cmdAnadirClick();
                return must<TfrmMan_PEEPT2>();
            },
            {{"txtCodigo", BoxRule::Code, "MAS", article<TfrmMan_PEEPT2>(), masilla}}};
        list << TypedWindow{
            "frmMan_PSEPT2",
            [this]() -> QWidget* {
                auto* form = openOnce<TfrmMan_SEPT2>([this] { p->SalidasEspeciales1Click(); });
                form->cmdAnadirClick();
                return must<TfrmMan_PSEPT2>();
            },
            {{"VAL_SEPT", BoxRule::Shown},
             {"PRU_ATR", BoxRule::Shown},
             {"txtCodigo", BoxRule::Code, "MAS", article<TfrmMan_PSEPT2>(), masilla}}};
        list << TypedWindow{"frmMan_SEPT2",
                            [this]() -> QWidget* { return p->SalidasEspeciales1Click(); },
                            {{"TOT_SEPT", BoxRule::Shown}}};
        // Material and paint exits and their lines.
        auto orderOf = [](QWidget& window) {
            // The cast is unchecked, so use this only on windows derived from ExitEditor. What an
            // exit stores for a plate is the order: A123456 must give 31. The formula window,
            // further down, stores the vehicle for the same plate and must give 1.
            return static_cast<ExitEditor&>(window).dataset().value("COD_ORD");
        };
        list << TypedWindow{"frmMan_SPT2",
                            [this]() -> QWidget* { return p->Salidas1Click(); },
                            {{"txtPlaca", BoxRule::Code, "A123456", orderOf, order}}};
        list << TypedWindow{
            "frmMan_PSPT2",
            [this]() -> QWidget* {
                auto* form = openOnce<TfrmMan_SPT2>([this] { p->Salidas1Click(); });
                return form->cmdAnadirClick();
            },
            {{"txtCodigo", BoxRule::Code, "MAS", article<TfrmMan_PSPT2>(), masilla}}};
        list << TypedWindow{"frmMan_SPT22",
                            [this]() -> QWidget* { return p->SalidasPinturas1Click(); },
                            {{"txtPlaca", BoxRule::Code, "A123456", orderOf, order}}};
        // Paint lines are tried with PIN, the article of class 4, where the material lines use
        // MAS, of class 3.
        list << TypedWindow{
            "frmMan_PSPT22",
            [this]() -> QWidget* {
                auto* form = openOnce<TfrmMan_SPT22>([this] { p->SalidasPinturas1Click(); });
                form->cmdAnadirClick();
                return must<TfrmMan_PSPT22>();
            },
            {{"txtCodigo", BoxRule::Code, "PIN", article<TfrmMan_PSPT22>(), paint}}};
        // Paint formulas and their lines.
        list << TypedWindow{
            "frmMan_FPT2",
            [this]() -> QWidget* { return p->Formulas1Click()->cmdAgregarClick(); },
            {{"TOT_FPT", BoxRule::Shown},
             {"txtPlaca", BoxRule::Code, "A123456",
              FieldOf<TfrmMan_FPT2>([](TfrmMan_FPT2& w) -> data::Dataset& { return w.dataset(); },
                                    "COD_VHC"),
              vehicle}}};
        list << TypedWindow{"frmMan_PFPT2",
                            [this]() -> QWidget* {
                                // A new formula is two clicks away, the menu entry and the list's
                                // add button; both go into the one opener.
                                auto* form = openOnce<TfrmMan_FPT2>(
                                    [this] { p->Formulas1Click()->cmdAgregarClick(); });
                                form->cmdAnadirClick();
                                return must<TfrmMan_PFPT2>();
                            },
                            {{"txtCodigo", BoxRule::Code, "PIN", article<TfrmMan_PFPT2>(), paint}}};
        // The article, its packagings; the price update.
        list << TypedWindow{
            "frmMan_ATR2",
            [this]() -> QWidget* { return p->CatalogodeProductos1Click()->cmdAgregarClick(); },
            prices()};
        list << TypedWindow{"frmMan_ENATR2",
                            [this]() -> QWidget* {
                                // A packaging is added from an article's form, so a new article is
                                // opened first through the catalogue's add button.
                                auto* form = openOnce<TfrmMan_ATR2>(
                                    [this] { p->CatalogodeProductos1Click()->cmdAgregarClick(); });
                                form->cmdAnadirEVSClick();
                                return must<TfrmMan_ENATR2>();
                            },
                            {{"txtPeso", BoxRule::Amount}, {"txtTolerancia", BoxRule::Amount}}};
        // The one entry here that gives a button caption; the others keep the default of that
        // member.
        list << TypedWindow{"frmPrc_ADP",
                            [this]() -> QWidget* { return p->ActualizaciondePrecios1Click(); },
                            {{"CPP1", BoxRule::Amount},
                             {"CPP2", BoxRule::Amount},
                             {"CPP3", BoxRule::Amount},
                             {"RPP1", BoxRule::Amount},
                             {"RPP2", BoxRule::Amount},
                             {"RPP3", BoxRule::Amount}},
                            QStringLiteral("&Actualizar")};
        return list;
    }

    // Started in SetUp and stopped in TearDown, so the openers of windows() can run only between
    // the two.
    InventoryProgram p;
    SmallChart chart{};
    // Zero until SetUp has run; windows() copies expense as the expected key, so it must not be
    // called earlier.
    int expense = 0, supplier = 0;
};

// Ties the list to the menus: a menu window with boxes that is added to the program needs its
// entry in windows() as well.
TEST_F(InventoryTypedBoxes, EveryWindowOfTheMenusWithBoxesIsListed) {
    ExpectMenuWindowsListed(*p, NotWindows, windows());
}

// One program session serves the entire list, and all its windows look up the same few rows from
// SetUp.
TEST_F(InventoryTypedBoxes, EveryBoxStoresWhatIsTypedOrRefusesItWithAWord) {
    CheckTypedBoxes(windows());
}

} // namespace
