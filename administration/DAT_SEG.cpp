/*
 * Opens the security program's tables on the shared connection, joins display names to them
 * through lookups, and keeps a numbered row in DAT_SMOD while the program runs. The row's number
 * lives in the main form's ID_SMOD, where 0 means none is registered. Start-up sets it and
 * closeTables clears it.
 */
#include "administration/DAT_SEG.h"

#include "common/DocumentLines.h"
#include "common/INC_SIS.h"
#include "common/MainForm.h"
#include "common/WorkingSets.h"
#include "data/Command.h"
#include "data/Connection.h"

#include <QRandomGenerator>

namespace tallora::administration {

using tallora::data::Dataset;

int RegisterFlagRow(tallora::data::Connection& connection) {
    // A number already registered by another running program is drawn again:
    // two programs sharing a row would clear each other's flags.
    for (;;) {
        // The upper bound is exclusive, so 10000001 gives numbers from 1 to 10000000. INSERT
        // IGNORE reports 0 affected rows for a duplicate key, which sends the loop round again.
        const int row = int(QRandomGenerator::global()->bounded(1, 10000001));
        if (connection.exec(QStringLiteral("INSERT IGNORE INTO DAT_SMOD (ID_SMOD) VALUES (?)"),
                            {row}) == 1) {
            // A program killed before it removes the row loses it at the next start-up.
            RecordFlagRow(connection, row);
            return row;
        }
    }
}

// The row is deleted before its record is forgotten: if the delete throws, the record remains for
// the clean-up at the next start-up.
void UnregisterFlagRow(tallora::data::Connection& connection, int row) {
    connection.exec(QStringLiteral("DELETE FROM DAT_SMOD WHERE ID_SMOD = ?"), {row});
    ForgetFlagRow(connection, row);
}

TSeg_Dat::~TSeg_Dat() = default;

void TSeg_Dat::openTables(TfrmInc_SIS& splash) {
    auto steps = [&splash](int n) {
        for (int i = 0; i < n; ++i)
            splash.Progreso();
    };
    auto& db = SIS_BD();
    USR_USG = std::make_unique<Dataset>(db);
    DAT_USR = std::make_unique<Dataset>(db);
    DAT_ALM = std::make_unique<Dataset>(db);
    ALM_DTA = std::make_unique<Dataset>(db);
    // Created but not opened here; the log window opens it with its own query.
    USR_BTR = std::make_unique<Dataset>(db);
    steps(6);
    USR_USG->openTable(QStringLiteral("USR_USG"));
    steps(6);
    DAT_USR->openTable(QStringLiteral("DAT_USR"), {.orderBy = QStringLiteral("ID_USR")});
    steps(6);
    DAT_ALM->openTable(QStringLiteral("DAT_ALM"), {.orderBy = QStringLiteral("NOM_ALM")});
    steps(6);
    // Stored users' rows only; a user's form shows its own working set.
    ALM_DTA->openTable(QStringLiteral("ALM_DTA"),
                       {.filter = StoredOnly(QStringLiteral("COD_USR"))});
    steps(6);
    // Lookups are added once both sides are open: a user's COD_USG finds the group's NOM_USG.
    DAT_USR->addLookupField(QStringLiteral("NOM_USG"), {QStringLiteral("COD_USG")}, *USR_USG,
                            {QStringLiteral("ID_USG")}, QStringLiteral("NOM_USG"));
    ALM_DTA->addLookupField(QStringLiteral("NOM_ALM"), {QStringLiteral("COD_ALM")}, *DAT_ALM,
                            {QStringLiteral("ID_ALM")}, QStringLiteral("NOM_ALM"));
}

void TSeg_Dat::afterStartUp() {
    mainForm().ID_SMOD = RegisterFlagRow(SIS_BD());
}

void TSeg_Dat::closeTables() {
    if (mainForm().ID_SMOD != 0) {
        UnregisterFlagRow(SIS_BD(), mainForm().ID_SMOD);
        // Set to 0 so that a second call does not unregister again.
        mainForm().ID_SMOD = 0;
    }
    // Tables with lookups are closed before the tables they look into. The null check covers a
    // close before openTables has created them.
    for (Dataset* ds : {USR_BTR.get(), ALM_DTA.get(), DAT_ALM.get(), DAT_USR.get(), USR_USG.get()})
        if (ds && ds->isOpen())
            ds->close();
}

} // namespace tallora::administration
