/*
 * Stores the chosen key in one appended, unposted row and reads the matching name through a lookup
 * field on the master dataset.
 */
#include "common/FilterRow.h"

using tallora::data::Connection;
using tallora::data::Dataset;

FilterRow::FilterRow(Connection& connection, Dataset& master, const QString& masterKey,
                     const QString& masterDisplay, const QString& lookupName)
    : row_(std::make_unique<Dataset>(connection)), lookupName_(lookupName) {
    row_->addLookupField(lookupName, {QStringLiteral("COD_PMT")}, master, {masterKey},
                         masterDisplay);
    row_->openTable(QStringLiteral("CNS_PMT"));
    row_->append();
    // The row starts at 0, so key() reports no choice until one is made.
    row_->setValue(QStringLiteral("COD_PMT"), 0);
}

FilterRow::~FilterRow() {
    // Never posted: the choice lives only as long as its window.
    row_->cancel();
    row_->close();
}

int FilterRow::key() const {
    // A null value also converts to 0, the same as no choice.
    return row_->value(QStringLiteral("COD_PMT")).toInt();
}

void FilterRow::setKey(int key) {
    row_->setValue(QStringLiteral("COD_PMT"), key);
}

QVariant FilterRow::display() const {
    return row_->value(lookupName_);
}
