#pragma once
// The bank program as a test starts it (see RunningProgram.h).

#include "bank/BAN_MEN.h"
#include "bank/DAT_BAN.h"
#include "common/Program.h"
#include "testing/RunningProgram.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>

using namespace tallora::bank;

using BankProgram = tallora::testing::RunningProgram<TfrmMen_Ban, TBan_Dat>;

inline BankProgram StartBank() {
    return BankProgram::start({QStringLiteral("BANCO")});
}

// A fixture `Base` with the bank program running, ADMIN logged in, and
// scripted dialogs; the program stops before the base tears down.
template <class Base> class WithBank : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        SetEndProgramHandler([] {});
        p = StartBank();
        p.login("ADMIN", tallora::testing::TestInstallation::AdminPassword);
    }
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
        Base::TearDown();
    }
    // Windows closed so far are gone.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    BankProgram p;
    tallora::ui::ScriptedDialogs dialogs;
};
