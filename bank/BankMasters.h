#pragma once
// The bank's masters on the shared master windows: banks, and the company's
// accounts at them (with their own edit form, TfrmMan_CBN2).

#include "common/Masters.h"

namespace tallora::bank {

extern const MasterTable Banks, BankAccounts;

} // namespace tallora::bank
