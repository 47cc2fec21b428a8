#pragma once
// The human-resources program as a test starts it (see RunningProgram.h), and
// a fixture with it running on emptied tables, ADMIN logged in, the mirror
// switches off (every copy of this program is forced) and the placeholder
// photo installed in the program folder.

#include "common/Program.h"
#include "data/Command.h"
#include "hr/DAT_RHM.h"
#include "hr/RHM_MEN.h"
#include "testing/Fixtures.h"
#include "testing/RunningProgram.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using HrProgram = tallora::testing::RunningProgram<tallora::hr::TfrmMen_RHM, tallora::hr::TRHM_Dat>;

inline HrProgram StartHr(const QStringList& arguments = {QStringLiteral("PERSONAL")}) {
    return HrProgram::start(arguments);
}

inline tallora::data::Connection& db() {
    return tallora::testing::TestInstallation::get().connection();
}

inline int count(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params).toInt();
}

// The program folder's placeholder photo, as the build installs it.
inline QString PlaceholderPath() {
    return tallora::testing::TestInstallation::get().programFolder() +
           QStringLiteral("/Datos/Imagenes/sinimagen3.bmp");
}

class HrTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& inst = tallora::testing::TestInstallation::get();
        inst.clearTables({"USR_BTR",  "DAT_SMOD", "DAT_EMP", "EMP_DTA1", "EMP_DTA2", "EMP_DTA3",
                          "EMP_DTA4", "EMP_DTA5", "DAT_SLI", "SLI_DTA1", "SLI_DTA2", "SLI_DTA3",
                          "DAT_AFP",  "DAT_ARS",  "DAT_DEP", "NMN_DTA",  "NMN_DTA2", "NMN_DTA3",
                          "DAT_PTEM", "ADEM_DTA", "NHE_DTA", "DAT_AJR"});
        tallora::testing::ClearUsers();
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1, EBD_PMT = 0, CGM_PMT = 0");
        QDir().mkpath(inst.programFolder() + QStringLiteral("/Datos/Imagenes"));
        QFile::remove(PlaceholderPath());
        QFile::copy(QStringLiteral(TALLORA_BIN_DIR "/Datos/Imagenes/sinimagen3.bmp"),
                    PlaceholderPath());
        SetEndProgramHandler([] {});
        p = StartHr();
        p.login("ADMIN", tallora::testing::TestInstallation::AdminPassword);
    }
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
        settle();
    }
    // Windows closed so far are gone.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    HrProgram p;
    tallora::ui::ScriptedDialogs dialogs;
};
