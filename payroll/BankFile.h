#pragma once
// The bank payment file of a run: one line per employee of one book paid by
// transfer, "<company account>,<amount>" with CR LF, ordered by employee,
// no header and no quotes. The account is written as stored (leading zeros
// kept); the amount with '.' whatever the locale, in its shortest form
// (15000.00 is "15000", 1234.50 is "1234.5"). Each book has its own file,
// NMN_BAN_<run>_A.CSV or _B.CSV, written whole (or not at all) with owner-only
// access in the documents folder, or the program folder when none is named.
// An employee paid by transfer without an account, or with one the bank
// would read as more than one field, refuses the file.
//
//   WriteBankPaymentFile(this, db, books.of(Book::A), DDS_PMT, Wdir, runId, Book::A);

#include "data/Connection.h"
#include "payroll/PayrollLine.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace tallora::payroll {

// An amount in its shortest plain form: no separators, '.' for decimals.
QString PlainAmount(Money amount);
// The file's bytes for run `run` in `database`. Throws FileWriteError naming
// the employees paid by transfer without an account, or whose account holds
// a separator (',', ';', tab), a quote or a line break.
QByteArray BankPaymentBytes(tallora::data::Connection& db, const QString& database, int run);
QString BankPaymentFileName(int run, Book book);
// Writes the file in `documentsFolder`, or in `programFolder` when that one
// is empty, and shows its full path; a named folder that does not exist, a
// file refused as above or a write that fails is refused with a message and
// nothing is written. Returns the path written, empty when refused.
QString WriteBankPaymentFile(QWidget* owner, tallora::data::Connection& db, const QString& database,
                             const QString& documentsFolder, const QString& programFolder, int run,
                             Book book);

} // namespace tallora::payroll
