/*
 * Turns a laid-out Document into plain text, HTML, RTF, PDF or printed pages. HTML and the painter
 * put items at their own millimetre positions. Text and RTF flow from top to bottom, so both first
 * regroup a page into lines with flowLines, which keeps text and horizontal lines and leaves out
 * boxes, images and other lines. PDF and printing share paintPage and differ in the device and its
 * scale. saveDocument picks the renderer, builds the whole output in memory and then hands it to
 * the file writer.
 */
#include "Renderers.h"

#include "ReportError.h"
#include "data/SafeFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <map>

namespace tallora::report {

namespace {

// Numbers in HTML and RTF: fixed, short and locale-free, so files compare.
QString number(double value) {
    // Two decimals are written first, so the trimming below cannot eat zeros of the whole part:
    // 12.50 becomes "12.5", and 10.00 becomes "10." and then "10". A tiny negative such as -0.001
    // comes out as "-0", which the last line turns into "0".
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == u"-0" ? QStringLiteral("0") : text;
}

// The height must be exactly zero and the width positive. This decides which lines the flowed
// formats can show.
bool isHorizontalLine(const PageItem& item) {
    return item.kind == PageItem::Kind::Line && item.rect.height() == 0 && item.rect.width() > 0;
}

// Swaps one character for one, so the length, and with it the column arithmetic in renderText,
// does not change.
QString oneLine(QString text) {
    text.replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

// A line of flowed output: the text items and horizontal lines whose tops
// meet (within half a millimetre), left to right.
struct FlowLine {
    // The top of the first item placed in the line, which is also its highest.
    double top = 0;
    double height = 0;
    std::vector<const PageItem*> items;
};

// The result holds pointers into the page's items, so the page must outlive it and stay unchanged
// meanwhile.
std::vector<FlowLine> flowLines(const Page& page) {
    std::vector<const PageItem*> items;
    for (const auto& item : page.items)
        if ((item.kind == PageItem::Kind::Text && !item.text.isEmpty()) || isHorizontalLine(item))
            items.push_back(&item);
    // A stable sort keeps items with equal tops in page order.
    std::stable_sort(items.begin(), items.end(), [](const PageItem* a, const PageItem* b) {
        return a->rect.top() < b->rect.top();
    });
    std::vector<FlowLine> lines;
    for (const PageItem* item : items) {
        // The distance is measured from the line's first item, not from the previous one, so a
        // slow drift cannot chain rows together. Tops of 10.0, 10.4 and 10.7 give two lines: 10.4
        // joins the first, and 10.7 is 0.7 away and starts another.
        if (lines.empty() || item->rect.top() - lines.back().top > 0.5)
            lines.push_back({item->rect.top(), 0, {}});
        // The tallest item sets the height, which renderRtf uses as the paragraph's line height.
        lines.back().height = std::max(lines.back().height, item->rect.height());
        lines.back().items.push_back(item);
    }
    // Left-to-right order can be set only once a line is complete, because its items arrive sorted
    // by top.
    for (auto& line : lines)
        std::stable_sort(
            line.items.begin(), line.items.end(),
            [](const PageItem* a, const PageItem* b) { return a->rect.left() < b->rect.left(); });
    return lines;
}

// --- plain text --------------------------------------------------------

constexpr double columnMm = 2.0;
// With columnMm this forms the character grid of the text output. It serves to turn vertical gaps
// into blank lines; an item's own height plays no part.
constexpr double lineMm = 4.5;

// Overwrites in place after padding with spaces: putting "xy" at 4 into "ab" gives "ab  xy". As
// many characters are replaced as written, so what stands further right does not shift. A negative
// start is moved to 0.
void put(QString& line, int start, const QString& text) {
    start = std::max(start, 0);
    if (line.size() < start + text.size())
        line.append(QString(start + text.size() - line.size(), QLatin1Char(' ')));
    line.replace(start, text.size(), text);
}

// --- RTF -----------------------------------------------------------------

constexpr double twipsPerMm = 1440.0 / 25.4;

// RTF measures in twips, 1440 to the inch. A width of 210 mm becomes 11906.
int twips(double mm) {
    return int(std::lround(mm * twipsPerMm));
}

// Produces pure ASCII. Backslash and braces are RTF syntax and get a backslash before them.
QByteArray rtfText(const QString& text) {
    QByteArray out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u >= 0x20 && u < 0x80) {
            out += char(u);
        } else if (u >= 0x80) {
            out += "\\u" + QByteArray::number(short(u)) + '?';
        } else {
            // Remaining control characters would not show as text, so a space takes their place.
            out += ' ';
        }
    }
    return out;
}

} // namespace

QString renderText(const Document& document) {
    const double left = document.margins.left();
    // Columns count from the left margin: with a 10 mm margin, x = 30 falls in column 10.
    // Something left of the margin gives a negative column, which put() moves to 0.
    auto column = [left](double x) { return int(std::lround((x - left) / columnMm)); };
    QString out;
    for (int p = 0; p < document.pageCount(); ++p) {
        // The form feed goes between pages, so there is none after the last.
        if (p > 0)
            out += QStringLiteral("\f\n");
        double previousTop = 0;
        bool first = true;
        for (const auto& flow : flowLines(document.pages[size_t(p)])) {
            if (!first) {
                // Counts from top to top, less the line break already written. A gap of 4.5 mm
                // gives no blank line and 9 mm gives one. The clamp limits large gaps to two and
                // keeps close lines from going below zero.
                const int blanks =
                    std::clamp(int(std::lround((flow.top - previousTop) / lineMm)) - 1, 0, 2);
                out += QString(blanks, QLatin1Char('\n'));
            }
            first = false;
            previousTop = flow.top;
            QString line;
            for (const PageItem* item : flow.items) // dashes first: text written over them shows
                if (item->kind == PageItem::Kind::Line) {
                    const int from = column(item->rect.left());
                    // A line shorter than one column still shows as a single dash.
                    put(line, from,
                        QString(std::max(column(item->rect.right()) - from, 1), QLatin1Char('-')));
                }
            int textEnd = 0; // text never overwrites text: a long value pushes the next one on
            for (const PageItem* item : flow.items) {
                if (item->kind != PageItem::Kind::Text)
                    continue;
                const QString text = oneLine(item->text);
                // Alignment is worked out in characters, not from the font. Right-aligned text of
                // 8 characters whose right edge is at column 40 starts at 32; centred text is
                // moved back by half its length.
                int start = column(item->rect.left());
                if (item->alignment & Qt::AlignRight)
                    start = column(item->rect.right()) - int(text.size());
                else if (item->alignment & Qt::AlignHCenter)
                    start = column(item->rect.center().x()) - int(text.size()) / 2;
                // One space is kept between neighbours: if the last text ended at column 12 and
                // this one wants column 10, it starts at 13.
                if (textEnd > 0)
                    start = std::max(start, textEnd + 1);
                put(line, start, text);
                // Repeats the clamp that put() applies, so that textEnd matches where the text
                // really went.
                textEnd = std::max(start, 0) + int(text.size());
            }
            // Padding can leave spaces at the end, for instance after an item that is blank.
            while (line.endsWith(QLatin1Char(' ')))
                line.chop(1);
            out += line + QLatin1Char('\n');
        }
    }
    return out;
}

// Builds a page that stands alone: the styles are inline and images are embedded, so nothing else
// has to travel with the file.
QString renderHtml(const Document& document) {
    QString out;
    out += QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
           document.title.toHtmlEscaped() + QStringLiteral("</title>\n<style>\n");
    // The relative position on .page makes the absolute positions of its children count from the
    // page's corner, as the layout's do. The pre rule keeps runs of spaces and stops the browser
    // from breaking lines by itself.
    out += QStringLiteral(
        "body { background: #888; margin: 0; }\n"
        ".page { position: relative; background: #fff; margin: 8mm auto; overflow: hidden; }\n"
        ".page > * { position: absolute; box-sizing: border-box; margin: 0; }\n"
        ".page > div { white-space: pre; }\n"
        "</style>\n</head>\n<body>\n");
    for (const auto& page : document.pages) {
        out += QStringLiteral("<div class=\"page\" style=\"width: %1mm; height: %2mm;\">\n")
                   .arg(number(document.sizeMm.width()), number(document.sizeMm.height()));
        for (const auto& item : page.items) {
            const QRectF& r = item.rect;
            QString place =
                QStringLiteral("left: %1mm; top: %2mm; width: %3mm; height: %4mm;")
                    .arg(number(r.left()), number(r.top()), number(r.width()), number(r.height()));
            switch (item.kind) {
            case PageItem::Kind::Text: {
                const char* align = item.alignment & Qt::AlignRight     ? "right"
                                    : item.alignment & Qt::AlignHCenter ? "center"
                                                                        : "left";
                // A line height equal to the box height centres a single line vertically, as
                // paintPage does. The values go in through one arg call, so a text that itself
                // contains "%2" is not taken for a placeholder.
                out += QStringLiteral("<div style=\"%1 line-height: %2mm; font-family: '%3'; "
                                      "font-size: %4pt;%5 text-align: %6;\">%7</div>\n")
                           .arg(place, number(r.height()), item.font.family.toHtmlEscaped(),
                                number(item.font.size),
                                QString(item.font.bold ? QStringLiteral(" font-weight: bold;")
                                                       : QString()) +
                                    (item.clip ? QStringLiteral(" overflow: hidden;") : QString()),
                                QLatin1String(align), item.text.toHtmlEscaped());
                break;
            }
            case PageItem::Kind::Line: {
                // A straight line is drawn as one border of a box without height or width; an
                // empty side marks a slanted one.
                const QString side = r.height() == 0  ? QStringLiteral("border-top")
                                     : r.width() == 0 ? QStringLiteral("border-left")
                                                      : QString();
                // The viewBox has the same numbers as the box in millimetres, so the stroke width
                // is in millimetres too.
                if (side.isEmpty()) // a slanted line: an SVG segment
                    out += QStringLiteral("<svg style=\"%1\" viewBox=\"0 0 %2 %3\" "
                                          "preserveAspectRatio=\"none\"><line x1=\"0\" y1=\"0\" "
                                          "x2=\"%2\" y2=\"%3\" stroke=\"#000\" "
                                          "stroke-width=\"%4\"/></svg>\n")
                               .arg(place, number(r.width()), number(r.height()),
                                    number(item.penWidth));
                else
                    out += QStringLiteral("<div style=\"%1 %2: %3mm solid #000;\"></div>\n")
                               .arg(place, side, number(item.penWidth));
                break;
            }
            case PageItem::Kind::Box:
                out += QStringLiteral("<div style=\"%1 border: %2mm solid #000;\"></div>\n")
                           .arg(place, number(item.penWidth));
                break;
            case PageItem::Kind::Image: {
                // The PNG is encoded in memory and written into the page as base64.
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                item.image.save(&buffer, "PNG");
                out +=
                    QStringLiteral("<img style=\"%1\" alt=\"\" src=\"data:image/png;base64,%2\">\n")
                        .arg(place, QString::fromLatin1(png.toBase64()));
                break;
            }
            }
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    return out;
}

// Needs two passes, because the font table comes before the text that refers to it by index.
QByteArray renderRtf(const Document& document) {
    // Font table: every family the pages use, in order of first use.
    std::map<QString, int> fonts;
    QByteArray fontTable;
    for (const auto& page : document.pages)
        for (const auto& item : page.items)
            if (item.kind == PageItem::Kind::Text && !fonts.count(item.font.family)) {
                // The size before insertion is the next free index, so numbers run from 0 without
                // gaps. The text pass below looks up the same map.
                const int index = int(fonts.size());
                fonts[item.font.family] = index;
                fontTable += "{\\f" + QByteArray::number(index) + "\\fswiss " +
                             rtfText(item.font.family) + ";}";
            }
    // \deff0 in the header refers to font 0, so the table needs an entry even when the document
    // has no text.
    if (fonts.empty())
        fontTable = "{\\f0\\fswiss Arial;}";

    const QSizeF size = document.sizeMm;
    const QMarginsF& m = document.margins;
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl" + fontTable + "}\n";
    out += "\\paperw" + QByteArray::number(twips(size.width())) + "\\paperh" +
           QByteArray::number(twips(size.height())) + "\\margl" +
           QByteArray::number(twips(m.left())) + "\\margr" + QByteArray::number(twips(m.right())) +
           "\\margt" + QByteArray::number(twips(m.top())) + "\\margb" +
           QByteArray::number(twips(m.bottom())) +
           (document.orientation == QPageLayout::Landscape ? "\\landscape" : "") + "\n";

    for (int p = 0; p < document.pageCount(); ++p) {
        if (p > 0)
            out += "\\page\n";
        // Follows where the flowing text has got to on the page. It starts at the top margin,
        // where RTF puts the first paragraph.
        double bottom = m.top();
        for (const auto& flow : flowLines(document.pages[size_t(p)])) {
            // The gap becomes space before the paragraph: a first line at 20 mm under a 10 mm
            // margin gets 567 twips. Lines that overlap would give a negative gap and get 0.
            const int before = std::max(twips(flow.top - bottom), 0);
            bottom = flow.top + flow.height;
            QByteArray paragraph = "\\pard\\plain\\sb" + QByteArray::number(before);
            const bool onlyLines =
                std::all_of(flow.items.begin(), flow.items.end(), [](const PageItem* item) {
                    return item->kind == PageItem::Kind::Line;
                });
            if (onlyLines) {
                // A rule: an empty paragraph with a bottom border over the line's span.
                const PageItem& line = *flow.items.front();
                // The indents are measured from the two margins, so the border covers the line's
                // own width. The paragraph is kept to 1 point high with a 1 point font, so that it
                // takes almost no room, and the border is at least 1 twip wide.
                paragraph +=
                    "\\li" + QByteArray::number(twips(line.rect.left() - m.left())) + "\\ri" +
                    QByteArray::number(twips(size.width() - m.right() - line.rect.right())) +
                    "\\sl-20\\slmult0\\brdrb\\brdrs\\brdrw" +
                    QByteArray::number(std::max(twips(line.penWidth), 1)) + "\\fs2\\par\n";
                out += paragraph;
                bottom = flow.top;
                continue;
            }
            // A negative \sl sets an exact line height. The paragraph is then as high as the
            // layout assumed, and bottom keeps pace with the page.
            paragraph += "\\sl-" + QByteArray::number(twips(flow.height)) + "\\slmult0";
            // Tab stops are paragraph settings and must stand before the text, so the two are
            // gathered apart and joined at the end.
            QByteArray stops;
            QByteArray content;
            int lastStop = 0;
            for (const PageItem* item : flow.items) {
                if (item->kind != PageItem::Kind::Text)
                    continue;
                QByteArray kind;
                // The stop sits where the alignment anchors the text: the left edge, the right
                // edge with \tqr, or the middle with \tqc.
                double at = item->rect.left();
                if (item->alignment & Qt::AlignRight) {
                    kind = "\\tqr";
                    at = item->rect.right();
                } else if (item->alignment & Qt::AlignHCenter) {
                    kind = "\\tqc";
                    at = item->rect.center().x();
                }
                const int stop = twips(at - m.left());
                // An item at the left margin has stop 0, so it gets no tab and begins the line
                // directly.
                if (stop > lastStop) { // stops must grow; a clashing item just follows
                    stops += kind + "\\tx" + QByteArray::number(stop);
                    content += "\\tab";
                    lastStop = stop;
                } else if (!content.isEmpty()) {
                    content += ' ';
                }
                // RTF font sizes are in half points, so 9 points is written as 18. The braces
                // confine font and bold to this item.
                content += "{\\f" + QByteArray::number(fonts[item->font.family]) + "\\fs" +
                           QByteArray::number(int(std::lround(item->font.size * 2))) +
                           (item->font.bold ? "\\b" : "") + " " + rtfText(oneLine(item->text)) +
                           "}";
            }
            out += paragraph + stops + content + "\\par\n";
        }
    }
    out += "}\n";
    return out;
}

// The scale must match the device's resolution: positions are multiplied by it, while the font is
// set in points, which Qt converts with the device's own resolution. Save and restore give the
// caller its painter back with the state it had.
void paintPage(QPainter& painter, const Page& page, double pixelsPerMm) {
    const double k = pixelsPerMm;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& item : page.items) {
        const QRectF r(item.rect.left() * k, item.rect.top() * k, item.rect.width() * k,
                       item.rect.height() * k);
        switch (item.kind) {
        case PageItem::Kind::Text: {
            QFont font(item.font.family);
            font.setPointSizeF(item.font.size);
            font.setBold(item.font.bold);
            painter.setFont(font);
            painter.setPen(Qt::black);
            // Text may run past its box unless the item asks for clipping. The layout gives the
            // horizontal alignment; vertical centring is added here.
            painter.drawText(
                r, int(item.alignment | Qt::AlignVCenter) | (item.clip ? 0 : int(Qt::TextDontClip)),
                item.text);
            break;
        }
        case PageItem::Kind::Line:
        case PageItem::Kind::Box:
            // At least one pixel wide, so thin lines stay visible: 0.2 mm at 96 dots per inch
            // would be about 0.76 pixels.
            painter.setPen(QPen(Qt::black, std::max(item.penWidth * k, 1.0)));
            painter.setBrush(Qt::NoBrush);
            // Corner to corner covers horizontal, vertical and slanted lines alike.
            if (item.kind == PageItem::Kind::Line)
                painter.drawLine(r.topLeft(), r.bottomRight());
            else
                painter.drawRect(r);
            break;
        case PageItem::Kind::Image:
            painter.drawImage(r, item.image);
            break;
        }
    }
    painter.restore();
}

// Page setup has to be finished before the painter begins, since that starts the print job and its
// first page.
void printDocument(const Document& document, QPrinter& printer) {
    printer.setFullPage(true); // our positions are from the paper's corner
    printer.setPageSize(document.pageSize);
    printer.setPageOrientation(document.orientation);
    printer.setDocName(document.title);
    int from = 1;
    int to = document.pageCount();
    // Page numbers count from 1, and 0 means not set. Asking for pages 3 to 99 of a five-page
    // document prints 3 to 5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(printer.fromPage(), 1);
        to = std::min(printer.toPage() > 0 ? printer.toPage() : to, to);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("No se pudo imprimir el reporte %1").arg(document.title));
    // Dots per inch over 25.4 gives dots per millimetre; 600 dpi is about 23.6.
    const double k = printer.resolution() / 25.4;
    for (int p = from; p <= to; ++p) {
        // begin() has already opened a page, so a new one is requested only from the second page
        // on.
        if (p > from)
            printer.newPage();
        paintPage(painter, document.pages[size_t(p - 1)], k);
    }
    painter.end();
}

void saveDocument(const Document& document, ExportFormat format, const QString& path) {
    QByteArray bytes;
    if (format == ExportFormat::Pdf) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // Set before painting begins, so that the first page already has the right size.
        writer.setPageLayout(document.pageLayout());
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("Tallora"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("No se pudo escribir el archivo %1").arg(path));
        const double k = writer.resolution() / 25.4;
        for (int p = 0; p < document.pageCount(); ++p) {
            if (p > 0)
                writer.newPage();
            paintPage(painter, document.pages[size_t(p)], k);
        }
        // Ending the painter completes the PDF in the buffer, so it must come before bytes is
        // written out.
        painter.end();
    } else {
        // renderRtf already returns bytes, while the other two give strings that are encoded as
        // UTF-8, the charset the HTML declares.
        bytes = format == ExportFormat::Html  ? renderHtml(document).toUtf8()
                : format == ExportFormat::Rtf ? renderRtf(document)
                                              : renderText(document).toUtf8();
    }
    // A report may hold pay and amounts: its owner alone reads the file, and
    // it lands whole under the name chosen, never through a link.
    const QFileInfo file(path);
    // A write error is rethrown as a ReportError, so callers handle it like the PDF failure above.
    try {
        data::WriteFileWhole(file.absolutePath(), file.fileName(), bytes, data::PrivateFileMode);
    } catch (const data::FileWriteError& e) {
        throw ReportError(e.message());
    }
}

QString formatCaption(ExportFormat format) {
    // There is no default label, so a compiler that checks enum switches can point out a format
    // added later. Text leaves the switch and takes the final return, which also gives the
    // function a result on every path.
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral("Archivo de Adobe Acrobat (PDF)");
    case ExportFormat::Html:
        return QStringLiteral("Pagina Web (HTML)");
    case ExportFormat::Rtf:
        return QStringLiteral("Formato de Texto Enriquecido (RTF)");
    case ExportFormat::Text:
        break;
    }
    return QStringLiteral("Archivo Plano (TXT)");
}

// Returned without the dot. Its cases must keep in step with formatCaption, which has the same
// shape.
QString formatSuffix(ExportFormat format) {
    switch (format) {
    case ExportFormat::Pdf:
        return QStringLiteral("pdf");
    case ExportFormat::Html:
        return QStringLiteral("html");
    case ExportFormat::Rtf:
        return QStringLiteral("rtf");
    case ExportFormat::Text:
        break;
    }
    return QStringLiteral("txt");
}

} // namespace tallora::report
