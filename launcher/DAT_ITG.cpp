/*
 * Steps the splash ten times at start-up without opening a table; the constructor hands everything
 * else to TDataModule.
 */
#include "launcher/DAT_ITG.h"

#include "common/INC_SIS.h"

namespace tallora::launcher {

TITG_Dat::TITG_Dat(TfrmMen& main, TfrmInc_SIS& splash, QStringList arguments)
    : TDataModule(main, splash, std::move(arguments)) {}

void TITG_Dat::openTables(TfrmInc_SIS& splash) {
    for (int i = 0; i < 10; ++i)
        splash.Progreso();
}

} // namespace tallora::launcher
