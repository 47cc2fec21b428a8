#include "accounting/PendingChanges.h"

namespace tallora::accounting {

using namespace tallora;

PendingChanges::PendingChanges(data::Dataset& row) : row_(row) {
    for (int i = 0; i < row.fieldCount(); ++i) {
        const QString name = row.fieldName(i);
        if (row.isModified(name))
            changes_.append({name, row.value(name)});
    }
}

void PendingChanges::reapply() const {
    if (!row_.isEditing())
        StartEditingParameterRow(row_);
    for (const auto& [name, value] : changes_)
        row_.setValue(name, value);
}

void StartEditingParameterRow(data::Dataset& row) {
    if (row.isEditing())
        return;
    // Another program (the audit program's switches) may have written it since
    // this one started.
    row.requery();
    row.first();
    row.edit(); // appends the row when the table has none
}

} // namespace tallora::accounting
