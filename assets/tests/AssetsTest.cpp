// The asset register: the list with its editor, exit form, search and
// delete; the forced copy to the mirror; the asset query with its filters and
// its report.

#include "assets/CDA_CACT.h"
#include "assets/CDA_MACT.h"
#include "assets/CDA_MACT2.h"
#include "assets/CDA_MACT3.h"
#include "assets/CDA_MADA2.h"
#include "assets/tests/AssetsProgram.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "services/accounts/AccountPicker.h"
#include "testing/DocumentDeletes.h"
#include "testing/Previews.h"
#include "testing/RecordSaveFailure.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QTemporaryDir>

using namespace assets_test;
using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

// Opens the asset list over a small chart with one active and one inactive depreciation account.
// The list, the editor and the exit form all work on the data module's DAT_ACT dataset, so the
// tests type into act() directly and then click the form's buttons. Rows added with AddAsset() go
// straight to the table: a test must requery act() before it can locate them.
class AssetsTest : public WithAssets<::testing::Test> {
protected:
    void SetUp() override {
        ClearAssets();
        ClearAccounts();
        chart = AddSmallChart();
        machines = AddAccount({.code = 6105, .name = "Depreciacion Maquinarias"});
        closed = AddAccount({.code = 6107, .name = "Depreciacion Cerrada", .state = "IC"});
        // The switches off: the asset's twin is made all the same.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
        // Starts the program, so the accounts and switches above must be stored by now; p, and
        // with it act() and the list, can be used only from here on.
        WithAssets::SetUp();
        list = p->ActivosFijos1Click();
        ASSERT_NE(list, nullptr);
    }
    data::Dataset& act() { return *p.data->DAT_ACT; }
    // Takes the table's name as SQL text, so a mirror table can be counted too.
    int count(const QString& table) {
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }

    SmallChart chart{};
    int machines = 0, closed = 0;
    TfrmMan_ACT* list = nullptr;
};

// Follows one asset through creation and editing, checking the row here and its twin in the
// mirror. The two rows point at each other: IDC_DOC here holds the twin's ID_ACT, and the twin's
// IDC_DOC holds the ID_ACT here.
TEST_F(AssetsTest, AnAddedAssetIsCopiedWithItsAccountsTwinWhateverTheSwitches) {
    TfrmMan_ACT2* editor = list->cmdAgregarClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Activos Fijo - Agregar");
    EXPECT_EQ(act().field("FCH_ACT").asDate(), QDate::currentDate());
    EXPECT_EQ(act().field("EST_ACT").asString(), "AC");
    // The new asset has no description yet, so the first acceptance is refused. The editor stays
    // open and the same record is filled in below.
    dialogs.expectError("Tiene que darle una Descripcion");
    editor->cmdAceptarClick();
    dialogs.verify();

    // Bought before it was registered: its real acquisition date.
    act().setValue("DSC_ACT", QStringLiteral("Cabina de Pintura"));
    act().setValue("FCH_ACT", QDate(2024, 5, 17));
    act().setValue("VAL_ACT", money("350000.00"));
    act().setValue("COD_CLS", 2);
    // The picker turns the typed number 6105 into the account's key and writes that key to
    // COD_CTC; the number itself is not what the asset keeps.
    editor->pckCuenta->txtCodigo->setText("6105");
    editor->pckCuenta->cmdBuscarClick();
    EXPECT_EQ(act().field("COD_CTC").asInt(), machines);
    editor->cmdAceptarClick();
    settle();
    // The dataset still stands on the saved asset, so its new key is read from there.
    const int id = act().field("ID_ACT").asInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(db().scalar("SELECT FCH_ACT FROM DAT_ACT WHERE ID_ACT = ?", {id}).toDate(),
              QDate(2024, 5, 17));
    const int twin = db().scalar("SELECT IDC_DOC FROM DAT_ACT WHERE ID_ACT = ?", {id}).toInt();
    ASSERT_GT(twin, 0);
    data::Command copy(db(), QStringLiteral("SELECT IDC_DOC, DSC_ACT, COD_CTC, FCH_ACT FROM %1 "
                                            "WHERE ID_ACT = ?")
                                 .arg(mirror("DAT_ACT")));
    copy.bind(twin).exec();
    ASSERT_TRUE(copy.next());
    EXPECT_EQ(copy.value(0).toInt(), id);
    EXPECT_EQ(copy.value(1).toString(), "Cabina de Pintura");
    // The twin must name the account by its key in the mirror, found through the account's own
    // IDC_DOC. Copying COD_CTC as it stands here could point at another account there.
    EXPECT_EQ(copy.value(2).toInt(),
              db().scalar("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?", {machines}).toInt());
    EXPECT_EQ(copy.value(3).toDate(), QDate(2024, 5, 17));

    // Edited: the date kept, the same twin refreshed.
    editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    act().setValue("DSC_ACT", QStringLiteral("Cabina de Pintura Grande"));
    editor->cmdAceptarClick();
    settle();
    EXPECT_EQ(
        db().scalar(
                QStringLiteral("SELECT DSC_ACT FROM %1 WHERE ID_ACT = ?").arg(mirror("DAT_ACT")),
                {twin})
            .toString(),
        "Cabina de Pintura Grande");
    // Still one row: the edit found the twin through IDC_DOC and updated it, where a second insert
    // would give 2.
    EXPECT_EQ(count(mirror("DAT_ACT")), 1);
    EXPECT_EQ(db().scalar("SELECT FCH_ACT FROM DAT_ACT WHERE ID_ACT = ?", {id}).toDate(),
              QDate(2024, 5, 17));
}

// Covers both windows: a cancelled new asset leaves no row, and a cancelled exit leaves the stored
// row and the dataset as they were.
TEST_F(AssetsTest, CancelledWindowsLeaveTheAssetAsItWas) {
    TfrmMan_ACT2* editor = list->cmdAgregarClick();
    act().setValue("DSC_ACT", QStringLiteral("Compresor"));
    editor->cmdCancelarClick();
    settle();
    EXPECT_EQ(count("DAT_ACT"), 0);

    const int id = AddAsset({.name = "Elevador"});
    // Exit values unlike those typed below (type 3 against 1, value 12 against 99), so that a
    // value written by the cancelled form would change the row.
    db().exec(
        "UPDATE DAT_ACT SET FSL_ACT = '2025-01-02', COD_SAL = 3, VLS_ACT = 12 WHERE ID_ACT = ?",
        {id});
    act().requery();
    ASSERT_TRUE(act().locate("ID_ACT", id));
    // The whole row is compared, so a change in a column this test never touches is caught as
    // well.
    const QString before = WholeRows("DAT_ACT", "ID_ACT");
    TfrmMan_ACT3* exit = list->cmdSalidaClick();
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->windowTitle(), "Activos Fijos - Salida");
    act().setValue("COD_SAL", 1);
    act().setValue("VLS_ACT", money("99.00"));
    exit->cmdCancelarClick();
    settle();
    EXPECT_EQ(WholeRows("DAT_ACT", "ID_ACT"), before);
    // The dataset is checked apart from the table: a state changed only in memory would not show
    // in the stored row, yet would go out with the next save.
    EXPECT_EQ(act().field("EST_ACT").asString(), "AC");
}

// Taking an asset out sets its state to "IC" together with the exit's type, date and value, and
// the next run lists only what is still active.
TEST_F(AssetsTest, AnAssetTakenOutIsLeftOutOfTheNextRun) {
    const int kept = AddAsset({.name = "Elevador"});
    const int out = AddAsset({.name = "Compresor"});
    act().requery();
    ASSERT_TRUE(act().locate("ID_ACT", out));
    TfrmMan_ACT3* exit = list->cmdSalidaClick();
    dialogs.expectError("Tiene que especificar el Tipo de Salida");
    // No exit type is chosen yet, so this is refused and the form stays open for the second
    // attempt.
    exit->cmdAceptarClick();
    dialogs.verify();
    act().setValue("COD_SAL", 1);
    act().setValue("FSL_ACT", QDate(2026, 6, 30));
    act().setValue("VLS_ACT", money("150.00"));
    exit->cmdAceptarClick();
    settle();
    // The three columns joined: state "IC", exit type 1 and date 2026-06-30 read as
    // "IC12026-06-30".
    EXPECT_EQ(
        db().scalar("SELECT CONCAT(EST_ACT, COD_SAL, FSL_ACT) FROM DAT_ACT WHERE ID_ACT = ?", {out})
            .toString(),
        "IC12026-06-30");
    // AddAsset() wrote no twin, so the one found here was made by the exit's save, already with
    // the new state.
    const int twin = db().scalar("SELECT IDC_DOC FROM DAT_ACT WHERE ID_ACT = ?", {out}).toInt();
    EXPECT_EQ(
        db().scalar(
                QStringLiteral("SELECT EST_ACT FROM %1 WHERE ID_ACT = ?").arg(mirror("DAT_ACT")),
                {twin})
            .toString(),
        "IC");

    TfrmMan_ADA2* run = p->Depreciaciones1Click();
    ASSERT_NE(run, nullptr);
    // Two assets are stored but only the active one gets a line.
    EXPECT_EQ(p.data->ADA_DTA->recordCount(), 1);
    EXPECT_EQ(p.data->ADA_DTA->field("COD_ACT").asInt(), kept);
    run->cmdCancelarClick();
}

// 6107 exists but is inactive, and 999 is not in the chart; both give the same message and leave
// COD_CTC at 0 rather than at the earlier account.
TEST_F(AssetsTest, AnInactiveAccountsNumberClearsTheAccount) {
    const int id = AddAsset({.name = "Elevador", .account = machines});
    act().requery();
    ASSERT_TRUE(act().locate("ID_ACT", id));
    TfrmMan_ACT2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    for (const char* code : {"6107", "999"}) {
        // Put back on each round, or the second code would find the 0 left by the first and prove
        // nothing.
        act().setValue("COD_CTC", machines);
        editor->pckCuenta->txtCodigo->setText(QString::fromLatin1(code));
        dialogs.expectError("No se encontro la Cuenta en el Catalogo");
        editor->pckCuenta->cmdBuscarClick();
        dialogs.verify();
        EXPECT_EQ(act().field("COD_CTC").asInt(), 0) << code;
    }
    editor->cmdCancelarClick();
}

// One asset has a line in a depreciation run and must stay; the other has none and goes with its
// ACT_DTA row and its twin.
TEST_F(AssetsTest, DeletingKeepsAnAssetWithDepreciationAndOtherwiseTakesItsTwinAlong) {
    const int used = AddAsset({.name = "Elevador"});
    const int free = AddAsset({.name = "Compresor"});
    AddTwin("DAT_ACT", "ID_ACT", free);
    db().exec("INSERT INTO ACT_DTA (COD_ACT) VALUES (?), (?)", {free, used});
    db().exec("INSERT INTO DAT_ADA (FCH_ADA) VALUES (CURDATE())");
    // LAST_INSERT_ID() is the key of the run inserted just above; it holds per connection, so both
    // statements must go through the same one.
    db().exec("INSERT INTO ADA_DTA (COD_ADA, COD_ACT, VAL_ADA) VALUES (LAST_INSERT_ID(), ?, 10)",
              {used});
    act().requery();

    ASSERT_TRUE(act().locate("ID_ACT", used));
    // Only the error is scripted: an asset with depreciation is refused without the question being
    // asked.
    dialogs.expectError("Este Activo Fijo no se puede eliminar, porque\r\ntiene Depreciaciones "
                        "relacionadas");
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(count("DAT_ACT"), 2);

    ASSERT_TRUE(act().locate("ID_ACT", free));
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Activo Fijo?", true);
    list->cmdEliminarClick();
    dialogs.verify();
    // GROUP_CONCAT joins the keys that remain, so a single key shows both that the free asset is
    // gone and that the used one is not.
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(ID_ACT) FROM DAT_ACT").toString(),
              QString::number(used));
    EXPECT_EQ(db().scalar("SELECT GROUP_CONCAT(COD_ACT) FROM ACT_DTA").toString(),
              QString::number(used));
    EXPECT_EQ(count(mirror("DAT_ACT")), 0);

    db().exec("DELETE FROM DAT_ACT");
    act().requery();
    // The errors are scripted in the order of the three clicks below: delete, edit, exit. The edit
    // and the exit share their message.
    dialogs.expectError("No hay Activos Fijos para ELIMINAR")
        .expectError("No Activos Fijos para EDITAR")
        .expectError("No Activos Fijos para EDITAR");
    list->cmdEliminarClick();
    list->cmdEditarClick();
    list->cmdSalidaClick();
}

// The editor must outlive a save that fails in the mirror, with what was typed still in it; this
// is why it is still there to be cancelled at the end.
TEST_F(AssetsTest, AFailedMirrorCopyKeepsTheAssetAsTyped) {
    TfrmMan_ACT2* editor = list->cmdAgregarClick();
    act().setValue("DSC_ACT", QStringLiteral("Compresor"));
    ExpectMirrorFailureKeepsForm(editor, {"DAT_ACT", "DAT_SMOD"});
    editor->cmdCancelarClick();
}

TEST_F(AssetsTest, TheSearchFindsAnAssetByItsKey) {
    AddAsset({.name = "Elevador"});
    // The later asset is the one searched for, so a search that leaves the dataset on the first
    // row does not pass.
    const int second = AddAsset({.name = "Compresor"});
    act().requery();
    CodeSearchWindow* search = list->BuscarClick();
    EXPECT_EQ(search->windowTitle(), "Buscar - Activos Fijo");
    search->txtValor->setText(QString::number(second));
    search->cmdBuscarClick();
    EXPECT_EQ(act().field("ID_ACT").asInt(), second);
}

// Uses the same chart, list and helpers as the register's tests.
class AssetQueryTest : public AssetsTest {};

// Each asset shows what was depreciated, what is left and its state in words. The first has 1000
// less a stored charge of 100, so 900 is left. The states "AC", "IC" and "XX" give "Activo",
// "Inactivo" and "Desconocido", the last for a code that is neither of the other two.
TEST_F(AssetQueryTest, FiltersTakeDatesAndShowTheStates) {
    const int a = AddAsset({.name = "Elevador", .acquired = QDate(2026, 3, 1), .value = "1000"});
    const int b = AddAsset(
        {.name = "Compresor", .acquired = QDate(2026, 3, 15), .value = "500", .state = "IC"});
    const int c =
        AddAsset({.name = "Raro", .acquired = QDate(2026, 4, 2), .value = "80", .state = "XX"});
    db().exec("INSERT INTO DAT_ADA (FCH_ADA) VALUES ('2026-04-01')");
    db().exec("INSERT INTO ADA_DTA (COD_ADA, COD_ACT, VAL_ADA) VALUES (LAST_INSERT_ID(), ?, 100)",
              {a});
    // A run being written elsewhere is not yet depreciation.
    db().exec("INSERT INTO ADA_DTA (COD_ADA, COD_ACT, VAL_ADA) VALUES (-55, ?, 70)", {a});

    TfrmCon_ACT* query = p->ActivosFijos2Click();
    ASSERT_NE(query, nullptr);
    data::Dataset& rows = p->assetQuery();
    // Walks the query and writes each row as key:depreciated:left:state, joined by spaces, so one
    // comparison covers the rows, their order and their amounts. It leaves the dataset past its
    // last row.
    auto shown = [&] {
        QStringList ids;
        for (rows.first(); !rows.eof(); rows.next())
            ids << QStringLiteral("%1:%2:%3:%4")
                       .arg(rows.field("ID_ACT").asInt())
                       .arg(rows.field("VAL_ADA").asMoney().format(),
                            rows.field("VAC_ACT").asMoney().format(),
                            rows.field("EST2_ACT").asString());
        return ids.join(' ');
    };
    const QString all = QStringLiteral("%1:100.00:900.00:Activo %2:0.00:500.00:Inactivo "
                                       "%3:0.00:80.00:Desconocido")
                            .arg(a)
                            .arg(b)
                            .arg(c);
    EXPECT_EQ(shown(), all);

    const struct Case {
        int view;
        std::function<void()> set;
        QString rows;
    } cases[] = {
        {TfrmCon_ACT::PorActivo, [&] { query->speActivo->setValue(b); },
         QStringLiteral("%1:0.00:500.00:Inactivo").arg(b)},
        {TfrmCon_ACT::PorDia, [&] { query->dtpDesde->setDate(QDate(2026, 3, 15)); },
         QStringLiteral("%1:0.00:500.00:Inactivo").arg(b)},
        // The second day before the first: the same rows, both days included.
        {TfrmCon_ACT::DesdeHasta,
         [&] {
             // Typed backwards, from 2 April to 15 March. The second and third assets were
             // acquired exactly on those two days, so they show only if both ends count; the
             // first, of 1 March, stays out.
             query->dtpDesde->setDate(QDate(2026, 4, 2));
             query->dtpHasta->setDate(QDate(2026, 3, 15));
         },
         QStringLiteral("%1:0.00:500.00:Inactivo %2:0.00:80.00:Desconocido").arg(b).arg(c)},
        {TfrmCon_ACT::Todos, [] {}, all},
    };
    for (const Case& k : cases) {
        query->cbxVer->setCurrentIndex(k.view);
        k.set();
        query->cmdFiltrarClick();
        EXPECT_EQ(shown(), k.rows) << k.view;
    }
    query->cbxVer->setCurrentIndex(TfrmCon_ACT::DesdeHasta);
    // isVisibleTo() asks whether the control would show if the query window did, so the answer
    // does not depend on the window being on screen.
    EXPECT_FALSE(query->speActivo->isVisibleTo(query));
    EXPECT_TRUE(query->dtpHasta->isVisibleTo(query));
    EXPECT_EQ(query->lblDesde->text(), "Desde:");
}

// The report must take its rows from the query as last filtered: with both assets stored and only
// the second chosen, "Compresor" is printed and "Elevador" is not.
TEST_F(AssetQueryTest, TheReportPrintsTheQueryAsFiltered) {
    InstallReports({"rptACT"});
    db().exec("UPDATE DAT_PMT SET IMP_PMT = 18");
    AddAsset({.name = "Elevador", .acquired = QDate(2026, 3, 1), .value = "1000"});
    const int b = AddAsset({.name = "Compresor", .acquired = QDate(2026, 3, 15), .value = "500"});
    TfrmCon_ACT* query = p->ActivosFijos2Click();
    query->cbxVer->setCurrentIndex(TfrmCon_ACT::PorActivo);
    query->speActivo->setValue(b);
    query->cmdFiltrarClick();
    // Taken after the filter click, since the report prints what the query holds.
    std::unique_ptr<report::ReportEngine> report = p->assetReport();
    const QString text = report::renderText(report->layOut());
    EXPECT_TRUE(text.contains("Compresor")) << text.toStdString();
    EXPECT_FALSE(text.contains("Elevador")) << text.toStdString();
    EXPECT_TRUE(text.contains("18")) << text.toStdString();
    // A PDF to look at: TALLORA_ASSETS_PDF names where it goes.
    const QString pdf = qEnvironmentVariable("TALLORA_ASSETS_PDF");
    // The temporary folder is removed with its contents when the test ends, so the PDF outlasts
    // the test only when the variable names a path.
    QTemporaryDir dir;
    const QString path = pdf.isEmpty() ? dir.filePath("rptACT.pdf") : pdf;
    report->exportTo(report::ExportFormat::Pdf, path);
    EXPECT_GT(QFile(path).size(), 0);
    // "&Generar Reporte", then the query closed: its preview stays open.
    query->cmdGenerarReporteClick();
    // The QPointer turns null when the query window is deleted, so the check can tell that the
    // window is gone while its preview is still open.
    tallora::testing::ExpectOnePreviewOnceGone(QPointer<QWidget>(query), "Compresor");
}

// Another user's depreciation run takes the asset between its delete's
// question and its answer: the delete sees the run's line and keeps it.
TEST_F(AssetsTest, DeleteSeesADepreciationSavedDuringItsQuestion) {
    // Looking for depreciation only before the question would miss this line, as it does not exist
    // until the question is open. nameIt writes it through a second connection, as another user's
    // program would, and the delete must look again after the answer and refuse.
    CheckDeleteSeesADocumentSavedMeanwhile(
        {.name = "asset",
         .table = "DAT_ACT",
         .key = "ID_ACT",
         .store = [] { return AddAsset({.name = "Compresor"}); },
         .open = [&]() -> ListWindow* { return list; },
         .remove = [&] { list->cmdEliminarClick(); },
         .question = "Esta seguro que quiere eleminar este Activo Fijo?",
         .refusal = "Este Activo Fijo no se puede eliminar, porque\r\ntiene Depreciaciones "
                    "relacionadas",
         .nameIt =
             [](data::Connection& other, int id) {
                 other.exec("INSERT INTO ADA_DTA (COD_ADA, COD_ACT, VAL_ADA) VALUES (1, ?, 10)",
                            {id});
             }});
}

} // namespace
