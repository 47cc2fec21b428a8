#pragma once
// The scale-settings file as the build ships it, placed in the test
// installation's program folder, for test binaries that start INVENTARIO.
// Binaries that include it define TALLORA_BIN_DIR.

#include "testing/TestInstallation.h"

#include <QDir>
#include <QFile>

inline void InstallScaleSettings() {
    const QDir folder(tallora::testing::TestInstallation::get().programFolder() +
                      QStringLiteral("/Datos/BD"));
    folder.mkpath(QStringLiteral("."));
    const QString file = folder.filePath(QStringLiteral("SIS_BD_LPM.mdb"));
    QFile::remove(file);
    QFile::copy(QStringLiteral(TALLORA_BIN_DIR "/Datos/BD/SIS_BD_LPM.mdb"), file);
}
