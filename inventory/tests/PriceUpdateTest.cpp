// The price update: the non-zero boxes written into the kind-1 articles of the
// parts family, in the database and, through the family's twin, in the
// mirror; refusals that write nothing; the counts and the log row.

#include "common/Program.h"
#include "inventory/INV_PADP.h"
#include "inventory/tests/InventoryProgram.h"
#include "testing/Fixtures.h"
#include "testing/TestContext.h"
#include "testing/TestInstallation.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace tallora::inventory;

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// Both databases are reached over the one connection, so a mirror table is told apart by its
// database-qualified name alone.
QString mirror(const char* table) {
    return data::Connection::qualified(TestInstallation::get().mirrorDatabase(),
                                       QString::fromLatin1(table));
}

// Every price of every article of one database, for comparing before and after.
QString Prices(const QString& table) {
    // Yields one string such as "1/30.0000/0.0000/0.0000/10.0000/20.0000/0.0000,2/...": the key,
    // then CBP1 to CBP3, then RPP1 to RPP3. The tests replace parts of this text, so the column
    // order matters; ORDER BY keeps two snapshots comparable.
    return db()
        .scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', ID_ATR, CBP1_ATR, CBP2_ATR, "
                               "CBP3_ATR, RPP1_ATR, RPP2_ATR, RPP3_ATR) ORDER BY ID_ATR) FROM %1")
                    .arg(table))
        .toString();
}

// The parts family 7 (named by the inventory parameters) with its articles,
// in both databases.
void AddPartsFamily() {
    TestInstallation::get().clearTables({"USR_BTR", "DAT_SMOD", "DAT_ATR", "DAT_FAM"});
    db().exec(QStringLiteral("DELETE FROM %1").arg(mirror("DAT_ATR")));
    db().exec(QStringLiteral("DELETE FROM %1").arg(mirror("DAT_FAM")));
    // The parts family 7 has its twin under another key, 30; the mirror's
    // own family 7 is another family.
    db().exec("INSERT INTO DAT_FAM (ID_FAM, IDC_DOC, NOM_FAM) VALUES (7, 30, 'Partes'), "
              "(8, 0, 'Otros')");
    // The two IDC_DOC values cross: 7 points to 30 here and 30 points to 7 there. An update that
    // used key 7 in the mirror would hit 'Ajena' instead.
    db().exec(QStringLiteral("INSERT INTO %1 (ID_FAM, IDC_DOC, NOM_FAM) VALUES (30, 7, "
                             "'Partes'), (7, 0, 'Ajena')")
                  .arg(mirror("DAT_FAM")));
    // Article 1 alone has both kind 1 (COD_CSA) and family 7. Articles 2 and 3 fail on the kind,
    // article 4 on the family.
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA, COD_FAM, RPP1_ATR, "
              "RPP2_ATR, CBP1_ATR) VALUES (1, 'A', 'Bumper', 1, 7, 10, 20, 30), (2, 'B', "
              "'Masilla', 3, 7, 1, 2, 3), (3, 'C', 'Pintura', 4, 7, 1, 2, 3), (4, 'D', "
              "'Faro', 1, 8, 1, 2, 3)");
    // Article 11 is the one that should change. Article 12 has the wrong kind, and 13 is of kind 1
    // but in the mirror's own family 7, so it exposes an update made without the twin's key.
    db().exec(QStringLiteral("INSERT INTO %1 (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA, COD_FAM, "
                             "RPP2_ATR) VALUES (11, 'A', 'Bumper', 1, 30, 20), (12, 'B', "
                             "'Masilla', 3, 30, 2), (13, 'X', 'Ajeno', 1, 7, 5)")
                  .arg(mirror("DAT_ATR")));
    db().exec("UPDATE Dat_PMT_INV SET Partes_pmt = '7'");
}

// Runs the form inside the started inventory program, with the user logged in and the form opened
// through the menu handler, on freshly seeded families.
class PriceUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        AddPartsFamily();
        SetEndProgramHandler([] {});
        p = StartInventory();
        p.login("ADMIN", TestInstallation::AdminPassword);
        form = p->ActualizaciondePrecios1Click();
        ASSERT_NE(form, nullptr);
    }
    void TearDown() override {
        p.stop();
        db().exec("UPDATE Dat_PMT_INV SET Partes_pmt = ''");
        SetEndProgramHandler({});
        // No event loop runs here, so deferred deletions have to be delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    InventoryProgram p;
    // Not owned by the test: once a confirmation is answered "No" the form is deleted and this
    // pointer dangles.
    TfrmPrc_ADP* form = nullptr;
    ui::ScriptedDialogs dialogs;
};

TEST_F(PriceUpdateTest, RepairPrice2ReachesBothDatabasesThroughTheFamilyTwin) {
    for (QLineEdit* box : {form->CPP1, form->CPP2, form->CPP3, form->RPP1, form->RPP2, form->RPP3})
        EXPECT_EQ(box->text(), "0.00");
    const QString main = Prices("DAT_ATR");
    const QString copy = Prices(mirror("DAT_ATR"));
    form->RPP2->setText("1500.50");
    // The answer must be scripted before the click, since the dialog comes up while the click is
    // being handled. True keeps the form open for the second update below.
    dialogs.expectConfirm("La Actualizacion se ha completado con exito.\r\nProductos "
                          "actualizados: 1 en la Base de Datos, 1 en la Base de Datos Espejo."
                          "\r\nDesea seguir actualizando precios?",
                          true);
    form->cmdActualizarClick();
    dialogs.verify();
    // Only article 1 and its twin 11 change, and only RPP2_ATR.
    EXPECT_EQ(Prices("DAT_ATR"),
              QString(main).replace("1/30.0000/0.0000/0.0000/10.0000/20.0000/",
                                    "1/30.0000/0.0000/0.0000/10.0000/1500.5000/"));
    EXPECT_EQ(Prices(mirror("DAT_ATR")),
              QString(copy).replace("11/0.0000/0.0000/0.0000/0.0000/20.0000/",
                                    "11/0.0000/0.0000/0.0000/0.0000/1500.5000/"));
    // Counted before the second click. The row names family 7, the key in the main database, not
    // the twin's 30.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR = 'Actualizacion de "
                          "Precios, Familia: 7, Productos: 1, Espejo: 1'")
                  .toInt(),
              1);
    // "No" ends the work.
    QPointer<TfrmPrc_ADP> open(form);
    // No box is touched between the two clicks, yet one article per database is expected again:
    // the counts are of articles written, not of prices that differ.
    dialogs.expectConfirm("La Actualizacion se ha completado con exito.\r\nProductos "
                          "actualizados: 1 en la Base de Datos, 1 en la Base de Datos Espejo."
                          "\r\nDesea seguir actualizando precios?",
                          false);
    form->cmdActualizarClick();
    dialogs.verify();
    // Delivers the form's deferred deletion, after which the QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(open);
}

// Each case is refused, or finds nothing to do, and writes nothing.
TEST_F(PriceUpdateTest, NothingWrittenWhenRefused) {
    // In "not a number" the first box is valid and the last is not, so all boxes must be checked
    // before anything is written. In "family not a number" a lenient reading of "8x" would give 8,
    // which exists and holds article 4 of kind 1, so its price would change.
    const struct {
        const char* name;
        const char* cpp1;
        const char* rpp3;
        const char* family;
        bool error;
        const char* message;
    } cases[] = {
        {"all zero", "0.00", "0.00", "7", false, "No se ha actualizado ningun producto"},
        {"not a number", "12.00", "abc", "7", true,
         "El precio especificado no es un numero valido"},
        {"no family", "12.00", "0.00", "", true,
         "No se ha especificado la Familia de Partes en los Parametros de Inventario"},
        {"unknown family", "12.00", "0.00", "99", true,
         "No se ha especificado la Familia de Partes en los Parametros de Inventario"},
        {"family not a number", "12.00", "0.00", "8x", true,
         "No se ha especificado la Familia de Partes en los Parametros de Inventario"},
    };
    // Taken once for all cases, so a stray write in one case also fails the ones after it.
    const QString main = Prices("DAT_ATR");
    const QString copy = Prices(mirror("DAT_ATR"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The form is already open, so the family has to be read at the click, not when the form
        // is built.
        db().exec("UPDATE Dat_PMT_INV SET Partes_pmt = ?", {QString::fromLatin1(c.family)});
        // The same form serves each case, so both boxes are set again every time; the other four
        // stay at 0.00.
        form->CPP1->setText(c.cpp1);
        form->RPP3->setText(c.rpp3);
        if (c.error)
            dialogs.expectError(c.message);
        else
            dialogs.expectInfo(c.message);
        form->cmdActualizarClick();
        dialogs.verify();
        EXPECT_EQ(Prices("DAT_ATR"), main);
        EXPECT_EQ(Prices(mirror("DAT_ATR")), copy);
    }
    EXPECT_EQ(
        db().scalar("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR LIKE 'Actualizacion%'").toInt(), 0);
}

// The form needs nothing of the inventory program but a context: built
// against the test's own, with no main window and no data module, it writes
// the prices and logs the work under the context's user.
TEST(PriceUpdateAlone, WorksAgainstAContextWithoutItsMainWindow) {
    AddPartsFamily();
    TestContext context;
    // A distinctive number, looked for in the log row to show that the user comes from the
    // context.
    context.user = 77;
    TfrmPrc_ADP form(context);
    form.RPP2->setText("1500.50");
    ui::ScriptedDialogs dialogs;
    // Answered with true because "No" deletes the form, as the first test shows, and this one
    // lives on the stack.
    dialogs.expectConfirm("La Actualizacion se ha completado con exito.\r\nProductos "
                          "actualizados: 1 en la Base de Datos, 1 en la Base de Datos Espejo."
                          "\r\nDesea seguir actualizando precios?",
                          true);
    form.cmdActualizarClick();
    dialogs.verify();
    EXPECT_EQ(db().scalar("SELECT RPP2_ATR FROM DAT_ATR WHERE ID_ATR = 1").toString(), "1500.5000");
    EXPECT_EQ(db().scalar("SELECT COD_USR FROM USR_BTR WHERE ACC_BTR LIKE 'Actualizacion de "
                          "Precios%'")
                  .toInt(),
              77);
    // There is no fixture here to reset the parameter, so the test does it itself.
    db().exec("UPDATE Dat_PMT_INV SET Partes_pmt = ''");
}

} // namespace
