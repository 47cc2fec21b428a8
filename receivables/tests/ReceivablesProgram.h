#pragma once
// The receivables program as a test starts it (see RunningProgram.h).

#include "common/Program.h"
#include "receivables/CPC_MEN.h"
#include "receivables/DAT_CPC.h"
#include "testing/RunningProgram.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>

using namespace tallora::receivables;

using ReceivablesProgram = tallora::testing::RunningProgram<TfrmMen_CPC, TCPC_Dat>;

inline ReceivablesProgram StartReceivables() {
    return ReceivablesProgram::start({QStringLiteral("Clientes")});
}

// Windows closed so far are gone.
inline void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
