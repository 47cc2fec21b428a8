// Every money box of the human-resources windows, typed into as a user types
// (testing/TypedBoxes.h): stored exactly, or refused with a word.

#include "testing/TypedBoxes.h"
#include "hr/RHM_GEMP.h"
#include "hr/RHM_MEMP2.h"
#include "hr/RHM_MSLI2.h"
#include "hr/tests/HrProgram.h"
#include "ui/WindowsOnScreen.h"

using namespace tallora;
using namespace tallora::hr;
using namespace tallora::testing;

namespace {

// Menu items that open no window, which the listing check must pass over. The texts have to match
// the menu captions exactly, with the & in its place.
const QStringList NotWindows{QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                             QStringLiteral("C&ambiar de Usuario")};

class HrTypedBoxes : public HrTest {
protected:
    // The base set-up comes first, since it provides the main window that is shown here at a fixed
    // size.
    void SetUp() override {
        HrTest::SetUp();
        ui::ShowAtSize(*p, 1280, 800);
    }

    // W appears only in the result, so callers must name the window class themselves.
    template <class W> W* openOnce(const std::function<void()>& open) {
        return OpenOnce<W>(*p, open);
    }
    // A direct hire's editor, named.
    TfrmMan_EMP2* hire() {
        // cmdDirectaClick puts DAT_EMP on a new employee, so the names can only be set after it.
        return openOnce<TfrmMan_EMP2>([this] {
            p->Contratacion1Click()->cmdDirectaClick();
            p.data->DAT_EMP->setValue("NOM_EMP", "Ana");
            p.data->DAT_EMP->setValue("APE_EMP", "Perez");
        });
    }
    TfrmMan_SLI2* application() {
        return openOnce<TfrmMan_SLI2>([this] { p->SolicitudesdeEmpleo1Click(); });
    }

    // An entry holds the window's name, a function that opens it, its money boxes and, for the
    // line dialogs, the caption of the button that stores. The functions run only when a check
    // calls them, so building the list opens nothing. A path such as pctEmpleado/SUBR_EMP names
    // the tab control and then the box.
    QList<TypedWindow> windows() {
        QList<TypedWindow> list;
        list << TypedWindow{
            "frmMan_EMP2",
            [this]() -> QWidget* { return hire(); },
            {{"pctEmpleado/SUBR_EMP", BoxRule::Amount}, {"pctEmpleado/OTSU_EMP", BoxRule::Amount}}};
        list << TypedWindow{"frmMan_DEMP",
                            [this]() -> QWidget* { return hire()->cmdAnadirDeduccionClick(); },
                            {{"VAL_DDC", BoxRule::Amount}},
                            QStringLiteral("&Guardar")};
        // Has no money box, but stays listed because the first test compares this list with the
        // menus.
        list << TypedWindow{"frmMan_SLI2", [this]() -> QWidget* { return application(); }, {}};
        list << TypedWindow{"frmMan_EXSLI",
                            [this]() -> QWidget* { return application()->cmdAnadirClick(1); },
                            {{"SLA_SLI", BoxRule::Amount}},
                            QStringLiteral("&Guardar")};
        return list;
    }
};

TEST_F(HrTypedBoxes, EveryWindowOfTheMenusWithBoxesIsListed) {
    ExpectMenuWindowsListed(*p, NotWindows, windows());
}

TEST_F(HrTypedBoxes, EveryBoxStoresWhatIsTypedOrRefusesItWithAWord) {
    CheckTypedBoxes(windows());
}

} // namespace
