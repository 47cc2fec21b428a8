#include "DataControls.h"

#include "data/Dataset.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QValidator>
#include <limits>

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

class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

// --- FieldLink --------------------------------------------------------------

FieldLink::FieldLink(std::function<void()> refresh) : refresh_(std::move(refresh)) {}

void FieldLink::bind(Dataset& dataset, const QString& field) {
    unbind();
    dataset_ = &dataset;
    field_ = field;
    connections_ << connect(&dataset, &Dataset::rowsReset, this, &FieldLink::refresh)
                 << connect(&dataset, &Dataset::rowChanged, this, &FieldLink::refresh)
                 << connect(&dataset, &Dataset::currentRowChanged, this, &FieldLink::refresh)
                 << connect(&dataset, &Dataset::stateChanged, this, &FieldLink::refresh)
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

// --- Grid -------------------------------------------------------------------

namespace {

// Rows of the first page whose values a column is sized to.
constexpr int SampleRows = 50;
// A fiscal receipt number (NCF) is at most 19 characters.
constexpr int NcfCharacters = 19;
// Pixels a column keeps beyond what its text measures.
constexpr int Spare = 6;

// Sizes a grid's columns to their headers and the rows of its first page,
// an NCF column to 19 characters (a column never narrows), when the dataset
// is set and whenever its rows are read again; once the grid is shown, its
// window is widened by what the columns lack, when that still fits in its area.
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
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == grid_ && event->type() == QEvent::Show)
            widenLater();
        return false;
    }

private:
    explicit ColumnFitter(Grid* grid) : QObject(grid), grid_(grid) {}

    int neededWidth(int column) const {
        const data::DatasetModel& model = *grid_->datasetModel();
        // As the item views draw: margins on each side of a header's text,
        // and the focus frame's margin and a pixel on each side of a cell's.
        QHeaderView* header = grid_->horizontalHeader();
        const int headerMargin =
            2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int cellMargin =
            2 * (grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 1) +
            1 + Spare;
        // Measured on the grid itself, with a few pixels to spare for the
        // rounding of the text drawn.
        const QFontMetrics cells(grid_->font(), grid_->viewport());
        // The header of a column with a selected cell is drawn bold.
        QFont bold = header->font();
        bold.setBold(true);
        int width = QFontMetrics(bold, header)
                        .horizontalAdvance(model.headerData(column, Qt::Horizontal).toString()) +
                    headerMargin + 1;
        const int rows = std::min(model.rowCount(), SampleRows);
        for (int row = 0; row < rows; ++row)
            width = std::max(width,
                             cells.horizontalAdvance(model.index(row, column).data().toString()) +
                                 cellMargin);
        if (model.columns().at(column).field.startsWith(QLatin1String("NCF"), Qt::CaseInsensitive))
            width =
                std::max(width, cells.horizontalAdvance(QString(NcfCharacters, u'0')) + cellMargin);
        return width;
    }

    void fit() {
        if (!grid_->datasetModel())
            return;
        for (int c = 0; c < grid_->datasetModel()->columnCount(); ++c) {
            const int needed = neededWidth(c);
            if (!grid_->isColumnHidden(c) && needed > grid_->columnWidth(c))
                grid_->setColumnWidth(c, needed);
        }
    }

    // After the window's own show has set its size.
    void widenLater() {
        QTimer::singleShot(0, this, [this] { widen(); });
    }

    void widen() {
        if (!grid_->datasetModel() || !grid_->isVisible())
            return;
        int columns = 0;
        for (int c = 0; c < grid_->datasetModel()->columnCount(); ++c)
            if (!grid_->isColumnHidden(c))
                columns += grid_->columnWidth(c);
        const int room =
            grid_->viewport()->width() - grid_->verticalScrollBar()->sizeHint().width();
        if (columns <= room)
            return;
        for (QWidget* w = grid_->parentWidget(); w; w = w->parentWidget())
            if (auto* window = qobject_cast<QMdiSubWindow*>(w)) {
                // As far as the columns need, or the area lets it.
                if (QMdiArea* area = window->mdiArea())
                    widenInsideArea(window, std::min(columns - room,
                                                     area->viewport()->width() - window->width()));
                return;
            }
    }

    Grid* grid_;
};

} // namespace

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
    if (link_.type() == FieldType::Money || format_ == data::DisplayFormat::Money)
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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
    showField();
}

QString LineEdit::storedText() const {
    return mask_ ? mask_->storedText(displayText()) : text();
}

void LineEdit::setStoredText(const QString& text) {
    setText(mask_ ? mask_->displayText(text) : text);
}

void LineEdit::updateInputRules() {
    const FieldType type = link_.type();
    rulesType_ = type;
    if (mask_) {
        setValidator(nullptr);
        setInputMask(upperCase_ ? QLatin1Char('>') + mask_->qtInputMask() : mask_->qtInputMask());
        return;
    }
    setInputMask(QString());
    QValidator* rule = nullptr;
    if (isWholeNumber(type)) {
        rule = new QRegularExpressionValidator(QRegularExpression(type == FieldType::UInt16
                                                                      ? QStringLiteral("\\d*")
                                                                      : QStringLiteral("-?\\d*")),
                                               this);
    } else if (type == FieldType::Money) {
        // Separators in the wrong order can be typed, to be refused with a
        // word on leaving rather than read as another amount.
        rule = new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("-?[\\d,]*(\\.[\\d,]*)?")), this);
    } else if (type == FieldType::Double) {
        rule = new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("-?[\\d,]*(\\.\\d*)?")), this);
    } else if (type == FieldType::Date) {
        rule =
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\d/ ]*")), this);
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
    const FieldType type = link_.type();
    if (isWholeNumber(type)) {
        if (trimmed.isEmpty())
            return QVariant();
        bool ok = false;
        const qlonglong n = trimmed.toLongLong(&ok);
        if (!ok)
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
        // "1.000,50": thousands after the decimals is no amount of ours.
        const int point = trimmed.indexOf(QLatin1Char('.'));
        if (point >= 0 && trimmed.indexOf(QLatin1Char(','), point) >= 0)
            return std::nullopt;
        const auto money = data::Money::tryParse(trimmed);
        if (!money)
            return std::nullopt;
        // Stored as shown: the box shows cents.
        return QVariant::fromValue(money->roundedToCents());
    }
    case FieldType::Double: {
        if (trimmed.isEmpty())
            return QVariant();
        bool ok = false;
        const double d = QString(trimmed).remove(QLatin1Char(',')).toDouble(&ok);
        if (!ok)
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

void LineEdit::userEdited() {
    if (!link_.isBound())
        return;
    if (!typing_) {
        typing_ = true;
        valueBeforeTyping_ = link_.value();
    }
    if (const auto value = parsedValue())
        link_.write(*value);
    else if (link_.type() == FieldType::Money && link_.value() != valueBeforeTyping_)
        // Not an amount (yet): the field holds what it held before, never a
        // part of what is being typed.
        link_.write(valueBeforeTyping_);
}

void LineEdit::showField() {
    if (!link_.isBound())
        return;
    typing_ = false;
    // Bound before the dataset was opened: the field's kind is known only now.
    if (link_.type() != rulesType_)
        updateInputRules();
    const QString shown = data::formatValue(link_.value(), format_);
    if (shown != storedText()) {
        setStoredText(shown);
        setCursorPosition(0);
    }
}

void LineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const bool typed = typing_;
    typing_ = false;
    if (!link_.isBound())
        return;
    // An amount that does not read or does not fit is refused: the box keeps
    // the text for the user to mend, the field what it held before.
    if (typed && link_.type() == FieldType::Money && !parsedValue()) {
        error(QStringLiteral("\"%1\" no es una cantidad valida").arg(text().trimmed()), this);
        return;
    }
    // A half-typed value was never written: show the field's again, formatted.
    showField();
}

// --- Memo -------------------------------------------------------------------

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent), link_([this] { showField(); }) {
    connect(this, &QPlainTextEdit::textChanged, this, &Memo::userEdited);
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
    const QString text = link_.value().toString();
    if (text == toPlainText())
        return;
    showing_ = true;
    setPlainText(text);
    showing_ = false;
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
