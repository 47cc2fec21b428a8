#pragma once
// The accounting program as a test starts it (see RunningProgram.h).

#include "CON_MEN.h"
#include "DAT_CON.h"
#include "RunningProgram.h"

using AccountingProgram = tallora::testing::RunningProgram<TfrmMen_Con, TCon_Dat>;

inline AccountingProgram StartAccounting() {
    return AccountingProgram::start({QStringLiteral("CONTABILIDAD")});
}
