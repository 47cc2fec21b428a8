/*
 * Turns report XML into a checked Project in one forward pass over the stream. loadProject reads
 * the file's bytes and parseProject hands them to a Parser, whose parse() walks the children of
 * the root and passes each to the method for its element. Those methods share one stream reader
 * and the Project being filled, so an element's attributes have to be read before the reader moves
 * into its children. A format problem is thrown as a ReportError that names the report and the
 * line reached, so a half-filled Project is not returned.
 */
#include "Project.h"

#include "ReportError.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <initializer_list>

namespace tallora::report {

using tallora::data::DisplayFormat;

// pageSize is stored as named or given, and orientation is applied here. A4 is 210 x 297 mm, so
// landscape gives 297 x 210. Code that needs the real width and height must come through this
// method.
QSizeF Project::pageSizeMm() const {
    const QSizeF size = pageSize.size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

// Searches in file order and ignores case. The pointer leads into the parameters vector, so it
// holds only until that vector changes; an unknown name gives null.
const Parameter* Project::parameter(const QString& name) const {
    for (const auto& p : parameters)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

namespace {

// Serves one parse, as the finished project is moved out at the end. Each element method starts
// with the reader on its start tag and must leave it on the matching end tag, because the
// readNextStartElement loops of the callers count on that to find the next sibling.
class Parser {
public:
    // The name is stored before anything is read because fail() puts it in its messages.
    Parser(const QByteArray& xml, const QString& name) : xml_(xml) { project_.name = name; }

    Project parse() {
        // An empty or badly broken input has no start element either, so it ends here too, with
        // the same message.
        if (!xml_.readNextStartElement() || xml_.name() != u"report")
            fail(QStringLiteral("falta el elemento <report>"));
        allow({"title", "font", "fontSize"});
        project_.caption = text("title");
        defaultFont_.family = text("font", defaultFont_.family);
        defaultFont_.size = number("fontSize", defaultFont_.size);
        // The loop stops both at the closing tag of the root and at an XML error, and cannot tell
        // them apart. finish() does that afterwards.
        while (xml_.readNextStartElement()) {
            const auto element = xml_.name();
            if (element == u"page")
                parsePage();
            else if (element == u"parameter")
                parseParameter();
            else
                parseReportBand();
        }
        finish();
        // project_ is a member, so without the explicit move the return would copy it.
        return std::move(project_);
    }

private:
    // Being noreturn lets format() and alignment() end in a call to it without a return value. The
    // line is where the reader stands at the moment, so fail() should be called before reading
    // further.
    [[noreturn]] void fail(const QString& what) const {
        throw ReportError(QStringLiteral("El reporte %1 no es válido (línea %2): %3")
                              .arg(project_.name)
                              .arg(xml_.lineNumber())
                              .arg(what));
    }

    // Turns a misspelt attribute into an error instead of a silent default. It looks at the
    // current start tag, so it has to run before the reader advances.
    void allow(std::initializer_list<const char*> names) {
        for (const auto& attribute : xml_.attributes()) {
            bool known = false;
            for (const char* name : names)
                known = known || attribute.name() == QLatin1String(name);
            if (!known)
                fail(QStringLiteral("atributo desconocido \"%1\" en <%2>")
                         .arg(attribute.name().toString(), xml_.name().toString()));
        }
    }

    bool has(const char* name) const { return xml_.attributes().hasAttribute(QLatin1String(name)); }

    // The fallback stands in for a missing attribute, not for an empty one. With align="" the
    // result is an empty string, which alignment() then refuses.
    QString text(const char* name, const QString& fallback = {}) const {
        return has(name) ? xml_.attributes().value(QLatin1String(name)).toString() : fallback;
    }

    // A missing attribute and an empty one are treated alike here.
    QString required(const char* name) const {
        const QString value = text(name);
        if (value.isEmpty())
            fail(QStringLiteral("falta el atributo \"%1\" en <%2>")
                     .arg(QLatin1String(name), xml_.name().toString()));
        return value;
    }

    double number(const char* name, double fallback) const {
        if (!has(name))
            return fallback;
        bool ok = false;
        const double value = text(name).toDouble(&ok);
        if (!ok || value < -10000 || value > 10000)
            fail(QStringLiteral("el atributo \"%1\" no es un número válido")
                     .arg(QLatin1String(name)));
        return value;
    }

    // The match is exact: "True" or "1" fails, and a missing attribute counts as false.
    bool flag(const char* name) const {
        const QString value = text(name, QStringLiteral("false"));
        if (value != u"true" && value != u"false")
            fail(QStringLiteral("el atributo \"%1\" debe ser true o false")
                     .arg(QLatin1String(name)));
        return value == u"true";
    }

    // Besides checking, this moves the reader to the end tag of the current element, so leaving it
    // out would upset the caller's loop. Text between the tags is skipped, and an XML error is
    // left for finish() to report.
    void expectEmpty() {
        if (xml_.readNextStartElement())
            fail(QStringLiteral("elemento inesperado <%1>").arg(xml_.name().toString()));
    }

    // Attributes left out take the defaults here: A4, portrait, and 10 mm for each margin.
    void parsePage() {
        allow({"size", "width", "height", "orientation", "left", "top", "right", "bottom"});
        const QString size = text("size", QStringLiteral("A4"));
        if (size == u"A4")
            project_.pageSize = QPageSize(QPageSize::A4);
        else if (size == u"Letter")
            project_.pageSize = QPageSize(QPageSize::Letter);
        else if (size == u"Legal")
            project_.pageSize = QPageSize(QPageSize::Legal);
        else if (size == u"custom") {
            // Width and height count only for a custom page. Missing ones read as 0 and so fail
            // the 20 mm minimum.
            const QSizeF mm(number("width", 0), number("height", 0));
            if (mm.width() < 20 || mm.height() < 20)
                fail(QStringLiteral("el tamaño de página debe tener ancho y alto en mm"));
            // ExactMatch keeps the given measures from being swapped for a standard size that is
            // merely close.
            project_.pageSize = QPageSize(mm, QPageSize::Millimeter, {}, QPageSize::ExactMatch);
        } else
            fail(QStringLiteral("tamaño de página desconocido \"%1\"").arg(size));
        const QString orientation = text("orientation", QStringLiteral("portrait"));
        if (orientation != u"portrait" && orientation != u"landscape")
            fail(QStringLiteral("orientación desconocida \"%1\"").arg(orientation));
        project_.orientation =
            orientation == u"landscape" ? QPageLayout::Landscape : QPageLayout::Portrait;
        project_.margins = QMarginsF(number("left", 10), number("top", 10), number("right", 10),
                                     number("bottom", 10));
        expectEmpty();
    }

    // A parameter must be declared before the bands that print it, because parseItem looks the
    // name up as soon as it meets a param element.
    void parseParameter() {
        allow({"name", "default"});
        Parameter parameter{required("name"), text("default")};
        // The lookup ignores case, so "Desde" and "DESDE" count as the same parameter.
        if (project_.parameter(parameter.name))
            fail(QStringLiteral("parámetro repetido \"%1\"").arg(parameter.name));
        project_.parameters.push_back(parameter);
        expectEmpty();
    }

    void parseReportBand() {
        const QString element = xml_.name().toString();
        // These four bands have one slot each and are assigned, so a second title replaces the
        // first. Details are appended and keep their file order.
        Band* band = element == u"title"        ? &project_.title
                     : element == u"pageHeader" ? &project_.pageHeader
                     : element == u"summary"    ? &project_.summary
                     : element == u"pageFooter" ? &project_.pageFooter
                                                : nullptr;
        if (band) {
            *band = parseBand(false);
        } else if (element == u"detail") {
            project_.details.push_back(parseDetail(false));
        } else {
            fail(QStringLiteral("elemento desconocido <%1>").arg(element));
        }
    }

    // Only the headers of details and groups pass true. Elsewhere the repeat attribute is refused
    // as unknown.
    Band parseBand(bool mayRepeat) {
        if (mayRepeat)
            allow({"height", "repeat"});
        else
            allow({"height"});
        Band band;
        // Set even when the element has no items or height, so a band that was written can be told
        // from one left out.
        band.present = true;
        band.height = number("height", 0);
        band.repeat = mayRepeat && flag("repeat");
        while (xml_.readNextStartElement())
            band.items.push_back(parseItem());
        return band;
    }

    // Calls itself for nested details. The two keys are accepted only in a nested detail, since
    // they tie its rows to a master; at the top level allow() refuses them, and both read as empty
    // below.
    Detail parseDetail(bool nested) {
        if (nested)
            allow({"connection", "masterKey", "detailKey", "height"});
        else
            allow({"connection", "height"});
        Detail detail;
        detail.connection = required("connection");
        detail.masterKey = text("masterKey");
        detail.detailKey = text("detailKey");
        // Both keys or neither: the comparison fails when exactly one of them is empty.
        if (detail.masterKey.isEmpty() != detail.detailKey.isEmpty())
            fail(QStringLiteral("masterKey y detailKey van juntos"));
        detail.row.present = true;
        detail.row.height = number("height", 0);
        // Watches direct children only. Further group levels have to be written inside the first
        // group, which gives them a clear order from outermost to innermost.
        bool grouped = false;
        while (xml_.readNextStartElement()) {
            const auto element = xml_.name();
            if (element == u"header")
                detail.header = parseBand(true);
            else if (element == u"footer")
                detail.footer = parseBand(false);
            else if (element == u"group") {
                if (grouped)
                    fail(QStringLiteral("un detalle tiene un solo grupo; anide los demás"));
                grouped = true;
                parseGroup(detail.groups);
            } else if (element == u"detail")
                detail.children.push_back(parseDetail(true));
            else
                detail.row.items.push_back(parseItem());
        }
        return detail;
    }

    // Appends the group and, after it, the groups nested in it.
    void parseGroup(std::vector<Group>& groups) {
        // The list is flat: a group containing another takes index 0 and the inner one index 1,
        // whatever the order of their headers and footers in the file.
        allow({"field"});
        // An index is kept instead of a reference because the nested call pushes onto the same
        // vector and may move its elements. The outer footer, often read after the nested group,
        // still reaches its own entry.
        const size_t index = groups.size();
        groups.push_back(Group{required("field"), {}, {}});
        bool nested = false;
        while (xml_.readNextStartElement()) {
            const auto element = xml_.name();
            if (element == u"header")
                groups[index].header = parseBand(true);
            else if (element == u"footer")
                groups[index].footer = parseBand(false);
            else if (element == u"group" && !nested) {
                nested = true;
                parseGroup(groups);
            } else
                fail(QStringLiteral("elemento inesperado <%1> en <group>").arg(element.toString()));
        }
    }

    // A format can be given by a short word or by its display pattern, and the match is exact. A
    // missing or empty attribute means Plain.
    DisplayFormat format() const {
        const QString value = text("format");
        if (value.isEmpty() || value == u"plain")
            return DisplayFormat::Plain;
        if (value == u"money" || value == u"###,###,###,###,##0.00")
            return DisplayFormat::Money;
        if (value == u"rate" || value == u"####0.00")
            return DisplayFormat::Rate;
        if (value == u"date" || value == u"dd/MM/yyyy")
            return DisplayFormat::Date;
        if (value == u"time" || value == u"HH:mm:ss")
            return DisplayFormat::Time;
        fail(QStringLiteral("formato desconocido \"%1\"").arg(value));
    }

    Qt::Alignment alignment() const {
        const QString value = text("align", QStringLiteral("left"));
        if (value == u"left")
            return Qt::AlignLeft;
        if (value == u"right")
            return Qt::AlignRight;
        if (value == u"center")
            return Qt::AlignHCenter;
        fail(QStringLiteral("alineación desconocida \"%1\"").arg(value));
    }

    // Checks the attributes by element name first, so the code below can read optional ones
    // freely: an attribute that does not belong to the element has already been refused.
    Item parseItem() {
        Item item;
        const QString element = xml_.name().toString();
        const bool graphic = element == u"line" || element == u"box" || element == u"image";
        if (element == u"text")
            allow({"x", "y", "w", "h", "align", "font", "size", "bold", "wrap"});
        else if (element == u"field")
            allow({"x", "y", "w", "h", "align", "font", "size", "bold", "name", "connection",
                   "format", "wrap"});
        else if (element == u"param")
            allow({"x", "y", "w", "h", "align", "font", "size", "bold", "name"});
        else if (element == u"sum")
            allow({"x", "y", "w", "h", "align", "font", "size", "bold", "field", "connection",
                   "format"});
        else if (element == u"count")
            allow({"x", "y", "w", "h", "align", "font", "size", "bold", "connection"});
        else if (element == u"pageNumber")
            allow({"x", "y", "w", "h", "align", "font", "size", "bold", "text"});
        else if (element == u"line" || element == u"box")
            allow({"x", "y", "w", "h", "width"});
        else if (element == u"image")
            allow({"x", "y", "w", "h", "src"});
        else
            fail(QStringLiteral("elemento desconocido <%1>").arg(element));

        item.rect = QRectF(number("x", 0), number("y", 0), number("w", 0), number("h", 0));
        // Lines are exempt because a horizontal one has zero height and a vertical one zero width.
        if (element != u"line" && (item.rect.width() <= 0 || item.rect.height() <= 0))
            fail(QStringLiteral("<%1> necesita ancho (w) y alto (h)").arg(element));
        if (!graphic) {
            // Family and size start from the defaults on the report element and the item may
            // override either. Bold has no report default.
            item.font = defaultFont_;
            item.font.family = text("font", item.font.family);
            item.font.size = number("size", item.font.size);
            item.font.bold = has("bold") ? flag("bold") : false;
            item.alignment = alignment();
            // Elements that do not accept wrap get false here, since allow() has already turned
            // the attribute away.
            item.wrap = flag("wrap");
        }
        if (element == u"text") {
            item.kind = ItemKind::Text;
            // Reads up to and including the end tag, which is why this branch returns without
            // calling expectEmpty. A child element inside the text raises a reader error, caught
            // just below.
            item.text = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            if (xml_.hasError())
                fail(xml_.errorString());
            return item;
        }
        if (element == u"field") {
            item.kind = ItemKind::Field;
            item.name = required("name");
            item.connection = text("connection");
            item.format = format();
        } else if (element == u"param") {
            item.kind = ItemKind::Parameter;
            item.name = required("name");
            if (!project_.parameter(item.name))
                fail(QStringLiteral("el parámetro \"%1\" no está declarado").arg(item.name));
        } else if (element == u"sum") {
            item.kind = ItemKind::Sum;
            item.name = required("field");
            item.connection = text("connection");
            item.format = format();
        } else if (element == u"count") {
            item.kind = ItemKind::Count;
            item.connection = text("connection");
        } else if (element == u"pageNumber") {
            item.kind = ItemKind::PageNumber;
            // Without a pattern the item shows the bare page number.
            item.text = text("text", QStringLiteral("%1"));
        } else if (element == u"line" || element == u"box") {
            item.kind = element == u"line" ? ItemKind::Line : ItemKind::Box;
            item.penWidth = number("width", item.penWidth);
        } else {
            item.kind = ItemKind::Image;
            item.name = required("src");
        }
        expectEmpty();
        return item;
    }

    void finish() {
        // The parsing loops end quietly on an XML error, so this test has to come before the
        // project is judged complete.
        if (xml_.hasError())
            fail(xml_.errorString());
        // The sizes are checked after the whole file because the page element and the bands can
        // come in any order. The oriented size is used, so the limits change with landscape.
        const QSizeF page = project_.pageSizeMm();
        const auto& m = project_.margins;
        if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0 ||
            m.left() + m.right() >= page.width() || m.top() + m.bottom() >= page.height())
            fail(QStringLiteral("los márgenes no caben en la página"));
        // Example: A4 portrait with 10 mm margins leaves 277 mm; a 20 mm page header and a 15 mm
        // page footer leave 242 mm for the body. Bands left out count as 0.
        const double body = page.height() - m.top() - m.bottom() - project_.pageHeader.height -
                            project_.pageFooter.height;
        if (body <= 0)
            fail(QStringLiteral("el encabezado y el pie de página no dejan espacio"));
    }

    QXmlStreamReader xml_;
    Project project_;
    FontSpec defaultFont_;
};

} // namespace

Project parseProject(const QByteArray& xml, const QString& name) {
    return Parser(xml, name).parse();
}

Project loadProject(const QString& path) {
    QFile file(path);
    // Only the last suffix is dropped: "rptCTC.rav" gives "rptCTC" and "a.b.rav" gives "a.b". It
    // is worked out before opening so that the error can name the report.
    const QString name = QFileInfo(path).completeBaseName();
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("No se encontró el reporte %1 (%2)").arg(name, path));
    return parseProject(file.readAll(), name);
}

} // namespace tallora::report
