#pragma once
// JournalEntryReport: rptDRO on one entry: its header and its lines with
// account code and name.

#include "data/Connection.h"
#include "data/Dataset.h"
#include "report/ReportEngine.h"
#include <QString>

namespace tallora::accounting {

class JournalEntryReport {
public:
    JournalEntryReport(tallora::data::Connection& connection, const QString& programFolder,
                       int entry);
    tallora::report::ReportEngine& engine() { return engine_; }

private:
    tallora::data::Dataset DAT_DRO_;
    tallora::data::Dataset DRO_CTA_;
    tallora::report::ReportEngine engine_;
};

} // namespace tallora::accounting
