#pragma once
// The payables program as a test starts it (see RunningProgram.h).

#include "payables/CPP_MEN.h"
#include "payables/DAT_CPP.h"
#include "testing/RunningProgram.h"

using PayablesProgram = tallora::testing::RunningProgram<TfrmMen_CPP, TCPP_Dat>;

inline PayablesProgram StartPayables() {
    return PayablesProgram::start({QStringLiteral("Proveedores")});
}
