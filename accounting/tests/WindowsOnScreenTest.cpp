// CONTABILIDAD in a main window the size of a 1280x800 screen: every window
// opened over the others keeps its buttons inside the visible area, and no
// header or value of a first page is cut, over books that hold the long names,
// references and amounts of a working shop. With TALLORA_SCREENSHOTS=<folder>
// (and a display, e.g. Xvfb) it also saves the windows as PNG.
// On a new installation every list box of a code table, in every window the
// menus and "&Agregar" open, lists the rows the installation ships.

#include "ui/WindowsOnScreen.h"
#include "accounting/CON_CEFN.h"
#include "accounting/CON_CMAY.h"
#include "accounting/CON_CMCJ.h"
#include "accounting/tests/AccountingProgram.h"
#include "data/Money.h"
#include "testing/EveryWindow.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

// Seeds the books with long texts and wide amounts, opens the accounting windows together in one
// main window, and asks the ui helpers for buttons out of reach and texts cut short; both lists
// must be empty. One test does this for the menus' windows and another for three queries after
// filtering, while the last starts from a new shop instead of the seeded books. screenshot()
// returns at once if its folder variable is unset or empty; otherwise it waits 400 ms with events
// running, so that the window can paint before it is grabbed.
void screenshot(QWidget& window, const char* name) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(400);
    window.grab().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
}

data::Connection& db() {
    return TestInstallation::get().connection();
}

// Amounts are bound as Money parsed from text, so a value such as 98765432.10 never passes through
// a binary floating-point number, which can't hold it exactly.
QVariant money(const char* text) {
    return QVariant::fromValue(data::Money::parse(QString::fromLatin1(text)));
}

// The rows are written straight to the tables before the program starts, so the windows find them
// when they first load.
class AccountingWindowsOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // Entries 1 to 3, class 2 and petty-cash box 1 are inserted with fixed keys, so rows from
        // an earlier test could collide with them.
        TestInstallation::get().clearTables(
            {"DAT_DRO",  "DRO_CTA",  "DAT_CGC", "CGC_DTA", "DAT_CJS", "DAT_DCJ",
             "DAT_RCJ",  "CJS_MOV",  "DAT_NCF", "NCF_CTL", "DAT_BDT", "DAT_CRE",
             "DAT_RGM",  "RGM_DTA",  "DAT_RPI", "RPI_DTA", "DAT_RBS", "RBS_DTA",
             "DAT_RBS2", "RBS2_DTA", "DAT_IT1", "DAT_PVD", "USR_BTR", "DAT_SMOD"});
        ClearAccounts();
        const SmallChart chart = AddSmallChart();
        // The key is kept in a member because the filtered-queries test picks this account for the
        // ledger; the other accounts are needed only while seeding.
        reserves = AddAccount({.code = 110201,
                               .name = "Banco de Reservas de la Republica Dominicana - "
                                       "Cta. Cte.",
                               .superior = chart.currentAssets});
        // This long name is used in several places: the debit side of entry 3, class 2 and the
        // petty-cash disbursement.
        const int insurers = AddAccount({.code = 110301,
                                         .name = "Cuentas por Cobrar a Compañias Aseguradoras "
                                                 "(Siniestros)",
                                         .superior = chart.currentAssets});
        const int supplier =
            AddSupplier({.name = "Distribuidora de Pinturas y Solventes del Caribe, S.R.L.",
                         .taxId = "101234567"});

        // Entries with the references documents give them and long details.
        const struct {
            int id;
            const char* reference;
            const char* detail;
            int system;
            // These are account keys, not amounts. The single amount below serves both sides of
            // the entry.
            int debit, credit;
            const char* amount;
        } entries[] = {
            {1, "[FDC][1234567]",
             "Factura de compra de pintura, masilla y solventes para la orden de trabajo 4512", 1,
             chart.cash, chart.payables, "1234567.89"},
            {2, "AJUSTE-CONCILIACION-NOV-2026",
             "Ajuste por diferencia en la conciliacion bancaria del mes de noviembre", 0, reserves,
             chart.bank, "98765432.10"},
            {3, "[RCL][88123]",
             "Reclamacion a la aseguradora por la reparacion del vehiculo placa A123456", 1,
             insurers, chart.sales, "456789.01"},
        };
        for (const auto& e : entries) {
            // The date falls within the December range that the filtered-queries test sets; with a
            // date outside it, the ledger would come out empty.
            db().exec("INSERT INTO DAT_DRO (ID_DRO, REF_DRO, FCH_DRO, DTA_DRO, SIS_DRO) VALUES "
                      "(?, ?, '2026-12-14', ?, ?)",
                      {e.id, e.reference, e.detail, e.system});
            // One statement writes both lines: the first has the amount in DR_CTA and 0 in CR_CTA,
            // the second the reverse. Entry 1 thus debits cash and credits payables with
            // 1234567.89, and each entry balances because both lines take the same amount.
            db().exec("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) VALUES (?, ?, ?, 0), "
                      "(?, ?, 0, ?)",
                      {e.id, e.debit, money(e.amount), e.id, e.credit, money(e.amount)});
        }
        db().exec("INSERT INTO DAT_CGC (ID_CGC, DSC_CGC) VALUES (2, 'Gastos por Trabajos, "
                  "Suministros y Servicios de Reparacion')");
        db().exec("INSERT INTO CGC_DTA (COD_CGC, COD_CTC) VALUES (2, ?)", {insurers});

        // Petty cash: a box, a disbursement, a replenishment and their movements.
        db().exec("INSERT INTO DAT_CJS (ID_CJS, FCH_CJS, NOM_CJS, VAL_CJS, DSC_CJS) VALUES (1, "
                  "'2026-01-02', 'Caja Chica del Taller de Desabolladura y Pintura', 25000, "
                  "'Gastos menores del taller: limpieza, refrigerios y mensajeria')");
        db().exec("INSERT INTO DAT_DCJ (FCH_DCJ, COD_CJS, BNF_DCJ, MNT_DCJ, COD_CTC, CCT_DCJ) "
                  "VALUES ('2026-12-14', 1, 'Ferreteria y Materiales de Construccion Ochoa', "
                  "?, ?, 'Compra de lijas, cinta adhesiva y guantes para el area de pintura')",
                  {money("12345.67"), insurers});
        // Replenishes exactly the 12345.67 disbursed above, so the two documents agree.
        db().exec("INSERT INTO DAT_RCJ (FCH_RCJ, COD_CJS, MNT_RCJ, CCT_RCJ) VALUES "
                  "('2026-12-15', 1, ?, 'Reposicion de los desembolsos de la primera quincena')",
                  {money("12345.67")});
        // Direct inserts bypass the program's own windows, so the movement is written here as
        // well. It is dated 2026-12-14, inside the range the movements query is filtered by.
        db().exec("INSERT INTO CJS_MOV (COD_CJS, FCH_MOV, COD_TIP, COD_DOC, DR_MOV) VALUES "
                  "(1, '2026-12-14', 3, 1, ?)",
                  {money("12345.67")});

        // A fiscal-number series, a close, a lock and the registers.
        db().exec("INSERT INTO DAT_NCF (IDC_DOC, INC_NCF, COD_TIP, CNT_NCF, MIN_NCF) VALUES "
                  "(0, 'B0100000000000001', 1, 1000000, 100)");
        // COD_DRO 2 points to the second journal entry, so this row has to come after the entries.
        db().exec("INSERT INTO DAT_CRE (FCH_CRE, COD_DRO, NTS_CRE) VALUES ('2025-12-31', 2, "
                  "'Cierre del ejercicio fiscal 2025 aprobado por la gerencia')");
        db().exec("INSERT INTO DAT_BDT (FINI_BDT, FFIN_BDT, HAB_BDT, NTS_BDT) VALUES "
                  "('2025-01-01', '2025-12-31', 1, 'Ejercicio 2025 cerrado: no se admiten "
                  "cambios')");
        db().exec("INSERT INTO DAT_RGM (FCH_RGM, PAN_RGM, COD_MES, PRD_RGM, COD_CGC, IMP2_RGM, "
                  "TOT_RGM) VALUES ('2026-12-14', '2026', 12, '202612', 2, ?, ?)",
                  {money("18518.52"), money("1234567.89")});
        // Refers to the long-named supplier by the key AddSupplier returned and to class 2, so
        // both long texts can be reached from this one row.
        db().exec("INSERT INTO DAT_RPI (FCH_RPI, COD_PVD, COD_CGC, IMP_RPI, IMP2_RPI, TOT_RPI) "
                  "VALUES ('2026-12-14', ?, 2, ?, ?, ?)",
                  {supplier, money("222222.22"), money("22222.22"), money("1234567.89")});
        // An eight-digit amount with cents tests the width of the total columns.
        db().exec("INSERT INTO DAT_RBS (FCH_RBS, PAN_RBS, COD_MES, PRD_RBS, TMFC_RBS, TIMP1_RBS, "
                  "TIMP2_RBS) VALUES ('2026-12-14', '2026', 11, '202611', ?, ?, ?)",
                  {money("98765432.10"), money("17777777.78"), money("1234567.89")});
        db().exec("INSERT INTO DAT_RBS2 (FCH_RBS, PAN_RBS, TMFC_RBS, TIMP_RBS) VALUES "
                  "('2026-12-14', '2026', ?, ?)",
                  {money("98765432.10"), money("17777777.78")});
        db().exec("INSERT INTO DAT_IT1 (FCH_IT1, PAN_IT1, COD_MES, PRD_IT1, TFAC_IT1) VALUES "
                  "('2026-12-14', '2026', 11, '202611', ?)",
                  {money("98765432.10")});

        // The reports the menus print, as the build puts them beside the programs.
        InstallReports({"rptANA_COM", "rptANA_VEN", "rptBCOM",  "rptBTR",  "rptCJS_MOV", "rptCTC",
                        "rptCTC_MAY", "rptDRO",     "rptDRO12", "rptDRO2", "rptDRO3",    "rptEFN1",
                        "rptEFN2",    "rptEFN3",    "rptEFN4",  "rptIT1",  "rptNCF_EXT", "rptRBS",
                        "rptRBS2",    "rptRES_IMP", "rptRGM"});
        SetEndProgramHandler([] {});
        p = StartAccounting();
        p.login("ADMIN", TestInstallation::AdminPassword);
        // The size is set after the login and before any window is opened, so the windows are laid
        // out in the area being tested.
        ui::ShowAtSize(*p, 1280, 800);
    }
    void TearDown() override {
        // The do-nothing handler must outlast the program, so it is cleared only after the stop.
        p.stop();
        SetEndProgramHandler({});
    }
    AccountingProgram p;
    int reserves = 0;
};

TEST_F(AccountingWindowsOnScreen, EveryWindowOpenedOverTheOthersKeepsItsButtonsAndColumnsWhole) {
    // The captions given are skipped: they leave the program, the session or the user, and would
    // end the run before the other windows were opened.
    const QStringList opened =
        ui::OpenEveryMenuWindow(*p, {QStringLiteral("&Salir"), QStringLiteral("&Cerrar Sesion"),
                                     QStringLiteral("C&ambiar de Usuario")});
    // Guards the checks below: had no window opened, they would find nothing wrong and pass. On
    // failure the message lists what did open.
    EXPECT_GT(opened.size(), 20) << opened.join(", ").toStdString();
    // Windows must also remain open together in the area, since the test is about windows lying
    // over one another.
    EXPECT_GT(p->mdiArea()->subWindowList().size(), 10);
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    EXPECT_EQ(ui::ElidedGridTexts(*p), QStringList());
    screenshot(*p, "contabilidad-ventanas");
    // Without the variable the loop is skipped, so a plain run does not change which window is
    // active.
    if (!qEnvironmentVariableIsEmpty("TALLORA_SCREENSHOTS"))
        for (QMdiSubWindow* window : p->mdiArea()->subWindowList())
            if (window->windowTitle() == u"Mantenimiento - Movimientos - Desembolsos" ||
                window->windowTitle() == u"Mantenimiento - Catalogo de Cuentas") {
                // Brings the window to the front first, because the picture is taken of the whole
                // main window. The file name follows from the title's ending: "Catalogo de
                // Cuentas" gives contabilidad-catalogo, and the other title gives
                // contabilidad-desembolsos.
                p->mdiArea()->setActiveSubWindow(window);
                screenshot(*p, window->windowTitle().endsWith(u"Cuentas")
                                   ? "contabilidad-catalogo"
                                   : "contabilidad-desembolsos");
            }
}

// The queries whose grids fill on "Filtrar": the ledger of the account with
// the long name, the statements and the petty-cash movements of December.
TEST_F(AccountingWindowsOnScreen, TheQueriesFilteredShowTheirColumnsWhole) {
    // The range takes in the seeded entries of 14 December and the replenishment of the 15th.
    const QDate from(2026, 12, 1), to(2026, 12, 31);
    p->Mayor1Click();
    auto* ledger = p->mdiArea()->findChild<TfrmCon_MAY*>();
    // findChild returns null if the menu click opened no such window; ASSERT then ends the test
    // before the pointer is used.
    ASSERT_NE(ledger, nullptr);
    // Entry 2 debits this account with 98765432.10, so the ledger shows a long account name and a
    // wide amount together.
    ledger->filter().setKey(reserves);
    ledger->dtpDesde->setDate(from);
    ledger->dtpHasta->setDate(to);
    ledger->cmdFiltrarClick();
    // An empty grid has no values to cut, so the column check below would prove little without
    // rows here.
    EXPECT_FALSE(ledger->CTC_MAY().isEmpty());
    p->EstadoFinanciero1Click();
    auto* statements = p->mdiArea()->findChild<TfrmCon_EFN*>();
    ASSERT_NE(statements, nullptr);
    statements->dtpDesde->setDate(from);
    statements->dtpHasta->setDate(to);
    statements->cmdFiltrarClick();
    p->MovimientosCJSClick();
    auto* movements = p->mdiArea()->findChild<TfrmCon_MCJ*>();
    ASSERT_NE(movements, nullptr);
    // Selects the seeded box by its fixed key 1, the one the December movement belongs to.
    movements->caja().setKey(1);
    movements->dtpDesde->setValue(from);
    movements->dtpHasta->setValue(to);
    movements->cmdFiltrarClick();
    // Lets pending layout and paint events run before anything is measured. The three query
    // windows are still open, so the two checks cover them together.
    QCoreApplication::processEvents();
    EXPECT_EQ(ui::ButtonsOutsideArea(*p), QStringList());
    EXPECT_EQ(ui::ElidedGridTexts(*p), QStringList());
    if (!qEnvironmentVariableIsEmpty("TALLORA_SCREENSHOTS")) {
        // The movements window was opened last, so the ledger has to be brought forward for its
        // picture.
        p->mdiArea()->setActiveSubWindow(ledger);
        screenshot(*p, "contabilidad-mayor");
    }
}

// Uses no fixture, because the seeded books would hide what a new installation holds. The shop is
// declared before the program, so it is set up first and, as C++ destroys locals in reverse order,
// outlives it.
TEST(AccountingLists, ListsOfCodeTablesListTheirRows) {
    tallora::testing::NewShop shop;
    auto p = StartAccounting();
    p.login("ADMIN", tallora::testing::TestInstallation::AdminPassword);
    // The windows are visited first, and what was seen in them is then judged as a whole.
    tallora::testing::ExpectEveryListFilled(tallora::testing::LookAtEveryWindow(*p));
}

} // namespace
