// The sale line forms over the invoice editor: the section chooser, the
// article list and the line form with its price rule, checks, spare-part
// follow-up, code lookup and colours.

#include "invoicing/FCT_MDFAC2.h"
#include "invoicing/FCT_MFAC3.h"
#include "invoicing/FCT_MPFAC2.h"
#include "invoicing/FCT_MPFAC3.h"
#include "invoicing/tests/EditorFixture.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tallora;
using namespace tallora::testing;
using editor_testing::money;
using tallora::data::Money;

namespace {

// Adds the steps the line tests share to the editor fixture. The line form works on the same
// dataset that lines() returns, so a test sets a field there and then calls the form's click
// handler, as a user's entry would do.
class SaleLinesTest : public editor_testing::EditorTest {
protected:
    // A new invoice billed to ana (price level 1, terms 2).
    TfrmMan_FAC2* openBilled() {
        // The handler must run after the field is set, because it works on the customer the
        // invoice then names.
        TfrmMan_FAC2* form = openNew();
        fac().setValue("COD_CLT", ana);
        form->cbxFacturadoaClick();
        return form;
    }
    // The line form on a new line, as the article list opens it.
    TfrmMan_PFAC2* newLine(int article, int section, int cls, double quantity) {
        // append() starts an insert on the shared dataset, and the fields must be filled before
        // the form is built on it. The row is not in the table until the form is accepted.
        lines().append();
        // Ties the line to the invoice being edited; working() selects by the same key.
        lines().setValue("COD_FAC", editor->DTA_COD());
        lines().setValue("COD_TIP", section);
        lines().setValue("COD_ATR", article);
        lines().setValue("DSC_ATR", " ");
        lines().setValue("COD_CLF", cls);
        lines().setValue("CTD_FAC", quantity);
        auto* form = new TfrmMan_PFAC2(*p, *editor, InvoiceLines);
        form->setWindowTitle("Productos - Añadir");
        editor->showSaleWindow(form);
        // Choosing the classification prices the line and may raise its quantity, so the quantity
        // passed in need not be the one the line ends up with.
        form->cbxClasificacionClick();
        return form;
    }
    // The working lines as "article:section:class:quantity:price:value".
    QString working() {
        // The fixed sort order makes the text independent of the order in which lines were added.
        // One and a half of article 1 at 1,000 reads "1:1:1:1.5000:1000.00:1500.00". With no lines
        // GROUP_CONCAT gives NULL, which becomes an empty string.
        return db()
            .scalar("SELECT GROUP_CONCAT(CONCAT(COD_ATR, ':', COD_TIP, ':', COD_CLF, ':', "
                    "ROUND(CTD_FAC, 4), ':', ROUND(PRE_FAC, 2), ':', ROUND(VAL_FAC, 2)) ORDER BY "
                    "COD_CLF, COD_ATR, COD_TIP SEPARATOR ' ') FROM FAC_DTA WHERE COD_FAC = ?",
                    {editor->DTA_COD()})
            .toString();
    }
};

TEST_F(SaleLinesTest, AReplacementGoesOnToTheSparePartOfThePiece) {
    login();
    TfrmMan_FAC2* form = openBilled();
    QPointer<ui::ChildWindow> chooser = form->cmdAnadirClick();
    ASSERT_NE(chooser, nullptr);
    EXPECT_FALSE(form->isEnabled());
    // The chooser gives way to the article list, and the editor must stay disabled during the
    // change although the form that first blocked it is gone.
    TfrmMan_PFAC3* list = static_cast<TfrmMan_FAC3*>(chooser.data())->sectionClick(1);
    settle();
    EXPECT_TRUE(chooser.isNull());
    EXPECT_FALSE(form->isEnabled()) << "the list keeps the editor waiting";
    EXPECT_EQ(list->windowTitle(), "Ordenes de Pedido - Parte Frontal");
    EXPECT_EQ(list->articles().recordCount(), 3) << "the deductible article is of another section";
    ASSERT_TRUE(list->articles().locate("IDN_ATR", "BMP"));
    QPointer<TfrmMan_PFAC2> line = list->cmdSeleccionarClick();
    ASSERT_NE(line, nullptr);
    settle();
    EXPECT_FALSE(form->isEnabled());

    // Classification 1 is the replacement of the piece and 3 its spare part. Accepting a line of
    // class 1 is what leads on to a line of class 3.
    lines().setValue("COD_CLF", 1);
    line->cbxClasificacionClick();
    // An administrator keeps the quantity typed even below the default pieces.
    EXPECT_EQ(lines().field("CTD_FAC").asDouble(), 0);
    EXPECT_EQ(lines().field("PRE_FAC").asMoney(), money("1000"));
    lines().setValue("CTD_FAC", 1.5);
    // The same form stays open: it has stored the replacement and stands on a new line for the
    // spare part, already priced at 400.
    line->cmdAceptarClick();
    ASSERT_FALSE(line.isNull());
    EXPECT_EQ(line->windowTitle(), "Productos - Añadir - Repuestos");
    EXPECT_EQ(lines().state(), data::DatasetState::Insert);
    EXPECT_EQ(lines().field("COD_CLF").asInt(), 3);
    EXPECT_EQ(lines().field("PRE_FAC").asMoney(), money("400"));
    EXPECT_EQ(line->palette().color(QPalette::Window), QColor(0xC0, 0xDC, 0xC0));
    // 1.5 x 1,000 = 1,500. The spare part's 400 is not in it, as that line is still being
    // inserted.
    EXPECT_EQ(fac().field("STOT1_FAC").asMoney(), money("1500")) << "totals after the first";

    // Cancelling keeps the replacement and drops the spare part.
    line->cmdCancelarClick();
    settle();
    EXPECT_EQ(working(), "1:1:1:1.5000:1000.00:1500.00");
    EXPECT_TRUE(form->isEnabled());
    // The total was worked out for the one line that stayed: 1,500 plus 16 % tax of 240.
    EXPECT_EQ(fac().field("TOT_FAC").asMoney(), money("1740"));
}

// CAJA is not an administrator, so the 1 asked for is raised to the article's default of 2 pieces,
// and the value follows: 2 x 1,000 = 2,000.
TEST_F(SaleLinesTest, DefaultPiecesRaiseTheQuantityOfOtherGroups) {
    login("CAJA");
    openBilled();
    TfrmMan_PFAC2* form = newLine(1, 1, 1, 1);
    EXPECT_EQ(lines().field("CTD_FAC").asDouble(), 2);
    EXPECT_EQ(lines().field("VAL_FAC").asMoney(), money("2000"));
    // A code found by lookup keeps the quantity.
    lines().setValue("CTD_FAC", 1.0);
    form->txtCodigo->setText("FAR");
    // The lookup changes the article without applying the default pieces, unlike choosing the
    // classification.
    form->cmdBuscarClick();
    EXPECT_EQ(lines().field("COD_ATR").asInt(), 2);
    EXPECT_EQ(lines().field("CTD_FAC").asDouble(), 1);
}

TEST_F(SaleLinesTest, ThePriceFollowsLevelDollarsAndCurrency) {
    login();
    struct Case {
        const char* what;
        int level, currency;
        double rate;
        int article;
        Money price;
        bool refused; // the rate is missing for a conversion
    };
    // Article 1 is priced in pesos and article 2 at 10 dollars. On a peso invoice 10 x 45 = 450;
    // on a dollar invoice 1,000 / 40 = 25. When the rate is missing the price stays unconverted,
    // at 10 or 1,000, and the line is refused.
    const QList<Case> cases{
        {"level 1", 1, 0, 45, 1, money("1000"), false},
        {"level 2", 2, 0, 45, 1, money("1100"), false},
        {"no level keeps the price", 0, 0, 45, 1, money("0"), false},
        {"dollars at the invoice's rate", 1, 0, 45, 2, money("450"), false},
        {"dollars on a dollar invoice", 1, 1, 45, 2, money("10"), false},
        {"pesos on a dollar invoice", 1, 1, 40, 1, money("25"), false},
        {"dollars without a rate", 1, 0, 0, 2, money("10"), true},
        {"a dollar invoice without a rate", 1, 1, 0, 1, money("1000"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Changed before the invoice is opened and billed, so each case starts from a customer who
        // already has the level.
        db().exec("UPDATE DAT_CLT SET COD_PRC = ? WHERE ID_CLT = ?", {c.level, ana});
        TfrmMan_FAC2* form = openBilled();
        fac().setValue("COD_MND", c.currency);
        fac().setValue("TDC_FAC", c.rate);
        // The message is due twice: here, when newLine() prices the line, and again when the form
        // is accepted. Each time it has to be queued beforehand.
        if (c.refused)
            dialogs.expectError(LineRateMessage);
        TfrmMan_PFAC2* line = newLine(c.article, 1, 1, 1);
        dialogs.verify();
        EXPECT_EQ(lines().field("PRE_FAC").asMoney(), c.price);
        if (c.refused)
            dialogs.expectError(LineRateMessage);
        line->cmdAceptarClick();
        dialogs.verify();
        // A refused line must not reach the table, so the list of stored lines is empty exactly in
        // the refused cases.
        EXPECT_EQ(working().isEmpty(), c.refused);
        form->close();
        settle();
    }
}

// A description typed into a new line (which starts as " ") is stored as
// typed, without that blank; a line left without one keeps " ".
TEST_F(SaleLinesTest, ATypedDescriptionIsStoredWithoutTheBlankTheLineStartedWith) {
    login();
    openBilled();
    // Each case uses a different article, so the query below finds one row although both lines are
    // on the same invoice.
    const struct {
        int article;
        const char *typed, *stored;
    } cases[] = {{3, "PINTURA COMPLETA CAPO", "PINTURA COMPLETA CAPO"}, {2, "", " "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TfrmMan_PFAC2* line = newLine(c.article, 1, 2, 1);
        // With the cursor after the starting blank, the typed text follows it in the box; the
        // stored text must come out without it.
        line->memlDescripcion->moveCursor(QTextCursor::End);
        // Real key events go through the text box, which setting the field directly would bypass.
        QTest::keyClicks(line->memlDescripcion, QString::fromLatin1(c.typed));
        line->cmdAceptarClick();
        settle();
        EXPECT_EQ(db().scalar("SELECT DSC_ATR FROM FAC_DTA WHERE COD_FAC = ? AND COD_ATR = ?",
                              {editor->DTA_COD(), c.article})
                      .toString()
                      .toStdString(),
                  c.stored);
    }
}

TEST_F(SaleLinesTest, TheLineChecks) {
    login();
    openBilled();
    // On the invoice: a replacement of the bumper in the front section.
    editor->addLine({.CTD_FAC = 1,
                     .COD_TIP = 1,
                     .COD_ATR = 1,
                     .PRE_FAC = money("1000"),
                     .VAL_FAC = money("1000"),
                     .COD_CLF = 1});
    // The first message is for the same piece with the same classification, the second for one
    // piece both replaced (1) and repaired (2) in the same section.
    const QString twice =
        QStringLiteral("No puede especificar dos veces un mismo Servicio o Pieza de Cambio");
    const QString both =
        QStringLiteral("No puede especificar dos veces una misma Pieza para Cambio y Reparacion");
    struct Case {
        const char* what;
        int article, section, cls;
        double quantity;
        const char* price; // null: as the rule priced it
        QString message;   // empty: accepted
    };
    // A quantity of 0.00004 rounds to 0.0000 at four decimals and counts as none, while 0.0001 is
    // accepted. Price 0 passes, a negative one does not. Accepted lines stay on the invoice for
    // the cases after them; the earlier lines of article 3 are all refused, so the last case is no
    // repeat.
    const QList<Case> cases{
        {"no quantity", 3, 1, 2, 0, nullptr, "Tiene que especificar una Cantidad"},
        {"a quantity that shows as 0", 3, 1, 2, 0.00004, nullptr,
         "Tiene que especificar una Cantidad"},
        {"a negative quantity", 3, 1, 2, -1, nullptr, "Tiene que especificar una Cantidad"},
        {"a negative price", 3, 1, 2, 1, "-1", "Tiene que especificar un Precio"},
        {"no article", 0, 1, 0, 1, "5", "Tiene que seleccionar un Producto"},
        {"the same replacement", 1, 1, 1, 1, nullptr, twice},
        {"replaced and repaired", 1, 1, 2, 1, nullptr, both},
        {"the spare part of the replaced piece", 1, 1, 3, 1, nullptr, {}},
        {"the same piece in another section", 1, 2, 2, 1, nullptr, {}},
        {"price 0", 3, 1, 2, 0.0001, "0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = working();
        QPointer<TfrmMan_PFAC2> form = newLine(c.article, c.section, c.cls, c.quantity);
        // Set again because opening the line may have changed the quantity, and the check must see
        // the value of the case.
        lines().setValue("CTD_FAC", c.quantity);
        if (c.price)
            lines().setValue("PRE_FAC", money(c.price));
        if (!c.message.isEmpty())
            dialogs.expectError(c.message);
        form->cmdAceptarClick();
        dialogs.verify();
        settle();
        // Acceptance shows in two ways that must agree: the form is gone and the stored lines have
        // changed. A refusal leaves the form open and the lines as they were.
        EXPECT_EQ(form.isNull(), c.message.isEmpty());
        EXPECT_EQ(working() == before, !c.message.isEmpty());
        if (form)
            form->close();
        settle();
    }
    // A line modified as it stands is no repeat of itself.
    ASSERT_TRUE(lines().locate({"COD_ATR", "COD_CLF"}, {1, 1}));
    // Replacement of article 1 was refused above as a repeat; accepted unchanged it must pass, so
    // the check has to leave out the line being modified.
    QPointer<ui::ChildWindow> form = editor->cmdModificarClick();
    ASSERT_NE(form, nullptr);
    static_cast<TfrmMan_PFAC2*>(form.data())->cmdAceptarClick();
    settle();
    EXPECT_TRUE(form.isNull());
}

TEST_F(SaleLinesTest, ModifyingAStoredLineKeepsItsPriceUntilRepriced) {
    login();
    const int id = storedInvoice();
    // Raised after the invoice was stored, so a price of 1,000 is the stored one and 1,200 means
    // that the line was priced again.
    db().exec("UPDATE DAT_ATR SET CBP1_ATR = 1200 WHERE ID_ATR = 1");
    TfrmMan_FAC2* form = openStored(id);
    ASSERT_TRUE(lines().locate("COD_CLF", 1));
    auto* line = static_cast<TfrmMan_PFAC2*>(form->cmdModificarClick());
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(form->isEnabled()) << "the editor waits while a line is open";
    EXPECT_EQ(line->txtCodigo->text(), "BMP");
    EXPECT_EQ(lines().field("PRE_FAC").asMoney(), money("1000"));
    // A new quantity alone recalculates the value, 2 x 1,000 = 2,000, but does not fetch a new
    // price.
    lines().setValue("CTD_FAC", 2.0);
    line->cmdAceptarClick();
    settle();
    EXPECT_EQ(working(), "1:1:1:2.0000:1000.00:2000.00 1:1:3:1.0000:400.00:400.00");

    // Choosing the classification again prices it anew; the colours follow it.
    ASSERT_TRUE(lines().locate("COD_CLF", 1));
    line = static_cast<TfrmMan_PFAC2*>(form->cmdModificarClick());
    // The classification has not changed, but its handler prices the line afresh all the same.
    line->cbxClasificacionClick();
    EXPECT_EQ(lines().field("PRE_FAC").asMoney(), money("1200"));
    lines().setValue("COD_CLF", 2);
    line->cbxClasificacionClick();
    EXPECT_EQ(line->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(lines().field("PRE_FAC").asMoney(), money("600"));

    // An unknown code leaves the article as it was.
    line->txtCodigo->setText("NOEXISTE");
    dialogs.expectError("No se encontro el Producto");
    // When nothing is found the code box goes back to the code of the article still on the line,
    // so the two never disagree.
    line->cmdBuscarClick();
    dialogs.verify();
    EXPECT_EQ(lines().field("COD_ATR").asInt(), 1);
    EXPECT_EQ(line->txtCodigo->text(), "BMP");
}

TEST_F(SaleLinesTest, ClosingTheEditorTakesItsOpenFormsAlong) {
    login();
    TfrmMan_FAC2* form = openBilled();
    auto* chooser = static_cast<TfrmMan_FAC3*>(form->cmdAnadirClick());
    // Takes whichever article the list stands on, as the test only needs an open line form.
    QPointer<TfrmMan_PFAC2> line = chooser->sectionClick(1)->cmdSeleccionarClick();
    ASSERT_NE(line, nullptr);
    lines().setValue("CTD_FAC", 1.0);
    // Opened while the line form is still there, so the editor has two dependent forms when it
    // closes.
    QPointer<TfrmMan_DFAC2> supervisor = form->cmdModDescuentoClick(2);
    form->close();
    settle();
    EXPECT_TRUE(line.isNull());
    EXPECT_TRUE(supervisor.isNull());
    // Both datasets are shared with the rest of the program, so an edit left pending after the
    // editor is gone would reach whatever uses them next.
    EXPECT_FALSE(fac().isEditing());
    EXPECT_FALSE(lines().isEditing());
    EXPECT_EQ(negativeLines(), 0);
}

} // namespace
