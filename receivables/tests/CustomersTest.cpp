// Customers: the list and its search, the customer editor with its staged
// products and its forced twin, the product dialog, the delete with its one
// list of references, and two programs saving the same customer.

#include "common/Program.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "receivables/CPC_BCLT.h"
#include "receivables/CPC_MCLT.h"
#include "receivables/CPC_MCLT2.h"
#include "receivables/CPC_MPCLT2.h"
#include "receivables/tests/ReceivablesProgram.h"
#include "testing/Fixtures.h"
#include "testing/RecordSaveFailure.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;

namespace {

const QString Referenced =
    QStringLiteral("Este Cliente no se puede eliminar, porque\r\ntiene Referencias relacionadas");

data::Connection& db() {
    return TestInstallation::get().connection();
}

int Count(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params).toInt();
}

// An article with its three price levels, and its twin in the mirror database.
struct Article {
    int id, twin;
};
Article AddArticle(const QString& code, const QString& name, const QString& p1, const QString& p2,
                   const QString& p3) {
    data::Command insert(db(), "INSERT INTO DAT_ATR (IDN_ATR, NOM_ATR, PRE1_ATR, PRE2_ATR, "
                               "PRE3_ATR) VALUES (?, ?, ?, ?, ?)");
    insert.bindAll({code, name, p1, p2, p3}).exec();
    const int id = int(insert.lastInsertId());
    return {id, AddTwin("DAT_ATR", "ID_ATR", id, "IDN_ATR, NOM_ATR", {code, name})};
}

class CustomersTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"USR_BTR", "DAT_SMOD", "DAT_CLT", "CLT_DTA", "DAT_ATR",
                                             "DAT_FAC", "DAT_ORD", "DAT_VHC", "DAT_REC", "CLT_BIC",
                                             "DAT_RPD", "DAT_DVC"});
        for (const char* table : {"DAT_CLT", "CLT_DTA", "DAT_ATR"})
            db().exec(
                QStringLiteral("DELETE FROM %1").arg(MirrorTable(QString::fromLatin1(table))));
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
        paint = AddArticle("PNT-01", "Pintura Blanca", "100", "90", "80");
        putty = AddArticle("MSL-02", "Masilla", "50", "45", "40");
        SetEndProgramHandler([] {});
        p = StartReceivables();
        p.login("ADMIN", TestInstallation::AdminPassword);
        list = p->Clientes1Click();
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        p.stop();
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0");
        SetEndProgramHandler({});
        Settle();
    }

    data::Dataset& clt() const { return *p.data->DAT_CLT; }
    data::Dataset& lines() const { return *p.data->CLT_DTA; }

    // A product through the editor's "Añadir" and the product dialog.
    void addProduct(TfrmMan_CLT2* editor, const Article& article, double quantity,
                    const char* price) {
        TfrmMan_PCLT2* dialog = editor->cmdAnadirClick();
        ASSERT_NE(dialog, nullptr);
        lines().setValue("CTD_ATR", quantity);
        lines().setValue("COD_ATR", article.id);
        lines().setValue("PRE_ATR", data::Money::parse(QString::fromLatin1(price)));
        dialog->cmdAceptarClick();
        Settle();
    }

    // A customer saved through the list with `products`, as the user does it.
    int saveNewCustomer(const QString& name, std::initializer_list<Article> products = {}) {
        TfrmMan_CLT2* editor = list->cmdAgregarClick();
        EXPECT_NE(editor, nullptr);
        clt().setValue("NOM_CLT", name);
        for (const Article& a : products)
            addProduct(editor, a, 1, "10");
        editor->cmdAceptarClick();
        Settle();
        return db().scalar("SELECT MAX(ID_CLT) FROM DAT_CLT").toInt();
    }

    int twinOf(int customer) {
        return Count("SELECT IDC_DOC FROM DAT_CLT WHERE ID_CLT = ?", {customer});
    }

    // Both databases' customers and products, to compare before and after.
    QString bothDatabases() {
        return WholeRows("DAT_CLT", "ID_CLT") + WholeRows("CLT_DTA", "COD_CLT, COD_ATR") +
               WholeRows(MirrorTable("DAT_CLT"), "ID_CLT") +
               WholeRows(MirrorTable("CLT_DTA"), "COD_CLT, COD_ATR");
    }

    Article paint{}, putty{};
    ReceivablesProgram p;
    TfrmMan_CLT* list = nullptr;
    ui::ScriptedDialogs dialogs;
};

TEST_F(CustomersTest, NewCustomerTakesItsDefaultsAndNeedsAName) {
    EXPECT_FALSE(p->Clientes1->isEnabled()) << "open once";
    TfrmMan_CLT2* editor = list->cmdAgregarClick();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), "Clientes - Creacion");
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(clt().field("NCTP_CLT").asInt(), 1);
    EXPECT_EQ(clt().field("COD_PRC").asInt(), 1);
    EXPECT_EQ(clt().field("IMP_CLT").asInt(), 1);
    EXPECT_TRUE(editor->chxPagITBIS->isChecked());
    dialogs.expectError("Tiene que especificar un Nombre");
    editor->cmdAceptarClick();
    dialogs.verify();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DAT_CLT"), 0);
    // "Pag. ITBIS" is stored from the box.
    clt().setValue("NOM_CLT", "ANA DIAZ");
    editor->chxPagITBIS->setChecked(false);
    editor->cmdAceptarClick();
    Settle();
    EXPECT_EQ(Count("SELECT IMP_CLT FROM DAT_CLT"), 0);
    EXPECT_TRUE(list->isEnabled());
}

// Two products under the new id; the twin is made whatever the switches, its
// products only when documents go to the mirror, their articles the twins.
TEST_F(CustomersTest, SaveMovesTheProductsAndMakesTheTwin) {
    for (int sendToMirror : {0, 1}) {
        SCOPED_TRACE(sendToMirror);
        db().exec("UPDATE DAT_PMT SET EBD_PMT = ?", {sendToMirror});
        const int id =
            saveNewCustomer(QStringLiteral("CLIENTE %1").arg(sendToMirror), {paint, putty});
        EXPECT_EQ(Count("SELECT COUNT(*) FROM CLT_DTA WHERE COD_CLT = ?", {id}), 2);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM CLT_DTA WHERE COD_CLT < 0"), 0);
        const int twin = twinOf(id);
        ASSERT_GT(twin, 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT IDC_DOC FROM %1 WHERE ID_CLT = ?")
                            .arg(MirrorTable("DAT_CLT")),
                        {twin}),
                  id);
        const QString twinLines =
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_CLT = ? AND COD_ATR IN (?, ?)")
                .arg(MirrorTable("CLT_DTA"));
        EXPECT_EQ(Count(twinLines, {twin, paint.twin, putty.twin}), sendToMirror ? 2 : 0);
    }
}

TEST_F(CustomersTest, ProductAddedThenClosedWithTheCloseBoxIsGone) {
    const int id = saveNewCustomer("ANA DIAZ", {paint});
    const QString before = bothDatabases();
    for (bool stored : {true, false}) {
        SCOPED_TRACE(stored);
        TfrmMan_CLT2* editor = stored ? list->cmdEditarClick() : list->cmdAgregarClick();
        ASSERT_NE(editor, nullptr);
        addProduct(editor, putty, 3, "7");
        EXPECT_EQ(lines().recordCount(), stored ? 2 : 1);
        editor->close(); // the close box
        Settle();
        EXPECT_EQ(bothDatabases(), before);
        EXPECT_FALSE(clt().isEditing());
        EXPECT_TRUE(list->isEnabled());
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CLT_DTA WHERE COD_CLT = ?", {id}), 1);
}

// Removing and changing products, then "&Cancelar": neither database changes.
TEST_F(CustomersTest, RemoveAndModifyThenCancelLeaveBothDatabases) {
    db().exec("UPDATE DAT_PMT SET EBD_PMT = 1");
    saveNewCustomer("ANA DIAZ", {paint, putty});
    const QString before = bothDatabases();
    TfrmMan_CLT2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(lines().recordCount(), 2);
    editor->cmdRemoverClick();
    TfrmMan_PCLT2* dialog = editor->cmdModificarClick();
    ASSERT_NE(dialog, nullptr);
    lines().setValue("PRE_ATR", data::Money::parse("999"));
    dialog->cmdAceptarClick();
    Settle();
    EXPECT_EQ(lines().recordCount(), 1);
    editor->cmdCancelarClick();
    Settle();
    EXPECT_EQ(bothDatabases(), before);
}

TEST_F(CustomersTest, EmptyListsRefuseAsGiven) {
    dialogs.expectInfo("No hay Clientes para EDITAR").expectInfo("No hay Clientes para ELIMINAR");
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    list->cmdEliminarClick();
    TfrmMan_CLT2* editor = list->cmdAgregarClick();
    ASSERT_NE(editor, nullptr);
    dialogs.expectError("No hay Productos para MODIFICAR")
        .expectError("No hay Productos para REMOVER");
    EXPECT_EQ(editor->cmdModificarClick(), nullptr);
    editor->cmdRemoverClick();
    dialogs.verify();
}

// The product dialog refuses in this order: quantity, price, product.
TEST_F(CustomersTest, ProductDialogRefusesInOrder) {
    TfrmMan_CLT2* editor = list->cmdAgregarClick();
    ASSERT_NE(editor, nullptr);
    TfrmMan_PCLT2* dialog = editor->cmdAnadirClick();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Productos - Añadir");
    EXPECT_EQ(dialog->txtCodigo->maxLength(), 10);
    const struct {
        double quantity;
        const char* price;
        int article;
        const char* refusal;
    } cases[] = {
        {0, "0", 0, "Tiene que especificar una Cantidad"},
        {0, "5", paint.id, "Tiene que especificar una Cantidad"},
        {2, "0", 0, "Tiene que especificar un Precio"},
        {2, "5", 0, "Tiene que seleccionar un Producto"},
    };
    for (const auto& c : cases) {
        lines().setValue("CTD_ATR", c.quantity);
        lines().setValue("PRE_ATR", data::Money::parse(QString::fromLatin1(c.price)));
        lines().setValue("COD_ATR", c.article);
        dialogs.expectError(QString::fromLatin1(c.refusal));
        dialog->cmdAceptarClick();
        dialogs.verify();
        EXPECT_TRUE(lines().isEditing()) << c.refusal;
    }
    lines().setValue("COD_ATR", paint.id);
    lines().setValue("DSC_ATR", QString());
    dialog->cmdAceptarClick();
    Settle();
    EXPECT_EQ(db().scalar("SELECT DSC_ATR FROM CLT_DTA").toString(), " ") << "a single blank";
}

// The price follows the stored customer's level, by code or by name; an
// unsaved customer, or another level, leaves it as it is.
TEST_F(CustomersTest, PriceFollowsTheStoredCustomersLevel) {
    const int id = saveNewCustomer("ANA DIAZ");
    const struct {
        int level;
        const char* byCode;
        const char* byName;
    } cases[] = {{1, "100.0000", "50.0000"},
                 {2, "90.0000", "45.0000"},
                 {3, "80.0000", "40.0000"},
                 {4, "1.0000", "1.0000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        db().exec("UPDATE DAT_CLT SET COD_PRC = ? WHERE ID_CLT = ?", {c.level, id});
        clt().requery();
        TfrmMan_CLT2* editor = list->cmdEditarClick();
        ASSERT_NE(editor, nullptr);
        // The level being typed is not the stored one.
        clt().setValue("COD_PRC", 3);
        TfrmMan_PCLT2* dialog = editor->cmdAnadirClick();
        ASSERT_NE(dialog, nullptr);
        lines().setValue("PRE_ATR", data::Money::parse("1"));
        dialog->txtCodigo->setText("PNT-01");
        dialog->cmdBuscarClick();
        EXPECT_EQ(lines().field("COD_ATR").asInt(), paint.id);
        EXPECT_EQ(lines().field("PRE_ATR").asMoney().toSqlText(), c.byCode);
        lines().setValue("PRE_ATR", data::Money::parse("1"));
        const int row = dialog->cbxProducto->findText("Masilla");
        dialog->cbxProducto->setCurrentIndex(row);
        dialog->cbxProducto->activated(row);
        EXPECT_EQ(lines().field("PRE_ATR").asMoney().toSqlText(), c.byName);
        EXPECT_EQ(dialog->txtCodigo->text(), "MSL-02");
        editor->cmdCancelarClick();
        Settle();
    }
    // Not stored yet: the price stays.
    TfrmMan_CLT2* editor = list->cmdAgregarClick();
    ASSERT_NE(editor, nullptr);
    TfrmMan_PCLT2* dialog = editor->cmdAnadirClick();
    ASSERT_NE(dialog, nullptr);
    dialog->txtCodigo->setText("PNT-01");
    dialog->cmdBuscarClick();
    EXPECT_EQ(lines().field("COD_ATR").asInt(), paint.id);
    EXPECT_TRUE(lines().field("PRE_ATR").asMoney().isZero());
}

// A code that finds nothing puts back the article last shown.
TEST_F(CustomersTest, UnknownCodeRestoresTheLastArticle) {
    TfrmMan_CLT2* editor = list->cmdAgregarClick();
    ASSERT_NE(editor, nullptr);
    TfrmMan_PCLT2* dialog = editor->cmdAnadirClick();
    ASSERT_NE(dialog, nullptr);
    dialog->txtCodigo->setText("MSL-02");
    dialog->cmdBuscarClick();
    lines().setValue("COD_ATR", paint.id); // chosen by name meanwhile
    dialogs.expectError("No se encontro el Producto");
    dialog->txtCodigo->setText("NO-EXISTE");
    dialog->cmdBuscarClick();
    dialogs.verify();
    EXPECT_EQ(lines().field("COD_ATR").asInt(), putty.id) << "the last found";
}

// A failure in the mirror copy, of the customer or of its products: neither
// database changes and the form keeps what was typed, products included.
TEST_F(CustomersTest, FailedMirrorCopyChangesNothing) {
    db().exec("UPDATE DAT_PMT SET EBD_PMT = 1");
    saveNewCustomer("ANA DIAZ", {paint});
    const QStringList tables{"DAT_CLT", "CLT_DTA"};
    const QStringList before = RowsOfBothDatabases(db(), tables);
    {
        // The first statement on the mirror: the customer's twin.
        TfrmMan_CLT2* editor = list->cmdEditarClick();
        ASSERT_NE(editor, nullptr);
        clt().setValue("NOM_CLT", "ANA DIAZ DE PEREZ");
        ExpectMirrorFailureKeepsForm(editor, tables);
        EXPECT_EQ(editor->txtNombre->text(), "ANA DIAZ DE PEREZ");
        editor->cmdCancelarClick();
        Settle();
    }
    {
        // The twin's products, after the twin was written.
        RefusedWrite refused(MirrorTable("CLT_DTA"), "INSERT");
        TfrmMan_CLT2* editor = list->cmdEditarClick();
        ASSERT_NE(editor, nullptr);
        clt().setValue("NOM_CLT", "ANA DIAZ DE PEREZ");
        addProduct(editor, putty, 2, "30");
        EXPECT_THROW(editor->cmdAceptarClick(), data::DataError);
        EXPECT_TRUE(clt().isEditing());
        EXPECT_EQ(editor->txtNombre->text(), "ANA DIAZ DE PEREZ");
        EXPECT_EQ(lines().recordCount(), 2) << "the products as typed";
        editor->cmdCancelarClick();
        Settle();
    }
    EXPECT_EQ(RowsOfBothDatabases(db(), tables), before);
}

// A customer named by any row of the suite stays, from any list that deletes
// customers; one named by none goes with its products, its twin and the twin's.
TEST_F(CustomersTest, DeleteRefusedWhileAnyRowNamesTheCustomer) {
    const struct {
        const char* table;
        const char* column;
    } references[] = {
        {"DAT_FAC", "COD_CLT"},  {"DAT_FAC", "COD_CLT2"}, {"DAT_ORD", "COD_CLT"},
        {"DAT_ORD", "COD_CLT2"}, {"DAT_VHC", "COD_CLT"},  {"DAT_VHC", "COD_CLT2"},
        {"DAT_REC", "COD_CLT"},  {"CLT_BIC", "COD_CLT"},  {"DAT_RPD", "COD_CLT"},
        {"DAT_DVC", "COD_CLT"},
    };
    const int id = saveNewCustomer("ANA DIAZ", {paint});
    for (const auto& r : references) {
        SCOPED_TRACE(std::string(r.table) + "." + r.column);
        db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                      .arg(QString::fromLatin1(r.table), QString::fromLatin1(r.column)),
                  {id});
        clt().locate("ID_CLT", id);
        dialogs.expectError(Referenced);
        list->cmdEliminarClick();
        dialogs.verify();
        EXPECT_EQ(Count("SELECT COUNT(*) FROM DAT_CLT WHERE ID_CLT = ?", {id}), 1);
        db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(r.table)));
    }
}

TEST_F(CustomersTest, DeleteTakesProductsAndTwinOrNothing) {
    db().exec("UPDATE DAT_PMT SET EBD_PMT = 1");
    const int id = saveNewCustomer("ANA DIAZ", {paint, putty});
    const int other = saveNewCustomer("LUIS PEREZ", {paint});
    const int twin = twinOf(id);
    ASSERT_GT(twin, 0);
    ASSERT_EQ(
        Count(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_CLT = ?").arg(MirrorTable("CLT_DTA")),
            {twin}),
        2);
    const QString before = bothDatabases();
    const QString question =
        QStringLiteral("Esta seguro que quiere eleminar este Cliente?\r\nANA DIAZ");
    clt().locate("ID_CLT", id);
    dialogs.expectConfirm(question, false);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(bothDatabases(), before) << "No leaves all";
    clt().locate("ID_CLT", id);
    dialogs.expectConfirm(question, true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DAT_CLT WHERE ID_CLT = ?", {id}), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CLT_DTA WHERE COD_CLT = ?", {id}), 0);
    EXPECT_EQ(
        Count(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_CLT = ?").arg(MirrorTable("DAT_CLT")),
            {twin}),
        0);
    EXPECT_EQ(
        Count(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_CLT = ?").arg(MirrorTable("CLT_DTA")),
            {twin}),
        0);
    // The other customer keeps all of its own.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CLT_DTA WHERE COD_CLT = ?", {other}), 1);
    EXPECT_EQ(
        Count(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_CLT = ?").arg(MirrorTable("CLT_DTA")),
            {twinOf(other)}),
        1);
}

// Invoicing keeps the range and the insurer mark of the same customer through
// a connection of its own: whichever saves second on a stale row is refused,
// and neither writes the columns the other leaves.
TEST_F(CustomersTest, TwoProgramsSavingOneCustomer) {
    const int id = saveNewCustomer("ANA DIAZ");
    auto other = TestInstallation::get().connect();
    data::Dataset invoicing(*other);
    invoicing.openTable("DAT_CLT", {.filter = "ID_CLT = ?", .params = {id}});

    // Receivables opens the customer, invoicing saves it meanwhile.
    TfrmMan_CLT2* editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    clt().setValue("OBS_CLT", "DESDE CLIENTES");
    invoicing.edit();
    invoicing.setValue("RNG_CLT", 4);
    invoicing.setValue("SEG_CLT", 1);
    invoicing.post();
    try {
        editor->cmdAceptarClick();
        ADD_FAILURE() << "a stale save went through";
    } catch (const data::DataError& e) {
        EXPECT_TRUE(e.isConflict());
        EXPECT_EQ(e.message(), "El registro fue modificado por otro usuario");
    }
    EXPECT_TRUE(clt().isEditing()) << "the form keeps what was typed";
    editor->cmdCancelarClick();
    Settle();
    EXPECT_EQ(Count("SELECT RNG_CLT FROM DAT_CLT WHERE ID_CLT = ?", {id}), 4);
    EXPECT_EQ(db().scalar("SELECT OBS_CLT FROM DAT_CLT WHERE ID_CLT = ?", {id}).toString(), "");

    // Both open it again; receivables saves first and leaves the invoicing
    // columns as stored ...
    editor = list->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    clt().setValue("OBS_CLT", "DESDE CLIENTES");
    invoicing.edit();
    invoicing.setValue("RNG_CLT", 5);
    editor->cmdAceptarClick();
    Settle();
    EXPECT_EQ(Count("SELECT RNG_CLT FROM DAT_CLT WHERE ID_CLT = ?", {id}), 4);
    EXPECT_EQ(Count("SELECT SEG_CLT FROM DAT_CLT WHERE ID_CLT = ?", {id}), 1);
    // ... and invoicing's stale row is refused in its turn.
    try {
        invoicing.post();
        ADD_FAILURE() << "a stale save went through";
    } catch (const data::DataError& e) {
        EXPECT_TRUE(e.isConflict());
    }
    EXPECT_EQ(db().scalar("SELECT OBS_CLT FROM DAT_CLT WHERE ID_CLT = ?", {id}).toString(),
              "DESDE CLIENTES");
}

// "Buscar - Cliente": a part of a name wherever it stands, an empty text
// finds all, and the wildcards are plain characters.
TEST_F(CustomersTest, SearchByNameFindsAPartAnywhere) {
    for (const char* name : {"ANA DIAZ", "LUIS ANAYA", "JOSE SANTANA", "100% PINTURA", "A_B"})
        AddCustomer({.name = QString::fromLatin1(name)});
    clt().requery();
    TfrmBus_CLT* search = list->Buscar1Click();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->cbxBuscarpor->currentText(), "ID. Cliente");
    search->cbxBuscarpor->setCurrentIndex(1);
    search->cbxBuscarporChange();
    EXPECT_EQ(search->lblBuscar->text(), "Nomb. Cliente:");
    const struct {
        const char* text;
        int found;
    } cases[] = {{"ANA", 3}, {"AYA", 1}, {"TANA", 1}, {"", 5}, {"%", 1}, {"_", 1}, {"X", 0}};
    for (const auto& c : cases) {
        search->txtValor->setText(QString::fromLatin1(c.text));
        search->cmdBuscarClick();
        EXPECT_EQ(search->results().recordCount(), c.found) << c.text;
    }
    // "&Seleccionar" does nothing while a customer is being written ...
    search->txtValor->setText("SANTANA");
    search->cmdBuscarClick();
    TfrmMan_CLT2* editor = list->cmdAgregarClick();
    ASSERT_NE(editor, nullptr);
    search->cmdSeleccionarClick();
    EXPECT_EQ(clt().state(), data::DatasetState::Insert);
    editor->cmdCancelarClick();
    Settle();
    // ... and otherwise puts the list on the customer found.
    search->cmdSeleccionarClick();
    EXPECT_EQ(clt().field("NOM_CLT").asString(), "JOSE SANTANA");
}

} // namespace
