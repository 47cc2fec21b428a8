#pragma once
// The bank payment file of a run: one line per employee of one book paid by
// transfer, "<company account>,<amount>" with CR LF, ordered by employee,
// no header and no quotes. The account is written as stored (leading zeros
// kept); the amount with '.' whatever the locale, in its shortest form
// (15000.00 is "15000", 1234.50 is "1234.5"). Each book has its own file,
// NMN_BAN_<run>_A.CSV or _B.CSV, written whole (or not at all) with owner-only
// access in the documents folder, which must exist.
//
//   WriteBankPaymentFile(this, db, books.of(Book::A), documentsFolder, runId, Book::A);

#include "data/Connection.h"
#include "payroll/PayrollLine.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace tallora::payroll {

// An amount in its shortest plain form: no separators, '.' for decimals.
QString PlainAmount(Money amount);
// The file's bytes for run `run` in `database`.
QByteArray BankPaymentBytes(tallora::data::Connection& db, const QString& database, int run);
QString BankPaymentFileName(int run, Book book);
// Writes the file in `folder` and shows its full path; an empty or missing
// folder, or a write that fails, is refused with a message and nothing is
// written. Returns the path written, empty when refused.
QString WriteBankPaymentFile(QWidget* owner, tallora::data::Connection& db, const QString& database,
                             const QString& folder, int run, Book book);

} // namespace tallora::payroll
