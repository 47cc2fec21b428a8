#pragma once
// MinorExpenseRegisterReport: rptRGM on one register: the company, its
// number, period, payment and total, and its lines with account code and name.

#include "data/Connection.h"
#include "data/Dataset.h"
#include "report/ReportEngine.h"

namespace tallora::accounting {

class MinorExpenseRegisterReport {
public:
    MinorExpenseRegisterReport(tallora::data::Connection& db, const QString& programFolder, int id);
    tallora::report::ReportEngine& engine() { return engine_; }

private:
    tallora::data::Dataset DAT_RGM_;
    tallora::data::Dataset RGM_DTA_;
    tallora::report::ReportEngine engine_;
};

} // namespace tallora::accounting
