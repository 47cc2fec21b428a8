#pragma once
// The journal entry of an opening balance (a bank account's, a customer's, a
// supplier's): the party's account against the adjustments account, both
// lines of the balance's value, converted at its rate when it is in another
// currency. A balance saved before posts into its own entry again (same key,
// tag, date and detail rewritten, lines replaced); the entry's twin follows
// in the same unit of work.
//
//   const int dro = PostOpeningBalanceEntry(db, {.tag = JournalTag::CustomerOpeningBalance(id),
//       .date = date, .detail = detail, .stored = codDro,
//       .party = ParameterAccount("CXC_CTC", pmt.account("CXC_CTC")), .partyDebit = true,
//       .adjustments = ParameterAccount("CDA_CTC", pmt.account("CDA_CTC")),
//       .value = value, .rate = rate, .foreign = foreign});

#include "data/Connection.h"
#include "data/Money.h"
#include "posting/SettingAccounts.h"

#include <QDate>
#include <QString>

struct OpeningBalanceEntry {
    QString tag;
    QDate date;
    QString detail;
    int stored = 0; // the balance's entry (COD_DRO); 0: none yet, a new one is made
    SettingAccount party;
    bool partyDebit = true;      // the party's account debited, the adjustments credited
    bool keepPartyExact = false; // the party's line never takes a conversion remainder
    SettingAccount adjustments;
    tallora::data::Money value;
    double rate = 0;
    bool foreign = false; // both lines converted at `rate`
};

// Posts the entry, party line first, and its twin with its lines; returns its
// key. Throws DataError (UnsetAccount for an account left unset), writing nothing.
int PostOpeningBalanceEntry(tallora::data::Connection& db, const OpeningBalanceEntry& entry);
