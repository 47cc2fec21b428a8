#pragma once
// Renderers: draw a laid-out Document to a painter (preview, printer, PDF) or
// write it as HTML, RTF or plain text. All of them take the same pages.
//
// HTML keeps every item at its place (CSS in mm). RTF and plain text flow the
// page as lines: items whose tops meet form a line, placed by tab stops (RTF)
// or by columns of 2 mm (text); boxes and images are left out there, and a
// horizontal line becomes a ruled paragraph (RTF) or dashes (text). Text
// pages are separated by a form feed.

#include "Document.h"

#include <QByteArray>
#include <QString>

class QPainter;
class QPrinter;

namespace tallora::report {

enum class ExportFormat { Pdf, Html, Rtf, Text };

QString renderText(const Document& document);
QString renderHtml(const Document& document);
QByteArray renderRtf(const Document& document);

// Paints one page; `pixelsPerMm` maps the page's mm to the painter's device.
void paintPage(QPainter& painter, const Page& page, double pixelsPerMm);
// Prints on a set-up printer (its page range is honoured).
void printDocument(const Document& document, QPrinter& printer);
// Writes a file in the format through the safe writer (data/SafeFile.h),
// readable by its owner alone and never through a symbolic link; throws
// ReportError when it cannot be written.
void saveDocument(const Document& document, ExportFormat format, const QString& path);

// The format's name as the export choices show it, and its file suffix.
QString formatCaption(ExportFormat format);
QString formatSuffix(ExportFormat format);

} // namespace tallora::report
