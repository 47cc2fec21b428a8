// The administration programs' menu windows hold no money box and no code
// box: a box added to one must join a table test (testing/TypedBoxes.h).

#include "testing/TypedBoxes.h"
#include "administration/tests/AdministrationPrograms.h"
#include "data/ConfigFile.h"
#include "testing/Fixtures.h"
#include "ui/WindowsOnScreen.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

const QStringList NotWindows{QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                             QStringLiteral("C&ambiar de Usuario")};

class AdministrationTypedBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"USR_BTR", "DAT_SMOD"});
        ClearUsers();
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        SetEndProgramHandler({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(AdministrationTypedBoxes, NoWindowOfSeguridadsMenusHasAMoneyOrCodeBox) {
    auto p = StartSecurity();
    p.login("ADMIN", TestInstallation::AdminPassword);
    ui::ShowAtSize(*p, 1280, 800);
    ExpectMenuWindowsListed(*p, NotWindows, {});
    p.stop();
}

TEST_F(AdministrationTypedBoxes, NoWindowOfAuditoriasMenusHasAMoneyOrCodeBox) {
    // The parameter form reads the data-source file of the program's folder.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    auto& installation = TestInstallation::get();
    data::ConfigFile::write(data::ConfigFile::pathIn(folder.path()),
                            {installation.mainDatabase(), installation.mirrorDatabase()});
    auto p = StartAudit();
    p.login("ADMIN", TestInstallation::AdminPassword);
    p->Wdir = folder.path();
    ui::ShowAtSize(*p, 1280, 800);
    ExpectMenuWindowsListed(*p, NotWindows, {});
    p.stop();
}

} // namespace
