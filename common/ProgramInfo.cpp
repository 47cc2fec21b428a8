/*
 * Holds the fixed table that gives a program's file name, user-log texts, refusal and access
 * column for its id. The list is built once, on the first call of allPrograms, and later lookups
 * read that same list. programInfo scans it in order and hands out a reference into it, so callers
 * share the rows and need not copy them.
 */
#include "common/ProgramInfo.h"

namespace {

// The three names are separate because the texts can differ: Mecanica logs its start as
// "Administracion" but its end as "Administracion de Taller".
ProgramInfo module(ProgramId id, const char* executable, const char* name, const char* endName,
                   const char* refusalName, const char* column) {
    return {id,
            QString::fromUtf8(executable),
            QStringLiteral("Inicio de Sesion en, ") + QString::fromUtf8(name),
            QStringLiteral("Sesion Terminada en, ") + QString::fromUtf8(endName),
            QStringLiteral("Este Usuario no tiene Acceso al Modulo de ") +
                QString::fromUtf8(refusalName),
            QString::fromLatin1(column)};
}

} // namespace

const QList<ProgramInfo>& allPrograms() {
    // Integrador is written out in full because module would always give it a refusal text, and
    // its refusal and column must stay empty. Mecanica and Pedidos both name ADAC_EST, so the
    // access column does not identify a program.
    static const QList<ProgramInfo> programs{
        {ProgramId::Integrador, "INTEGRADOR", QString::fromUtf8("Inicio de Sesion en, Tallora®"),
         QString::fromUtf8("Sesion Terminada en, Tallora®"), QString(), QString()},
        module(ProgramId::Contabilidad, "CONTABILIDAD", "Contabilidad", "Contabilidad",
               "Contabilidad", "CDAC_EST"),
        module(ProgramId::Inventario, "INVENTARIO", "Inventario", "Inventario", "Inventario",
               "INAC_EST"),
        module(ProgramId::Proveedores, "Proveedores", "Proveedores", "Proveedores", "Proveedores",
               "CPAC_EST"),
        module(ProgramId::Facturacion, "FACTURACION", "Facturacion", "Facturacion", "Facturacion",
               "FCAC_EST"),
        module(ProgramId::Banco, "BANCO", "Banco", "Banco", "Banco", "BCAC_EST"),
        module(ProgramId::Clientes, "Clientes", "Clientes", "Clientes", "Clientes", "CCAC_EST"),
        module(ProgramId::Nomina, "Nomina", "Nomina", "Nomina", "Nomina", "NMAC_EST"),
        module(ProgramId::Personal, "PERSONAL", "Recursos Humanos", "Recursos Humanos",
               "Recursos Humanos", "RHAC_EST"),
        module(ProgramId::Mecanica, "MECANICA", "Administracion", "Administracion de Taller",
               "Administracion", "ADAC_EST"),
        module(ProgramId::Patrimonio, "PATRIMONIO", "Control de Activos", "Control de Activos",
               "Control de Activos", "CAAC_EST"),
        module(ProgramId::Seguridad, "SEGURIDAD", "Seguridad", "Seguriad", "Seguridad", "SGAC_EST"),
        module(ProgramId::Pedidos, "PEDIDOS", "Administracion", "Administracion de Ajusteros",
               "Administracion", "ADAC_EST"),
        module(ProgramId::Auditoria, "AUDITORIA", "Auditoria", "Auditoria", "Auditoria",
               "AUAC_EST"),
    };
    return programs;
}

const ProgramInfo& programInfo(ProgramId id) {
    for (const ProgramInfo& p : allPrograms())
        if (p.id == id)
            return p;
    // An id with no row falls back to the first one, Integrador, so the reference always points
    // into the static list.
    return allPrograms().front();
}
