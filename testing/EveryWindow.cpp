/*
 * Opens a program's windows on a small screen, collects layout faults and empty list boxes, and
 * turns them into test failures. RestoreShippedRows has to run before the program reads its code
 * tables, since it deletes and reinserts rows in both databases. LookAtEveryWindow then gathers
 * its findings without judging them, and the two Expect functions do the judging, so a test can
 * check everything or just the lists. FilledByShop ties the two halves together: its tables are
 * the ones whose list boxes may be empty.
 */
#include "testing/EveryWindow.h"

#include "data/Connection.h"
#include "schema/Schema.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/MainWindow.h"
#include "ui/WindowsOnScreen.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace tallora::testing {

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// A table missing here makes its empty list box a finding.
const QStringList& FilledByShop() {
    static const QStringList tables{
        // The chart, petty-cash boxes and fiscal series (CONTABILIDAD).
        QStringLiteral("DAT_CTC"),
        QStringLiteral("DAT_CJS"),
        QStringLiteral("DAT_NCF"),
        // Suppliers (Proveedores); warehouses, families, units, packagings and
        // articles (INVENTARIO); customers (FACTURACION, Clientes).
        QStringLiteral("DAT_PVD"),
        QStringLiteral("DAT_ALM"),
        QStringLiteral("DAT_FAM"),
        QStringLiteral("DAT_UND"),
        QStringLiteral("DAT_EMB"),
        QStringLiteral("DAT_ATR"),
        QStringLiteral("DAT_CLT"),
        // Banks, bank accounts and the note concepts (BANCO).
        QStringLiteral("DAT_BAN"),
        QStringLiteral("DAT_CBN"),
        QStringLiteral("DAT_CCT"),
        QStringLiteral("DAT_DCT"),
        // Employees, departments, pension funds and insurers (PERSONAL).
        QStringLiteral("DAT_EMP"),
        QStringLiteral("DAT_DEP"),
        QStringLiteral("DAT_AFP"),
        QStringLiteral("DAT_ARS"),
        // Fixed assets (PATRIMONIO).
        QStringLiteral("DAT_ACT"),
        // From outside the suite: salesmen, vehicles, work orders and workers.
        QStringLiteral("DAT_VND"),
        QStringLiteral("DAT_VHC"),
        QStringLiteral("DAT_ORD"),
        QStringLiteral("DAT_AJR"),
    };
    return tables;
}

// The seeds come from the schema's own INSERT statements, so a newly seeded table is picked up
// without touching this function. Kept tables are not emptied, yet their seeds still run, so such
// a seed has to tolerate rows already there.
void RestoreShippedRows() {
    // One-row tables and the chart keep what the tests put in them.
    static const QSet<QString> keep{QStringLiteral("DAT_CMP"),  QStringLiteral("DAT_CTC"),
                                    QStringLiteral("DAT_FPMT"), QStringLiteral("DAT_OPMT"),
                                    QStringLiteral("DAT_PMT2"), QStringLiteral("DAT_PMT_INV")};
    // Matches only at the start of a statement and captures the bare table name: "INSERT IGNORE
    // INTO DAT_UND ..." gives DAT_UND.
    static const QRegularExpression into(QStringLiteral("^INSERT\\s+(?:IGNORE\\s+)?INTO\\s+(\\w+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList seeds;
    QStringList tables;
    for (const schema::File& file : schema::files())
        for (const QString& statement : schema::statements(file.sql)) {
            const QRegularExpressionMatch m = into.match(statement);
            if (!m.hasMatch())
                continue;
            seeds << statement;
            const QString table = m.captured(1);
            if (!keep.contains(table.toUpper()) && !tables.contains(table))
                tables << table;
        }
    TestInstallation& installation = TestInstallation::get();
    for (const QString& database : {installation.mainDatabase(), installation.mirrorDatabase()}) {
        data::Connection db(TestInstallation::adminDataSource(), database);
        // Without this mode MySQL would replace a seeded key of 0 in an auto-increment column with
        // the next number. It holds for the session only, so each database's connection sets it
        // again.
        db.exec(QStringLiteral(
            "SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_AUTO_VALUE_ON_ZERO')"));
        for (const QString& table : tables)
            db.exec(QStringLiteral("DELETE FROM %1").arg(data::Connection::quoted(table)));
        for (const QString& seed : seeds)
            db.exec(seed);
    }
}

WindowFindings LookAtEveryWindow(ui::MdiMainWindow& main, const std::function<void()>& openFirst) {
    // The windows that print find their report projects, as installed.
    QStringList reports;
    for (const QFileInfo& file :
         QDir(QStringLiteral(TALLORA_SOURCE_DIR "/reports")).entryInfoList({"*.rav"}, QDir::Files))
        reports << file.completeBaseName();
    InstallReports(reports);
    // The size is set before anything opens, so the windows are laid out in the area they are
    // measured in.
    ui::ShowAtSize(main, 1280, 800);
    if (openFirst)
        openFirst();
    WindowFindings found;
    // These captions are skipped because they end the program or the session, which would take
    // away the windows still to be looked at.
    found.opened =
        ui::OpenEveryMenuWindow(main, {QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                                       QStringLiteral("C&ambiar de Usuario")});
    // Runs after the menu pass because the editors are reached from windows already open. All
    // inspections wait until both passes are done.
    found.opened += ui::OpenEveryEditor(main);
    found.buttonsOutside = ui::ButtonsOutsideArea(main);
    found.elided = ui::ElidedGridTexts(main);
    found.notWhole = ui::OnEveryPage(main, ui::ControlsNotWhole);
    found.emptyLists = ui::EmptyLists(main, FilledByShop());
    return found;
}

namespace {

// EXPECT_TRUE does not stop the test, so one run reports every category, each finding on its own
// indented line.
void expectNone(const char* what, const QStringList& findings) {
    EXPECT_TRUE(findings.isEmpty())
        << what << ":\n  " << findings.join(QStringLiteral("\n  ")).toStdString();
}

} // namespace

void ExpectEveryWindowWhole(const WindowFindings& found) {
    // If nothing opened, every finding list would be empty too and the checks below would pass
    // without having looked at anything.
    EXPECT_FALSE(found.opened.isEmpty());
    expectNone("Botones fuera del area", found.buttonsOutside);
    expectNone("Columnas cortadas", found.elided);
    expectNone("Controles cortados", found.notWhole);
    expectNone("Listas vacias", found.emptyLists);
}

void ExpectEveryListFilled(const WindowFindings& found) {
    EXPECT_FALSE(found.opened.isEmpty());
    expectNone("Listas vacias", found.emptyLists);
}

} // namespace tallora::testing
