#pragma once
// What an employee's save and delete carry along, apart from the windows:
//  - the mirror copy: the row (department, funds and application written as
//    their twins' keys) and its standing deductions under the twin, always
//    made; a twin that existed keeps its own pay type and salary, a new one
//    takes this database's;
//  - the delete guard is EmployeeMaster()'s references (common/NamedMasters.h):
//    an employee named by payroll, loans, advances, overtime, a workshop
//    worker or a purchase invoice, here or through its twin, is kept;
//  - the delete: lines, row, twin and the twin's deductions, in the caller's
//    transaction.

#include "data/Connection.h"
#include "data/Dataset.h"

namespace tallora::hr {

// Copies employee `id` (posted in `state`) to the mirror database.
void SaveEmployeeTwin(tallora::data::Connection& db, int id, tallora::data::DatasetState state);

// Deletes employee `id`'s line rows, its twin with the twin's deductions,
// and the row itself.
void RemoveEmployee(tallora::data::Connection& db, int id);

} // namespace tallora::hr
