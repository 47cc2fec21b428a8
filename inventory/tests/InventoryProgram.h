#pragma once
// The inventory program as a test starts it (see RunningProgram.h).

#include "inventory/DAT_INV.h"
#include "inventory/INV_MEN.h"
#include "testing/RunningProgram.h"
#include "testing/TestInstallation.h"

#include <QDir>
#include <QFile>

using InventoryProgram = tallora::testing::RunningProgram<TfrmMen_Inv, TInv_Dat>;

// The scale-settings file as the build ships it, in the test's program folder.
inline void InstallScaleSettings() {
    const QDir folder(tallora::testing::TestInstallation::get().programFolder() +
                      QStringLiteral("/Datos/BD"));
    folder.mkpath(QStringLiteral("."));
    const QString file = folder.filePath(QStringLiteral("SIS_BD_LPM.mdb"));
    QFile::remove(file);
    QFile::copy(QStringLiteral(TALLORA_BIN_DIR "/Datos/BD/SIS_BD_LPM.mdb"), file);
}

inline InventoryProgram StartInventory() {
    InstallScaleSettings();
    return InventoryProgram::start({QStringLiteral("INVENTARIO")});
}
