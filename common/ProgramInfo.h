#pragma once
// The fourteen programs of the suite and what the framework needs of each:
// the program file, the session texts of the user log, the refusal shown to a
// user without access, and the access column of DAT_USR. Kept exactly,
// spelling included, because the user log is read by people.

#include <QList>
#include <QString>

enum class ProgramId {
    Integrador,
    Contabilidad,
    Inventario,
    Proveedores,
    Facturacion,
    Banco,
    Clientes,
    Nomina,
    Personal,
    Mecanica,
    Patrimonio,
    Seguridad,
    Pedidos,
    Auditoria,
};

struct ProgramInfo {
    ProgramId id;
    QString executable;   // program file in the program folder
    QString sessionStart; // user-log row at session start
    QString sessionEnd;   // user-log row at session end
    QString refusal;      // shown when the user lacks the access right; empty: no check
    QString accessColumn; // DAT_USR column of the access right; empty: any user
};

const ProgramInfo& programInfo(ProgramId id);
const QList<ProgramInfo>& allPrograms();
