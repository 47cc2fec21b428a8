#pragma once
// The layout engine: runs a project over its data connections and parameters
// and returns the pages, headless (no widgets; fonts are measured only for
// wrapped fields, which needs a QGuiApplication).
//
// Bands are stacked top to bottom; a wrapped field splits into lines and its
// band grows by them, what lies below the field in the band moving down with
// it. A band (as grown) that does not fit above the page
// footer moves to a new page, which starts with the page header and the
// headers marked repeat of the groups and details still running. A group
// header keeps company with the first row after it. Sums and counts cover
// the band's scope: a group's rows in its header and footer, a detail run's
// rows in the detail's header and footer, one row in the row band, and the
// whole report in the title, page header, summary and page footer.

#include "DataConnection.h"
#include "Document.h"
#include "Project.h"

#include <QHash>
#include <memory>

namespace tallora::report {

struct Bindings {
    QHash<QString, std::shared_ptr<DataConnection>> connections; // names in any case
    QHash<QString, QString> parameters;                          // values set for this run
    QString programFolder;                                       // for image files
};

// Throws ReportError for an unbound connection, an unknown field or a missing image.
Document layOut(const Project& project, const Bindings& bindings);

// The width in mm `text` takes on one line in `font`, as the renderers draw
// it and as wrapped fields are broken by it.
double textWidth(const QString& text, const FontSpec& font);

} // namespace tallora::report
