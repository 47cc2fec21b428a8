#include "common/SIS_SMOD.h"

#include "data/Command.h"
#include "data/DataError.h"

#include <QTime>

using tallora::data::Command;
using tallora::data::Connection;
using tallora::data::DataError;

const QStringList& WatchedTables() {
    static const QStringList tables{
        "ACT_DTA",  "CGC_DTA", "CHQ_CTA",  "CXC_ABN", "DAT_ACT", "DAT_ATR", "DAT_BAN", "DAT_CBN",
        "DAT_CCT",  "DAT_CHQ", "DAT_CLT",  "DAT_CMP", "DAT_CTC", "DAT_DCT", "DAT_DPO", "DAT_DRO",
        "DAT_FAC",  "DAT_FDC", "DAT_NCB",  "DAT_NCF", "DAT_NDB", "DAT_PMT", "DAT_PVD", "DAT_RBS",
        "DAT_RBS2", "DAT_REC", "DAT_RGM",  "DAT_RPI", "DAT_USR", "DRO_CTA", "FDC_CTA", "NCB_DTA",
        "NCF_CTL",  "NDB_DTA", "RBS2_DTA", "RBS_DTA", "RGM_DTA", "RPI_DTA", "USR_BTR"};
    return tables;
}

QString CheckedWatchedTable(const QString& table) {
    for (const QString& t : WatchedTables())
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return t;
    throw DataError(
        QStringLiteral("La tabla \"%1\" no tiene indicador de cambios").arg(table.left(40)));
}

void SetTableChanged(Connection& connection, const QString& table) {
    const QString column = CheckedWatchedTable(table);
    // Inside a save the flags it raises are written together, by one
    // statement just before its commit: each save then takes the DAT_SMOD
    // rows once, in key order, and two saves cannot take them crosswise
    // (setting them one table at a time, two saves that met on rows still
    // clear deadlocked). Only rows whose flag is still clear are written, so
    // once a program's flag is up no save waits on its row. Setting the flags
    // after the commit instead would lose them when a program ended between.
    connection.gatherBeforeCommit(
        QStringLiteral("DAT_SMOD"), column, [&connection](const QStringList& columns) {
            QStringList sets, clear;
            for (const QString& c : columns) {
                sets << Connection::quoted(c) + QStringLiteral(" = TRUE");
                clear << Connection::quoted(c) + QStringLiteral(" = FALSE");
            }
            connection.exec(
                QStringLiteral("UPDATE DAT_SMOD SET %1 WHERE %2")
                    .arg(sets.join(QStringLiteral(", ")), clear.join(QStringLiteral(" OR "))));
        });
}

QString TimeText(const QTime& time) {
    return time.toString(QStringLiteral("HH:mm:ss"));
}

void WriteUserLog(Connection& connection, int userId, const QString& action) {
    // The date and time are the server's: a machine's clock is set by whoever
    // uses it, and one NOW() gives both, so they never straddle midnight.
    Command(connection,
            QStringLiteral("INSERT INTO USR_BTR (COD_USR, ACC_BTR, FCH_BTR, HRA_BTR) "
                           "VALUES (?, ?, DATE(NOW()), DATE_FORMAT(NOW(), '%H:%i:%s'))"))
        .bind(userId)
        .bind(action)
        .exec();
    SetTableChanged(connection, QStringLiteral("USR_BTR"));
}

bool BitToBool(int value) {
    return value != 0;
}

QString FormatDateText(int order, QChar separator, const QDate& date) {
    const QString d = QString::number(date.day());
    const QString m = QString::number(date.month());
    const QString y = QString::number(date.year());
    switch (order) {
    case 0:
        return d + separator + m + separator + y;
    case 1:
        return m + separator + d + separator + y;
    case 2:
        return y + separator + m + separator + d;
    default:
        return {};
    }
}
