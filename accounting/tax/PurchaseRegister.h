#pragma once
// The lines of a purchase register (606) regenerated from the documents of
// its month, and the register's two reports.
//
//   RegeneratePurchaseLines(db, temporaryKey, 2012, 12);   // 2012/12/1 to before 2013/1/1
//
// The sources, in this order: local supplier invoices (type 1) and returns
// (type 12), minor-expense registers (2) and informal-supplier registers (3)
// that carry a fiscal number, and bank debit notes (4, class 7, the bank as
// minus its key) that carry one. A document whose RNC or cedula is neither 9
// nor 11 characters once cleaned is not taken: the line form would refuse it.

#include "data/Connection.h"
#include "data/Dataset.h"
#include "report/ReportEngine.h"

namespace tallora::accounting {

// Appends the period's lines under `linesKey`; returns how many.
int RegeneratePurchaseLines(tallora::data::Connection& db, int linesKey, int year, int month);

// rptRBS (each line, ordered as the 606 file) or rptRBS2 (sums per class, a
// line that modifies another NCF counting as negative) on register `id`.
class PurchaseRegisterReport {
public:
    enum class Kind { Detail, ByClass };
    PurchaseRegisterReport(tallora::data::Connection& db, const QString& programFolder, int id,
                           Kind kind);
    tallora::report::ReportEngine& engine() { return engine_; }

private:
    tallora::data::Dataset DAT_RBS_;
    tallora::data::Dataset RBS_DTA_;
    tallora::report::ReportEngine engine_;
};

} // namespace tallora::accounting
