#pragma once
// InvoicingContext: what an invoicing form needs of its program (the
// connection, the data module TFCT_Dat, the rights read again at the action,
// the report helper, the book of the database, the session's user and
// group): the main window TfrmMen_FCT provides it, and a test may give a
// context of its own.

#include "common/ProgramContext.h"

namespace tallora::invoicing {

class TFCT_Dat;

using InvoicingContext = ProgramContextFor<TFCT_Dat>;

} // namespace tallora::invoicing
