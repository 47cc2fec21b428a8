#pragma once
// ProgramReport: how a program's windows print. It opens a report project of
// the program's folder, binds the program's company row (DAT_CMP) when its
// reports print it and the given datasets, and hands the engine back ready
// to preview, print or export. Every program prints through it:
//
//   ProgramReport(main_.Wdir, "rptLPVD", {{"DAT_PVD", data().DAT_PVD.get()}},
//                 data().DAT_CMP.get())
//       ->preview(this);

#include <QList>
#include <QPair>
#include <QString>
#include <memory>

namespace tallora::data {
class Dataset;
}
namespace tallora::report {
class ReportEngine;
}

// A report's datasets, each bound as the data connection "d_rpt_<name>".
using ReportDatasets = QList<QPair<QString, tallora::data::Dataset*>>;

// The project `project` of `programFolder` with `company`, when given, bound
// as "d_rpt_DAT_CMP" and then each of `datasets`. Throws ReportError when the
// project cannot be opened.
std::unique_ptr<tallora::report::ReportEngine>
ProgramReport(const QString& programFolder, const QString& project, const ReportDatasets& datasets,
              tallora::data::Dataset* company = nullptr);
