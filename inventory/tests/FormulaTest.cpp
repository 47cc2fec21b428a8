// Paint formulas as a user keeps them: lines typed through the line dialog,
// the save that scales the parts to 31.922 with its twin and log row, the
// code that names one formula only, "Remover", "&Cancelar" and the delete.

#include "data/Transaction.h"
#include "inventory/Formulas.h"
#include "inventory/INV_MFPT.h"
#include "inventory/INV_MFPT2.h"
#include "inventory/INV_MPFPT2.h"
#include "inventory/tests/InventoryProgram.h"
#include "testing/Fixtures.h"
#include "ui/ScriptedDialogs.h"

#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tallora::inventory;

using namespace tallora;
using namespace tallora::testing;

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

QVariant value(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params);
}

// Delivers the pending deleteLater() requests at once, since a test body returns to no event loop.
// A closed dialog still waiting for deletion would remain a child of the program, and lineDialog()
// could find it instead of the new one.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The helpers chain: saveNew() opens a form from list(), fills it through typeLine(), saves it and
// reads back its key; the tests then compare what the tables hold through lines() and value().
class FormulaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // USR_BTR is emptied too because the save test reads its log rows with scalar() by the
        // start of their text, so a row left by an earlier test could be returned instead.
        TestInstallation::get().clearTables(
            {"DAT_ATR", "DAT_FPT", "FPT_DTA", "DAT_VHC", "USR_BTR", "DAT_TWS"});
        // Two paints, each with its twin, and a material.
        db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA, COD_BARRA) VALUES "
                  "(5, 'BLA', 'Blanco Perla', 4, '7501'), (6, 'NEG', 'Negro Mate', 4, ''), "
                  "(7, 'MAS', 'Masilla', 3, '')");
        AddTwin("DAT_ATR", "ID_ATR", 5, "IDN_ATR, NOM_ATR, COD_CSA", {"BLA", "Blanco Perla", 4});
        AddTwin("DAT_ATR", "ID_ATR", 6, "IDN_ATR, NOM_ATR, COD_CSA", {"NEG", "Negro Mate", 4});
        db().exec("INSERT INTO DAT_VHC (ID_VHC, PLC_VHC, CLR_VHC) VALUES (3, 'A123456', 'Rojo')");
        p = StartInventoryAsAdmin();
    }
    void TearDown() override {
        // The empty end handler that StartInventoryAsAdmin() installed must still be in place
        // while the program stops, so it is taken away only afterwards.
        p.stop();
        SetEndProgramHandler({});
    }

    TfrmMan_FPT* list() { return p->Formulas1Click(); }

    // Types a line of `parts` of the paint with `code` through the line dialog.
    void typeLine(TfrmMan_FPT2* form, const char* code, double parts) {
        form->cmdAnadirClick();
        TfrmMan_PFPT2* dialog = lineDialog();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(dialog, nullptr);
        dialog->txtCodigo->setText(QString::fromLatin1(code));
        dialog->cmdBuscarClick();
        dialog->lines().setValue("CNT_ATR", parts);
        dialog->cmdAceptarClick();
        // It stays open on a fresh line; closing it drops that line.
        dialog->close();
        settle();
    }
    // A new formula with `code` and lines of these parts (white, then black), saved.
    int saveNew(const char* code, std::vector<double> parts) {
        TfrmMan_FPT2* form = list()->cmdAgregarClick();
        // EXPECT and not ASSERT, because the ASSERT macros need a function that returns void.
        EXPECT_NE(form, nullptr);
        form->dataset().setValue("IDN_FPT", QString::fromLatin1(code));
        form->dataset().setValue("NOM_FPT", QStringLiteral("Formula ") + code);
        const char* codes[] = {"BLA", "NEG"};
        // The paints alternate, so a third part is white again: {10, 20, 30} gives BLA 10, NEG 20,
        // BLA 30.
        for (size_t i = 0; i < parts.size(); ++i)
            typeLine(form, codes[i % 2], parts[i]);
        form->cmdAceptarClick();
        settle();
        // Looks the formula up by its code; a save that stored nothing gives 0, because a null
        // value converts to 0.
        return value("SELECT ID_FPT FROM DAT_FPT WHERE IDN_FPT = ?", {code}).toInt();
    }
    // The lines as one text in article order, such as "5/7.9805 6/23.9415", and empty for a
    // formula without lines. The table name goes in as text because SQL cannot bind it as a
    // parameter; this lets the same query read the mirror.
    static QString lines(int formula, const QString& table = "FPT_DTA") {
        return value(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(COD_ATR, '/', ROUND(CNT_ATR, 4)) "
                                    "ORDER BY COD_ATR SEPARATOR ' ') FROM %1 WHERE COD_FPT = ?")
                         .arg(table),
                     {formula})
            .toString();
    }

    // The line dialog open now (it sits beside its form in the MDI area).
    TfrmMan_PFPT2* lineDialog() const { return p->findChild<TfrmMan_PFPT2*>(); }

    InventoryProgram p;
};

// The factor is 31.922 / (10 + 30) = 0.79805, so the parts become 10 x 0.79805 = 7.9805 and 30 x
// 0.79805 = 23.9415, which add up to 31.922 again.
TEST_F(FormulaTest, SaveScalesThePartsTo31922AndCopiesTheFormula) {
    const int id = saveNew("F1", {10, 30});
    ASSERT_GT(id, 0);
    EXPECT_EQ(lines(id), "5/7.9805 6/23.9415");
    EXPECT_EQ(value("SELECT TOT_FPT FROM DAT_FPT WHERE ID_FPT = ?", {id}).toString(), "31.9220");
    // The twin holds the same parts under the articles' twins.
    const int twin = value("SELECT IDC_DOC FROM DAT_FPT WHERE ID_FPT = ?", {id}).toInt();
    ASSERT_GT(twin, 0);
    EXPECT_EQ(
        value(QStringLiteral("SELECT TOT_FPT FROM %1 WHERE ID_FPT = ?").arg(MirrorTable("DAT_FPT")),
              {twin})
            .toString(),
        "31.9220");
    // Ordered by code and not by key, since the twins' keys need not be 5 and 6: BLA comes before
    // NEG, so 7.9805 is first whatever keys the mirror gave.
    EXPECT_EQ(value(QStringLiteral("SELECT GROUP_CONCAT(ROUND(l.CNT_ATR, 4) ORDER BY a.IDN_ATR "
                                   "SEPARATOR ' ') FROM %1 l JOIN %2 a ON a.ID_ATR = l.COD_ATR "
                                   "WHERE l.COD_FPT = ?")
                        .arg(MirrorTable("FPT_DTA"), MirrorTable("DAT_ATR")),
                    {twin})
                  .toString(),
              "7.9805 23.9415");
    EXPECT_EQ(value("SELECT ACC_BTR FROM USR_BTR WHERE ACC_BTR LIKE 'Creacion de la Formula%'")
                  .toString(),
              QStringLiteral("Creacion de la Formula de Materiales, con el ID: %1.").arg(id));

    // Saved again unchanged: the parts stay, no second twin.
    TfrmMan_FPT* formulas = list();
    // The edit button opens the list's current row, so the list has to stand on the formula first.
    ASSERT_TRUE(formulas->dataset().locate("ID_FPT", id));
    TfrmMan_FPT2* form = formulas->cmdEditarClick();
    ASSERT_NE(form, nullptr);
    form->cmdAceptarClick();
    settle();
    // The stored parts already add up to 31.922, so scaling them again uses a factor of 1.
    EXPECT_EQ(lines(id), "5/7.9805 6/23.9415");
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable("DAT_FPT"))).toInt(),
              1);
    // Each line contributes one slash, so two slashes mean that the twin's lines were replaced and
    // not added a second time.
    EXPECT_EQ(lines(twin, MirrorTable("FPT_DTA")).count('/'), 2);
    EXPECT_EQ(value("SELECT ACC_BTR FROM USR_BTR WHERE ACC_BTR LIKE 'Modificacion de la Formula%'")
                  .toString(),
              QStringLiteral("Modificacion de la Formula de Materiales, con el ID: %1.").arg(id));
}

// The twin names the vehicle by its twin's key, never by this database's key
// (which in the mirror is another vehicle or none); 0 when it has no twin.
TEST_F(FormulaTest, TheTwinNamesTheVehiclesTwin) {
    db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable("DAT_VHC")));
    // Vehicle 4 gets no twin, which makes it the case that must be copied as 0.
    db().exec("INSERT INTO DAT_VHC (ID_VHC, PLC_VHC) VALUES (4, 'B222')");
    const int vehicleTwin = AddTwin("DAT_VHC", "ID_VHC", 3, "PLC_VHC", {"A123456"});
    // With equal keys on both sides the test could not tell a translated key from one copied as it
    // is.
    ASSERT_NE(vehicleTwin, 3);
    const struct {
        const char* code;
        int vehicle;
        int copied;
    } cases[] = {{"F1", 3, vehicleTwin}, {"F2", 4, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TfrmMan_FPT2* form = list()->cmdAgregarClick();
        ASSERT_NE(form, nullptr);
        form->dataset().setValue("IDN_FPT", QString::fromLatin1(c.code));
        form->dataset().setValue("NOM_FPT", QStringLiteral("Formula ") + c.code);
        form->dataset().setValue("COD_VHC", c.vehicle);
        // One line is enough, but there must be one: a formula without lines is refused on saving.
        typeLine(form, "BLA", 10);
        form->cmdAceptarClick();
        settle();
        const int twin = value("SELECT IDC_DOC FROM DAT_FPT WHERE IDN_FPT = ?", {c.code}).toInt();
        ASSERT_GT(twin, 0);
        EXPECT_EQ(value(QStringLiteral("SELECT COD_VHC FROM %1 WHERE ID_FPT = ?")
                            .arg(MirrorTable("DAT_FPT")),
                        {twin})
                      .toInt(),
                  c.copied);
    }
}

TEST_F(FormulaTest, ACodeOfAnotherFormulaIsRefused) {
    const int first = saveNew("F1", {10, 30});
    const int second = saveNew("F2", {5});
    // Both tables are compared as whole, so a change to either formula, its header or its lines
    // would show.
    const QString before =
        WholeRows("DAT_FPT", "ID_FPT") + WholeRows("FPT_DTA", "COD_FPT, COD_ATR");

    TfrmMan_FPT* formulas = list();
    ASSERT_TRUE(formulas->dataset().locate("ID_FPT", second));
    TfrmMan_FPT2* form = formulas->cmdEditarClick();
    ASSERT_NE(form, nullptr);
    // The header and the lines are both changed, so a save that wrote either before checking the
    // code would be noticed.
    form->dataset().setValue("IDN_FPT", "F1");
    typeLine(form, "NEG", 1);
    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectError("El Codigo: F1 pertenece,\n\ral Producto: Formula F1");
        form->cmdAceptarClick();
    }
    form->close();
    settle();
    EXPECT_EQ(WholeRows("DAT_FPT", "ID_FPT") + WholeRows("FPT_DTA", "COD_FPT, COD_ATR"), before);
    // F1 must really be stored, or there would be no owner of the code to refuse it for.
    EXPECT_GT(first, 0);
}

TEST_F(FormulaTest, LineDialogFindsPaintsByCodeAndStaysOpen) {
    TfrmMan_FPT2* form = list()->cmdAgregarClick();
    ASSERT_NE(form, nullptr);
    form->cmdAnadirClick();
    TfrmMan_PFPT2* dialog = lineDialog();
    ASSERT_NE(dialog, nullptr);
    struct Case {
        const char* typed;
        int article; // 0: not found
    };
    // Only articles of class 4 are found, and only by IDN_ATR: MAS exists but has class 3, 7501 is
    // the bar code of BLA, and XYZ is no article.
    const Case cases[] = {{"BLA", 5}, {"NEG", 6}, {"MAS", 0}, {"7501", 0}, {"XYZ", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Reset so that an article found by the case before cannot pass for this one's result.
        dialog->lines().setValue("COD_ATR", 0);
        ui::ScriptedDialogs dialogs;
        if (!c.article)
            dialogs.expectError("No se encontro el Producto");
        dialog->txtCodigo->setText(QString::fromLatin1(c.typed));
        dialog->cmdBuscarClick();
        EXPECT_EQ(dialog->lines().value("COD_ATR").toInt(), c.article);
        EXPECT_EQ(dialog->txtCodigo->text().isEmpty(), c.article == 0);
    }
    // Each click of the button runs its check once: one message, one line.
    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectError("Tiene que especificar el Producto");
        // The last case found nothing, so the line still has no article and the product check
        // comes before the quantity check.
        dialog->txtCodigo->clear();
        dialog->cmdAceptar->click();
        dialogs.verify();
        EXPECT_EQ(dialogs.shown().size(), 1);
        dialogs.expectError("Tiene que especificar la Cantidad");
        dialog->txtCodigo->setText("BLA");
        dialog->cmdBuscarClick();
        dialog->cmdAceptar->click();
        dialogs.verify();
        EXPECT_EQ(dialogs.shown().size(), 2);
    }
    ui::ScriptedDialogs none;
    dialog->lines().setValue("CNT_ATR", 4.0);
    dialog->cmdAceptar->click();
    EXPECT_TRUE(none.shown().isEmpty());
    // Posted, and a fresh line waits for the next article.
    QPointer<TfrmMan_PFPT2> open(dialog);
    settle();
    ASSERT_TRUE(open);
    EXPECT_EQ(dialog->lines().state(), data::DatasetState::Insert);
    EXPECT_EQ(dialog->lines().value("COD_ATR").toInt(), 0);
    // The form's total is still the plain sum of the parts, 4; scaling to 31.922 waits for the
    // save.
    EXPECT_EQ(form->dataset().field("TOT_FPT").asMoney(), data::Money::fromInteger(4));
    dialog->close();
    settle();
    EXPECT_EQ(form->lines().recordCount(), 1);
    form->close();
    settle();
}

TEST_F(FormulaTest, RemoverTakesEveryLineAndCancelKeepsTheStoredFormula) {
    const int id = saveNew("F1", {10, 20, 30});
    const QString stored = lines(id);
    TfrmMan_FPT* formulas = list();
    ASSERT_TRUE(formulas->dataset().locate("ID_FPT", id));
    TfrmMan_FPT2* form = formulas->cmdEditarClick();
    ASSERT_NE(form, nullptr);
    // White occurs twice, and its two lines stay separate: three records, not two.
    EXPECT_EQ(form->lines().recordCount(), 3);
    form->cmdRemoverClick();
    EXPECT_EQ(form->lines().recordCount(), 0);
    {
        ui::ScriptedDialogs dialogs;
        // The messages are listed in the order of the clicks below: removing from an empty list,
        // then saving without lines.
        dialogs.expectError("No hay Productos para REMOVER")
            .expectError("No se han Detallado Productos para Registrar");
        form->cmdRemoverClick();
        form->cmdAceptarClick();
    }
    form->cmdCancelarClick();
    settle();
    EXPECT_EQ(lines(id), stored);
    // The form works on a copy of the lines under a negative key; cancelling must leave none of it
    // behind.
    EXPECT_EQ(value("SELECT COUNT(*) FROM FPT_DTA WHERE COD_FPT < 0").toInt(), 0);
}

TEST_F(FormulaTest, DeleteRemovesLinesAndTwin) {
    const int gone = saveNew("F1", {10, 30});
    const int kept = saveNew("F2", {5});
    // Read before the delete, because the row that names the twin is gone afterwards.
    const int twin = value("SELECT IDC_DOC FROM DAT_FPT WHERE ID_FPT = ?", {gone}).toInt();
    TfrmMan_FPT* formulas = list();
    ASSERT_TRUE(formulas->dataset().locate("ID_FPT", gone));
    {
        ui::ScriptedDialogs dialogs;
        dialogs.expectConfirm("Esta seguro que quiere eleminar esta Formula?", true);
        formulas->cmdEliminarClick();
    }
    // The keys are joined into one text, and a text such as "1,2" converts to 0, so this holds
    // only if F2 is the single formula left.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(ID_FPT) FROM DAT_FPT").toInt(), kept);
    EXPECT_EQ(value("SELECT COUNT(*) FROM FPT_DTA WHERE COD_FPT = ?", {gone}).toInt(), 0);
    // A single part takes the whole total: 5 x 31.922 / 5 = 31.922.
    EXPECT_EQ(lines(kept), "5/31.9220");
    EXPECT_EQ(
        value(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_FPT = ?").arg(MirrorTable("DAT_FPT")),
            {twin})
            .toInt(),
        0);
    EXPECT_EQ(
        value(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_FPT = ?").arg(MirrorTable("FPT_DTA")),
            {twin})
            .toInt(),
        0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable("DAT_FPT"))).toInt(),
              1);
}

} // namespace
