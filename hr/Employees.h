#pragma once
// What an employee's save and delete carry along, apart from the windows:
//  - the mirror copy: the row (department, funds and application written as
//    their twins' keys) and its standing deductions under the twin, always
//    made; a twin that existed keeps its own pay type and salary, a new one
//    takes this database's;
//  - the delete guard: an employee named by payroll, loans, advances,
//    overtime or a workshop worker, in either database and by itself or its
//    twin, is kept;
//  - the delete: lines, row, twin and the twin's deductions, in the caller's
//    transaction.

#include "data/Connection.h"
#include "data/Dataset.h"

namespace tallora::hr {

// Copies employee `id` (posted in `state`) to the mirror database.
void SaveEmployeeTwin(tallora::data::Connection& db, int id, tallora::data::DatasetState state);

// Whether any table of either database names employee `id` or its twins.
bool IsEmployeeReferenced(tallora::data::Connection& db, int id);

// Deletes employee `id`'s line rows, its twin with the twin's deductions,
// and the row itself.
void RemoveEmployee(tallora::data::Connection& db, int id);

} // namespace tallora::hr
