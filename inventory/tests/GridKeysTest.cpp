// The keys that leave the grids of the inventory's document and search
// windows, as one table: the form, its grid, the key, where the focus goes;
// and Enter in a search grid choosing the row as a double click does.

#include "inventory/INV_BEPT2.h"
#include "inventory/INV_MCEPT2.h"
#include "inventory/INV_MFPT.h"
#include "inventory/INV_MFPT2.h"
#include "inventory/INV_MRSPT2.h"
#include "inventory/INV_MSPT2.h"
#include "inventory/INV_MSPT22.h"
#include "inventory/INV_MSPT24.h"
#include "inventory/tests/InventoryProgram.h"
#include "testing/Fixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace tallora::inventory;

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// Runs the deletions that closed windows have queued, which no event loop does during a test.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Both tests send real key and mouse events, so unlike a test that calls click handlers they need
// a main window that is shown and active.
class GridKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"DAT_ATR", "DAT_SPT", "SPT_DTA", "DAT_FPT", "FPT_DTA",
                                             "SPT_FPT", "DAT_AJR", "DAT_ORD", "ORD2_DTA", "DAT_VHC",
                                             "DAT_EPT", "EPT_DTA", "EPT_CTA"});
        db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA) VALUES (5, 'MAS', "
                  "'Masilla', 3), (6, 'LIJ', 'Lija', 3)");
        db().exec("INSERT INTO DAT_AJR (ID_AJR, NOM_AJR, HAB_AJR) VALUES (4, 'Juan', 1)");
        p = StartInventoryAsAdmin();
        p->show();
        // Qt gives the keyboard focus only to widgets of the active window; without this
        // hasFocus() and focusWidget() would fail for each case.
        QApplication::setActiveWindow(p.main.get());
    }
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
    }

    InventoryProgram p;
};

TEST_F(GridKeysTest, ShiftTabAndCtrlTabLeaveEachGridForItsTargets) {
    TfrmMan_SPT2* materials = p->Salidas1Click();
    TfrmMan_RSPT2* returns = p->Retornos1Click();
    TfrmMan_SPT22* paint = p->SalidasPinturas1Click();
    TfrmMan_SPT24* formulaChooser = paint->cmdCargarFormulasClick();
    TfrmMan_FPT2* formula = p->Formulas1Click()->cmdAgregarClick();
    // The chooser gets a callback that ignores the chosen order, since only its keys are tested
    // here.
    auto* orderChooser = new OrderChooser(QStringLiteral("Materia Prima - Salidas"),
                                          p->connection(), OrderChooser::AllStates(), [](int) {});
    p->showChild(orderChooser);
    data::Dataset target(p->connection());
    // One row with the two key columns, to serve as the place where the search windows put a
    // choice; nothing is chosen in this test.
    target.openQuery(QStringLiteral("SELECT 0 AS COD_ATR, 0 AS COD_CTC"));
    auto* productSearch = new PickSearchWindow(TfrmBus_PSPT2, p->connection(), target);
    p->showChild(productSearch);
    auto* accountSearch = new PickSearchWindow(TfrmBus_CEPT2, p->connection(), target);
    p->showChild(accountSearch);
    // Checked before the table below is built, because its rows read grids and controls through
    // these pointers.
    for (QObject* form :
         std::initializer_list<QObject*>{materials, returns, paint, formulaChooser, formula})
        ASSERT_NE(form, nullptr);

    struct Case {
        const char* form;
        ui::Grid* grid;
        const char* key;
        QWidget* focus;
    };
    // Shift+Tab leads back to a field above the grid and Ctrl+Tab on to a button. The two choosers
    // are the exception: both keys lead to their text field. The paint exit has two grids, which
    // share their targets.
    const Case cases[] = {
        {"material exit", materials->grdDatos, "Shift+Tab", materials->cbxAjustero},
        {"material exit", materials->grdDatos, "Ctrl+Tab", materials->cmdAceptar},
        {"returns", returns->grdDatos, "Shift+Tab", returns->cbxAjustero},
        {"returns", returns->grdDatos, "Ctrl+Tab", returns->cmdCerrar},
        {"paint exit lines", paint->grdDatos, "Shift+Tab", paint->cbxAjustero},
        {"paint exit lines", paint->grdDatos, "Ctrl+Tab", paint->cmdAceptar},
        {"paint exit formula", paint->grdFormula, "Shift+Tab", paint->cbxAjustero},
        {"paint exit formula", paint->grdFormula, "Ctrl+Tab", paint->cmdAceptar},
        {"formula chooser", formulaChooser->grdFormula, "Shift+Tab", formulaChooser->txtOnza},
        {"formula chooser", formulaChooser->grdFormula, "Ctrl+Tab", formulaChooser->txtOnza},
        {"formula", formula->grdProductos, "Shift+Tab", formula->txtNombre},
        {"formula", formula->grdProductos, "Ctrl+Tab", formula->cmdAceptar},
        {"order chooser", orderChooser->grdDatos, "Shift+Tab", orderChooser->txtPlaca},
        {"order chooser", orderChooser->grdDatos, "Ctrl+Tab", orderChooser->txtPlaca},
        {"product search", productSearch->grdDatos, "Shift+Tab", productSearch->txtValor},
        {"product search", productSearch->grdDatos, "Ctrl+Tab", productSearch->cmdSeleccionar},
        {"account search", accountSearch->grdDatos, "Shift+Tab", accountSearch->txtValor},
        {"account search", accountSearch->grdDatos, "Ctrl+Tab", accountSearch->cmdSeleccionar},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + ", " + c.key);
        // The case before left the focus on its target, so the grid has to take it again; the key
        // would otherwise go to a widget without focus.
        c.grid->setFocus();
        ASSERT_TRUE(c.grid->hasFocus());
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab, so the test
        // has to send it in that form to reach the grid's handler.
        if (QByteArray(c.key) == "Shift+Tab")
            QTest::keyClick(c.grid, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(c.grid, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), c.focus);
    }
    // The searches were handed `target`, a local dataset, so they are closed and deleted here,
    // before it goes out of scope at the end of the test.
    for (QWidget* w : std::initializer_list<QWidget*>{orderChooser, productSearch, accountSearch})
        w->close();
    settle();
}

TEST_F(GridKeysTest, EnterInASearchGridSelectsTheRowAsADoubleClickDoes) {
    TfrmMan_SPT2* exit = p->Salidas1Click();
    ASSERT_NE(exit, nullptr);
    // The search writes its choice into this dataset, the program's own exit lines, just as it
    // does for a user.
    data::Dataset& line = *p->data().SPT_DTA;
    for (const char* way : {"Enter", "double click"}) {
        SCOPED_TRACE(way);
        line.append();
        // Starts at 0 in both rounds, so the 6 checked below can only come from this round's
        // selection.
        line.setValue("COD_ATR", 0);
        auto* search = new PickSearchWindow(TfrmBus_PSPT2, p->connection(), line);
        p->showChild(search);
        search->txtValor->setText(QStringLiteral("Lija"));
        // Setting the text is enough to run the search; no button is clicked. "Lija" matches
        // article 6 and leaves out Masilla.
        ASSERT_EQ(search->results().recordCount(), 1);
        QPointer<PickSearchWindow> open(search);
        if (QByteArray(way) == "Enter") {
            search->grdDatos->setFocus();
            QTest::keyClick(search->grdDatos, Qt::Key_Return);
        } else {
            // visualRect() answers in coordinates of the viewport, which is why the clicks go to
            // the viewport and not to the grid itself.
            const QRect row = search->grdDatos->visualRect(search->grdDatos->model()->index(0, 1));
            QTest::mouseClick(search->grdDatos->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(search->grdDatos->viewport(), Qt::LeftButton, {}, row.center());
        }
        settle();
        EXPECT_EQ(line.value("COD_ATR").toInt(), 6);
        // Closing may delete the window or only hide it; the guarded pointer covers both without
        // touching a deleted object.
        EXPECT_TRUE(!open || !open->isVisible()) << "selecting closes the search";
        // Drops the unfinished line, so the next round can append its own.
        line.cancel();
    }
}

} // namespace
