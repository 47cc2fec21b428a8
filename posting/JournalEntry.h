#pragma once
// JournalEntry: how a document posts its journal entry (DAT_DRO with its
// DRO_CTA lines) so that it balances exactly as stored.
//
//   Transaction tx(db);
//   JournalEntry entry(JournalTag::SupplierInvoice(id), date, detail);
//   entry.add(expenseAccount, subtotal, Money(), rate, foreignCurrency)
//        .add(taxAccount, tax, Money(), rate, foreignCurrency)
//        .add(payableAccount, Money(), total, rate, foreignCurrency);
//   const int dro = entry.post(db);          // throws DataError, writing nothing
//   MirrorSave(db, JournalEntryMirror, dro, state);
//   tx.commit();
//
// A new entry is written as NewJournalEntry writes it (IDC_DOC 0, the tag,
// date and detail, SIS_DRO 1, COD_EDM 0). JournalEntry::replacing(id) posts
// into an entry already stored: its lines are replaced by these, and its
// header is left as it is unless a tag, date and detail are given.
//
// Stored amounts. An amount added with `applyRate` is stored as amount × rate
// rounded to four places, halves to even, exactly as AddJournalLine and
// Money::multipliedBy do; any other amount is stored as given. Rounding each
// converted amount on its own can leave the stored totals a ten-thousandth or
// so apart (rate 58.25: debits 10.01 and 1.8018, credit 11.8118 store
// 583.0825 + 104.9548 = 688.0373 against 688.0374). So before anything is
// written:
//  - An entry without lines is refused.
//  - If the stored debits equal the stored credits the amounts stay as they are.
//  - Otherwise the difference may only be rounding: the amounts taken exactly
//    (each converted amount as the exact product amount × rate) must balance to
//    within less than a ten-thousandth. When they balance exactly (the usual
//    case: both sides converted at one rate from balanced amounts) the stored
//    difference is at most half a ten-thousandth per converted amount. Anything
//    further apart is refused.
//  - The rule for the remainder D = stored debits − stored credits: all of it
//    goes to one converted amount, the one whose own rounding moved the totals
//    furthest in D's direction (largest |stored − exact|): when D < 0 (debits
//    short) a debit that was rounded down gets |D| added, or a credit that was
//    rounded up has |D| taken off; when D > 0 the other way round. Among equals,
//    the first in the order the lines were added, a line's debit before its
//    credit. With D one ten-thousandth (almost always) that amount becomes its
//    exact product rounded the other way, so every stored amount still is its
//    exact product rounded to four places, up or down: 1.8018 × 58.25 =
//    104.95485 is stored 104.9549 in the example above.
//  - A line marked with keepExact() never takes the remainder: its amounts
//    stay their own products rounded to the nearest (a bank account's line
//    must stay exactly the bank's amount). The rule then names one of the
//    other amounts; with the 1.8018 line kept above, the credit 688.0374 was
//    rounded up and becomes 688.0373. When no other amount can take it, the
//    entry is refused.
// An entry made inCents() stores every amount to the cent instead: a
// converted amount as its exact product rounded once to two places, any other
// as given rounded to two places, halves to even; the rule above then holds
// with "cent" for "ten-thousandth" (the stored difference, the amount that
// takes it), while the exact amounts must still balance to within less than a
// ten-thousandth. The documents of customers post so: their receivables,
// receipts and cash are in cents.
// No line posts to account 0: post() refuses an entry with such a line,
// throwing UnsetAccount with the setting its account was added with (an
// account added as a plain key is named as a line of the entry).
// A refused entry throws DataError and nothing is written.
//
// Writing: post() runs in a transaction, the caller's when there is one (it
// joins it; on its own it commits by itself). The header is one statement (a
// replaced entry's: a locking read, the header update when asked, and one
// delete of its lines), the lines a multi-row INSERT of up to 64 rows per
// statement. Every value is bound. Lines with both amounts 0 are written as
// given, as AddJournalLine does.

#include "data/Connection.h"
#include "data/Money.h"
#include "posting/SettingAccounts.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class JournalEntry {
public:
    // A line as it is stored.
    struct Line {
        int account = 0;
        tallora::data::Money debit;
        tallora::data::Money credit;
        bool operator==(const Line&) const = default;
    };

    // A new entry with this tag (DAT_DRO.REF_DRO), date and detail.
    JournalEntry(const QString& ref, const QDate& date, const QString& detail);

    // The stored entry `entryId` (1 or more): post() replaces its lines and
    // leaves its header alone; with the second form also sets its tag, date and
    // detail (IDC_DOC, SIS_DRO and COD_EDM stay). post() throws DataError when
    // the entry does not exist.
    static JournalEntry replacing(int entryId);
    static JournalEntry replacing(int entryId, const QString& ref, const QDate& date,
                                  const QString& detail);

    // One line on account `account` (DAT_CTC.ID_CTC). With `applyRate` both
    // amounts are converted at `rate` (see above); without, `rate` is not used.
    JournalEntry& add(int account, tallora::data::Money debit, tallora::data::Money credit);
    JournalEntry& add(int account, tallora::data::Money debit, tallora::data::Money credit,
                      double rate, bool applyRate);
    // The same on an account a setting gives, named by the refusal when unset.
    JournalEntry& add(const SettingAccount& account, tallora::data::Money debit,
                      tallora::data::Money credit);
    JournalEntry& add(const SettingAccount& account, tallora::data::Money debit,
                      tallora::data::Money credit, double rate, bool applyRate);
    // The line added last never takes the conversion remainder (see above).
    // Throws DataError when no line has been added.
    JournalEntry& keepExact();
    // Every amount stored to the cent (see above).
    JournalEntry& inCents();

    int entryId() const { return entryId_; } // 0 for a new entry
    bool isEmpty() const { return lines_.empty(); }
    int lineCount() const { return int(lines_.size()); }

    // The lines as post() would store them, in the order added, the remainder
    // placed. Throws DataError for amounts post() would refuse (their accounts
    // are post()'s to check).
    std::vector<Line> storedLines() const;

    // Writes the entry (see above) and returns its ID_DRO. Throws DataError,
    // writing nothing, when it has no lines or does not balance.
    int post(tallora::data::Connection& connection) const;
    // The same in `database` of the connection's server (the mirror database,
    // for a document that keeps an entry in each book's database).
    int post(tallora::data::Connection& connection, const QString& database) const;

private:
    struct Pending {
        int account;
        tallora::data::Money debit;
        tallora::data::Money credit;
        double rate;
        bool applyRate;
        bool keepExact = false;
        QString setting; // what gives the account; empty: the line itself
    };
    struct Header {
        QString ref;
        QDate date;
        QString detail;
    };

    JournalEntry() = default;

    int entryId_ = 0;
    int places_ = 4;
    std::optional<Header> header_;
    std::vector<Pending> lines_;
};
