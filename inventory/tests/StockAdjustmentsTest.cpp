// Special exits and special entries as a user drives them: the articles a
// user's warehouses offer, the line value, the save (total, stock check,
// forced mirror copy and user log of an exit; own key and type-12 moves in
// both databases of an entry), saving again, the delete, and the rights asked
// again at the action.

#include "data/Money.h"
#include "inventory/INV_MEEPT.h"
#include "inventory/INV_MEEPT2.h"
#include "inventory/INV_MPEEPT2.h"
#include "inventory/INV_MPSEPT2.h"
#include "inventory/INV_MSEPT.h"
#include "inventory/INV_MSEPT2.h"
#include "inventory/tests/InventoryProgram.h"
#include "services/stock/DocumentStock.h"
#include "services/stock/LedgerStock.h"
#include "testing/Fixtures.h"
#include "ui/ScriptedDialogs.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tallora::inventory;

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// A single stored value, read past the program's datasets, so the tests see what is in the
// database and not what a form holds.
QVariant value(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params);
}

// A fixed day for the moves and for the stock asked for, so the results do not depend on the date
// of the run.
const QDate Day(2026, 3, 10);

// Shared by the exit and entry tests below. SetUp stores four articles and logs in as ADMIN; a
// test that needs another user stops the program, changes the users and calls start() again. Lines
// are entered through addLine(), and results are read from the tables with value(), count() and
// moves().
class StockAdjustmentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"DAT_ATR", "DAT_UND", "DAT_SEPT", "SEPT_DTA",
                                             "DAT_EEPT", "EEPT_DTA", "ATR_EXT", "EPT_DTA",
                                             "DAT_MTR", "ALM_DTA", "USR_BTR"});
        ClearUsers();
        // The two databases get different numbers. Moves carry this one's number 1 in COD_CON even
        // in the mirror, which the entry tests rely on.
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1");
        db().exec(QStringLiteral("UPDATE %1 SET CON_PMT = 2").arg(MirrorTable("DAT_PMT")));
        db().exec("INSERT INTO DAT_UND (ID_UND, NOM_UND) VALUES (1, 'Galon')");
        // Masilla has its twin in the mirror; Lija none and its stock checked;
        // Mano de obra is a service.
        db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA, COD_UND2, PRU2_ATR, "
                  "VEX_ATR) VALUES (5, 'MAS', 'Masilla', 3, 1, 10, 0), (6, 'LIJ', 'Lija', 3, 0, "
                  "2.5, 1), (7, 'MO', 'Mano de obra', 2, 0, 0, 0), (8, 'PIN', 'Pintura', 4, 0, "
                  "40, 0)");
        // The mirror gives the twin its own key. It is kept because the expected lines and moves
        // there name it in place of 5.
        articleTwin =
            AddTwin("DAT_ATR", "ID_ATR", 5, "IDN_ATR, NOM_ATR, COD_CSA", {"MAS", "Masilla", 3});
        SetEndProgramHandler([] {});
        // Logged in last, when the articles and the twin are already stored.
        start("ADMIN", TestInstallation::AdminPassword);
    }
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
        // Windows closed by the stop are deleted here, so none lives on into the next test.
        settle();
    }

    // Replaces the program in `p`. When one is already running, the callers stop it first.
    void start(const QString& user, const QString& password) {
        p = StartInventory();
        p.login(user, password);
    }

    // A line added through the line dialog of `form`, with a reason in
    // `reasonColumn`; the dialog closes.
    template <class Dialog>
    void addLine(SpecialDocumentEditor* form, int article, double quantity,
                 const char* reasonColumn) {
        form->cmdAnadirClick();
        // The dialog is found by its type, so no other of that type may be waiting for deletion;
        // the settle() at the end of each call sees to that.
        auto* dialog = p->findChild<Dialog*>();
        // Leaves just this helper when it fails; the calling test goes on with the failure
        // recorded.
        ASSERT_NE(dialog, nullptr);
        // The dialog edits the current line of the form's dataset, so values set there are what
        // its accept checks and stores.
        data::Dataset& lines = form->lines();
        lines.setValue("COD_ATR", article);
        lines.setValue("CNT_ATR", quantity);
        lines.setValue(QString::fromLatin1(reasonColumn), "Ajuste");
        dialog->cmdAceptarClick();
        settle();
    }
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Moves of one type as text: number of the database, document, quantity and article of each,
    // sorted by article within a document. Entry 9 with 5 of article 5 and 2 of article 6 gives
    // "1/9/5/5 1/9/2/6". Without moves the text is empty.
    static QString moves(const QString& table, int type) {
        return value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', COD_CON, COD_DOC, "
                                    "CNT_EXT, COD_ATR) ORDER BY COD_CON, COD_DOC, COD_ATR "
                                    "SEPARATOR ' ') FROM %1 WHERE COD_TIP = ?")
                         .arg(table),
                     {type})
            .toString();
    }
    // Row count as text, to compare with a literal. The default condition 1 holds for all rows.
    // Table and condition are put into the statement as they are, so they must be valid SQL.
    static QString count(const QString& table, const QString& where = "1") {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where))
            .toString();
    }
    // The user-log rows of special exits, in text order.
    static QString exitLog() {
        // Sorted by text and not by time: "Creacion" comes before "Modificacion", so the expected
        // log is the same on each run.
        return value("SELECT GROUP_CONCAT(ACC_BTR ORDER BY ACC_BTR SEPARATOR ' | ') FROM USR_BTR "
                     "WHERE ACC_BTR LIKE '%Salida Especial%'")
            .toString();
    }

    InventoryProgram p;
    int articleTwin = 0;
};

// ---- Special exits ----

class SpecialExitTest : public StockAdjustmentsTest {
protected:
    TfrmMan_SEPT2* newExit() {
        TfrmMan_SEPT2* form = p->SalidasEspeciales1Click();
        // The failure is recorded but the null is still returned, as ASSERT cannot be used in a
        // function with a result.
        EXPECT_NE(form, nullptr);
        return form;
    }
    void add(TfrmMan_SEPT2* form, int article, double quantity) {
        addLine<TfrmMan_PSEPT2>(form, article, quantity, "RZN_SEPT");
    }
    // The newest exit, or 0 when there is none, since MAX over no rows is null.
    static int exitId() { return value("SELECT MAX(ID_SEPT) FROM DAT_SEPT").toInt(); }
    // Opens the last exit of the list for editing. The list is read again first, to include one
    // just saved. cmdEditarClick() returns a more general type, and the cast holds because this
    // list edits special exits.
    TfrmMan_SEPT2* reopen() {
        TfrmMan_SEPT* list = p->SalidasEspeciales2Click();
        list->dataset().requery();
        list->dataset().last();
        return static_cast<TfrmMan_SEPT2*>(list->cmdEditarClick());
    }
};

TEST_F(SpecialExitTest, ArticlesOfferedFollowTheUsersWarehouses) {
    // Warehouse 3 holds Masilla and the service, 7 holds Lija, 9 holds Pintura.
    db().exec("INSERT INTO DAT_MTR (COD_ALM, COD_ATR) VALUES (3, 5), (3, 7), (7, 6), (9, 8)");
    // One user to try: the group, the warehouses given to him, and the names the product list must
    // then show, in the order of the list.
    struct Case {
        const char* name;
        int group;
        QList<int> warehouses;
        QStringList offered; // by name, as the list shows them
    };
    // Article 7 lies in warehouse 3 but is a service, so the third case does not offer it. The
    // administrator has no warehouse and still sees the other three articles, while a user of
    // group 2 without one sees none.
    const Case cases[] = {
        {"administrator: every article but services", 1, {}, {"Lija", "Masilla", "Pintura"}},
        {"no warehouse: none", 2, {}, {}},
        {"warehouses 3 and 7", 2, {3, 7}, {"Lija", "Masilla"}},
        {"warehouse 9 only", 3, {9}, {"Pintura"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.stop();
        ClearUsers();
        // Warehouse rows name the user by key, so those of the previous case go before a new user
        // is added.
        db().exec("DELETE FROM ALM_DTA");
        const int user = AddUser(
            {.login = "ALM", .group = c.group, .rights = {"INAC_EST", "INGR_EST", "INSL_EST"}});
        for (int w : c.warehouses)
            db().exec("INSERT INTO ALM_DTA (COD_USR, COD_ALM) VALUES (?, ?)", {user, w});
        start("ALM", UserPassword);
        TfrmMan_SEPT2* form = newExit();
        ASSERT_NE(form, nullptr);
        form->cmdAnadirClick();
        auto* dialog = p->findChild<TfrmMan_PSEPT2*>();
        ASSERT_NE(dialog, nullptr);
        QStringList shown;
        // Blank entries of the box are passed over, so the comparison covers articles alone.
        for (int i = 0; i < dialog->cbxProducto->count(); ++i)
            if (!dialog->cbxProducto->itemText(i).isEmpty())
                shown << dialog->cbxProducto->itemText(i);
        EXPECT_EQ(shown, c.offered);
        // The code box finds only what the list offers.
        ui::ScriptedDialogs dialogs;
        // The dialog is scripted just where Masilla is missing from the list. In the other cases
        // an error box would be unexpected.
        if (!c.offered.contains("Masilla"))
            dialogs.expectError("No se encontro el Producto");
        dialog->txtCodigo->setText("MAS");
        dialog->cmdBuscarClick();
        // A code that is not found must leave the line without an article, that is with COD_ATR 0.
        EXPECT_EQ(form->lines().value("COD_ATR").toInt(), c.offered.contains("Masilla") ? 5 : 0);
        dialogs.verify();
        // The half-filled line is dropped with the form, so it does not reach the next case.
        form->close();
        settle();
    }
}

TEST_F(SpecialExitTest, LineValueIsQuantityTimesAverageCost) {
    TfrmMan_SEPT2* form = newExit();
    form->cmdAnadirClick();
    auto* dialog = p->findChild<TfrmMan_PSEPT2*>();
    ASSERT_NE(dialog, nullptr);
    data::Dataset& line = form->lines();
    line.setValue("COD_ATR", 5);
    line.setValue("CNT_ATR", 2.5);
    // Setting the quantity in the dataset does not make the box report an edit, so the signal is
    // sent by hand to make the dialog work out the line.
    emit dialog->txtCantidad->editingFinished();
    // The unit comes from the article: COD_UND2 is 1, which SetUp names Galon.
    EXPECT_EQ(dialog->lblUnidad->text(), "La unidad de medida es: Galon.");
    EXPECT_EQ(dialog->txtCodigo->text(), "MAS");
    // A value typed by hand is replaced at the accept.
    line.setValue("VAL_SEPT", Money::parse("99"));
    dialog->cmdAceptarClick();
    settle();
    EXPECT_EQ(value("SELECT CONCAT_WS('/', PRU_ATR, VAL_SEPT) FROM SEPT_DTA").toString(),
              "10.0000/25.0000");
}

TEST_F(SpecialExitTest, LineNeedsArticleAndQuantity) {
    TfrmMan_SEPT2* form = newExit();
    struct Case {
        int article;
        double quantity;
        const char* refusal;
    };
    // Article 7 exists but is a service, so it is refused with the same words as no article at
    // all. Quantities of zero and below are refused alike.
    const Case cases[] = {{0, 3, "Tiene que especificar el Producto"},
                          {7, 3, "Tiene que especificar el Producto"}, // a service
                          {5, 0, "Tiene que especificar la Cantidad"},
                          {5, -1, "Tiene que especificar la Cantidad"}};
    // One dialog serves all four cases, because a refused accept leaves it open on the same line.
    form->cmdAnadirClick();
    auto* dialog = p->findChild<TfrmMan_PSEPT2*>();
    ASSERT_NE(dialog, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        // A new script for each case, verified at its end, so one refusal cannot stand in for
        // another.
        ui::ScriptedDialogs dialogs;
        dialogs.expectError(c.refusal);
        form->lines().setValue("COD_ATR", c.article);
        form->lines().setValue("CNT_ATR", c.quantity);
        dialog->cmdAceptarClick();
        dialogs.verify();
    }
    EXPECT_EQ(count("SEPT_DTA"), "0");
}

TEST_F(SpecialExitTest, SaveTotalsCopiesAndWritesNoMoves) {
    TfrmMan_SEPT2* form = newExit();
    // The same article twice stays two lines of 3 x 10 = 30 each, for a total of 60. They are not
    // merged into one.
    add(form, 5, 3);
    add(form, 5, 3);
    form->cmdAceptarClick();
    settle();
    const int id = exitId();
    EXPECT_EQ(value("SELECT TOT_SEPT FROM DAT_SEPT WHERE ID_SEPT = ?", {id}).toString(), "60.0000");
    // A special exit leaves the ledger of moves alone in both databases; it is kept in its own two
    // tables.
    EXPECT_EQ(count("ATR_EXT"), "0");
    EXPECT_EQ(count(MirrorTable("ATR_EXT")), "0");
    EXPECT_EQ(count("SEPT_DTA", QStringLiteral("COD_SEPT = %1").arg(id)), "2");
    const QString created =
        QStringLiteral("Creacion de la Salida Especial de Materiales, con el ID: %1.").arg(id);
    EXPECT_EQ(exitLog(), created);
    // The copy is forced: a twin with the lines, naming the article's twin.
    const int twin = value("SELECT IDC_DOC FROM DAT_SEPT WHERE ID_SEPT = ?", {id}).toInt();
    // A twin key of 0 would mean that no copy was made, and the checks on its lines would be
    // pointless.
    ASSERT_GT(twin, 0);
    const QString twinLines =
        QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', COD_ATR, VAL_SEPT)) FROM %1 WHERE "
                       "COD_SEPT = ?")
            .arg(MirrorTable("SEPT_DTA"));
    // The one argument fills both %1, so both lines of the copy must name the mirror's article and
    // not 5.
    EXPECT_EQ(value(twinLines, {twin}).toString(),
              QStringLiteral("%1/30.0000,%1/30.0000").arg(articleTwin));

    // Edited and saved again: the twin is kept and follows.
    TfrmMan_SEPT2* edit = reopen();
    ASSERT_NE(edit, nullptr);
    // Takes one of the two lines away, so the total falls from 60 to 30 here and must do so in the
    // twin.
    edit->cmdRemoverClick();
    edit->cmdAceptarClick();
    settle();
    EXPECT_EQ(value("SELECT IDC_DOC FROM DAT_SEPT WHERE ID_SEPT = ?", {id}).toInt(), twin);
    EXPECT_EQ(value(QStringLiteral("SELECT TOT_SEPT FROM %1 WHERE ID_SEPT = ?")
                        .arg(MirrorTable("DAT_SEPT")),
                    {twin})
                  .toString(),
              "30.0000");
    EXPECT_EQ(value(twinLines, {twin}).toString(), QStringLiteral("%1/30.0000").arg(articleTwin));
    // One row in all: the second save wrote over the first copy and did not add another.
    EXPECT_EQ(count(MirrorTable("DAT_SEPT")), "1");
    // The second save adds its own row to the log, and the row of the creation stays.
    EXPECT_EQ(exitLog(),
              created + QStringLiteral(" | Modificacion de la Salida Especial de Materiales, con "
                                       "el ID: %1.")
                            .arg(id));
}

TEST_F(SpecialExitTest, NoLinesNothingSaved) {
    TfrmMan_SEPT2* form = newExit();
    ui::ScriptedDialogs dialogs;
    dialogs.expectError("No se han Detallado Productos para Registrar");
    form->cmdAceptarClick();
    dialogs.verify();
    // The refusal comes before anything is written, so not even a header without lines is left.
    EXPECT_EQ(count("DAT_SEPT"), "0");
}

TEST_F(SpecialExitTest, StockOnHandLimitsCheckedArticles) {
    // Three of Lija came in.
    stock::WriteMoves(db(), db().databaseName(), 1, 1, 900, Day, {{6, 3}});
    struct Case {
        const char* name;
        QList<double> quantities;
        const char* refusal; // none: saved
    };
    // Taking exactly what is there is allowed. In the last case each line of 2 would pass alone,
    // but the check adds up the lines of an article, and 2 + 2 = 4 is above 3.
    const Case cases[] = {
        {"five of three",
         {5},
         "No hay Existencia suficiente del Producto \"Lija\" (Existencia: 3.000, Cantidad: "
         "5.000)"},
        {"all three", {3}, nullptr},
        {"two lines above it together",
         {2, 2},
         "No hay Existencia suficiente del Producto \"Lija\" (Existencia: 3.000, Cantidad: "
         "4.000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case saves an exit. It is deleted with its lines, so each case starts with
        // none and the count at the end is 0 or 1.
        db().exec("DELETE FROM DAT_SEPT");
        db().exec("DELETE FROM SEPT_DTA");
        TfrmMan_SEPT2* form = newExit();
        ASSERT_NE(form, nullptr);
        for (double q : c.quantities)
            add(form, 6, q);
        // The script is set up after the lines are added, so the refusal must come from the save
        // and not from the line dialog.
        ui::ScriptedDialogs dialogs;
        if (c.refusal)
            dialogs.expectError(QString::fromUtf8(c.refusal));
        form->cmdAceptarClick();
        dialogs.verify();
        // A refused save leaves the form open, so it is closed by hand; a saved one has closed
        // itself.
        if (c.refusal)
            form->close();
        settle();
        EXPECT_EQ(count("DAT_SEPT"), c.refusal ? "0" : "1");
    }
}

TEST_F(SpecialExitTest, DeleteRemovesLinesAndTwin) {
    // Two exits, so the checks can tell the removal of one from the emptying of the tables.
    for (double q : {1.0, 2.0}) {
        TfrmMan_SEPT2* form = newExit();
        add(form, 5, q);
        form->cmdAceptarClick();
        settle();
    }
    const int id = exitId();
    // The twin's key is read while the exit still exists; after the delete nothing here would lead
    // to it.
    const int twin = value("SELECT IDC_DOC FROM DAT_SEPT WHERE ID_SEPT = ?", {id}).toInt();
    TfrmMan_SEPT* list = p->SalidasEspeciales2Click();
    list->dataset().requery();
    ASSERT_TRUE(list->dataset().locate("ID_SEPT", id));
    ui::ScriptedDialogs dialogs;
    // The question must be answered yes for the delete to go on. The text is matched as the
    // program writes it, spelling included.
    dialogs.expectConfirm("Esta seguro que quiere eleminar esta Salida Especial?", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(count("DAT_SEPT"), "1");
    EXPECT_EQ(count("SEPT_DTA"), "1");
    EXPECT_EQ(count(MirrorTable("DAT_SEPT"), QStringLiteral("ID_SEPT = %1").arg(twin)), "0");
    EXPECT_EQ(count(MirrorTable("SEPT_DTA"), QStringLiteral("COD_SEPT = %1").arg(twin)), "0");
    // Without a filter, the one line left in the mirror is that of the first exit, which the
    // delete must not touch.
    EXPECT_EQ(count(MirrorTable("SEPT_DTA")), "1");
}

// ---- Special entries ----

class SpecialEntryTest : public StockAdjustmentsTest {
protected:
    TfrmMan_EEPT2* newEntry() {
        TfrmMan_EEPT2* form = p->EntradasEspeciales1Click();
        EXPECT_NE(form, nullptr);
        return form;
    }
    void add(TfrmMan_EEPT2* form, int article, double quantity) {
        addLine<TfrmMan_PEEPT2>(form, article, quantity, "RZN_EEPT");
    }
    static int entryId() { return value("SELECT MAX(ID_EEPT) FROM DAT_EEPT").toInt(); }
    // The list, read again and standing on its last row. Both the edit and the delete act on that
    // row, so callers can use the result at once.
    TfrmMan_EEPT* list() {
        TfrmMan_EEPT* l = p->EntradasEspeciales2Click();
        l->dataset().requery();
        l->dataset().last();
        return l;
    }
};

TEST_F(SpecialEntryTest, SaveWritesTypeTwelveMovesInBothDatabases) {
    TfrmMan_EEPT2* form = newEntry();
    // The entry gets the fixed day, so that the stock asked for on that day below counts its
    // moves.
    form->dataset().setValue("FCH_EEPT", Day);
    add(form, 5, 5);
    add(form, 6, 2);
    form->cmdAceptarClick();
    settle();
    const int id = entryId();
    // The entry has no twin: IDC_DOC holds its own key, which is also the document its moves name
    // in the mirror.
    EXPECT_EQ(value("SELECT IDC_DOC FROM DAT_EEPT WHERE ID_EEPT = ?", {id}).toInt(), id);
    const QString own = QStringLiteral("1/%1/5/5 1/%1/2/6").arg(id);
    // The mirror names the article's twin, 0 for one without.
    const QString mirrored = QStringLiteral("1/%1/2/0 1/%1/5/%2").arg(id).arg(articleTwin);
    EXPECT_EQ(moves("ATR_EXT", SpecialEntryMove), own);
    EXPECT_EQ(moves(MirrorTable("ATR_EXT"), SpecialEntryMove), mirrored);
    // The stock of Masilla is exactly the 5 of this entry, as SetUp leaves the ledger empty.
    EXPECT_EQ(stock::LedgerStock(db(), 5, Day), 5);
    // Never copied.
    EXPECT_EQ(count(MirrorTable("DAT_EEPT")), "0");

    // Saved again: still one move per line in each database.
    TfrmMan_EEPT2* edit = static_cast<TfrmMan_EEPT2*>(list()->cmdEditarClick());
    ASSERT_NE(edit, nullptr);
    // Saved without a change. The moves are replaced, not added to, or each text below would name
    // its moves twice.
    edit->cmdAceptarClick();
    settle();
    EXPECT_EQ(moves("ATR_EXT", SpecialEntryMove), own);
    EXPECT_EQ(moves(MirrorTable("ATR_EXT"), SpecialEntryMove), mirrored);
}

TEST_F(SpecialEntryTest, CodeBoxFindsAnyArticleByItsWholeCode) {
    // A code of 20 characters, to show that the box neither cuts it nor matches just a part.
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA) VALUES (9, "
              "'ABCDEFGHIJ0123456789', 'Tornillo', 1)");
    TfrmMan_EEPT2* form = newEntry();
    form->cmdAnadirClick();
    auto* dialog = p->findChild<TfrmMan_PEEPT2*>();
    ASSERT_NE(dialog, nullptr);
    struct Case {
        const char* typed;
        int found; // 0: not found
    };
    // Entries take any article, so the service 7 is found here although exits refuse it. The last
    // text, quotes and all, is looked up as a plain code and matches nothing.
    const Case cases[] = {
        {"ABCDEFGHIJ0123456789", 9}, {"MO", 7}, {"NOEXISTE", 0}, {"' OR '1'='1", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Put back to 0, so that an article found in the case before cannot pass for a result of
        // this one.
        form->lines().setValue("COD_ATR", 0);
        ui::ScriptedDialogs dialogs;
        if (!c.found)
            dialogs.expectError("No se encontro el Producto");
        dialog->txtCodigo->setText(QString::fromLatin1(c.typed));
        dialog->cmdBuscarClick();
        dialogs.verify();
        EXPECT_EQ(form->lines().value("COD_ATR").toInt(), c.found);
        // A code that is not found is cleared from the box; one that is found stays as typed.
        EXPECT_EQ(dialog->txtCodigo->text(), c.found ? QString::fromLatin1(c.typed) : QString());
    }
}

TEST_F(SpecialEntryTest, DeleteRemovesLinesAndMovesInBoth) {
    // The second entry, the one of 1, is deleted below; the first must keep its line and its move.
    for (double q : {4.0, 1.0}) {
        TfrmMan_EEPT2* form = newEntry();
        add(form, 5, q);
        form->cmdAceptarClick();
        settle();
    }
    const int id = entryId();
    TfrmMan_EEPT* l = list();
    ui::ScriptedDialogs dialogs;
    dialogs.expectConfirm("Esta seguro que quiere eleminar esta Entrada Especial?", true);
    l->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(count("DAT_EEPT"), "1");
    EXPECT_EQ(count("EEPT_DTA"), "1");
    for (const QString& table : {QStringLiteral("ATR_EXT"), MirrorTable("ATR_EXT")}) {
        SCOPED_TRACE(table.toStdString());
        // Moves name the entry by its key in both databases, so the same condition serves for the
        // mirror.
        EXPECT_EQ(count(table, QStringLiteral("COD_DOC = %1").arg(id)), "0");
        // The move that remains is that of the first entry, with its 4 units.
        EXPECT_EQ(count(table), "1");
    }
}

TEST_F(SpecialEntryTest, CancelLeavesTheStoredEntry) {
    TfrmMan_EEPT2* form = newEntry();
    add(form, 5, 4);
    form->cmdAceptarClick();
    settle();
    TfrmMan_EEPT2* edit = static_cast<TfrmMan_EEPT2*>(list()->cmdEditarClick());
    ASSERT_NE(edit, nullptr);
    // The new line is accepted in its dialog but lives in the open editor. The cancel must drop
    // it, so both the line and the move of the saved entry stay alone.
    add(edit, 6, 9);
    edit->cmdCancelarClick();
    settle();
    EXPECT_EQ(count("EEPT_DTA"), "1");
    EXPECT_EQ(count("ATR_EXT"), "1");
}

// ---- Rights at the action ----

TEST_F(StockAdjustmentsTest, RightTakenAwayRefusesTheSave) {
    // One right to take away, and which of the two forms must then refuse its save.
    struct Case {
        const char* name;
        const char* right; // taken away while the form is open
        bool exit;
    };
    // An exit needs INSL_EST and INGR_EST together, so losing either one is enough for a refusal.
    const Case cases[] = {
        {"special entry without INEN_EST", "INEN_EST", false},
        {"special exit without INSL_EST", "INSL_EST", true},
        {"special exit without INGR_EST", "INGR_EST", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.stop();
        ClearUsers();
        // The user is an administrator by group and has all the rights when the form opens. The
        // refusal therefore comes from the missing right, and the group does not make up for it.
        AddUser({.login = "ANA",
                 .group = 1,
                 .rights = {"INAC_EST", "INGR_EST", "INEN_EST", "INSL_EST"}});
        start("ANA", UserPassword);
        // Both forms share the base SpecialDocumentEditor. The cast gives the two branches of the
        // choice one type, so the rest of the case is the same for both.
        SpecialDocumentEditor* form =
            c.exit ? static_cast<SpecialDocumentEditor*>(p->SalidasEspeciales1Click())
                   : p->EntradasEspeciales1Click();
        ASSERT_NE(form, nullptr);
        form->cmdAnadirClick();
        form->lines().setValue("COD_ATR", 5);
        form->lines().setValue("CNT_ATR", 1);
        // The line is posted straight to the dataset, without the accept of the dialog. The save
        // then has a line and cannot be refused for want of one.
        form->lines().post();
        // The right is changed in the table behind the running program. A save that trusted what
        // was read at the login would go through, so the refusal shows that the rights are read
        // again.
        db().exec(QStringLiteral("UPDATE DAT_USR SET %1 = 0 WHERE USN_USR = 'ANA'")
                      .arg(QString::fromLatin1(c.right)));
        ui::ScriptedDialogs dialogs;
        dialogs.expectError("No tiene los privilegios necesarios para realizar esta accion");
        form->cmdAceptarClick();
        dialogs.verify();
        EXPECT_EQ(count(c.exit ? "DAT_SEPT" : "DAT_EEPT"), "0");
        // Checked for the entry above all, whose save would write moves; none may be left by a
        // refused one.
        EXPECT_EQ(count("ATR_EXT"), "0");
        form->close();
        settle();
    }
}

} // namespace

// Pictures of the special documents' windows for a person to look at: with
// TALLORA_SCREENSHOTS=<folder> (and a real display, e.g. under Xvfb) it saves
// the main window with each form and its line dialog open as PNG files.
namespace {

// Shows the main window at a fixed size, then runs the event queue 20 times, as handling an event
// can post further layout and paint events. After that the window is grabbed.
void saveMain(QWidget& main, const QString& folder, const QString& name) {
    main.resize(1100, 700);
    main.show();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    main.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

TEST_F(StockAdjustmentsTest, ScreenshotsWhenAsked) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    // Creates the folder with its parents if needed, since saving a picture does not.
    QDir().mkpath(folder);
    auto* exit = p->SalidasEspeciales1Click();
    exit->dataset().setValue("NOT_SEPT", "Material danado en el taller");
    addLine<TfrmMan_PSEPT2>(exit, 5, 3, "RZN_SEPT");
    addLine<TfrmMan_PSEPT2>(exit, 8, 0.5, "RZN_SEPT");
    saveMain(*p, folder, "special-exit-form");
    exit->grab().save(QDir(folder).filePath(QStringLiteral("special-exit-form.png")));
    exit->cmdAnadirClick();
    exit->lines().setValue("COD_ATR", 5);
    exit->lines().setValue("CNT_ATR", 2);
    auto* line = p->findChild<TfrmMan_PSEPT2*>();
    // As in the test of the line value, the signal makes the dialog fill in the line: 2 of Masilla
    // at 10 are 20.
    emit line->txtCantidad->editingFinished();
    line->cmdAceptar->setFocus();
    saveMain(*p, folder, "special-exit");
    // Closed unsaved. It has to go before the entry form is opened, so that it is not in the next
    // pictures.
    exit->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto* entry = p->EntradasEspeciales1Click();
    addLine<TfrmMan_PEEPT2>(entry, 5, 5, "RZN_EEPT");
    addLine<TfrmMan_PEEPT2>(entry, 6, 2, "RZN_EEPT");
    // The entry is saved so that the list has a row to show, and one to open for the last picture.
    entry->cmdAceptarClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    p->EntradasEspeciales2Click();
    saveMain(*p, folder, "special-entry-list");
    // The list is still open under the main window, so it is found there by type and its edit
    // opens the entry saved above.
    auto* edit = p->findChild<TfrmMan_EEPT*>()->cmdEditarClick();
    edit->cmdAnadirClick();
    saveMain(*p, folder, "special-entry");
}

} // namespace
