#pragma once
// BankContext: what a bank form needs of its program (the connection, the
// data module TBan_Dat, the rights read again at the action, the report
// helper, the book of the database, the session's user): the main window
// TfrmMen_Ban provides it, and a test may give a context of its own.

#include "common/ProgramContext.h"

namespace tallora::bank {

class TBan_Dat;

using BankContext = ProgramContextFor<TBan_Dat>;

} // namespace tallora::bank
