#pragma once
// PendingChanges: the fields assigned in a parameter row since it was put in
// edit, to give them back after the row was cancelled ("Cuentas Primas"
// dropping one visit's changes); and the parameter row put in edit as it
// stands in the database now.

#include "data/Dataset.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

namespace tallora::accounting {

class PendingChanges {
public:
    explicit PendingChanges(tallora::data::Dataset& row);
    // Puts the row in edit again (read anew from the database when it no
    // longer is) holding these changes.
    void reapply() const;

private:
    tallora::data::Dataset& row_;
    QList<std::pair<QString, QVariant>> changes_;
};

// Puts `row` (one of the parameter rows) in edit as it stands in the database now.
void StartEditingParameterRow(tallora::data::Dataset& row);

} // namespace tallora::accounting
