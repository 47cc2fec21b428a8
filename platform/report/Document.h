#pragma once
// Document: a report laid out into pages, each a list of positioned items.
// It is made once per run (see Layout.h) and every renderer draws these same
// pages, so preview, printout and files agree. Positions are mm from the
// page's top-left corner.

#include "Project.h"

#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <vector>

namespace tallora::report {

struct PageItem {
    enum class Kind { Text, Line, Box, Image };
    Kind kind = Kind::Text;
    QRectF rect; // mm; a line runs from the top-left to the bottom-right corner
    QString text;
    FontSpec font;
    Qt::Alignment alignment = Qt::AlignLeft;
    double penWidth = 0.2; // mm
    bool clip = false;     // a wrapped line: cut at its rect, never drawn past it
    QImage image;
};

struct Page {
    std::vector<PageItem> items;
};

struct Document {
    QString title;
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF sizeMm; // oriented
    QMarginsF margins;
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    // The paper with no margins: items carry page positions.
    QPageLayout pageLayout() const {
        return QPageLayout(pageSize, orientation, QMarginsF(), QPageLayout::Millimeter);
    }
};

} // namespace tallora::report
