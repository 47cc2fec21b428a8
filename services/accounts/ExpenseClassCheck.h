#pragma once
// The 606 account check of purchase documents: their account lines take only
// active accounts assigned to a 606 expense class (CGC_DTA), and a document
// takes its class from its lines. Minor-expense and informal-supplier
// registers, stock entries, supplier invoices and returns and the card
// deposit's invoice apply it.
//
//   ClassedAccount found = FindClassedAccount(db, number, documentClass);
//   if (found.account == 0) ui::error(AccountNotClassedMessage, this);
//   else { if (documentClass == 0) documentClass = found.expenseClass; ... }
//   documentClass = DocumentClass(db, lines);    // with the totals
//
// An account may sit in several classes: where more than one row answers, the
// lowest class code wins, so the outcome never depends on the server's order.

#include "data/Connection.h"

#include <QString>
#include <optional>

class DocumentLines;

// The error of an account number that is no active account of the class.
extern const QString AccountNotClassedMessage;

struct ClassedAccount {
    int account = 0;      // DAT_CTC.ID_CTC; 0 when not found
    int expenseClass = 0; // its CGC_DTA.COD_CGC
};

// The active account with number `number` assigned to class `documentClass`,
// or to any class when `documentClass` is 0 (a document whose class is not
// set yet, or one that never checks against its own).
ClassedAccount FindClassedAccount(tallora::data::Connection& db, qint64 number, int documentClass);

// An account chosen by name: its number when it is active and assigned to
// `documentClass` (any class when 0); empty when not, and the caller runs
// FindClassedAccount on the number its code box still shows.
std::optional<qint64> ClassedAccountNumber(tallora::data::Connection& db, int account,
                                           int documentClass);

// The class of a document from the accounts of its working line set: the
// lowest class any of its lines' accounts is assigned to; 0 when none is.
int DocumentClass(tallora::data::Connection& db, const DocumentLines& lines);
