#pragma once
// ReceivablesContext: what a receivables form needs of its program (the
// connection, the data module TCPC_Dat, the rights read again at the action,
// the report helper, the book of the database, the session's user): the main
// window TfrmMen_CPC provides it, and a test may give a context of its own.

#include "common/ProgramContext.h"

namespace tallora::receivables {

class TCPC_Dat;

using ReceivablesContext = ProgramContextFor<TCPC_Dat>;

} // namespace tallora::receivables
