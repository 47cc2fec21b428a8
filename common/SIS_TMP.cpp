#include "common/SIS_TMP.h"

#include "data/Command.h"

using tallora::data::Command;
using tallora::data::Connection;

int NewTemporaryKey(Connection& connection) {
    Command cmd(connection, QStringLiteral("INSERT INTO DAT_TMP (FCH_TMP) VALUES (CURDATE())"));
    cmd.exec();
    const qlonglong id = cmd.lastInsertId();
    // The counter is what matters; the row itself is not kept.
    connection.exec(QStringLiteral("DELETE FROM DAT_TMP WHERE ID_TMP = ?"), {id});
    return -int(id);
}
