#pragma once
// PayablesContext: what a payables form needs of its program (the
// connection, the data module TCPP_Dat, the rights read again at the action,
// the report helper, the book of the database, the session's user): the main
// window TfrmMen_CPP provides it, and a test may give a context of its own.

#include "common/ProgramContext.h"

namespace tallora::payables {

class TCPP_Dat;

using PayablesContext = ProgramContextFor<TCPP_Dat>;

} // namespace tallora::payables
