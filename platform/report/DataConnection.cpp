/*
 * Lets a report read rows through one interface, from a table held in memory or from a live
 * dataset. Both answer by row and field position, and names are turned into positions by
 * fieldIndex(). On a dataset, rowCount() also fetches the remaining pages, so it belongs before
 * reading by position.
 */
#include "DataConnection.h"

#include "ReportError.h"
#include "data/Dataset.h"

namespace tallora::report {

int DataConnection::fieldIndex(const QString& name) const {
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TableConnection::addRow(QVariantList values) {
    // Checked here because value() tests `field` against fields_ and not against the row itself; a
    // shorter row would be read past its end.
    if (values.size() != fields_.size())
        throw ReportError(QStringLiteral("La fila tiene %1 valores y la tabla %2 campos")
                              .arg(values.size())
                              .arg(fields_.size()));
    rows_.push_back(std::move(values));
}

QVariant TableConnection::value(int row, int field) {
    if (row < 0 || row >= int(rows_.size()) || field < 0 || field >= fields_.size())
        return {};
    return rows_[size_t(row)][field];
}

DatasetConnection::DatasetConnection(tallora::data::Dataset& dataset) : dataset_(&dataset) {}

// The dataset belongs to someone else and may be destroyed first. QPointer then turns null, and
// each access through here throws a ReportError instead of following a dangling pointer.
tallora::data::Dataset& DatasetConnection::checked() const {
    if (!dataset_)
        throw ReportError(QStringLiteral("La conexión de datos del reporte ya no existe"));
    return *dataset_;
}

QStringList DatasetConnection::fieldNames() const {
    auto& dataset = checked();
    QStringList names;
    for (int i = 0; i < dataset.fieldCount(); ++i)
        names << dataset.fieldName(i);
    return names;
}

int DatasetConnection::rowCount() {
    auto& dataset = checked();
    if (!dataset.isOpen())
        throw ReportError(QStringLiteral("La conexión de datos del reporte no está abierta"));
    // Every row from the first (a list may hold rows from the middle on), read
    // page by page to the end; stop should a page bring nothing new.
    dataset.holdFromTheStart();
    while (!dataset.allRowsKnown()) {
        const int before = dataset.knownRowCount();
        dataset.fetchMore();
        if (dataset.knownRowCount() == before && !dataset.allRowsKnown())
            break;
    }
    return dataset.knownRowCount();
}

QVariant DatasetConnection::value(int row, int field) {
    return checked().valueAt(row, field);
}

} // namespace tallora::report
