// Articles: the list with its kind filter and search, the edit form with its
// classifications and packagings staged under one temporary key, the save
// with its checks and forced twin, and the delete with its checks.

#include "common/Program.h"
#include "data/Command.h"
#include "inventory/INV_BATR.h"
#include "inventory/INV_MATR.h"
#include "inventory/INV_MATR2.h"
#include "inventory/INV_MCATR2.h"
#include "inventory/INV_MENATR2.h"
#include "inventory/tests/InventoryProgram.h"
#include "testing/DocumentDeletes.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMdiArea>
#include <gtest/gtest.h>

using namespace tallora::inventory;

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

QString mirror(const char* table) {
    return data::Connection::qualified(TestInstallation::get().mirrorDatabase(),
                                       QString::fromLatin1(table));
}

int count(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params).toInt();
}

class ArticlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QStringList tables{"DAT_ATR", "ATR_DTA", "ATR_EVS", "DAT_FAM",
                                 "DAT_UND", "DAT_EVS", "ATR_CLS"};
        TestInstallation::get().clearTables(
            QStringList{"USR_BTR", "DAT_SMOD", "FAC_DTA", "EPT_DTA", "ATR_EXT"} + tables);
        for (const QString& t : tables)
            db().exec(QStringLiteral("DELETE FROM %1").arg(mirror(t.toLatin1().constData())));
        // Masters with twins under other keys, so a copied key that is not
        // translated shows.
        db().exec("INSERT INTO DAT_FAM (ID_FAM, IDC_DOC, NOM_FAM) VALUES (1, 41, 'Partes')");
        db().exec(QStringLiteral("INSERT INTO %1 (ID_FAM, IDC_DOC, NOM_FAM) VALUES (41, 1, "
                                 "'Partes')")
                      .arg(mirror("DAT_FAM")));
        db().exec("INSERT INTO DAT_UND (ID_UND, IDC_DOC, NOM_UND) VALUES (1, 51, 'Caja'), (2, "
                  "52, 'Unidad')");
        db().exec(QStringLiteral("INSERT INTO %1 (ID_UND, IDC_DOC, NOM_UND) VALUES (51, 1, "
                                 "'Caja'), (52, 2, 'Unidad')")
                      .arg(mirror("DAT_UND")));
        db().exec("INSERT INTO DAT_EVS (ID_EVS, IDC_DOC, NOM_EVS, PSO2_EVS, PTA_EVS) VALUES (1, "
                  "61, 'Galon', 3.75, 0.05)");
        db().exec(QStringLiteral("INSERT INTO %1 (ID_EVS, IDC_DOC, NOM_EVS) VALUES (61, 1, "
                                 "'Galon')")
                      .arg(mirror("DAT_EVS")));
        db().exec("INSERT INTO ATR_CLS (ID_CLS, NOM_CLS) VALUES (1, 'Puerta delantera')");
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
        SetEndProgramHandler([] {});
        p = StartInventory();
        p.login("ADMIN", TestInstallation::AdminPassword);
        list = p->CatalogodeProductos1Click();
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
        flush();
    }
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    template <class T> T* newest() {
        const auto all = p->mdiArea()->findChildren<T*>();
        return all.isEmpty() ? nullptr : all.last();
    }

    InventoryProgram p;
    TfrmMan_ATR* list = nullptr;
    ui::ScriptedDialogs dialogs;
};

TEST_F(ArticlesTest, NewArticleWithItsLinesAndItsTwin) {
    TfrmMan_ATR2* editor = list->cmdAgregarClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Catalogo de Productos - Creacion");
    EXPECT_LT(editor->DTA_COD, 0);
    EXPECT_EQ(editor->txtCodigo->maxLength(), 20);
    data::Dataset& atr = *p.data->DAT_ATR;
    EXPECT_EQ(atr.field("COD_CSA").asInt(), 1);
    EXPECT_EQ(atr.field("EST_ATR").asInt(), 1);
    atr.setValue("IDN_ATR", "BM-001");
    atr.setValue("NOM_ATR", "Bumper delantero");
    atr.setValue("COD_FAM", 1);
    atr.setValue("COD_UND", 1);
    atr.setValue("COD_UND2", 2);

    editor->cmdAnadirClick();
    auto* classification = newest<TfrmMan_CATR2>();
    ASSERT_NE(classification, nullptr);
    EXPECT_EQ(classification->windowTitle(), "Clasificaciones - Añadir");
    dialogs.expectError("Tiene que especificar la Clasificacion");
    classification->cmdAceptarClick();
    dialogs.verify();
    p.data->ATR_DTA->setValue("COD_CLS", 1);
    classification->cmdAceptarClick();
    flush();

    editor->cmdAnadirEVSClick();
    auto* packaging = newest<TfrmMan_ENATR2>();
    ASSERT_NE(packaging, nullptr);
    dialogs.expectError("No se ha seleccionado un Envase");
    packaging->cmdAceptarClick();
    dialogs.verify();
    p.data->ATR_EVS->setValue("COD_EVS", 1);
    packaging->cbxEnvaseClick();
    EXPECT_EQ(p.data->ATR_EVS->field("PSO_EVS").asMoney(), data::Money::parse("3.75"));
    packaging->cmdAceptarClick();
    flush();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ATR_DTA WHERE COD_ATR = ?", {editor->DTA_COD}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ATR_EVS WHERE COD_ATR = ?", {editor->DTA_COD}), 1);

    editor->cmdAceptarClick();
    flush();
    const int id = count("SELECT ID_ATR FROM DAT_ATR WHERE IDN_ATR = 'BM-001'");
    ASSERT_GT(id, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ATR_DTA WHERE COD_ATR = ? AND COD_CLS = 1", {id}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ATR_EVS WHERE COD_ATR = ? AND COD_EVS = 1", {id}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ATR_DTA WHERE COD_ATR < 0") +
                  count("SELECT COUNT(*) FROM ATR_EVS WHERE COD_ATR < 0"),
              0);
    // The twin, with the switches off: family and units translated, both line sets under it.
    const int twin = count("SELECT IDC_DOC FROM DAT_ATR WHERE ID_ATR = ?", {id});
    ASSERT_GT(twin, 0);
    data::Command copy(db(), QStringLiteral("SELECT COD_FAM, COD_UND, COD_UND2, IDC_DOC, NOM_ATR "
                                            "FROM %1 WHERE ID_ATR = ?")
                                 .arg(mirror("DAT_ATR")));
    copy.bind(twin).exec();
    ASSERT_TRUE(copy.next());
    EXPECT_EQ(copy.value(0).toInt(), 41);
    EXPECT_EQ(copy.value(1).toInt(), 51);
    EXPECT_EQ(copy.value(2).toInt(), 52);
    EXPECT_EQ(copy.value(3).toInt(), id);
    EXPECT_EQ(copy.value(4).toString(), "Bumper delantero");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_ATR = ? AND COD_CLS = 1")
                        .arg(mirror("ATR_DTA")),
                    {twin}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_ATR = ? AND COD_EVS = 61")
                        .arg(mirror("ATR_EVS")),
                    {twin}),
              1);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(list->dataset().recordCount(), 1) << "the list shows the new article";
}

TEST_F(ArticlesTest, ClosingUnsavedLeavesNothing) {
    TfrmMan_ATR2* editor = list->cmdAgregarClick();
    p.data->DAT_ATR->setValue("IDN_ATR", "X1");
    editor->cmdAnadirClick();
    p.data->ATR_DTA->setValue("COD_CLS", 1);
    newest<TfrmMan_CATR2>()->cmdAceptarClick();
    flush();
    editor->cmdAnadirEVSClick();
    p.data->ATR_EVS->setValue("COD_EVS", 1);
    p.data->ATR_EVS->setValue("PSO_EVS", data::Money::fromInteger(2));
    p.data->ATR_EVS->setValue("PTA_EVS", data::Money::fromInteger(1));
    newest<TfrmMan_ENATR2>()->cmdAceptarClick();
    flush();
    editor->close();
    flush();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ATR_DTA") + count("SELECT COUNT(*) FROM ATR_EVS") +
                  count("SELECT COUNT(*) FROM DAT_ATR"),
              0);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_FALSE(p.data->DAT_ATR->isEditing());
}

TEST_F(ArticlesTest, SaveChecksInOrderAndTheUniqueCode) {
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA) VALUES (5, 'B1', 'Bumper', "
              "1)");
    p.data->DAT_ATR->requery();
    list->Buscar();
    TfrmMan_ATR2* editor = list->cmdAgregarClick();
    data::Dataset& atr = *p.data->DAT_ATR;
    const struct {
        const char* code;
        const char* name;
        int kind;
        const char* message;
    } cases[] = {
        {"", "", 0, "Tiene que especificar un Codigo"},
        {"B2", "", 0, "Tiene que especificar un Nombre"},
        {"B2", "Faro", 0, "Tiene que especificar el Tipo"},
        {"B1", "Faro", 1, "El Codigo: B1 pertenece,\n\ral Producto: Bumper"},
    };
    for (const auto& c : cases) {
        atr.setValue("IDN_ATR", QString::fromLatin1(c.code));
        atr.setValue("NOM_ATR", QString::fromLatin1(c.name));
        atr.setValue("COD_CSA", c.kind);
        dialogs.expectError(c.message);
        editor->cmdAceptarClick();
        dialogs.verify();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_ATR"), 1) << "nothing written";
    editor->close();
    flush();
    // Its own code is no duplicate.
    ASSERT_TRUE(list->dataset().locate("ID_ATR", 5));
    editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Catalogo de Productos - Edicion");
    atr.setValue("NOM_ATR", "Bumper trasero");
    editor->cmdAceptarClick();
    dialogs.verify();
    flush();
    EXPECT_EQ(db().scalar("SELECT NOM_ATR FROM DAT_ATR WHERE ID_ATR = 5").toString(),
              "Bumper trasero");
}

TEST_F(ArticlesTest, KindFilterStaysWhileSearchingAndTextIsLiteral) {
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA) VALUES (1, 'P1', 'Pintura "
              "roja', 4), (2, 'P2', 'Pintura base 50%', 4), (3, 'P3', 'Pintura 500', 4), (4, "
              "'B1', 'Pintura de bien', 1), (5, 'M_1', 'Masilla', 3)");
    auto ids = [this] {
        QStringList shown;
        data::Dataset& ds = list->dataset();
        for (ds.first(); !ds.eof(); ds.next())
            shown << ds.field("ID_ATR").asString();
        shown.sort();
        return shown.join(',');
    };
    list->Buscar();
    EXPECT_EQ(ids(), "1,2,3,4,5");
    list->cbxClasificacion->setCurrentIndex(4); // "Pinturas"
    EXPECT_EQ(ids(), "1,2,3");
    list->cbxBuscarPor->setCurrentIndex(3); // "Nombre"
    list->txtBuscar->setText("Pintura");
    EXPECT_EQ(ids(), "1,2,3") << "the kind is kept";
    list->txtBuscar->setText("50%");
    EXPECT_EQ(ids(), "2");
    list->cbxClasificacion->setCurrentIndex(0);
    list->cbxBuscarPor->setCurrentIndex(2); // "Cod. Producto"
    list->txtBuscar->setText("M_");
    EXPECT_EQ(ids(), "5");
    list->cbxBuscarPor->setCurrentIndex(1); // "ID. Producto"
    list->txtBuscar->setText("3");
    EXPECT_EQ(ids(), "3");
    list->txtBuscar->setText("tres");
    EXPECT_EQ(ids(), "");
}

// Another program saves an invoice line of the article between the delete's
// question and its answer: the delete sees it and keeps the article.
TEST_F(ArticlesTest, DeleteSeesAnInvoiceLineSavedDuringItsQuestion) {
    CheckDeleteSeesADocumentSavedMeanwhile(
        {.name = "article",
         .table = "DAT_ATR",
         .key = "ID_ATR",
         .store =
             [&] {
                 db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR) VALUES (1, 'B1', "
                           "'Bumper')");
                 list->Buscar();
                 return 1;
             },
         .open = [&]() -> ListWindow* { return list; },
         .remove = [&] { list->cmdEliminarClick(); },
         .question = "Esta seguro que quiere eleminar este Producto?\r\nBumper",
         .refusal = "Este Producto no se puede eliminar, porque\r\ntiene Facturas Relacionadas",
         .nameIt =
             [](data::Connection& other, int id) {
                 other.exec("INSERT INTO FAC_DTA (COD_FAC, COD_ATR) VALUES (9, ?)", {id});
             }});
}

TEST_F(ArticlesTest, DeleteRefusedWhileAnythingNamesTheArticle) {
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDC_DOC, IDN_ATR, NOM_ATR) VALUES (1, 71, 'B1', "
              "'Bumper')");
    db().exec(QStringLiteral("INSERT INTO %1 (ID_ATR, IDC_DOC, IDN_ATR, NOM_ATR) VALUES (71, 1, "
                             "'B1', 'Bumper')")
                  .arg(mirror("DAT_ATR")));
    db().exec("INSERT INTO ATR_DTA (COD_ATR, COD_CLS) VALUES (1, 1)");
    db().exec(
        QStringLiteral("INSERT INTO %1 (COD_ATR, COD_CLS) VALUES (71, 1)").arg(mirror("ATR_DTA")));
    list->Buscar();
    const struct {
        const char* insert;
        const char* reason;
    } cases[] = {
        {"INSERT INTO FAC_DTA (COD_FAC, COD_ATR) VALUES (9, 1)", "tiene Facturas Relacionadas"},
        {"INSERT INTO EPT_DTA (COD_EPT, COD_ATR) VALUES (9, 1)", "tiene Entradas Relacionadas"},
        {"INSERT INTO ATR_EXT (COD_CON, COD_TIP, COD_DOC, COD_ATR) VALUES (1, 1, 9, 1)",
         "tiene Movimientos de Inventario Relacionados"},
    };
    for (const auto& c : cases) {
        db().exec(QString::fromLatin1(c.insert));
        dialogs.expectError(QStringLiteral("Este Producto no se puede eliminar, porque\r\n") +
                            QString::fromLatin1(c.reason));
        list->cmdEliminarClick();
        dialogs.verify();
        for (const char* table : {"FAC_DTA", "EPT_DTA", "ATR_EXT"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_ATR"), 1);
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Producto?\r\nBumper", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_ATR") + count("SELECT COUNT(*) FROM ATR_DTA"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_ATR"))) +
                  count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("ATR_DTA"))),
              0)
        << "the twin and its lines go too";
    EXPECT_EQ(list->dataset().recordCount(), 0);
}

// The search finds by code or name text taken literally, and moves the list
// and the data module's articles to the one chosen, but not while an article
// is being edited.
TEST_F(ArticlesTest, SearchSelectsTheChosenArticle) {
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR) VALUES (1, 'A1', 'Aceite 50%'), (2, "
              "'A2', 'Aceite 500'), (3, 'F1', 'Filtro')");
    p.data->DAT_ATR->requery();
    list->Buscar();
    list->BuscarClick();
    auto* search = newest<TfrmBus_ATR>();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->windowTitle(), "Buscar - Producto");
    search->txtNombre->setText("50%");
    search->cmdBuscarClick();
    ASSERT_EQ(search->results().recordCount(), 1);
    search->cmdSeleccionarClick();
    EXPECT_EQ(list->dataset().field("ID_ATR").asInt(), 1);
    EXPECT_EQ(p.data->DAT_ATR->field("ID_ATR").asInt(), 1);

    search->txtNombre->clear();
    search->txtCodigo->setText("F");
    search->cmdBuscarClick();
    ASSERT_EQ(search->results().recordCount(), 1);
    TfrmMan_ATR2* editor = list->cmdAgregarClick();
    ASSERT_NE(editor, nullptr);
    search->cmdSeleccionarClick();
    EXPECT_TRUE(p.data->DAT_ATR->isEditing()) << "the new article is left alone";
    editor->close();
    flush();
    search->cmdSeleccionarClick();
    EXPECT_EQ(list->dataset().field("ID_ATR").asInt(), 3);
    EXPECT_EQ(p.data->DAT_ATR->field("ID_ATR").asInt(), 3);
}

// Unchecking "Carga Automatica" clears its quantity and position; the boxes
// follow the check box, also when the form opens.
TEST_F(ArticlesTest, AutomaticLoadBoxesFollowTheirCheckBox) {
    db().exec("INSERT INTO DAT_PSC (ID_PSC, NOM_PSC) VALUES (2, 'Desabollador') ON DUPLICATE KEY "
              "UPDATE NOM_PSC = NOM_PSC");
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, EST_CAM, CNT_CAM, AJR_CAM) VALUES "
              "(1, 'S1', 'Pintura de puerta', 1, 2.5, 2)");
    list->Buscar();
    TfrmMan_ATR2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->chkCargaAutomatica->isChecked());
    EXPECT_TRUE(editor->txtCantidadCarga->isEnabled());
    EXPECT_TRUE(editor->cbxAjustero->isEnabled());
    editor->chkCargaAutomatica->click();
    EXPECT_FALSE(editor->txtCantidadCarga->isEnabled());
    EXPECT_FALSE(editor->cbxAjustero->isEnabled());
    editor->cmdAceptarClick();
    flush();
    EXPECT_EQ(
        db().scalar("SELECT CONCAT(EST_CAM, '/', CNT_CAM, '/', AJR_CAM) FROM DAT_ATR").toString(),
        "0/0.0000/0");
}

} // namespace
