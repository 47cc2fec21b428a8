/*
 * Turns a project and its bound connections into finished pages of positioned items. A run first
 * walks the bands to check names and note which columns they use, then reads those columns into
 * memory, and after that works from the copy alone. Details, groups and rows are laid recursively,
 * each band being wrapped, measured and put at a running height that starts a new page when space
 * ends. Page numbers are filled in last, when the page count is known. Sums and counts follow the
 * same master/detail links as the printed rows, so they cover what their band covers.
 */
#include "Layout.h"

#include "ReportError.h"
#include "data/Money.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <functional>
#include <map>

namespace tallora::report {

using tallora::data::DisplayFormat;
using tallora::data::Money;

namespace {

using Rows = std::vector<int>;

// The rows of the details a band covers, for its sums and counts.
struct Scope {
    // Pointers, not copies: the row lists must outlive the scope. They live in topRows_, in
    // childIndex_ or in a local of the layDetail() or layGroups() call that is still running.
    std::vector<std::pair<const Detail*, const Rows*>> runs;
};

// The columns of one connection that the project uses, read once.
struct Table {
    std::shared_ptr<DataConnection> source;
    QHash<QString, int> columns; // upper-case field name -> column
    // Parallel to each entry of `rows`: if the project uses source fields 4 and then 1, this is
    // {4, 1} and rows[r][0] holds field 4. `columns` gives that compact position, not the source's
    // index.
    std::vector<int> sourceFields;
    std::vector<std::vector<QVariant>> rows;
};

// Groups, keys and money compare by this text, whatever QVariant type a
// source uses for the same value (int and qlonglong keys, say).
QString keyText(const QVariant& value) {
    // A null would otherwise become empty text and fall together with real empty strings. The
    // leading control character also keeps the marker apart from a plain "null" text.
    if (!value.isValid() || value.isNull())
        return QStringLiteral("\x01null");
    if (value.userType() == qMetaTypeId<Money>())
        return value.value<Money>().toSqlText();
    return value.toString();
}

// Types not listed, bool among them, go to the double total in Sum and make a plain result a
// double.
bool isIntegral(const QVariant& value) {
    switch (value.userType()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Money adds exactly; counts stay integers; other numbers add as doubles.
class Sum {
public:
    // Starting in money mode makes the sum of no rows a Money too, instead of the integer 0.
    explicit Sum(DisplayFormat format) : money_(format == DisplayFormat::Money) {}

    void add(const QVariant& value) {
        if (!value.isValid() || value.isNull())
            return;
        // The first Money value switches the sum to money for good. What was added before stays in
        // integer_ and real_ and is joined in result(): the integer 2 followed by Money 10.50
        // gives Money 12.50.
        if (value.userType() == qMetaTypeId<Money>()) {
            money_ = true;
            amount_ += value.value<Money>();
        } else if (money_) {
            // The text is tried first, so that a decimal such as "0.10" does not pass through a
            // binary double; the double is the fallback for text that does not parse.
            if (auto parsed = Money::tryParse(value.toString()))
                amount_ += *parsed;
            else
                amount_ += Money::fromDouble(value.toDouble());
        } else if (isIntegral(value)) {
            integer_ += value.toLongLong();
        } else {
            real_ += value.toDouble();
            integral_ = false;
        }
    }

    QVariant result() const {
        if (money_)
            return QVariant::fromValue(amount_ + Money::fromInteger(integer_) +
                                       Money::fromDouble(real_));
        // integral_ turns false at the first value added as a double. Until then the total is
        // returned as a 64-bit integer, which is 0 when nothing was added.
        if (integral_)
            return QVariant(integer_);
        return QVariant(real_ + double(integer_));
    }

private:
    bool money_;
    bool integral_ = true;
    Money amount_;
    qlonglong integer_ = 0;
    double real_ = 0;
};

// Text widths in mm as the renderers draw them: a font's advances scale with
// its size when it is not hinted, so it is measured once, large, and scaled.
class TextWidth {
public:
    // A point is 25.4 / 72 mm and the font is measured at 1000 pixels per em. At 12 pt an em is
    // about 4.233 mm, so an advance of 500 units becomes about 2.117 mm.
    explicit TextWidth(const FontSpec& spec)
        : metrics_(font(spec)), mmPerUnit_(spec.size * 25.4 / 72 / emUnits) {}
    double operator()(const QString& text) const {
        return metrics_.horizontalAdvance(text) * mmPerUnit_;
    }

private:
    static constexpr int emUnits = 1000;
    static QFont font(const FontSpec& spec) {
        QFont font(spec.family);
        font.setPixelSize(emUnits);
        font.setBold(spec.bold);
        font.setHintingPreference(QFont::PreferNoHinting);
        return font;
    }
    QFontMetricsF metrics_;
    double mmPerUnit_;
};

// The longest start of `word` that fits `width`, at least one character (a
// surrogate pair stays whole).
qsizetype fittingPrefix(const QString& word, const TextWidth& width, double room) {
    // `word` must not be empty. The first character is taken even when it is wider than the room,
    // so that the cutting loop in wrapText() moves forward on each pass.
    qsizetype fits = word.at(0).isHighSurrogate() && word.size() > 1 ? 2 : 1;
    for (qsizetype n = fits + 1; n <= word.size(); ++n) {
        // A prefix of n units would end between the two halves of a surrogate pair here; the next
        // n takes the pair whole.
        if (n < word.size() && word.at(n).isLowSurrogate())
            continue;
        if (width(word.left(n)) > room)
            break;
        fits = n;
    }
    return fits;
}

// `text` in lines that fit `room` mm: broken at spaces, and inside a word
// only when the word alone is wider than the room. Line breaks are kept.
QStringList wrapText(const QString& text, const FontSpec& font, double room) {
    // Built once for the whole text, since setting up the font and its metrics need not be
    // repeated per word.
    const TextWidth width(font);
    QStringList lines;
    for (const QString& paragraph :
         QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'))) {
        QString line;
        // Runs of spaces collapse to one, because empty parts are skipped and words are joined
        // again with a single space.
        for (QString word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (width(joined) <= room) {
                line = joined;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            // Full pieces of an overlong word become lines of their own. The rest is kept as the
            // start of the next line, so following words can still join it.
            while (width(word) > room) {
                const qsizetype n = fittingPrefix(word, width, room);
                lines << word.left(n);
                word.remove(0, n);
            }
            line = word;
        }
        // Also runs for an empty paragraph, which keeps blank lines and makes the result hold at
        // least one line even for empty text. lay() counts on that when it subtracts one from the
        // line count.
        lines << line;
    }
    return lines;
}

// Compares addresses, not connection names, so two details over the same connection remain
// distinct.
bool contains(const Detail& detail, const Detail& target) {
    if (&detail == &target)
        return true;
    for (const auto& child : detail.children)
        if (contains(child, target))
            return true;
    return false;
}

// State for a single run: the tables read, the current row of each connection, the headers to
// repeat and the position on the page. Bands are laid in print order because their fields read the
// current rows as they stand at that moment.
class Layouter {
public:
    Layouter(const Project& project, const Bindings& bindings)
        : project_(project), bindings_(bindings) {}

    Document run() {
        // Validation does more than check: need() registers the columns that readTables() will
        // fetch, and loadImage() fills the images that make() looks up. It must therefore cover
        // each band before anything is read, and a missing binding or field fails before any rows
        // are loaded.
        for (const auto& detail : project_.details)
            validateDetail(detail, nullptr);
        std::vector<const Detail*> top;
        for (const auto& detail : project_.details)
            top.push_back(&detail);
        // These bands have no connection of their own, so a field in them must name one. Their
        // sums may reach any top-level detail, and take the first when no connection is named.
        for (const Band* band :
             {&project_.title, &project_.pageHeader, &project_.summary, &project_.pageFooter})
            validateBand(*band, {}, top);
        readTables();

        // reportScope_ keeps pointers to the elements of topRows_. Without the reserve, a later
        // push_back could move them and leave those pointers dangling.
        topRows_.reserve(project_.details.size());
        for (const auto& detail : project_.details) {
            topRows_.push_back(allRows(detail));
            reportScope_.runs.emplace_back(&detail, &topRows_.back());
        }

        document_.title = project_.caption.isEmpty() ? project_.name : project_.caption;
        document_.pageSize = project_.pageSize;
        document_.orientation = project_.orientation;
        document_.sizeMm = project_.pageSizeMm();
        document_.margins = project_.margins;
        // The page footer's height is kept free at the bottom. With a 297 mm page, a 10 mm margin
        // and an 8 mm footer, the body ends at 279 mm, which is also where closePage() puts the
        // footer.
        bodyBottom_ =
            document_.sizeMm.height() - project_.margins.bottom() - project_.pageFooter.height;

        // The first page is opened before any detail, so place() has a page to write to. newPage()
        // closes the pages before it, and the last one is closed explicitly after the summary.
        newPage();
        for (size_t i = 0; i < project_.details.size(); ++i)
            layDetail(project_.details[i], topRows_[i], true);
        place(project_.summary, {}, reportScope_);
        closePage();

        // Page number items still hold their pattern at this point. On the second page of five,
        // "%1 / %2" becomes "2 / 5".
        const QString count = QString::number(document_.pageCount());
        for (const auto& [page, index] : pageNumbers_) {
            QString& text = document_.pages[size_t(page)].items[size_t(index)].text;
            text.replace(QLatin1String("%1"), QString::number(page + 1))
                .replace(QLatin1String("%2"), count);
        }
        return std::move(document_);
    }

private:
    [[noreturn]] void fail(const QString& message) const {
        throw ReportError(QStringLiteral("Reporte %1: %2").arg(project_.name, message));
    }

    // --- checking what the project uses, before anything is laid out ------

    Table& table(const QString& connection) {
        // Upper-case keys let differently cased spellings of a connection share one table, and so
        // one reading of its source.
        const QString key = connection.toUpper();
        auto it = tables_.find(key);
        if (it != tables_.end())
            return *it;
        std::shared_ptr<DataConnection> source;
        for (auto b = bindings_.connections.begin(); b != bindings_.connections.end(); ++b)
            if (b.key().compare(connection, Qt::CaseInsensitive) == 0)
                source = b.value();
        if (!source)
            fail(QStringLiteral("la conexión de datos %1 no está enlazada").arg(connection));
        Table table;
        table.source = std::move(source);
        // The reference points into a QHash and may be invalidated when another table is inserted;
        // use it before asking for a connection not seen yet.
        return *tables_.insert(key, std::move(table));
    }

    // Registers a column once however many items use it. Its compact position is the size of
    // sourceFields before the push, so the insert into `columns` has to come first.
    void need(const QString& connection, const QString& field) {
        Table& t = table(connection);
        const QString key = field.toUpper();
        if (t.columns.contains(key))
            return;
        const int index = t.source->fieldIndex(field);
        if (index < 0)
            fail(QStringLiteral("el campo %1 no existe en la conexión de datos %2")
                     .arg(field, connection));
        t.columns.insert(key, int(t.sourceFields.size()));
        t.sourceFields.push_back(index);
    }

    // Depth first, the detail itself before its children: when a connection appears more than
    // once, the first in that order is taken.
    const Detail* findDetail(const Detail& detail, const QString& connection) const {
        if (detail.connection.compare(connection, Qt::CaseInsensitive) == 0)
            return &detail;
        for (const auto& child : detail.children)
            if (const Detail* found = findDetail(child, connection))
                return found;
        return nullptr;
    }

    // The detail a sum or count runs over: the named connection within the
    // band's scope, else the scope's own detail.
    const Detail* aggregateTarget(const Item& item, const std::vector<const Detail*>& scope) const {
        if (scope.empty())
            fail(QStringLiteral("una suma o cuenta necesita un detalle sobre el cual contar"));
        if (item.connection.isEmpty())
            return scope.front();
        for (const Detail* detail : scope)
            if (const Detail* found = findDetail(*detail, item.connection))
                return found;
        fail(QStringLiteral("la conexión de datos %1 de una suma no está en su banda")
                 .arg(item.connection));
    }

    // `own` is the connection for fields that name none, and is empty for bands of the whole
    // report. `scope` lists the details that sums and counts may start from, matching the scope
    // the band receives when it is laid out.
    void validateBand(const Band& band, const QString& own,
                      const std::vector<const Detail*>& scope) {
        for (const auto& item : band.items) {
            switch (item.kind) {
            case ItemKind::Field: {
                const QString connection = item.connection.isEmpty() ? own : item.connection;
                if (connection.isEmpty())
                    fail(QStringLiteral("el campo %1 no indica su conexión de datos")
                             .arg(item.name));
                need(connection, item.name);
                break;
            }
            case ItemKind::Sum:
                need(aggregateTarget(item, scope)->connection, item.name);
                break;
            case ItemKind::Count:
                table(aggregateTarget(item, scope)->connection);
                break;
            case ItemKind::Image:
                loadImage(item.name);
                break;
            default:
                break;
            }
        }
    }

    void validateDetail(const Detail& detail, const Detail* master) {
        table(detail.connection);
        // The link needs a column on each side: masterKey is registered in the master's table,
        // detailKey in this detail's. With no master key there is no such pair to register.
        if (master && !detail.masterKey.isEmpty()) {
            need(master->connection, detail.masterKey);
            need(detail.connection, detail.detailKey);
        }
        const std::vector<const Detail*> scope{&detail};
        for (const auto& group : detail.groups) {
            need(detail.connection, group.field);
            validateBand(group.header, detail.connection, scope);
            validateBand(group.footer, detail.connection, scope);
        }
        validateBand(detail.header, detail.connection, scope);
        validateBand(detail.footer, detail.connection, scope);
        validateBand(detail.row, detail.connection, scope);
        for (const auto& child : detail.children)
            validateDetail(child, &detail);
    }

    // Paths beginning with a colon are Qt resources and are used as they are, like absolute paths;
    // others are resolved against the program folder. The cache is keyed by the name as written in
    // the item, which is what make() looks up.
    void loadImage(const QString& file) {
        if (images_.contains(file))
            return;
        const QString path = file.startsWith(QLatin1Char(':')) || QFileInfo(file).isAbsolute()
                                 ? file
                                 : QDir(bindings_.programFolder).filePath(file);
        QImage image(path);
        if (image.isNull())
            fail(QStringLiteral("no se encontró la imagen %1").arg(path));
        images_.insert(file, image);
    }

    void readTables() {
        for (Table& t : tables_) {
            // rowCount() comes first, since a paged source loads its remaining rows in that call.
            // Values are then copied in sourceFields order, so sources are not consulted again
            // during layout.
            const int count = t.source->rowCount();
            t.rows.resize(size_t(count));
            for (int row = 0; row < count; ++row) {
                auto& values = t.rows[size_t(row)];
                values.reserve(t.sourceFields.size());
                for (int field : t.sourceFields)
                    values.push_back(t.source->value(row, field));
            }
        }
    }

    // --- reading rows --------------------------------------------------

    const Table& tableOf(const QString& connection) const {
        // The connection must have been registered during validation, as the iterator is not
        // checked.
        return *tables_.find(connection.toUpper());
    }

    QVariant valueAt(const QString& connection, const QString& field, int row) const {
        const Table& t = tableOf(connection);
        // A row outside the table gives an invalid QVariant. That is how a field over an empty
        // connection gets its value, since currentValue() falls back to row 0.
        if (row < 0 || row >= int(t.rows.size()))
            return {};
        return t.rows[size_t(row)][size_t(t.columns.value(field.toUpper()))];
    }

    // A connection's current row: the one being printed, or its first row
    // before it is iterated.
    QVariant currentValue(const QString& connection, const QString& field) const {
        return valueAt(connection, field, current_.value(connection.toUpper(), 0));
    }

    Rows allRows(const Detail& detail) const {
        Rows rows(tableOf(detail.connection).rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = int(i);
        return rows;
    }

    // Groups the child's rows by key on the first request and only looks them up afterwards, so
    // the table is not scanned again for each master row. Rows keep the source order inside a key.
    // With neither key set, all rows share the empty key and each master row gets the full list.
    const Rows& childRows(const Detail& child, const Detail& master, int masterRow) {
        auto index = childIndex_.find(&child);
        if (index == childIndex_.end()) {
            index = childIndex_.emplace(&child, std::map<QString, Rows>()).first;
            for (int row : allRows(child))
                index
                    ->second[child.detailKey.isEmpty()
                                 ? QString()
                                 : keyText(valueAt(child.connection, child.detailKey, row))]
                    .push_back(row);
        }
        const QString key = child.masterKey.isEmpty()
                                ? QString()
                                : keyText(valueAt(master.connection, child.masterKey, masterRow));
        // Static so that the returned reference remains valid for a master row with no children.
        static const Rows none;
        auto rows = index->second.find(key);
        return rows == index->second.end() ? none : rows->second;
    }

    // Visits the rows of `target` under `rows` of `detail`, through the master/detail links.
    void visit(const Detail& detail, const Rows& rows, const Detail& target,
               const std::function<void(int)>& each) {
        // At the target the rows are reported; above it, each row is replaced by its linked child
        // rows. For two masters with three and one children, `each` runs four times.
        if (&detail == &target) {
            for (int row : rows)
                each(row);
            return;
        }
        // Only branches leading to the target are walked, which avoids indexing and visiting
        // unrelated children.
        for (const auto& child : detail.children)
            if (contains(child, target))
                for (int row : rows)
                    visit(child, childRows(child, detail, row), target, each);
    }

    // Resolves the target as validateBand() did, then gathers rows from the band's own scope. The
    // same item thus totals one group in a group footer and the whole report in the summary.
    QVariant aggregate(const Item& item, const Scope& scope) {
        std::vector<const Detail*> details;
        for (const auto& run : scope.runs)
            details.push_back(run.first);
        const Detail* target = aggregateTarget(item, details);
        Sum sum(item.format);
        qlonglong count = 0;
        for (const auto& [detail, rows] : scope.runs) {
            if (!contains(*detail, *target))
                continue;
            visit(*detail, *rows, *target, [&](int row) {
                ++count;
                if (item.kind == ItemKind::Sum)
                    sum.add(valueAt(target->connection, item.name, row));
            });
            // One run is enough: the target was found in the first run that contains it, and
            // another would belong to a different top-level detail.
            break;
        }
        return item.kind == ItemKind::Sum ? sum.result() : QVariant(count);
    }

    // --- pages -------------------------------------------------------

    PageItem make(const Item& item, const QPointF& origin, const QString& own, const Scope& scope) {
        PageItem out;
        out.rect = item.rect.translated(origin);
        out.font = item.font;
        out.alignment = item.alignment;
        out.penWidth = item.penWidth;
        switch (item.kind) {
        case ItemKind::Text:
        case ItemKind::PageNumber:
            out.text = item.text;
            break;
        case ItemKind::Field:
            out.text = tallora::data::formatValue(
                currentValue(item.connection.isEmpty() ? own : item.connection, item.name),
                item.format);
            break;
        case ItemKind::Parameter: {
            // The lookup uses the name as declared in the project, not as spelled in the item. A
            // parameter without a bound value prints its default.
            auto value = bindings_.parameters.constFind(project_.parameter(item.name)->name);
            out.text = value != bindings_.parameters.constEnd()
                           ? *value
                           : project_.parameter(item.name)->defaultValue;
            break;
        }
        case ItemKind::Sum:
        case ItemKind::Count:
            out.text = tallora::data::formatValue(aggregate(item, scope), item.format);
            break;
        case ItemKind::Line:
            out.kind = PageItem::Kind::Line;
            break;
        case ItemKind::Box:
            out.kind = PageItem::Kind::Box;
            break;
        case ItemKind::Image:
            out.kind = PageItem::Kind::Image;
            out.image = images_.value(item.name);
            break;
        }
        return out;
    }

    // A band's items as they print, wrapped fields split into lines, and the
    // band's height grown by its tallest wrapped field.
    struct Laid {
        std::vector<PageItem> items;
        std::vector<bool> pageNumbers;
        double height = 0;
    };

    // Works in two passes, because an item can only be moved once the line counts of all wrapped
    // fields are known. For example, a 5 mm field at the top with three lines grows by 10 mm, and
    // an item starting at 5 mm moves to 15 mm.
    Laid lay(const Band& band, const QString& own, const Scope& scope) {
        constexpr double tolerance = 1e-6;
        const QPointF origin(project_.margins.left(), 0);
        // A wrapped field grows by its extra lines, and what lies below it
        // moves down by that much on top of the moves of the fields above it.
        struct Growth {
            double top;
            double bottom; // in the band, before growing
            double extra;
            double shift = 0;
        };
        std::vector<Growth> growths;
        std::vector<PageItem> made;
        std::vector<QStringList> lines(band.items.size());
        for (size_t i = 0; i < band.items.size(); ++i) {
            const Item& item = band.items[i];
            made.push_back(make(item, origin, own, scope));
            if (item.wrap) {
                lines[i] = wrapText(made.back().text, item.font, item.rect.width());
                // One line fits the designed height, so it adds nothing; each further line adds
                // one full item height.
                growths.push_back({item.rect.top(), item.rect.bottom(),
                                   item.rect.height() * double(lines[i].size() - 1)});
            }
        }
        auto shiftAt = [&growths](double top) {
            double shift = 0;
            // Takes the largest push, not the total: two fields side by side that grow by 10 and 5
            // mm move what is below by 10. Stacked fields do add up, through g.shift. An item that
            // starts beside a growing field, above its bottom edge, is not moved by it.
            for (const Growth& g : growths)
                if (g.bottom <= top + tolerance)
                    shift = std::max(shift, g.shift + g.extra);
            return shift;
        };
        // shiftAt() reads the shift of the fields above, so those must be computed first; sorting
        // by top ensures it. This reorders `growths` only, while `made` and `lines` keep matching
        // band.items by index.
        std::sort(growths.begin(), growths.end(),
                  [](const Growth& a, const Growth& b) { return a.top < b.top; });
        Laid laid;
        laid.height = band.height;
        for (Growth& g : growths) { // top down: those above are settled first
            g.shift = shiftAt(g.top);
            // Each field proposes the designed height plus its own push and growth. In a 12 mm
            // band, a first field growing by 10 and one below it growing by 5 propose 22 and 27,
            // so the band becomes 27 mm.
            laid.height = std::max(laid.height, band.height + g.shift + g.extra);
        }
        for (size_t i = 0; i < band.items.size(); ++i) {
            const Item& item = band.items[i];
            PageItem& out = made[i];
            out.rect.translate(0, shiftAt(item.rect.top()));
            if (!item.wrap) {
                laid.items.push_back(std::move(out));
                laid.pageNumbers.push_back(item.kind == ItemKind::PageNumber);
                continue;
            }
            // Each line becomes an item of its own, one item height below the previous, so
            // renderers get ready-made lines and need not wrap text themselves.
            for (qsizetype n = 0; n < lines[i].size(); ++n) {
                PageItem line = out;
                line.text = lines[i][n];
                line.rect.translate(0, item.rect.height() * double(n));
                line.clip = true;
                laid.items.push_back(std::move(line));
                laid.pageNumbers.push_back(false);
            }
        }
        return laid;
    }

    // Puts laid-out items on the current page with their band's top at `y`.
    void put(Laid laid, double y) {
        // The page number is remembered as page and item indexes rather than as a pointer, since
        // both vectors keep growing and may move their elements.
        auto& page = document_.pages.back();
        for (size_t i = 0; i < laid.items.size(); ++i) {
            laid.items[i].rect.translate(0, y);
            page.items.push_back(std::move(laid.items[i]));
            if (laid.pageNumbers[i])
                pageNumbers_.emplace_back(document_.pageCount() - 1, int(page.items.size()) - 1);
        }
    }

    // Prints a band at `y`; its height as printed.
    double emitBand(const Band& band, const QString& own, const Scope& scope, double y) {
        if (!band.present)
            return 0;
        Laid laid = lay(band, own, scope);
        const double height = laid.height;
        put(std::move(laid), y);
        return height;
    }

    // Where the body of a new page would start.
    double freshTop() const {
        // Uses designed heights and leaves out the title, which is printed on the first page only.
        // place() compares against this to tell whether a page break would gain anything.
        double y = project_.margins.top() + project_.pageHeader.height;
        for (const auto& repeat : repeats_)
            y += repeat.band->height;
        return y;
    }

    void newPage() {
        if (!document_.pages.empty())
            closePage();
        // The page must exist before y_ is set and bands are emitted, as put() writes to the last
        // page. Open repeated headers follow the page header in the order they were pushed: detail
        // header, outer group, inner group.
        document_.pages.emplace_back();
        y_ = project_.margins.top();
        if (document_.pageCount() == 1)
            y_ += emitBand(project_.title, {}, reportScope_, y_);
        y_ += emitBand(project_.pageHeader, {}, reportScope_, y_);
        for (const auto& repeat : repeats_)
            y_ += emitBand(*repeat.band, repeat.own, repeat.scope, y_);
    }

    void closePage() { emitBand(project_.pageFooter, {}, reportScope_, bodyBottom_); }

    // Places a band below the last one, on a new page when it (grown by its
    // wrapped fields) and `keep` mm after it do not fit and a new page would
    // give more room.
    void place(const Band& band, const QString& own, const Scope& scope, double keep = 0) {
        if (!band.present)
            return;
        constexpr double tolerance = 1e-6;
        Laid laid = lay(band, own, scope);
        const double height = laid.height;
        // The second condition stops a band taller than the body from leaving an empty page
        // behind: at the top of a fresh page it is printed even if it overflows. The tolerance
        // keeps rounding in the summed heights from breaking a page when the band fits exactly.
        if (y_ + height + keep > bodyBottom_ + tolerance && y_ > freshTop() + tolerance)
            newPage();
        put(std::move(laid), y_);
        y_ += height;
    }

    // What must fit below a header: the headers of the groups from `level`
    // on and the first row.
    double keepWith(const Detail& detail, size_t level) const {
        // With a 6 mm row and two 8 mm group headers, the detail header asks for 22 mm below it
        // and the outer group header for 14. Designed heights are used, so growth from wrapping is
        // not counted.
        double keep = detail.row.height;
        for (size_t i = level; i < detail.groups.size(); ++i)
            if (detail.groups[i].header.present)
                keep += detail.groups[i].header.height;
        return keep;
    }

    void layDetail(const Detail& detail, const Rows& rows, bool top) {
        const QString& connection = detail.connection;
        // Set before the header is placed, so its fields show the first row of this set and not
        // the last row printed for an earlier master.
        if (!rows.empty())
            current_[connection.toUpper()] = rows.front();
        const Scope scope{{{&detail, &rows}}};
        // A top-level detail prints its header and footer even with no rows, while a nested one
        // without rows prints nothing.
        const bool framed = top || !rows.empty();
        bool repeating = false;
        if (framed && detail.header.present) {
            place(detail.header, connection, scope, rows.empty() ? 0 : keepWith(detail, 0));
            if (detail.header.repeat) {
                // Registered after the header has been placed; if that placement itself starts a
                // page, the header would otherwise appear twice on it.
                repeats_.push_back({&detail.header, connection, scope});
                repeating = true;
            }
        }
        layGroups(detail, 0, rows);
        // Placed while the header is still registered, so a footer that moves to a new page gets
        // the header above it.
        if (framed)
            place(detail.footer, connection, scope);
        if (repeating)
            repeats_.pop_back();
    }

    void layGroups(const Detail& detail, size_t level, const Rows& rows) {
        const QString& connection = detail.connection;
        const QString key = connection.toUpper();
        // Past the last group level the rows themselves are printed. Each row's scope is that row
        // alone, so a sum in its band covers only its linked children or itself.
        if (level == detail.groups.size()) {
            for (int row : rows) {
                current_[key] = row;
                const Rows one{row};
                place(detail.row, connection, Scope{{{&detail, &one}}});
                // Children follow their master row at once, while current_ still points to it, so
                // their bands can show the master's fields.
                for (const auto& child : detail.children)
                    layDetail(child, childRows(child, detail, row), false);
            }
            return;
        }
        const Group& group = detail.groups[level];
        // A group is a run of neighbouring rows with equal keys; nothing is sorted. Rows keyed A,
        // A, B, A give three groups, so the source must deliver them in group order for one group
        // per value.
        for (size_t begin = 0; begin < rows.size();) {
            const QString value = keyText(valueAt(connection, group.field, rows[begin]));
            size_t end = begin + 1;
            while (end < rows.size() &&
                   keyText(valueAt(connection, group.field, rows[end])) == value)
                ++end;
            const Rows run(rows.begin() + long(begin), rows.begin() + long(end));
            const Scope scope{{{&detail, &run}}};
            // Needed again for each group, because printing the previous one left the current row
            // at its last row. The footer relies on that same effect and shows the last row of its
            // own group.
            current_[key] = run.front();
            place(group.header, connection, scope, keepWith(detail, level + 1));
            const bool repeating = group.header.present && group.header.repeat;
            if (repeating)
                repeats_.push_back({&group.header, connection, scope});
            layGroups(detail, level + 1, run);
            place(group.footer, connection, scope);
            // Must happen before `run` goes out of scope, since the stored scope points to it.
            if (repeating)
                repeats_.pop_back();
            begin = end;
        }
    }

    // A header to print again on new pages. Its scope is kept so that sums in it give the same
    // totals as at first.
    struct Repeat {
        const Band* band;
        QString own;
        Scope scope;
    };

    const Project& project_;
    const Bindings& bindings_;
    QHash<QString, Table> tables_;
    QHash<QString, QImage> images_;
    // Rows of each nested detail by key; node-based, so references stay valid.
    std::map<const Detail*, std::map<QString, Rows>> childIndex_;
    // Upper-case connection name to the row its fields show now; a connection not entered yet
    // reads as row 0.
    QHash<QString, int> current_;
    std::vector<Rows> topRows_;
    Scope reportScope_;
    std::vector<Repeat> repeats_;
    std::vector<std::pair<int, int>> pageNumbers_;
    Document document_;
    // Where the next band goes, in mm from the top of the page; bodyBottom_ is the limit it is
    // compared with.
    double y_ = 0;
    double bodyBottom_ = 0;
};

} // namespace

// Each call uses a fresh Layouter, because run() moves the document out and leaves its working
// state filled.
Document layOut(const Project& project, const Bindings& bindings) {
    return Layouter(project, bindings).run();
}

// Uses the same measure as wrapping, so a caller's widths in mm agree with where lines were
// broken.
double textWidth(const QString& text, const FontSpec& font) {
    return TextWidth(font)(text);
}

} // namespace tallora::report
