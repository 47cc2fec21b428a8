#pragma once
// The payroll's registers of employee lines under a date: overtime registers
// (DAT_NHE/NHE_DTA, hours) and advances (DAT_ADEM/ADEM_DTA, amounts), each a
// RegisterKind. One kit for both: the list (RegisterList; no "Agregar":
// registers start from "&Generar"), its search by number, the register editor
// (RegisterEditor, a DocumentEditor: lines staged until "&Aceptar", F5/F6/F7 in
// the grid) and the line editor (RegisterLineEditor). Registers are not
// posted, not mirrored, and read by no payroll run.

#include "payroll/PayrollContext.h"

#include <QString>

namespace tallora::data {
class Dataset;
}

namespace tallora::payroll {

struct RegisterKind {
    const char *table, *key, *lineTable, *lineKey, *date, *notes, *employeeName, *value;
    bool money;        // the line's value is an amount (else whole hours)
    const char* label; // of the line's value box
    const char* name;  // the forms' object names: frmMan_<name>...
    QString list, editor, creation, edition, search;
    QString noneToEdit, noneToDelete, deleteQuestion;
    QString project; // the header's project column, when it has one
};
// One of a kind's names (a table, a column) as text.
inline QString KindText(const char* name) {
    return QString::fromLatin1(name);
}

const RegisterKind& OvertimeRegisters();
const RegisterKind& Advances();

// The header and line datasets of `kind` in the program's data module.
tallora::data::Dataset& HeaderOf(PayrollContext main, const RegisterKind& kind);
tallora::data::Dataset& LinesOf(PayrollContext main, const RegisterKind& kind);

} // namespace tallora::payroll
