#pragma once
// The report project model and its loader. A project is an XML file of our
// own format (see FORMAT.md beside this header): page setup, parameters and
// bands holding positioned items. Sizes and positions are in millimetres.
//
//   Project p = loadProject("/opt/tallora/Datos/Reportes/rptCTC.rav"); // throws ReportError

#include "data/Formats.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <vector>

namespace tallora::report {

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double size = 9; // points
    bool bold = false;
};

enum class ItemKind {
    Text,       // static text
    Field,      // a field of a data connection
    Parameter,  // a report parameter
    Sum,        // sum of a field over the band's scope
    Count,      // rows of a connection over the band's scope
    PageNumber, // "%1" page number, "%2" page count
    Line,
    Box,
    Image,
};

struct Item {
    ItemKind kind = ItemKind::Text;
    QRectF rect;        // in the band, mm
    QString text;       // Text: the text; PageNumber: the pattern
    QString name;       // Field, Sum: field; Parameter: parameter; Image: file
    QString connection; // Field, Sum, Count: empty for the band's own connection
    tallora::data::DisplayFormat format = tallora::data::DisplayFormat::Plain;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft;
    double penWidth = 0.2; // Line, Box: mm
    bool wrap = false;     // Text, Field: wraps into lines of height h within w
};

struct Band {
    bool present = false;
    double height = 0;   // mm
    bool repeat = false; // headers: printed again on each new page of their scope
    std::vector<Item> items;
};

struct Group {
    QString field; // rows with equal consecutive values form one group
    Band header;
    Band footer;
};

// A detail prints `row` once per row of `connection`. A detail nested in
// another runs once per row of its master, over the rows whose `detailKey`
// equals the master row's `masterKey` (all rows when no keys are given).
struct Detail {
    QString connection;
    QString masterKey;
    QString detailKey;
    Band header;               // before the rows of each run (column captions)
    Band footer;               // after them (run totals)
    std::vector<Group> groups; // outermost first
    Band row;
    std::vector<Detail> children;
};

struct Parameter {
    QString name;
    QString defaultValue;
};

struct Project {
    QString name;    // file name without ".rav"
    QString caption; // document title (PDF and HTML)
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // mm
    std::vector<Parameter> parameters;
    Band title;      // once, at the top of the first page
    Band pageHeader; // at the top of every page
    std::vector<Detail> details;
    Band summary;    // once, after the last detail
    Band pageFooter; // at the bottom of every page

    // Page size in mm, oriented.
    QSizeF pageSizeMm() const;
    const Parameter* parameter(const QString& name) const;
};

// Reads a project file. Throws ReportError for a missing file or a format error.
Project loadProject(const QString& path);
// Parses project text; `name` names it in messages.
Project parseProject(const QByteArray& xml, const QString& name);

} // namespace tallora::report
