#pragma once
// The inventory program as a test starts it (see RunningProgram.h).

#include "inventory/DAT_INV.h"
#include "inventory/INV_MEN.h"
#include "testing/RunningProgram.h"
#include "testing/ScaleSettings.h"
#include "testing/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace tallora::inventory;

using InventoryProgram = tallora::testing::RunningProgram<TfrmMen_Inv, TInv_Dat>;

inline InventoryProgram StartInventory() {
    InstallScaleSettings();
    return InventoryProgram::start({QStringLiteral("INVENTARIO")});
}

// The program with the administrator logged in; its end does not end the
// test (stop it, then SetEndProgramHandler({})).
inline InventoryProgram StartInventoryAsAdmin() {
    SetEndProgramHandler([] {});
    InventoryProgram p = StartInventory();
    p.login(QStringLiteral("ADMIN"), tallora::testing::TestInstallation::AdminPassword);
    return p;
}

// Runs `sql` on the installed scale-settings file; the first column of its first row.
inline QVariant OnScaleSettings(const QString& sql) {
    QVariant result;
    {
        auto file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("lpm"));
        file.setDatabaseName(tallora::testing::TestInstallation::get().programFolder() +
                             QStringLiteral("/Datos/BD/SIS_BD_LPM.mdb"));
        file.open();
        QSqlQuery q(file);
        q.exec(sql);
        if (q.next())
            result = q.value(0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("lpm"));
    return result;
}

// The installed settings with the scale on `port` (a pseudo-terminal in
// tests), asked with "P" and CR LF, "kg" taken out of its replies.
inline void InstallScaleOn(const QString& port) {
    InstallScaleSettings();
    OnScaleSettings(QStringLiteral("INSERT INTO PMT_PRT VALUES ('%1')").arg(port));
    OnScaleSettings(QStringLiteral("UPDATE DAT_LPM SET PRT1_PMT = '%1', PPB_PMT = 'P', PPB2_PMT = "
                                   "'kg', CRLF_PMT = 1")
                        .arg(port));
}
