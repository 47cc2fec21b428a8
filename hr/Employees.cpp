/*
 * Keeps an employee's copy in the mirror database in step with the row here, on save and on
 * delete. Both paths use one mirror description, and the twin is found by its IDC_DOC, which holds
 * this database's ID_EMP. Neither function opens a transaction, so the caller must hold one for
 * the statements to stand or fall together.
 */
#include "hr/Employees.h"

#include "data/Command.h"
#include "posting/InterDatCom.h"

#include <optional>

namespace tallora::hr {

using tallora::data::Connection;

namespace {

const DocumentMirror EmployeeMirror{"DAT_EMP",
                                    "ID_EMP",
                                    {{"COD_DEP", "DAT_DEP", "", "ID_DEP"},
                                     {"COD_AFP", "DAT_AFP", "", "ID_AFP"},
                                     {"COD_ARS", "DAT_ARS", "", "ID_ARS"},
                                     {"COD_SLI", "DAT_SLI", "", "ID_SLI"}},
                                    {{"EMP_DTA5", "COD_EMP", {}, MirrorMode::LinesUnderTwin}}};

// RemoveEmployee deletes from these tables; a new line table must be listed here or its rows
// outlive the employee.
const char* const EmployeeLines[] = {"EMP_DTA1", "EMP_DTA2", "EMP_DTA3", "EMP_DTA4", "EMP_DTA5"};

struct Pay {
    int type = 0;
    double salary = 0;
};

} // namespace

void SaveEmployeeTwin(Connection& db, int id, data::DatasetState state) {
    const QString twins = Connection::qualified(db.mirrorDatabaseName(), QStringLiteral("DAT_EMP"));
    // The twin pays the employee its own way: what it held before the copy
    // is put back after it. A twin made by this copy takes this database's.
    std::optional<Pay> kept;
    {
        // The inner scope ends this query before MirrorSave uses the same connection. No row
        // leaves `kept` empty, which marks a twin that is about to be created.
        data::Command q(db, QStringLiteral("SELECT COD_TPG, SUBR_EMP FROM %1 WHERE IDC_DOC = ? "
                                           "LIMIT 1")
                                .arg(twins));
        q.bind(id).exec();
        if (q.next())
            kept = Pay{q.value(0).toInt(), q.value(1).toDouble()};
    }
    MirrorSave(db, EmployeeMirror, id, state, true);
    // With a twin at type 2 and salary 15000 and the row here at 1 and 20000, the copy writes 1
    // and 20000 and this update restores 2 and 15000.
    if (kept)
        db.exec(
            QStringLiteral("UPDATE %1 SET COD_TPG = ?, SUBR_EMP = ? WHERE IDC_DOC = ?").arg(twins),
            {kept->type, kept->salary, id});
}

void RemoveEmployee(Connection& db, int id) {
    MirrorRemove(db, EmployeeMirror, id, true);
    for (const char* table : EmployeeLines)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE COD_EMP = ?")
                    .arg(Connection::quoted(QString::fromLatin1(table))),
                {id});
    db.exec(QStringLiteral("DELETE FROM DAT_EMP WHERE ID_EMP = ?"), {id});
}

} // namespace tallora::hr
