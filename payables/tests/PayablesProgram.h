#pragma once
// The payables program as a test starts it (see RunningProgram.h).

#include "common/Program.h"
#include "payables/CPP_MEN.h"
#include "payables/DAT_CPP.h"
#include "testing/RunningProgram.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>

using namespace tallora::payables;

using PayablesProgram = tallora::testing::RunningProgram<TfrmMen_CPP, TCPP_Dat>;

inline PayablesProgram StartPayables() {
    return PayablesProgram::start({QStringLiteral("Proveedores")});
}

// A fixture `Base` with the payables program running, ADMIN logged in, and
// scripted dialogs; the program stops before the base tears down.
template <class Base> class WithPayables : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        SetEndProgramHandler([] {});
        p = StartPayables();
        p.login("ADMIN", tallora::testing::TestInstallation::AdminPassword);
    }
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
        Base::TearDown();
    }
    // Windows closed so far are gone.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    PayablesProgram p;
    tallora::ui::ScriptedDialogs dialogs;
};
