#pragma once
// It1ReturnReport: rptIT1 of return `id`, the return's row (with its month's
// name MES_IT1) as its data connection DAT_IT1.

#include <memory>

namespace tallora::data {
class Dataset;
}
namespace tallora::report {
class ReportEngine;
}

namespace tallora::accounting {

class TfrmMen_Con;

class It1ReturnReport {
public:
    It1ReturnReport(TfrmMen_Con& main, int id);
    ~It1ReturnReport();
    tallora::report::ReportEngine& engine() const { return *engine_; }

private:
    std::unique_ptr<tallora::data::Dataset> row_;
    std::unique_ptr<tallora::report::ReportEngine> engine_;
};

// Shows rptIT1 of return `id`.
void PrintIt1Return(TfrmMen_Con& main, int id);

} // namespace tallora::accounting
