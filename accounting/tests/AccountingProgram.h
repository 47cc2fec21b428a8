#pragma once
// The accounting program as a test starts it (see RunningProgram.h).

#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "testing/RunningProgram.h"

using namespace tallora::accounting;

using AccountingProgram = tallora::testing::RunningProgram<TfrmMen_Con, TCon_Dat>;

inline AccountingProgram StartAccounting() {
    return AccountingProgram::start({QStringLiteral("CONTABILIDAD")});
}
