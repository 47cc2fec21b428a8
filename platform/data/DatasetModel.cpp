/*
 * Presents a dataset's known rows as a Qt table model and keeps a view's current row in step with
 * the dataset's. Dataset signals drive the row count: resets, appended rows and prepended rows
 * become the matching begin/end calls, while cell values are read from the dataset on demand.
 * Reading is incremental at both ends, through fetchMore for later rows and a queued fetchEarlier
 * once the top row is displayed. A failed read sets failed_, which blanks the cells and stops
 * further reads until a dataset signal clears it. The syncing_ flag keeps the two directions of
 * current-row following from triggering each other.
 */
#include "DatasetModel.h"

#include "DataError.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <exception>

namespace tallora::data {

// The dataset is held by reference and must outlive the model. fieldIndexes_ runs parallel to
// columns_, so both are indexed by the model's column number.
DatasetModel::DatasetModel(Dataset& dataset, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset), columns_(std::move(columns)) {
    for (const GridColumn& c : columns_)
        fieldIndexes_.push_back(dataset_.fieldIndex(c.field));
    rows_ = dataset_.knownRowCount();

    connect(&dataset_, &Dataset::rowsReset, this, [this] {
        beginResetModel();
        // Field indexes are looked up again because a reset may come with a different set of
        // fields.
        fieldIndexes_.clear();
        for (const GridColumn& c : columns_)
            fieldIndexes_.push_back(dataset_.fieldIndex(c.field));
        rows_ = dataset_.knownRowCount();
        endResetModel();
    });
    connect(&dataset_, &Dataset::rowsAppended, this, [this](int, int last) {
        // Rows already counted are skipped. With rows_ at 50, last = 49 changes nothing, while
        // last = 99 inserts rows 50 to 99 and makes rows_ 100.
        if (last < rows_)
            return;
        beginInsertRows({}, rows_, last);
        rows_ = last + 1;
        endInsertRows();
    });
    // Rows read before those shown: the view keeps showing the same rows.
    connect(&dataset_, &Dataset::rowsPrepended, this, [this](int count) {
        if (count <= 0)
            return;
        beginInsertRows({}, 0, count - 1);
        rows_ += count;
        endInsertRows();
        if (auto* view = qobject_cast<QTableView*>(view_.data())) {
            view->doItemsLayout(); // the scroll bar's new range, now
            QScrollBar* bar = view->verticalScrollBar();
            // The bar counts rows in per-item mode and pixels otherwise. For 50 new rows it moves
            // by 50, or by 1200 when the default row height is 24 pixels.
            const int step = view->verticalScrollMode() == QAbstractItemView::ScrollPerItem
                                 ? 1
                                 : view->verticalHeader()->defaultSectionSize();
            bar->setValue(bar->value() + count * step);
        }
    });
    connect(&dataset_, &Dataset::rowChanged, this, [this](int row) {
        if (rows_ == 0 || columns_.isEmpty())
            return;
        // AllRows is a marker, not a row number, so it is tested before the range check.
        if (row == Dataset::AllRows)
            emit dataChanged(index(0, 0), index(rows_ - 1, int(columns_.size()) - 1));
        else if (row >= 0 && row < rows_)
            emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
    });
    connect(&dataset_, &Dataset::currentRowChanged, this, [this] { syncViewToDataset(); });
    // Any change of the dataset is a reason to read again after a failure.
    connect(&dataset_, &Dataset::rowsReset, this, [this] { failed_ = false; });
    connect(&dataset_, &Dataset::rowsAppended, this, [this] { failed_ = false; });
    connect(&dataset_, &Dataset::rowChanged, this, [this] { failed_ = false; });
    connect(&dataset_, &Dataset::currentRowChanged, this, [this] { failed_ = false; });
    connect(&dataset_, &Dataset::stateChanged, this, [this] { failed_ = false; });
}

// Call this only from inside a catch block: the bare throw rethrows the exception being handled in
// order to sort it by type, and with none active the program terminates. Only the first failure is
// logged and reported until failed_ is cleared.
void DatasetModel::readFailed() const {
    QString message;
    try {
        throw;
    } catch (const DataError& e) {
        message = e.message();
        if (!failed_)
            e.logDetail();
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Error desconocido al leer los datos");
    }
    if (failed_)
        return;
    failed_ = true;
    // Reported after the paint, by whoever listens (Grid: the error dialog).
    auto* self = const_cast<DatasetModel*>(this);
    // With the model as context object, the queued call is dropped if the model is destroyed
    // first. The message is captured by value because the exception is gone by then.
    QTimer::singleShot(0, self, [self, message] { emit self->loadFailed(message); });
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_)
        return {};
    // The top row shown and rows before it not read yet: the page before is
    // read once the paint is over.
    if (index.row() == 0 && role == Qt::DisplayRole && !failed_ && !earlierQueued_ &&
        !dataset_.knowsFirstRow()) {
        // Painting asks for row 0 once per column and again on each repaint; the flag lets just
        // one read wait in the queue.
        earlierQueued_ = true;
        auto* self = const_cast<DatasetModel*>(this);
        QTimer::singleShot(0, self, [self] {
            self->earlierQueued_ = false;
            try {
                self->dataset_.fetchEarlier();
            } catch (...) {
                self->readFailed();
            }
        });
    }
    const int field = fieldIndexes_[size_t(index.column())];
    // A column whose field has a negative index stays empty instead of failing.
    if (field < 0)
        return {};
    const FieldType type = dataset_.fieldType(field);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // After a failure the remaining cells come out blank without touching the dataset, so one
        // repaint does not repeat the same error for each cell.
        if (failed_)
            return {};
        QVariant value;
        try {
            value = dataset_.valueAt(index.row(), field);
        } catch (...) {
            readFailed();
            return {};
        }
        if (role == Qt::EditRole)
            return value;
        // A format set on the column wins; only Plain gives way to the field's type. A Money field
        // with a Plain column is shown as Money, while edit requests have already returned the
        // unformatted value.
        DisplayFormat format = columns_[index.column()].format;
        if (format == DisplayFormat::Plain && type == FieldType::Money)
            format = DisplayFormat::Money;
        if (format == DisplayFormat::Plain && type == FieldType::Date)
            format = DisplayFormat::Date;
        try {
            return formatValue(value, format);
        } catch (...) {
            readFailed();
            return {};
        }
    }
    case Qt::TextAlignmentRole:
        switch (type) {
        case FieldType::Money:
        case FieldType::Double:
        case FieldType::Int32:
        case FieldType::Int64:
        case FieldType::UInt16:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columns_.size())
        return columns_[section].caption.isEmpty() ? columns_[section].field
                                                   : columns_[section].caption;
    // The base class would supply row numbers here.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return QVariant();
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
    // Answering false after a failure keeps the view from asking for the same rows again while it
    // scrolls.
    return !parent.isValid() && !failed_ && dataset_.isOpen() && !dataset_.knowsLastRow();
}

void DatasetModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || failed_)
        return;
    try {
        dataset_.fetchMore();
    } catch (...) {
        readFailed();
    }
}

// The view must already have its model set, since the connection is made to the selection model it
// has at this moment. Columns with a width of zero or less keep the view's own width.
void DatasetModel::followCurrentRow(QAbstractItemView* view) {
    view_ = view;
    if (auto* table = qobject_cast<QTableView*>(view)) {
        for (int c = 0; c < columns_.size(); ++c)
            if (columns_[c].width > 0)
                table->setColumnWidth(c, columns_[c].width);
    }
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (syncing_ || !current.isValid() || current.row() == dataset_.currentRow())
                    return;
                syncing_ = true;
                // Clears the flag on every way out, including the rethrow below.
                struct Reset {
                    bool& flag;
                    ~Reset() { flag = false; }
                } reset{syncing_};
                try {
                    dataset_.setCurrentRow(current.row());
                } catch (...) {
                    // Refused (a row in edit): the grid goes back to the dataset's row.
                    syncing_ = false;
                    // The flag is cleared by hand just before because reset is destroyed only on
                    // leaving the handler, and this call returns at once while syncing_ is set.
                    syncViewToDataset();
                    throw;
                }
            });
    syncViewToDataset();
}

void DatasetModel::syncViewToDataset() {
    if (!view_ || syncing_ || !view_->selectionModel())
        return;
    if (dataset_.placePending()) {
        // A row just posted: its place (the rows around it) is read once the
        // save that posted it is over, not inside its transaction.
        if (!placeQueued_) {
            placeQueued_ = true;
            QTimer::singleShot(0, this, [this] {
                placeQueued_ = false;
                try {
                    dataset_.currentRow(); // works the place out; the view follows
                } catch (...) {
                    readFailed();
                }
            });
        }
        return;
    }
    const int row = dataset_.currentRow();
    // A row the model does not hold yet cannot be selected, so the view stays where it is.
    if (row < 0 || row >= rows_)
        return;
    syncing_ = true;
    QModelIndex current = view_->currentIndex();
    // The user's column is kept: from row 5, column 3, a dataset move to row 8 selects row 8,
    // column 3. Without a current cell, column 0 is used.
    view_->setCurrentIndex(index(row, current.isValid() ? current.column() : 0));
    syncing_ = false;
}

} // namespace tallora::data
