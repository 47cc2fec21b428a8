#pragma once
// The payroll part of the stress run (bench/StressCheck.cpp): payroll runs of
// one book generated, edited as a user edits them (a line removed, its
// receivables typed lower), saved and saved again by several processes at
// once over the same employees, loans and charges, and then what they left
// checked.
//
//   PreparePayroll(db);                       // the coordinator, before the writers start
//   const bool saved = SavePayrollRun(db);    // a writer, over and over; false: refused
//   CheckPayroll(db, report);                 // the coordinator, once the writers ended

#include "data/Connection.h"

#include <QString>
#include <functional>

// Employees, standing deductions, the payroll parameters with their accounts
// (each with its twin), the payroll periods, loans, and invoices charged to
// the employees with and without their pending rows.
void PreparePayroll(tallora::data::Connection& db);

// One run: a new one, or now and then a saved one opened again, generated,
// perhaps edited, and saved. Returns false when the save was refused (a
// pending charge or a loan instalment another run took meanwhile, a net pay
// below 0); a database error goes on as DataError, the run's working set
// removed.
bool SavePayrollRun(tallora::data::Connection& db);

// Checks, in the database and the mirror, that every saved run has lines that
// add up to the cent and no net pay below 0, deduction totals that are its
// deduction rows, an entry that posts its totals, and its header and entry
// copied to the mirror with the same lines; that each run recorded for each
// employee's loans what his lines deducted beyond the invoices charged to
// him, that no loan recorded more than it lent and that it is paid exactly
// when its records add up to it; and that each pending charge is pending or
// in one saved run. `report` gets each check's name, the number of rows that
// fail it and a detail.
void CheckPayroll(tallora::data::Connection& db,
                  const std::function<void(const QString&, int, const QString&)>& report);
