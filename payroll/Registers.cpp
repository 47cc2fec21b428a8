/*
 * Defines the two register kinds and maps a kind to its header and line datasets in the data
 * module. The forms take their columns, captions and messages from the kind, and reach their rows
 * through HeaderOf and LinesOf.
 */
#include "payroll/Registers.h"

#include "payroll/DAT_NOM.h"

namespace tallora::payroll {

using namespace tallora;

// A table name other than DAT_NHE falls through to the advances dataset, so a third kind needs its
// own branch both here and in LinesOf.
data::Dataset& HeaderOf(PayrollContext main, const RegisterKind& kind) {
    TNom_Dat& d = main.data();
    return KindText(kind.table) == QStringLiteral("DAT_NHE") ? *d.DAT_NHE : *d.DAT_ADEM;
}

data::Dataset& LinesOf(PayrollContext main, const RegisterKind& kind) {
    TNom_Dat& d = main.data();
    return KindText(kind.table) == QStringLiteral("DAT_NHE") ? *d.NHE_DTA : *d.ADEM_DTA;
}

// Built on the first call and kept until the program ends, which lets forms hold a reference to
// it. The values are positional: they must follow the order of RegisterKind's fields, where
// neighbouring strings of the same type would swap without a compile error.
const RegisterKind& OvertimeRegisters() {
    static const RegisterKind kind{
        "DAT_NHE",
        "ID_NHE",
        "NHE_DTA",
        "COD_NHE",
        "FCH_NHE",
        "NOT_NHE",
        "EMP_NHE",
        "CNT_NHE",
        false,
        "Cant. Horas:",
        "NHE",
        QStringLiteral("Mantenimiento - Registro de Horas Extras"),
        QStringLiteral("Registro de Horas Extras"),
        QStringLiteral("Registro de Horas Extras - Creacion"),
        QStringLiteral("Registro de Horas Extras - Edicion"),
        QStringLiteral("Buscar - Horas Extras"),
        QStringLiteral("No hay Registros de Horas Extras para EDITAR"),
        QStringLiteral("No hay Registros de Horas Extras para ELIMINAR"),
        QStringLiteral("Esta seguro que quiere eleminar este Registro de Horas Extras?"),
        QStringLiteral("PRY_NHE"),
    };
    return kind;
}

// The true makes the line's value an amount, and the empty last entry leaves the project box out
// of the editor.
const RegisterKind& Advances() {
    static const RegisterKind kind{
        "DAT_ADEM",
        "ID_ADEM",
        "ADEM_DTA",
        "COD_ADEM",
        "FCH_ADEM",
        "NOT_ADEM",
        "EMP_ADEM",
        "VAL_ADEM",
        true,
        "Valor:",
        "ADEM",
        QStringLiteral("Mantenimiento - Adelantos"),
        QStringLiteral("Adelantos"),
        QStringLiteral("Adelantos - Creacion"),
        QStringLiteral("Adelantos - Edicion"),
        QStringLiteral("Buscar - Adelantos"),
        QStringLiteral("No hay Adelantos para EDITAR"),
        QStringLiteral("No hay Adelantos para ELIMINAR"),
        QStringLiteral("Esta seguro que quiere eleminar este Adelantos?"),
        QString(),
    };
    return kind;
}

} // namespace tallora::payroll
