#pragma once
// FilterRow: the filter choice of a query window, held in a row of CNS_PMT
// that is appended and never posted. Its COD_PMT is the chosen key of the
// filter's master table; a lookup field shows the master row's name, so a
// LookupCombo bound to COD_PMT (listing the master) or a code box that calls
// setKey() both set it. The row is cancelled when the window lets it go; the
// table itself always stays empty.
//
//   FilterRow cuenta(db, *data.CNS2_CTC, "ID_CTC", "NOM_CTC", "NOM_CTC");
//   cbxCuenta->setList(*data.CNS2_CTC, "ID_CTC", "NOM_CTC");
//   cbxCuenta->bind(cuenta.dataset(), "COD_PMT");
//   ... cuenta.key() is the account chosen (0: none)

#include "data/Dataset.h"

#include <memory>

class FilterRow {
public:
    FilterRow(tallora::data::Connection& connection, tallora::data::Dataset& master,
              const QString& masterKey, const QString& masterDisplay, const QString& lookupName);
    ~FilterRow();
    FilterRow(const FilterRow&) = delete;
    FilterRow& operator=(const FilterRow&) = delete;

    tallora::data::Dataset& dataset() { return *row_; }
    int key() const;
    void setKey(int key);
    // The master row's display value for the chosen key (null when none).
    QVariant display() const;

private:
    std::unique_ptr<tallora::data::Dataset> row_;
    QString lookupName_;
};
