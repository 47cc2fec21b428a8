// The scale settings form: who may allow typed weights, the test of the
// scale with the values on the form, and the saved row.

#include "inventory/INV_MPMT.h"
#include "inventory/tests/InventoryProgram.h"
#include "platform/serial/tests/FakeScale.h"
#include "testing/Fixtures.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace tallora::inventory;

using namespace tallora;
using namespace tallora::testing;

namespace {

// Fixture for the form: open() installs scale settings, adds the user BASCULA, logs in and returns
// the form the menu opened, null if it was refused. The tables touched are cleared before a test,
// and the program is stopped after it.
class ScaleSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"USR_BTR", "DAT_SMOD"});
        ClearUsers();
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        // The program stops while the empty end handler is still set. The posted deletions are
        // delivered last, as no event loop runs here to do it.
        p.stop();
        SetEndProgramHandler({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The form opened by a user of `group` with the scale on `port`.
    scale::TfrmMan_PMT* open(int group, const QString& port = {}) {
        if (port.isEmpty())
            InstallScaleSettings();
        else
            InstallScaleOn(port);
        AddUser({.login = "BASCULA", .group = group, .rights = {"INAC_EST", "INMT_EST"}});
        p = InventoryProgram::start({QStringLiteral("INVENTARIO")});
        p.login("BASCULA", QString::fromLatin1(UserPassword));
        return p->Parametros1Click();
    }

    InventoryProgram p;
};

TEST_F(ScaleSettingsTest, OnlyAdministratorsMayAllowTypedWeights) {
    for (int group : {1, 2, 3}) {
        auto* form = open(group);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->chkPesoModificable->isEnabled(), group == 1) << group;
        // open() adds the same login again, so the program stops and the user goes before the next
        // group.
        p.stop();
        ClearUsers();
    }
}

TEST_F(ScaleSettingsTest, TheTestShowsTheReplyInPoundsAndAcceptSavesTheRow) {
    FakeScale scale;
    ASSERT_TRUE(scale.ok());
    auto* form = open(1, scale.port());
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(p->Parametros1->isEnabled());
    // The reply is prepared before the click, so it is ready when the request arrives.
    scale.answer({{20, "  12.50kg\r\n"}});
    form->cmdProbarClick();
    // The button stays disabled while the reply is awaited, so its return marks the end of the
    // test.
    EXPECT_FALSE(form->cmdProbar->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return form->cmdProbar->isEnabled(); }));
    EXPECT_EQ(form->txtResultado->text(), "12.50lb");
    EXPECT_EQ(scale.requests(), "P\r\n");

    // The stamp is read before the save, to show below that accepting changes it.
    const int before = OnScaleSettings("SELECT COD_EDM FROM DAT_LPM").toInt();
    form->txtPedirPeso->setText("W");
    form->chkCRLF->setChecked(false);
    form->chkPesoModificable->setChecked(true);
    form->cbxBPS->setCurrentIndex(form->cbxBPS->findData(19200));
    form->cmdAceptarClick();
    EXPECT_EQ(OnScaleSettings("SELECT PPB_PMT || '/' || CRLF_PMT || '/' || MPS_PMT || '/' || "
                              "BPS1_PMT FROM DAT_LPM")
                  .toString(),
              "W/0/1/19200");
    EXPECT_NE(OnScaleSettings("SELECT COD_EDM FROM DAT_LPM").toInt(), before);
    // The running program's own dataset must show the new row too, without a restart.
    EXPECT_EQ(p->data().DAT_LPM.value("PPB_PMT").toString(), "W");
}

} // namespace
