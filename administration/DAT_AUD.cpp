/*
 * Holds two connections and one parameter dataset on each, opened late, when the parameter form
 * first asks for them. openParameterRowsOnce takes the names from the main window, while a save
 * calls openParameterRows with the new ones.
 */
#include "administration/DAT_AUD.h"

#include "common/INC_SIS.h"
#include "common/MainForm.h"
#include "data/Connection.h"
#include "data/DataSources.h"

namespace tallora::administration {

using namespace tallora;

std::unique_ptr<data::Connection> ConnectToDatabase(const QString& database) {
    const QString name = data::checkedDatabaseName(database);
    return std::make_unique<data::Connection>(data::DataSources::load().dataSource(name), name);
}

TAud_Dat::~TAud_Dat() = default;

void TAud_Dat::openTables(TfrmInc_SIS& splash) {
    // Only the parameters window shows the rows: they are read when it opens
    // (openParameterRowsOnce), not before the login form.
    splash.Progreso();
}

void TAud_Dat::openParameterRowsOnce() {
    if (!DAT_PMT1 || !DAT_PMT2)
        openParameterRows(mainForm().SIS_BD1, mainForm().SIS_BD2);
}

void TAud_Dat::openParameterRows(const QString& first, const QString& second) {
    // Everything old goes first. If a connection then fails, both dataset pointers are null, so
    // the next openParameterRowsOnce tries again.
    closeTables();
    BD1 = ConnectToDatabase(first);
    BD2 = ConnectToDatabase(second);
    DAT_PMT1 = std::make_unique<data::Dataset>(*BD1);
    DAT_PMT1->openTable(QStringLiteral("DAT_PMT"), {.orderBy = QStringLiteral("ID_PMT")});
    DAT_PMT2 = std::make_unique<data::Dataset>(*BD2);
    DAT_PMT2->openTable(QStringLiteral("DAT_PMT"), {.orderBy = QStringLiteral("ID_PMT")});
}

// Datasets are closed and destroyed before the connections they were built on. The null checks
// allow a call when nothing was opened.
void TAud_Dat::closeTables() {
    if (DAT_PMT2)
        DAT_PMT2->close();
    if (DAT_PMT1)
        DAT_PMT1->close();
    DAT_PMT2.reset();
    DAT_PMT1.reset();
    BD2.reset();
    BD1.reset();
}

} // namespace tallora::administration
