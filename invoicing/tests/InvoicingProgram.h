#pragma once
// The invoicing program as a test starts it (see RunningProgram.h).

#include "common/Program.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_MEN.h"
#include "testing/RunningProgram.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>

using namespace tallora::invoicing;

using InvoicingProgram = tallora::testing::RunningProgram<TfrmMen_FCT, TFCT_Dat>;

inline InvoicingProgram StartInvoicing(const QStringList& arguments = {"FACTURACION"}) {
    return InvoicingProgram::start(arguments);
}

inline tallora::data::Connection& db() {
    return tallora::testing::TestInstallation::get().connection();
}

// Windows closed so far are gone.
inline void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
