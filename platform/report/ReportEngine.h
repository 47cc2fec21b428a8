#pragma once
// ReportEngine: what a window uses to run a report. It loads a project from
// the program folder (Datos/Reportes/<name>.rav), takes the window's data
// connections by name and the report parameters, lays the pages out once per
// run and hands them to the preview, the printer or a file.
//
//   ReportEngine rpt;                          // program folder: the executable's
//   rpt.open("rptCTC_MAY");                    // throws ReportError when missing
//   rpt.bind("CTC_MAY", mainWindow->CTC_MAY);  // a Dataset
//   rpt.setParameter("PDContabilidad", PDContabilidad);
//   rpt.preview(this);                         // or rpt.exportTo(ExportFormat::Pdf, path)
//
// Bindings stay across open() calls (a main window binds its report datasets
// once); parameters go back to the project's defaults on each open().

#include "DataConnection.h"
#include "Document.h"
#include "Layout.h"
#include "Project.h"
#include "Renderers.h"
#include "ReportPreview.h"

#include <optional>

class QPrinter;
class QWidget;

namespace tallora::data {
class Dataset;
}

namespace tallora::report {

class ReportEngine {
public:
    explicit ReportEngine(QString programFolder = {}); // empty: the executable's folder

    QString programFolder() const { return bindings_.programFolder; }
    // Datos/Reportes/<name>.rav under the program folder; `name` is a plain
    // file name ("rptCTC" or "rptCTC.rav"). Throws ReportError.
    void open(const QString& name);
    bool isOpen() const { return project_.has_value(); }
    const Project& project() const; // throws ReportError when none is open
    void close();

    void bind(const QString& connection, std::shared_ptr<DataConnection> source);
    void bind(const QString& connection, tallora::data::Dataset& dataset);
    void unbind(const QString& connection);

    // Throws ReportError when the open project does not declare the parameter.
    void setParameter(const QString& name, const QString& value);
    QString parameter(const QString& name) const;

    // Runs the open project over the bound data now.
    Document layOut() const;

    // Each lays the report out and sends those pages on.
    // The preview is shown and deletes itself on close. It belongs to the
    // outermost window `asker` lives in (a program's main window), not to
    // `asker`, so a form may close as soon as it has asked.
    ReportPreview* preview(QWidget* asker = nullptr) const;
    void print(QPrinter& printer) const;
    void exportTo(ExportFormat format, const QString& path) const;

private:
    std::optional<Project> project_;
    Bindings bindings_;
};

} // namespace tallora::report
