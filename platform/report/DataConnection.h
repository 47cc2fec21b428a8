#pragma once
// Data connections: where a report reads its rows. A connection is a table of
// rows with named fields; values are QVariants, money columns hold
// tallora::data::Money. The engine reads each connection once per layout.
//
//   auto rows = std::make_shared<TableConnection>(QStringList{"NOM_CTA", "MNT_CTA"});
//   rows->addRow({"Caja", QVariant::fromValue(Money::parse("10.50"))});
//   engine.bind("CUENTAS", rows);
//   engine.bind("DAT_CTC", dataModule->DAT_CTC);   // a Dataset, through DatasetConnection

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace tallora::data {
class Dataset;
}

namespace tallora::report {

class DataConnection {
public:
    virtual ~DataConnection() = default;

    virtual QStringList fieldNames() const = 0;
    // Every row; a connection over a paged source reads the rest here.
    virtual int rowCount() = 0;
    // Value of `field` (an index into fieldNames()) in `row` (0-based).
    virtual QVariant value(int row, int field) = 0;

    // Index of a field by name, ignoring case; -1 when absent.
    int fieldIndex(const QString& name) const;
};

// Rows computed by a window, held in memory.
class TableConnection : public DataConnection {
public:
    explicit TableConnection(QStringList fields) : fields_(std::move(fields)) {}

    // One value per field, in the order of the field names.
    void addRow(QVariantList values);
    void clear() { rows_.clear(); }

    QStringList fieldNames() const override { return fields_; }
    int rowCount() override { return int(rows_.size()); }
    QVariant value(int row, int field) override;

private:
    QStringList fields_;
    std::vector<QVariantList> rows_;
};

// A tallora::data::Dataset as a connection: its fields (lookup and calculated
// ones included) and all its rows, in the dataset's order. Rows are read by
// position, so the dataset's current row and state are left as they were.
class DatasetConnection : public DataConnection {
public:
    explicit DatasetConnection(tallora::data::Dataset& dataset);

    QStringList fieldNames() const override;
    int rowCount() override;
    QVariant value(int row, int field) override;

private:
    tallora::data::Dataset& checked() const;
    QPointer<tallora::data::Dataset> dataset_;
};

} // namespace tallora::report
