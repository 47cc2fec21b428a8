#pragma once
// PayrollContext: what a payroll form needs of its program (connection, the
// data module TNom_Dat, rights read at the action, the book, the user).

#include "common/ProgramContext.h"

namespace tallora::payroll {

class TNom_Dat;

using PayrollContext = ProgramContextFor<TNom_Dat>;

} // namespace tallora::payroll
