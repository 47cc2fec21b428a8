#pragma once
// DatasetModel: the Qt item model over a Dataset, for grids. Columns are
// chosen fields with a caption, a width and a display format. Rows come from
// the dataset's pages as the view asks for them (canFetchMore/fetchMore).
//
//   DatasetModel model(users, {{"ID_USR", "ID#", 40}, {"USN_USR", "Usuario", 120},
//                              {"MNT_X", "Monto", 90, DisplayFormat::Money}});
//   view->setModel(&model);
//   model.followCurrentRow(view);   // view selection <-> dataset current row
//
// The view calls data() and fetchMore() while it paints, and those may read a
// page from the server. A dataset holding rows from the middle of its set on
// (after last() or a locate) reads the page before them once the view shows
// its top row, after the paint, and the view keeps showing the same rows. A row just posted is
// followed once the event loop runs again (Dataset::placePending()): a save reads no page for the
// view inside its transaction, and a batch of posts places only the last row. A read that fails
// there never leaves the model: the cell shows nothing, the model stops reading (the grid stays
// drawable, and a lost server is not asked once per cell), and loadFailed() is emitted once, after
// the paint (queued). The model reads again after the dataset's next change (re-read, move, edit),
// and a new failure is reported again then. platform/ui's Grid shows loadFailed() as the
// application's error dialog.

#include "Dataset.h"
#include "Formats.h"

#include <QAbstractTableModel>
#include <QPointer>

class QAbstractItemView;

namespace tallora::data {

struct GridColumn {
    QString field;
    QString caption;
    int width = 0; // pixels; 0 leaves the view's default
    DisplayFormat format = DisplayFormat::Plain;
};

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DatasetModel(Dataset& dataset, QList<GridColumn> columns, QObject* parent = nullptr);

    Dataset& dataset() const { return dataset_; }
    const QList<GridColumn>& columns() const { return columns_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Keeps the view's current row and the dataset's current row together, both
    // ways, and applies the columns' widths to the view.
    void followCurrentRow(QAbstractItemView* view);

    // Whether a read for the view failed since the dataset's last change.
    bool hasFailed() const { return failed_; }

signals:
    // A read for the view failed; queued, once per failure (see above).
    void loadFailed(const QString& message);

private:
    void syncViewToDataset();
    void readFailed() const; // call from a catch block

    Dataset& dataset_;
    QList<GridColumn> columns_;
    std::vector<int> fieldIndexes_;
    int rows_ = 0;
    QPointer<QAbstractItemView> view_;
    bool syncing_ = false;
    mutable bool failed_ = false;
    mutable bool earlierQueued_ = false; // a read of the rows before those held is due
    bool placeQueued_ = false;           // the view follows a row just posted once the save is over
};

} // namespace tallora::data
