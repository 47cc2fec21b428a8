/*
 * Opens a report project, then binds its data, the company row before the given datasets, and
 * gives the caller ownership of the engine.
 */
#include "common/ProgramReport.h"

#include "report/ReportEngine.h"

std::unique_ptr<tallora::report::ReportEngine> ProgramReport(const QString& programFolder,
                                                             const QString& project,
                                                             const ReportDatasets& datasets,
                                                             tallora::data::Dataset* company) {
    auto engine = std::make_unique<tallora::report::ReportEngine>(programFolder);
    engine->open(project);
    if (company)
        engine->bind(QStringLiteral("d_rpt_DAT_CMP"), *company);
    // The pointer is dereferenced without a test, so no pair may hold null.
    for (const auto& [name, dataset] : datasets)
        engine->bind(QStringLiteral("d_rpt_") + name, *dataset);
    return engine;
}
