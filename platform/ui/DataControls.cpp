#include "DataControls.h"

#include "data/Dataset.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace tallora::ui {

using data::Dataset;
using data::FieldType;

namespace {

constexpr int DefaultMaxLength = 32767; // QLineEdit's own

bool isWholeNumber(FieldType type) {
    return type == FieldType::Int32 || type == FieldType::UInt16 || type == FieldType::Flag ||
           type == FieldType::Int64;
}

// Keys from different queries may come as different integer kinds.
bool sameKey(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return false;
    bool aNumber = false;
    bool bNumber = false;
    const qlonglong an = a.toLongLong(&aNumber);
    const qlonglong bn = b.toLongLong(&bNumber);
    if (aNumber && bNumber && a.userType() != QMetaType::QString &&
        b.userType() != QMetaType::QString)
        return an == bn;
    return a.toString() == b.toString();
}

// "dd/MM/yyyy", each part possibly padded with blanks: a valid date; a null
// QDate for an empty text; nothing when it does not read.
std::optional<QDate> parseDate(const QString& text) {
    if (text.trimmed().isEmpty())
        return QDate();
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return std::nullopt;
    bool okDay = false;
    bool okMonth = false;
    bool okYear = false;
    const int day = parts[0].trimmed().toInt(&okDay);
    const int month = parts[1].trimmed().toInt(&okMonth);
    const int year = parts[2].trimmed().toInt(&okYear);
    if (!okDay || !okMonth || !okYear || parts[2].trimmed().size() != 4)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// A number as typed: an optional sign, the whole digits bare or in groups of
// three separated by commas, and an optional point with decimals; the text
// without its commas, or nothing when it is not written so ("12,50",
// "1,0,0.5", "1.000,50").
std::optional<QString> plainNumber(const QString& text) {
    static const QRegularExpression written(
        QStringLiteral("^[-+]?(\\d{1,3}(,\\d{3})+|\\d*)(\\.\\d*)?$"));
    if (!written.match(text).hasMatch() ||
        !std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    return QString(text).remove(QLatin1Char(','));
}

// The decimals of a plain number that are not trailing zeros.
int significantDecimals(const QString& plain) {
    const int point = plain.indexOf(QLatin1Char('.'));
    if (point < 0)
        return 0;
    int last = int(plain.size()) - 1;
    while (last > point && plain[last] == QLatin1Char('0'))
        --last;
    return last - point;
}

// A money box keeps cents: what it shows.
constexpr int MoneyBoxDecimals = 2;

class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// The validator of `pattern`, one for the whole program: its pattern is
// compiled once, not by every box of every window at its first check.
QValidator* SharedPattern(const QString& pattern) {
    static QHash<QString, QPointer<QValidator>> made;
    QPointer<QValidator>& rule = made[pattern];
    if (!rule)
        rule = new QRegularExpressionValidator(QRegularExpression(pattern),
                                               QCoreApplication::instance());
    return rule;
}

} // namespace

// --- FieldLink --------------------------------------------------------------

FieldLink::FieldLink(std::function<void()> refresh) : refresh_(std::move(refresh)) {}

void FieldLink::bind(Dataset& dataset, const QString& field) {
    unbind();
    dataset_ = &dataset;
    field_ = field;
    connections_ << connect(&dataset, &Dataset::rowsReset, this, &FieldLink::changed)
                 << connect(&dataset, &Dataset::rowChanged, this, &FieldLink::changed)
                 << connect(&dataset, &Dataset::currentRowChanged, this, &FieldLink::changed)
                 << connect(&dataset, &Dataset::stateChanged, this, &FieldLink::changed)
                 << connect(&dataset, &QObject::destroyed, this, [this] {
                        dataset_ = nullptr;
                        refresh();
                    });
    refresh();
}

void FieldLink::unbind() {
    for (const QMetaObject::Connection& c : connections_)
        disconnect(c);
    connections_.clear();
    dataset_ = nullptr;
    field_.clear();
}

QVariant FieldLink::value() const {
    if (!dataset_ || !dataset_->isOpen() || !dataset_->hasField(field_))
        return {};
    return dataset_->value(field_);
}

FieldType FieldLink::type() const {
    if (!dataset_ || !dataset_->hasField(field_))
        return FieldType::Other;
    return dataset_->fieldType(dataset_->fieldIndex(field_));
}

int FieldLink::length() const {
    if (!dataset_ || !dataset_->hasField(field_))
        return 0;
    return dataset_->field(field_).length();
}

void FieldLink::write(const QVariant& value) {
    if (!dataset_)
        return;
    writing_ = true;
    try {
        if (!dataset_->isEditing())
            dataset_->edit();
        dataset_->setValue(field_, value);
    } catch (...) {
        writing_ = false;
        refresh();
        throw;
    }
    writing_ = false;
}

void FieldLink::refresh() {
    if (!writing_ && refresh_)
        refresh_();
}

namespace {

// The holds on each dataset, and the links that missed a change meanwhile.
QHash<const data::Dataset*, int>& holds() {
    static QHash<const data::Dataset*, int> h;
    return h;
}
std::vector<QPointer<FieldLink>>& missedLinks() {
    static std::vector<QPointer<FieldLink>> m;
    return m;
}

} // namespace

void FieldLink::changed() {
    if (dataset_ && holds().value(dataset_.data()) > 0) {
        if (!missed_)
            missedLinks().emplace_back(this);
        missed_ = true;
        return;
    }
    refresh();
}

FieldLink::Hold::Hold(data::Dataset& dataset) : held_(&dataset) {
    ++holds()[held_];
}

FieldLink::Hold::~Hold() {
    const data::Dataset* held = held_;
    if (--holds()[held] > 0)
        return;
    holds().remove(held);
    std::vector<QPointer<FieldLink>> due;
    auto& missed = missedLinks();
    for (auto it = missed.begin(); it != missed.end();) {
        if (!*it || (*it)->dataset() == held) {
            if (*it)
                due.push_back(*it);
            it = missed.erase(it);
        } else {
            ++it;
        }
    }
    // A control that cannot show its field says why, as after any change.
    for (const QPointer<FieldLink>& link : due)
        if (link)
            runReportingErrors([&] {
                link->missed_ = false;
                link->refresh();
            });
}

// --- Grid -------------------------------------------------------------------

namespace {

// Rows of the first page whose values a column is sized to.
constexpr int SampleRows = 50;
// A fiscal receipt number (NCF) is at most 19 characters.
constexpr int NcfCharacters = 19;
// Pixels a column keeps beyond what its text measures.
constexpr int Spare = 6;
// Cell texts whose widths a grid keeps.
constexpr int MeasuredTexts = 4096;

// Sizes a grid's columns to their headers and the rows of its first page,
// an NCF column to 19 characters (a column never narrows below that), when
// the dataset is set and whenever its rows are read again; once the grid is
// shown, its window is widened by what the columns lack, as far as its area
// lets it and until it has shown rows, and what is still lacking is taken
// from the columns wider than their texts.
class ColumnFitter : public QObject {
public:
    static void attach(Grid* grid) {
        ColumnFitter* fitter = nullptr;
        for (QObject* child : grid->children())
            if (!fitter)
                fitter = dynamic_cast<ColumnFitter*>(child);
        if (!fitter) {
            fitter = new ColumnFitter(grid);
            grid->installEventFilter(fitter);
        }
        if (data::DatasetModel* model = grid->datasetModel()) {
            auto refit = [fitter] {
                // A row just posted: the rows come back with its place, and
                // are fitted then (a fit only widens).
                if (data::DatasetModel* model = fitter->grid_->datasetModel();
                    model && model->dataset().placePending())
                    return;
                fitter->fit();
                if (fitter->grid_->isVisible())
                    fitter->widenLater();
            };
            connect(model, &QAbstractItemModel::modelReset, fitter, refit);
            // The first page may arrive after the dataset is set, as rows appended.
            connect(model, &QAbstractItemModel::rowsInserted, fitter,
                    [refit](const QModelIndex&, int first) {
                        if (first < SampleRows)
                            refit();
                    });
        }
        fitter->fit();
        // A dataset given to a grid already shown.
        if (grid->isVisible())
            fitter->widenLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == grid_ && event->type() == QEvent::Show)
            widenLater();
        if (watched == grid_ &&
            (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
             event->type() == QEvent::ScreenChangeInternal)) {
            advances_.clear();
            headerAdvances_.clear();
            measures_.reset();
        }
        // A window made narrower after it showed (fitted into its area, or by
        // the user) leaves its columns less room.
        if (watched == grid_ && event->type() == QEvent::Resize && grid_->isVisible())
            QTimer::singleShot(0, this, [this] { giveBack(lacking()); });
        return false;
    }

private:
    explicit ColumnFitter(Grid* grid) : QObject(grid), grid_(grid) {}

    // What the columns are measured with, taken once for all of them.
    struct Measures {
        int headerMargin = 0;
        int cellMargin = 0;
        QFontMetrics cells;
        QFontMetrics header;
    };

    // Kept until the grid's font, style or screen changes: taking them anew
    // asks the screen for its resolution, each time the rows are read again.
    const Measures& measures() const {
        if (!measures_)
            measures_.emplace(takeMeasures());
        return *measures_;
    }

    Measures takeMeasures() const {
        // As the item views draw: margins on each side of a header's text,
        // and the focus frame's margin and a pixel on each side of a cell's.
        QHeaderView* header = grid_->horizontalHeader();
        // The header of a column with a selected cell is drawn bold.
        QFont bold = header->font();
        bold.setBold(true);
        return {
            2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header),
            2 * (grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1) +
                1 + Spare,
            // Measured on the grid itself, with a few pixels to spare for
            // the rounding of the text drawn.
            QFontMetrics(grid_->font(), grid_->viewport()), QFontMetrics(bold, header)};
    }

    int neededWidth(const Measures& m, int column) const {
        const data::DatasetModel& model = *grid_->datasetModel();
        int width = advance(m.header, headerAdvances_,
                            model.headerData(column, Qt::Horizontal).toString()) +
                    m.headerMargin + 1;
        const int rows = std::min(model.rowCount(), SampleRows);
        for (int row = 0; row < rows; ++row)
            width = std::max(
                width, advance(m.cells, advances_, model.index(row, column).data().toString()) +
                           m.cellMargin);
        if (model.columns().at(column).field.startsWith(QLatin1String("NCF"), Qt::CaseInsensitive))
            width = std::max(width, m.cells.horizontalAdvance(QString(NcfCharacters, u'0')) +
                                        m.cellMargin);
        return width;
    }

    // A text's width in the font of `known`'s texts. The same rows are
    // measured again each time the list is read again (after every save):
    // each text is shaped once.
    static int advance(const QFontMetrics& metrics, QHash<QString, int>& known,
                       const QString& text) {
        if (auto found = known.constFind(text); found != known.cend())
            return *found;
        if (known.size() >= MeasuredTexts)
            known.clear();
        const int width = metrics.horizontalAdvance(text);
        known.insert(text, width);
        return width;
    }

    void fit() {
        if (!grid_->datasetModel())
            return;
        const Measures& m = measures();
        for (int c = 0; c < grid_->datasetModel()->columnCount(); ++c) {
            const int needed = neededWidth(m, c);
            if (!grid_->isColumnHidden(c) && needed > grid_->columnWidth(c))
                grid_->setColumnWidth(c, needed);
        }
    }

    // After the window's own show has set its size.
    void widenLater() {
        QTimer::singleShot(0, this, [this] { widen(); });
    }

    // The pixels the columns lack to be seen without scrolling sideways,
    // whether or not the rows need a vertical scroll bar.
    int lacking() const {
        if (!grid_->datasetModel())
            return 0;
        int columns = 0;
        for (int c = 0; c < grid_->datasetModel()->columnCount(); ++c)
            if (!grid_->isColumnHidden(c))
                columns += grid_->columnWidth(c);
        return columns -
               (grid_->viewport()->width() - grid_->verticalScrollBar()->sizeHint().width());
    }

    void widen() {
        if (!grid_->datasetModel() || !grid_->isVisible())
            return;
        int lacking = this->lacking();
        if (lacking <= 0)
            return;
        // Once the window has shown rows it keeps its width: the buttons a
        // form places by its right edge stay where the user saw them.
        if (!widenedWithRows_) {
            widenedWithRows_ = grid_->datasetModel()->rowCount() > 0;
            for (QWidget* w = grid_->parentWidget(); w; w = w->parentWidget())
                if (auto* window = qobject_cast<QMdiSubWindow*>(w)) {
                    // As far as the columns need, or the area lets it.
                    QMdiArea* area = window->mdiArea();
                    const int wider =
                        area ? std::min(lacking, area->viewport()->width() - window->width()) : 0;
                    if (wider > 0 && widenInsideArea(window, wider))
                        lacking -= wider;
                    break;
                }
        }
        giveBack(lacking);
    }

    // What the window could not give, the columns give of the width their
    // texts do not need, the roomiest first, so that no column needs scrolling to.
    void giveBack(int pixels) {
        if (!grid_->datasetModel())
            return;
        const int count = grid_->datasetModel()->columnCount();
        const Measures& m = measures();
        while (pixels > 0) {
            int roomiest = -1;
            int slack = 0;
            for (int c = 0; c < count; ++c) {
                const int spare =
                    grid_->isColumnHidden(c) ? 0 : grid_->columnWidth(c) - neededWidth(m, c);
                if (spare > slack) {
                    slack = spare;
                    roomiest = c;
                }
            }
            if (roomiest < 0)
                return;
            const int taken = std::min(slack, pixels);
            grid_->setColumnWidth(roomiest, grid_->columnWidth(roomiest) - taken);
            pixels -= taken;
        }
    }

    Grid* grid_;
    mutable QHash<QString, int> advances_;       // cell texts measured in the grid's font
    mutable QHash<QString, int> headerAdvances_; // header texts, in their bold font
    mutable std::optional<Measures> measures_;
    bool widenedWithRows_ = false;
};

} // namespace

QSize Grid::minimumSizeHint() const {
    // Enough height for a few rows under the header, so that the lines a
    // window lists can be seen, unless the form set a smaller maximum.
    QSize hint = QTableView::minimumSizeHint();
    const int header = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sizeHint().height();
    const int rows = LeastVisibleRows * verticalHeader()->defaultSectionSize();
    hint.setHeight(
        std::min(std::max(hint.height(), header + rows + 2 * frameWidth()), maximumHeight()));
    return hint;
}

Grid::Grid(QWidget* parent) : QTableView(parent) {
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    verticalHeader()->hide();
    // Business grids are dense: one line of text per row.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit rowChosen();
    });
}

namespace {

// The MDI area takes Ctrl+Tab for itself before any widget sees it (an
// application-wide filter). While a grid with a forward target has the
// focus, this filter comes before the area's (the filter installed last runs
// first) and hands the key to the grid.
class CtrlTabFirst : public QObject {
public:
    explicit CtrlTabFirst(QWidget* grid) : QObject(grid), grid_(grid) {
        setObjectName(Name);
        grid->installEventFilter(this);
    }
    static constexpr const char* Name = "CtrlTabFirst";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == grid_ && event->type() == QEvent::FocusIn)
            qApp->installEventFilter(this);
        else if (watched == grid_ && event->type() == QEvent::FocusOut)
            qApp->removeEventFilter(this);
        else if (watched == grid_ &&
                 (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ControlModifier))
                return static_cast<QObject*>(grid_)->event(event);
        }
        return false;
    }

private:
    QWidget* grid_;
};

} // namespace

void Grid::setTabTargets(QWidget* backward, QWidget* forward) {
    backward_ = backward;
    forward_ = forward;
    if (forward &&
        !findChild<QObject*>(QLatin1String(CtrlTabFirst::Name), Qt::FindDirectChildrenOnly))
        new CtrlTabFirst(this);
}

QWidget* Grid::tabTarget(const QKeyEvent* key) const {
    if (key->key() == Qt::Key_Backtab)
        return backward_;
    if (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ControlModifier))
        return forward_;
    return nullptr;
}

bool Grid::event(QEvent* event) {
    // Tab keys never reach keyPressEvent: the view moves between cells first,
    // and Ctrl+Tab may be claimed as a shortcut (the MDI area's next window).
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (QWidget* target = tabTarget(key)) {
            if (event->type() == QEvent::KeyPress)
                target->setFocus(key->key() == Qt::Key_Backtab ? Qt::BacktabFocusReason
                                                               : Qt::TabFocusReason);
            event->accept();
            return true;
        }
    }
    return QTableView::event(event);
}

void Grid::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        currentIndex().isValid())
        emit rowChosen();
    // Ctrl+Home and Ctrl+End go to the first and the last row of the whole
    // set, not of the rows read so far: the dataset reads that end's page.
    if (model_ && (event->modifiers() & Qt::ControlModifier) &&
        (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        if (event->key() == Qt::Key_Home)
            model_->dataset().first();
        else
            model_->dataset().last();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

Grid::Grid(Dataset& dataset, const QList<data::GridColumn>& columns, QWidget* parent)
    : Grid(parent) {
    setDataset(dataset, columns);
}

void Grid::setDataset(Dataset& dataset, const QList<data::GridColumn>& columns) {
    auto* oldModel = model_;
    auto* oldSelection = selectionModel();
    model_ = new data::DatasetModel(dataset, columns, this);
    // A page the grid could not read while painting: the error dialog, once,
    // after the paint (the model queues it).
    connect(model_, &data::DatasetModel::loadFailed, this,
            [this](const QString& message) { error(message, this); });
    setModel(model_);
    model_->followCurrentRow(this);
    delete oldSelection;
    delete oldModel;
    ColumnFitter::attach(this);
}

// --- LineEdit ---------------------------------------------------------------

LineEdit::LineEdit(QWidget* parent) : QLineEdit(parent), link_([this] { showField(); }) {
    connect(this, &QLineEdit::textEdited, this, &LineEdit::userEdited);
}

void LineEdit::bind(Dataset& dataset, const QString& field) {
    link_.bind(dataset, field); // shows the field, and sets the rules of its kind
    // Amounts read from the right, as in the grids and the reports.
    if (isMoneyBox())
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void LineEdit::setValueKind(FieldType kind) {
    unboundKind_ = kind;
    updateInputRules();
    if (isMoneyBox())
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

FieldType LineEdit::valueKind() const {
    return link_.isBound() ? link_.type() : unboundKind_;
}

bool LineEdit::isMoneyBox() const {
    return valueKind() == FieldType::Money || format_ == data::DisplayFormat::Money;
}

bool LineEdit::isNumberBox() const {
    const FieldType kind = valueKind();
    return !mask_ && (isWholeNumber(kind) || kind == FieldType::Money || kind == FieldType::Double);
}

QString LineEdit::refusal() const {
    return (isWholeNumber(valueKind()) ? QStringLiteral("\"%1\" no es un numero valido")
                                       : QStringLiteral("\"%1\" no es una cantidad valida"))
        .arg(text().trimmed());
}

void LineEdit::setEditMask(const QString& mask) {
    if (mask.isEmpty())
        mask_.reset();
    else
        mask_ = EditMask::parse(mask);
    updateInputRules();
    showField();
}

void LineEdit::setUpperCase(bool upperCase) {
    upperCase_ = upperCase;
    updateInputRules();
}

void LineEdit::setDisplayFormat(data::DisplayFormat format) {
    format_ = format;
    // An amount kept in a floating column takes the keys of an amount.
    updateInputRules();
    showField();
}

QString LineEdit::storedText() const {
    return mask_ ? mask_->storedText(displayText()) : text();
}

void LineEdit::setStoredText(const QString& text) {
    setText(mask_ ? mask_->displayText(text) : text);
}

void LineEdit::updateInputRules() {
    const FieldType type = valueKind();
    rulesType_ = type;
    if (mask_) {
        setValidator(nullptr);
        setInputMask(upperCase_ ? QLatin1Char('>') + mask_->qtInputMask() : mask_->qtInputMask());
        return;
    }
    setInputMask(QString());
    QValidator* rule = nullptr;
    if (isWholeNumber(type)) {
        rule = SharedPattern(type == FieldType::UInt16 ? QStringLiteral("\\d*")
                                                       : QStringLiteral("-?\\d*"));
    } else if (type == FieldType::Money ||
               (type == FieldType::Double && format_ == data::DisplayFormat::Money)) {
        // Separators in the wrong order can be typed, to be refused with a
        // word on leaving rather than read as another amount.
        rule = SharedPattern(QStringLiteral("-?[\\d,]*(\\.[\\d,]*)?"));
    } else if (type == FieldType::Double) {
        rule = SharedPattern(QStringLiteral("-?[\\d,]*(\\.\\d*)?"));
    } else if (type == FieldType::Date) {
        rule = SharedPattern(QStringLiteral("[\\d/ ]*"));
    } else if (upperCase_) {
        rule = new UpperCaseValidator(this);
    }
    QValidator* old = const_cast<QValidator*>(validator());
    setValidator(rule);
    if (old && old->parent() == this)
        delete old;
    // The column's length, unless the form set a length of its own.
    if (type == FieldType::Text && link_.length() > 0 && maxLength() == DefaultMaxLength)
        setMaxLength(link_.length());
}

std::optional<QVariant> LineEdit::parsedValue() const {
    const QString text = storedText();
    const QString trimmed = text.trimmed();
    const FieldType type = valueKind();
    if (isWholeNumber(type)) {
        if (trimmed.isEmpty())
            return QVariant();
        bool ok = false;
        const qlonglong n = trimmed.toLongLong(&ok);
        if (!ok || (n < 0 && !negativeAllowed_))
            return std::nullopt;
        if (type == FieldType::Int64)
            return QVariant(n);
        const qlonglong low = type == FieldType::UInt16 ? 0 : std::numeric_limits<int>::min();
        const qlonglong high = type == FieldType::UInt16 ? 65535 : std::numeric_limits<int>::max();
        if (n < low || n > high)
            return std::nullopt;
        return QVariant(int(n));
    }
    switch (type) {
    case FieldType::Money: {
        if (trimmed.isEmpty())
            return QVariant();
        const auto money = typedAmount(trimmed);
        return money ? std::optional<QVariant>(QVariant::fromValue(*money)) : std::nullopt;
    }
    case FieldType::Double: {
        if (trimmed.isEmpty())
            return QVariant();
        // An amount kept in a floating column reads as the other amounts do.
        if (format_ == data::DisplayFormat::Money) {
            const auto money = typedAmount(trimmed);
            return money ? std::optional<QVariant>(money->toDouble()) : std::nullopt;
        }
        const auto plain = plainNumber(trimmed);
        bool ok = false;
        const double d = plain ? plain->toDouble(&ok) : 0.0;
        if (!ok || (d < 0 && !negativeAllowed_))
            return std::nullopt;
        return QVariant(d);
    }
    case FieldType::Date: {
        const auto date = parseDate(text);
        if (!date)
            return std::nullopt;
        return date->isValid() ? QVariant(*date) : QVariant();
    }
    default:
        return QVariant(text);
    }
}

std::optional<data::Money> LineEdit::typedAmount(const QString& trimmed) const {
    const auto plain = plainNumber(trimmed);
    // Rounding what was typed would store another amount than the one typed.
    if (!plain || significantDecimals(*plain) > MoneyBoxDecimals)
        return std::nullopt;
    const auto money = data::Money::tryParse(*plain);
    if (!money || (money->isNegative() && !negativeAllowed_))
        return std::nullopt;
    return money;
}

void LineEdit::userEdited() {
    refused_ = false;
    if (!typing_) {
        typing_ = true;
        valueBeforeTyping_ = link_.value();
    }
    if (!link_.isBound())
        return;
    if (const auto value = parsedValue())
        link_.write(*value);
    else if (isNumberBox() && link_.value() != valueBeforeTyping_)
        // Not a number the box takes (yet): the field holds what it held
        // before, never a part of what is being typed.
        link_.write(valueBeforeTyping_);
}

void LineEdit::showField() {
    if (!link_.isBound())
        return;
    // Bound before the dataset was opened: the field's kind is known only now.
    if (link_.type() != rulesType_)
        updateInputRules();
    // What the user is typing, or a refused text left to mend, stays while
    // the row is being edited and the field holds what the text stands for:
    // a form recomputing the row's totals does not put the old amount back.
    if ((typing_ || refused_) && link_.dataset()->isEditing()) {
        const auto typed = parsedValue();
        if (link_.value() == (typed ? *typed : valueBeforeTyping_))
            return;
    }
    typing_ = false;
    refused_ = false;
    QString shown = data::formatValue(link_.value(), format_);
    // In capitals already when the box shows capitals: a field stored in
    // small letters is then no change to show again at every showing.
    if (dynamic_cast<const UpperCaseValidator*>(validator()))
        shown = shown.toUpper();
    if (shown != storedText()) {
        setStoredText(shown);
        setCursorPosition(0);
    }
}

bool LineEdit::acceptTyped(bool tell) {
    if (!isNumberBox() || (!typing_ && !refused_))
        return true;
    if (parsedValue()) {
        refused_ = false;
        return true;
    }
    refused_ = true;
    if (tell)
        error(refusal(), this);
    return false;
}

void LineEdit::focusOutEvent(QFocusEvent* event) {
    // The box's own menu, or another window of the desktop taking its turn,
    // is no leaving of the box.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    // Checked before Qt tells the form the box was left (editingFinished):
    // a form that recomputes the row then must not see a refused text.
    if (!acceptTyped()) {
        const QSignalBlocker untold(this);
        QLineEdit::focusOutEvent(event);
        return;
    }
    QLineEdit::focusOutEvent(event);
    if (!link_.isBound()) {
        typing_ = false;
        return;
    }
    // A half-typed value was never written: show the field's again, formatted.
    typing_ = false;
    showField();
}

void LineEdit::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter with a refused text stays in the box: the form hears nothing.
    if (enter && !acceptTyped()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    // Enter in a box the form does not leave takes what was typed: what is
    // typed next is refused back to this value, not to an older one.
    if (enter && hasFocus() && link_.isBound()) {
        typing_ = false;
        showField();
    }
}

// --- CodeLookup -------------------------------------------------------------

namespace {
constexpr const char* CodeLookupName = "CodeLookup";
}

CodeLookup::CodeLookup(QWidget* box, QLineEdit* text, std::function<bool()> lookup)
    : QObject(box), box_(box), text_(text), lookup_(std::move(lookup)) {
    setObjectName(QLatin1String(CodeLookupName));
    box->installEventFilter(this);
    // Qt tells a user's edit (textEdited) before the change (textChanged):
    // a change told alone is the form's, which is no code typed.
    auto edited = std::make_shared<bool>(false);
    connect(text, &QLineEdit::textEdited, this, [this, edited] {
        pending_ = true;
        *edited = true;
    });
    connect(text, &QLineEdit::textChanged, this, [this, edited] {
        if (!*edited)
            pending_ = false;
        *edited = false;
        refused_ = false;
    });
}

CodeLookup::CodeLookup(QLineEdit* box, std::function<bool()> lookup)
    : CodeLookup(box, box, std::move(lookup)) {}

CodeLookup::CodeLookup(QSpinBox* box, std::function<bool()> lookup)
    : CodeLookup(box, box->findChild<QLineEdit*>(), std::move(lookup)) {}

CodeLookup* CodeLookup::of(const QWidget* box) {
    return box ? box->findChild<CodeLookup*>(QLatin1String(CodeLookupName),
                                             Qt::FindDirectChildrenOnly)
               : nullptr;
}

bool CodeLookup::lookUp() {
    pending_ = false;
    const QString typed = text_->text();
    const bool found = lookup_();
    // A code refused stays refused while the box shows it; a form that put
    // the held code back, or emptied the box, has dealt with it.
    refused_ = !found && text_->text() == typed;
    return found;
}

bool CodeLookup::lookUpPending() {
    return !(pending_ || refused_) || lookUp();
}

bool CodeLookup::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter looks the code up even when it was looked up before, as "Buscar" does.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !lookUp())
            return true;
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (pending_ && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            lookUp();
    }
    return false;
}

bool TypedValuesAccepted(QWidget& window) {
    for (LineEdit* box : window.findChildren<LineEdit*>()) {
        if (!box->acceptTyped(false)) {
            box->setFocus();
            box->acceptTyped();
            return false;
        }
    }
    for (CodeLookup* lookup : window.findChildren<CodeLookup*>()) {
        if (!lookup->lookUpPending()) {
            lookup->box()->setFocus();
            return false;
        }
    }
    return true;
}

void ConnectAccept(QAbstractButton* button, QWidget& window, std::function<void()> accept) {
    QObject::connect(button, &QAbstractButton::clicked, &window,
                     [&window, accept = std::move(accept)] {
                         if (TypedValuesAccepted(window))
                             accept();
                     });
}

// --- Memo -------------------------------------------------------------------

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent), link_([this] { showField(); }) {
    connect(this, &QPlainTextEdit::textChanged, this, &Memo::userEdited);
    // Any change of the text but the field's own showing: what it shows is
    // to be read from the document again.
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!showing_)
            shownKnown_ = false;
    });
}

void Memo::bind(Dataset& dataset, const QString& field) {
    link_.bind(dataset, field);
}

void Memo::setMaxLength(int length) {
    maxLength_ = length;
    maxLengthSet_ = true;
}

int Memo::maxLength() const {
    if (maxLengthSet_)
        return maxLength_;
    return link_.type() == FieldType::Text ? link_.length() : 0;
}

void Memo::showField() {
    // The controls show their fields again at every change of the dataset's
    // state or row; reading the text out of the document walks all of it, so
    // the text shown last is compared first.
    const QString text = link_.value().toString();
    if (shownKnown_ && text == shown_)
        return;
    if (text != toPlainText()) {
        showing_ = true;
        setPlainText(text);
        showing_ = false;
    }
    shown_ = text;
    shownKnown_ = true;
}

void Memo::userEdited() {
    if (showing_)
        return;
    QString text = toPlainText();
    const int limit = maxLength();
    if (limit > 0 && text.size() > limit) {
        // Typing past the limit is refused, as a line edit would.
        text.truncate(limit);
        showing_ = true;
        setPlainText(text);
        moveCursor(QTextCursor::End);
        showing_ = false;
    }
    if (link_.isBound())
        link_.write(text);
}

// --- LookupCombo ------------------------------------------------------------

LookupCombo::LookupCombo(QWidget* parent) : QComboBox(parent), link_([this] { showField(); }) {
    connect(this, &QComboBox::activated, this, [this](int index) {
        const QVariant key = itemData(index);
        if (link_.isBound())
            link_.write(key);
        emit keyChosen(key);
    });
}

void LookupCombo::setList(Dataset& list, const QString& keyField, const QString& displayField) {
    for (const QMetaObject::Connection& c : listConnections_)
        disconnect(c);
    list_ = &list;
    keyField_ = keyField;
    displayField_ = displayField;
    listConnections_ << connect(&list, &Dataset::rowsReset, this, &LookupCombo::fillList)
                     << connect(&list, &Dataset::rowsAppended, this, &LookupCombo::fillList)
                     << connect(&list, &Dataset::rowChanged, this, &LookupCombo::fillList);
    fillList();
}

void LookupCombo::bind(Dataset& dataset, const QString& field) {
    link_.bind(dataset, field);
}

QVariant LookupCombo::currentKey() const {
    return currentIndex() < 0 ? QVariant() : itemData(currentIndex());
}

void LookupCombo::setCurrentKey(const QVariant& key) {
    for (int i = 0; i < count(); ++i) {
        if (sameKey(itemData(i), key)) {
            setCurrentIndex(i);
            return;
        }
    }
    setCurrentIndex(-1);
}

void LookupCombo::fillList() {
    // Reading the rows may fetch more of them, which signals back here.
    if (filling_)
        return;
    filling_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{filling_};
    const QVariant shown = currentKey();
    clear();
    if (list_ && list_->isOpen()) {
        const int keyIndex = list_->fieldIndex(keyField_);
        const int displayIndex = list_->fieldIndex(displayField_);
        list_->holdFromTheStart(); // every row, from the first
        const int rows = list_->recordCount();
        for (int row = 0; row < rows; ++row)
            addItem(list_->valueAt(row, displayIndex).toString(), list_->valueAt(row, keyIndex));
    }
    if (link_.isBound())
        showField();
    else
        setCurrentKey(shown);
}

void LookupCombo::showField() {
    setCurrentKey(link_.value());
}

// --- CheckBox ---------------------------------------------------------------

CheckBox::CheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent), link_([this] { showField(); }) {
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        if (!link_.isBound())
            return;
        if (link_.type() == FieldType::Boolean)
            link_.write(checked);
        else
            link_.write(checked ? 1 : 0);
    });
}

void CheckBox::bind(Dataset& dataset, const QString& field) {
    link_.bind(dataset, field);
}

void CheckBox::showField() {
    const QVariant value = link_.value();
    setChecked(!value.isNull() && (value.toInt() != 0 || value.toBool()));
}

// --- RadioGroup -------------------------------------------------------------

RadioGroup::RadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), link_([this] { showField(); }), buttons_(new QButtonGroup(this)) {
    new QVBoxLayout(this);
    connect(buttons_, &QButtonGroup::idClicked, this, &RadioGroup::userChose);
}

void RadioGroup::setItems(const QStringList& captions, const QVariantList& values) {
    for (QAbstractButton* b : buttons_->buttons()) {
        buttons_->removeButton(b);
        delete b;
    }
    values_.clear();
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], this);
        b->installEventFilter(this);
        layout()->addWidget(b);
        buttons_->addButton(b, i);
        values_ << (i < values.size() ? values[i] : QVariant(i));
    }
    setReadOnly(readOnly_);
    showField();
}

void RadioGroup::bind(Dataset& dataset, const QString& field) {
    link_.bind(dataset, field);
}

int RadioGroup::itemIndex() const {
    return buttons_->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    QAbstractButton* b = buttons_->button(index);
    if (b) {
        b->setChecked(true);
        return;
    }
    // No item: every button off, which an exclusive group does not allow.
    buttons_->setExclusive(false);
    for (QAbstractButton* other : buttons_->buttons())
        other->setChecked(false);
    buttons_->setExclusive(true);
}

QRadioButton* RadioGroup::button(int index) const {
    return qobject_cast<QRadioButton*>(buttons_->button(index));
}

void RadioGroup::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    for (QAbstractButton* b : buttons_->buttons())
        b->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
    if (readOnly_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            break;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void RadioGroup::showField() {
    if (!link_.isBound())
        return;
    const QVariant value = link_.value();
    for (int i = 0; i < values_.size(); ++i) {
        if (sameKey(values_[i], value)) {
            setItemIndex(i);
            return;
        }
    }
    setItemIndex(-1);
}

void RadioGroup::userChose(int index) {
    if (link_.isBound() && index >= 0 && index < values_.size())
        link_.write(values_[index]);
    emit itemChosen(index);
}

// --- SpinEdit ---------------------------------------------------------------

SpinEdit::SpinEdit(QWidget* parent) : QSpinBox(parent), link_([this] { showField(); }) {
    setBounds(0, 0);
    connect(this, &QSpinBox::valueChanged, this, [this](int value) {
        if (!showing_ && link_.isBound())
            link_.write(value);
    });
}

void SpinEdit::setBounds(int minimum, int maximum) {
    if (minimum == 0 && maximum == 0)
        setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    else
        setRange(minimum, maximum);
}

void SpinEdit::setMaxLength(int length) {
    lineEdit()->setMaxLength(length);
}

void SpinEdit::bind(Dataset& dataset, const QString& field) {
    link_.bind(dataset, field);
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        interpretText();
        event->accept();
        emit enterPressed();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

void SpinEdit::showField() {
    const QVariant value = link_.value();
    showing_ = true;
    setValue(value.isNull() ? std::max(0, minimum()) : value.toInt());
    showing_ = false;
}

// --- DateEdit ---------------------------------------------------------------

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent), link_([this] { showField(); }) {
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    // The earliest date stands for "no date" and shows blank.
    setMinimumDate(QDate(1899, 12, 30));
    setSpecialValueText(QStringLiteral(" "));
    setDate(QDate::currentDate());
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!showing_ && link_.isBound())
            link_.write(value().isValid() ? QVariant(value()) : QVariant());
    });
}

void DateEdit::bind(Dataset& dataset, const QString& field) {
    link_.bind(dataset, field);
}

QDate DateEdit::value() const {
    return date() == minimumDate() ? QDate() : date();
}

void DateEdit::setValue(const QDate& date) {
    setDate(date.isValid() ? date : minimumDate());
}

void DateEdit::showField() {
    showing_ = true;
    setValue(link_.value().toDate());
    showing_ = false;
}

} // namespace tallora::ui
