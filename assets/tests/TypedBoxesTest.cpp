// Every money box and code box of the fixed-assets windows, typed into as a
// user types (testing/TypedBoxes.h): stored exactly, or refused with a word.

#include "testing/TypedBoxes.h"
#include "assets/CDA_MACT.h"
#include "assets/CDA_MACT2.h"
#include "assets/CDA_MACT3.h"
#include "assets/CDA_MADA2.h"
#include "assets/CDA_MDADA2.h"
#include "assets/tests/AssetsProgram.h"
#include "services/accounts/tests/PickerAccount.h"
#include "ui/WindowsOnScreen.h"

using namespace tallora;
using namespace tallora::testing;
using namespace assets_test;

namespace {

// Menu entries that the check of the menus is told to leave out. The ampersands belong to the
// captions.
const QStringList NotWindows{QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                             QStringLiteral("C&ambiar de Usuario")};

// An asset of class 1 bought a month ago, the class's brackets, and an
// expense account 6105 for the asset's depreciation.
class AssetsTypedBoxes : public WithAssets<::testing::Test> {
protected:
    // The accounts, brackets and asset are stored before WithAssets::SetUp, and p is used only
    // after it.
    void SetUp() override {
        ClearAssets();
        ClearAccounts();
        AddSmallChart();
        machines = AddAccount({.code = 6105, .name = "Depreciacion Maquinarias"});
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
        AddBracket(1, 0, 12, 10.0);
        AddAsset({.acquired = QDate::currentDate().addDays(-30), .account = machines});
        WithAssets::SetUp();
        ui::ShowAtSize(*p, 1280, 800);
    }

    // Supplies the fixture's program to OpenOnce, so a caller names just the window class and the
    // action that opens it.
    template <class W> W* openOnce(const std::function<void()>& open) {
        return OpenOnce<W>(*p, open);
    }
    TfrmMan_ACT* assets() {
        return openOnce<TfrmMan_ACT>([this] { p->ActivosFijos1Click(); });
    }
    // Today's date is set inside the opening action, so it goes in whenever that action runs.
    TfrmMan_ADA2* run() {
        return openOnce<TfrmMan_ADA2>([this] {
            p->Depreciaciones1Click();
            p.data->DAT_ADA->setValue("FCH_ADA", QDate::currentDate());
        });
    }

    // Each entry names a window, a way to open it and the rule for each of its boxes. The openers
    // are lambdas, so building the list opens nothing, and both tests can build it afresh.
    QList<TypedWindow> windows() {
        QList<TypedWindow> list;
        const QVariant account = machines;
        // In the picker the code typed is 6105, while the value given to compare with is the one
        // AddAccount returned, held in machines.
        list << TypedWindow{
            "frmMan_ACT2",
            [this]() -> QWidget* { return assets()->cmdAgregarClick(); },
            {{"txtValor", BoxRule::Amount},
             {"pckCuenta/txtCodigo", BoxRule::Code, "6105", PickerAccount(), account}}};
        list << TypedWindow{"frmMan_ACT3",
                            [this]() -> QWidget* { return assets()->cmdSalidaClick(); },
                            {{"txtValordeSalida", BoxRule::Amount}}};
        list << TypedWindow{
            "frmMan_ADA2", [this]() -> QWidget* { return run(); }, {{"txtTotal", BoxRule::Shown}}};
        // The click's result is not used here; Must finds the detail window once it is open.
        list << TypedWindow{"frmMan_DADA2",
                            [this]() -> QWidget* {
                                run()->cmdAnadirClick();
                                return Must<TfrmMan_DADA2>(*p);
                            },
                            {{"txtValor", BoxRule::Amount}}};
        return list;
    }

    // Set in SetUp from AddAccount, then used for the asset's account and for the picker's entry
    // in windows().
    int machines = 0;
};

// Guards the list itself: the test below checks just what windows() names, so a window of the
// menus left out of it has to fail here.
TEST_F(AssetsTypedBoxes, EveryWindowOfTheMenusWithBoxesIsListed) {
    ExpectMenuWindowsListed(*p, NotWindows, windows());
}

TEST_F(AssetsTypedBoxes, EveryBoxStoresWhatIsTypedOrRefusesItWithAWord) {
    CheckTypedBoxes(windows());
}

} // namespace
