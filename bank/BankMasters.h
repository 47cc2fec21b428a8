#pragma once
// The bank's masters on the shared master windows: banks, and the company's
// accounts at them (with their own edit form, TfrmMan_CBN2), and the concepts
// of the bank notes' lines (TfrmMan_CCT2).

#include "common/Masters.h"

namespace tallora::bank {

extern const MasterTable Banks, BankAccounts;
// The concepts of the credit notes' and the debit notes' lines.
extern const MasterTable CreditConcepts, DebitConcepts;

} // namespace tallora::bank
