#pragma once
// The three small masters an employee refers to: pension-fund administrators
// (AFP), health-risk administrators (ARS) and departments. Their rows are
// always copied to the mirror database, as employees are, and a row named by
// an employee of either database is kept.

#include "common/Masters.h"

namespace tallora::hr {

extern const MasterTable PensionFunds, HealthInsurers, Departments;

} // namespace tallora::hr
