// Order notes: the stock their lines may take (both ways of adding a line,
// and the save), decimal quantities, the discount's supervisor, the start from
// a quotation, the mirror copy and the delete, the printed note.

#include "common/INC_SEG.h"
#include "data/DataError.h"
#include "invoicing/FCT_GNTP.h"
#include "invoicing/FCT_MDFAC2.h"
#include "invoicing/FCT_MDNTP2.h"
#include "invoicing/FCT_MNTP2.h"
#include "invoicing/NoteLines.h"
#include "invoicing/NoteLists.h"
#include "invoicing/NoteReports.h"
#include "invoicing/tests/NotesFixture.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "services/stock/EntryStock.h"
#include "testing/Previews.h"
#include "testing/ReferenceFile.h"

#include <QPointer>

using namespace notes_testing;

namespace {

// Asked after a successful save, so each test that saves a note must queue an answer to it.
const QString PrintQuestion = QStringLiteral("Desea imprimir esta Nota de Pedido?");

// Drives the note forms as a user would: blankNote() opens an editor, the two add methods put
// lines into it, and save() stores it. Until then the lines are rows of NTP_DTA under the editor's
// temporary key, which is what workingLines() counts.
class OrderNoteTest : public NotesTest {
protected:
    // gtest runs this once for the whole suite, while SetUp refills the tables before each test.
    static void SetUpTestSuite() { InstallReports({"rptNTP"}); }

    // A blank note for the customer, through the start options.
    TfrmMan_NTP2* blankNote() {
        QPointer<TfrmGen_NTP> options = p->NotasdePedido1Click();
        if (!options)
            return nullptr;
        TfrmMan_NTP2* editor = options->cmdBlancoClick();
        data::Dataset& note = *p.data->DAT_NTP;
        // Setting the field does not run the combo's handler, so the two steps of a user's choice
        // are made one after the other: first the value, then the click.
        note.setValue("COD_CLT", customer);
        editor->cbxClienteClick();
        note.setValue("COD_VND", salesman);
        note.setValue("ENA_NTP", "Juan Diaz");
        return editor;
    }
    static int workingLines(TfrmMan_NTP2* editor) {
        return count("SELECT COUNT(*) FROM NTP_DTA WHERE COD_NTP = ?", {editor->temporaryKey()});
    }
    // "Añadir" as a new line of `quantity` of `article`, refused for the
    // stock when `refused`; whether the line was taken.
    bool addNewLine(TfrmMan_NTP2* editor, int article, double quantity, bool refused = false) {
        // Whether the line was taken is judged by the rows stored, not by the dialog or by the
        // state of the form.
        const int before = workingLines(editor);
        ui::ChildWindow* opened = editor->cmdAnadirClick();
        NoteLineEditor* line = qobject_cast<NoteLineEditor*>(opened);
        // The button leads either straight to the line form or to a chooser between a new line and
        // the customer's kept products. Both ways must work here, because addKeptLine() leaves a
        // kept product behind for later calls.
        if (auto* choice = qobject_cast<TfrmMan_PNTP22*>(opened))
            line = choice->cmdNuevoClick();
        if (!line)
            return false;
        // An accepted form closes itself, so it is watched through a QPointer and not touched
        // again without a check.
        QPointer<NoteLineEditor> form(line);
        data::Dataset& lines = *p.data->NTP_DTA;
        lines.setValue("COD_ATR", article);
        line->cbxProductoClick();
        // Set after the article's handler has run, so that nothing the handler does to the line
        // can alter the quantity under test.
        lines.setValue("CTD_NTP", quantity);
        if (refused)
            dialogs.expectError(NoStockMessage);
        line->cmdAceptarClick();
        dialogs.verify();
        // A refused line leaves its form open. It has to be closed here, or the editor would go on
        // waiting for it and the check below would fail.
        if (form && refused)
            form->close();
        settle();
        EXPECT_TRUE(editor->isEnabled()) << "the editor is given back";
        return workingLines(editor) > before;
    }
    // "De la Cartera del Cliente" with the kept product of `quantity`.
    bool addKeptLine(TfrmMan_NTP2* editor, double quantity, bool refused) {
        const int before = workingLines(editor);
        // Leaves exactly one kept product, so the picker's current row is the right one without a
        // search. Its price of 250 differs from the article's own 100.
        db().exec("DELETE FROM CLT_DTA");
        db().exec("INSERT INTO CLT_DTA (COD_CLT, CTD_ATR, COD_ATR, DSC_ATR, PRE_ATR) VALUES (?, ?, "
                  "?, 'del cliente', 250)",
                  {customer, quantity, loosePart});
        auto* choice = qobject_cast<TfrmMan_PNTP22*>(editor->cmdAnadirClick());
        if (!choice)
            return false;
        TfrmMan_PNTP23* picker = choice->cmdCarteraClick();
        if (!picker)
            return false;
        // Here the refusal is expected when the product is selected, before the line form is
        // accepted; addNewLine() expects it on accepting the form. That is why verify() comes
        // before the line's own click.
        if (refused)
            dialogs.expectError(NoStockMessage);
        NoteLineEditor* line = picker->cmdSeleccionarClick();
        dialogs.verify();
        // After a refusal there may be no line form to accept; the row count below then tells that
        // nothing was added.
        if (line)
            line->cmdAceptarClick();
        settle();
        EXPECT_TRUE(editor->isEnabled()) << "the editor is given back";
        return workingLines(editor) > before;
    }
    // Answers no to the print question, so no preview opens. The result is the highest note key,
    // which is the saved note only if that note is new; the test that saves an edited note ignores
    // it.
    int save(TfrmMan_NTP2* editor) {
        dialogs.expectConfirm(PrintQuestion, false);
        editor->cmdAceptarClick();
        dialogs.verify();
        settle();
        return lastId("DAT_NTP", "ID_NTP");
    }
};

// Both articles get VEX_ATR = 1 before a refusal is expected. The decimal-quantity test leaves it
// unset and adds 2.5 of the part without any stock.
TEST_F(OrderNoteTest, LinesTakeOnlyTheStockOtherSavedNotesLeave) {
    // 1 box of 12 bought: 12 units in stock.
    db().exec("UPDATE DAT_ATR SET VEX_ATR = 1 WHERE ID_ATR IN (?, ?)", {part, loosePart});
    db().exec("INSERT INTO DAT_EPT (ID_EPT, FCH_EPT, EST_EPT, TOT_EPT) VALUES (5, '2026-03-01', "
              "'PR', 600)");
    // One box at 600 holds 12 units, so a unit costs 600 / 12 = 50.
    db().exec(
        "INSERT INTO EPT_DTA (COD_EPT, COD_ATR, CNT_ATR, CNT2_ATR, PUS_ATR, PRU_ATR, VAL_ATR) "
        "VALUES (5, ?, 1, 12, 600, 50, 600)",
        {part});
    // The inserts above only write the document's rows; this call runs the program's own stock
    // step for the purchase.
    stock::SaveEntryStock(db(), 5, 5);
    // The limit itself is allowed: 12 of 12 gives no refusal, 13 gives the message.
    EXPECT_EQ(TfrmMan_PNTP2::StockRefusal(db(), part, 12, 0), std::nullopt);
    EXPECT_EQ(TfrmMan_PNTP2::StockRefusal(db(), part, 13, 0), NoStockMessage);

    // 5 units on hand, 2 of them on another saved note.
    db().exec("UPDATE DAT_ATR SET BLI_ATR = 5 WHERE ID_ATR = ?", {loosePart});
    TfrmMan_NTP2* other = blankNote();
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(addNewLine(other, loosePart, 2));
    // The note must be saved before the cases run, because its 2 units count against other notes
    // only once it is stored.
    const int otherNote = save(other);

    // With 5 on hand and 2 on the other note, 3 are left: 4 must be refused and 3 taken, whichever
    // way the line is added.
    const struct Case {
        const char* what;
        bool kept; // from the customer's kept products, else a new line
        double quantity;
        bool taken;
    } cases[] = {
        {"new line beyond what is left", false, 4, false},
        {"new line of what is left", false, 3, true},
        {"kept product beyond what is left", true, 4, false},
        {"kept product of what is left", true, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TfrmMan_NTP2* editor = blankNote();
        ASSERT_NE(editor, nullptr);
        const bool taken = c.kept ? addKeptLine(editor, c.quantity, !c.taken)
                                  : addNewLine(editor, loosePart, c.quantity, !c.taken);
        EXPECT_EQ(taken, c.taken);
        // Closed without saving, so the 3 units a case took are free again and the next case
        // starts from the same 3.
        editor->close();
        settle();
    }

    // Unsaved lines count for nobody; a note being edited leaves its own out.
    TfrmMan_NTP2* first = blankNote();
    EXPECT_TRUE(addNewLine(first, loosePart, 3));
    // If the open note's 3 counted, 2 + 3 + 3 = 8 would exceed the 5 on hand and this would be
    // refused.
    EXPECT_EQ(TfrmMan_PNTP2::StockRefusal(db(), loosePart, 3, 0), std::nullopt);
    first->close();
    settle();
    TfrmMan_NTP* list = p->NotasdePedido2Click();
    // The list's buttons act on its current row, so the note has to be located before Edit is
    // clicked.
    ASSERT_TRUE(list->dataset().locate("ID_NTP", otherNote));
    auto* edited = static_cast<TfrmMan_NTP2*>(list->cmdEditarClick());
    ASSERT_NE(edited, nullptr);
    // Were the note's own stored 2 counted as taken by another, only 3 would be left for its 5 and
    // the line would be refused.
    EXPECT_TRUE(addNewLine(edited, loosePart, 3)) << "2 of its own and 3 more: 5";
    save(edited);
    // Read under the note's real key after the save: 2 + 3 = 5 shows that the old line was kept,
    // the new one added and neither stored twice.
    EXPECT_EQ(value("SELECT SUM(CTD_NTP) FROM NTP_DTA WHERE COD_NTP = ?", {otherNote}).toDouble(),
              5);
}

// The check made when a line is added can be out of date by the time of the save, so the save has
// to check again.
TEST_F(OrderNoteTest, ASaveRefusesWhatAnotherNoteTookMeanwhile) {
    db().exec("UPDATE DAT_ATR SET VEX_ATR = 1, BLI_ATR = 5 WHERE ID_ATR = ?", {loosePart});
    TfrmMan_NTP2* late = blankNote();
    EXPECT_TRUE(addNewLine(late, loosePart, 3));
    // Another session saves a note of 3 before this one is saved.
    db().exec("INSERT INTO DAT_NTP (FCH_NTP, COD_CLT) VALUES ('2026-03-01', ?)", {customer});
    // Written by SQL, past the stock check. The stored 3 and the 3 waiting in the open note make
    // 6, one more than the 5 on hand.
    db().exec("INSERT INTO NTP_DTA (COD_NTP, CTD_NTP, COD_ATR) VALUES (?, 3, ?)",
              {lastId("DAT_NTP", "ID_NTP"), loosePart});
    // Counted after the other session's insert, so an unchanged count means that the late note
    // left no row.
    const int notes = count("SELECT COUNT(*) FROM DAT_NTP");
    // At the save the refusal arrives as an exception, not as the message box the line forms show,
    // so no dialog is queued.
    EXPECT_THROW(late->cmdAceptarClick(), data::DataError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_NTP"), notes);
    EXPECT_TRUE(p.data->DAT_NTP->isEditing()) << "the form keeps what was typed";
    late->close();
}

TEST_F(OrderNoteTest, ASavedNoteKeepsDecimalQuantitiesInBothBooksAndItsDeleteLeavesNothing) {
    TfrmMan_NTP2* editor = blankNote();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(addNewLine(editor, part, 2.5));
    EXPECT_TRUE(addNewLine(editor, service, 1));
    const int note = save(editor);
    // IDC_DOC holds the key of the copy in the mirror. A missing value reads as 0, so the check
    // for more than 0 proves that a copy was made.
    const int twin = value("SELECT IDC_DOC FROM DAT_NTP WHERE ID_NTP = ?", {note}).toInt();
    ASSERT_GT(twin, 0);
    // Level-2 prices: 2.5 x 300 + 300 = 1,050.00, ITBIS 16 %.
    EXPECT_EQ(value("SELECT TOT_NTP FROM DAT_NTP WHERE ID_NTP = ?", {note}).toString(),
              "1218.0000");
    EXPECT_EQ(value("SELECT CTD_NTP FROM NTP_DTA WHERE COD_NTP = ? AND COD_ATR = ?", {note, part})
                  .toDouble(),
              2.5);
    // The mirror has its own keys: the copied line must point to the twin note and the twin
    // article, not to the numbers of the own database.
    EXPECT_EQ(value(QStringLiteral("SELECT CTD_NTP FROM %1 WHERE COD_NTP = ? AND COD_ATR = ?")
                        .arg(mirror("NTP_DTA")),
                    {twin, partTwin})
                  .toDouble(),
              2.5);
    EXPECT_EQ(
        value(QStringLiteral("SELECT COD_VND FROM %1 WHERE ID_NTP = ?").arg(mirror("DAT_NTP")),
              {twin})
            .toInt(),
        salesmanTwin);

    TfrmMan_NTP* list = p->NotasdePedido2Click();
    ASSERT_TRUE(list->dataset().locate("ID_NTP", note));
    dialogs.expectConfirm("Esta seguro que quiere eleminar esta Notas de Pedido?", true);
    list->cmdEliminarClick();
    dialogs.verify();
    // This is the only note in the test, so the whole tables must be empty in both databases. A
    // line left under any key, temporary ones included, would show up here.
    for (const char* table : {"DAT_NTP", "NTP_DTA"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))),
                  0)
            << table;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror(table))), 0) << table;
    }
}

TEST_F(OrderNoteTest, ALinesPriceFollowsTheLevelTheArticlesCurrencyAndTheNotes) {
    // The part costs 600 at level 1 and 300 at level 2. A dollar price on a peso note is
    // multiplied by TDC_NTP: 300 x 58.5 = 17,550, where the sell rate of 59 would give 17,700. A
    // peso price on a dollar note is divided by TDC2_NTP: 300 / 60 = 5. Without that rate there is
    // nothing to divide by.
    const struct Case {
        const char* what;
        int level;         // the customer's COD_PRC
        int dollarPrice;   // the article's PED_ATR
        int currency;      // the note's COD_MND
        double sellRate;   // TDC2_NTP (TDC_NTP is 58.5)
        const char* price; // empty: refused
    } cases[] = {
        {"level 2", 2, 0, 0, 59, "300.0000"},
        {"level 1", 1, 0, 0, 59, "600.0000"},
        {"another level keeps the typed price", 4, 0, 0, 59, "1.0000"},
        {"dollar price on a peso note", 2, 1, 0, 59, "17550.0000"},
        {"peso price on a dollar note", 2, 0, 1, 60, "5.0000"},
        {"dollar note without its rate", 2, 0, 1, 0, ""},
    };
    TfrmMan_NTP2* editor = blankNote();
    ASSERT_NE(editor, nullptr);
    data::Dataset& note = *p.data->DAT_NTP;
    data::Dataset& lines = *p.data->NTP_DTA;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The level changes while the note is already open, so the price rule must read it when
        // the article is chosen, not when the customer was.
        db().exec("UPDATE DAT_CLT SET COD_PRC = ? WHERE ID_CLT = ?", {c.level, customer});
        db().exec("UPDATE DAT_ATR SET PED_ATR = ? WHERE ID_ATR = ?", {c.dollarPrice, part});
        note.setValue("COD_MND", c.currency);
        note.setValue("TDC2_NTP", c.sellRate);
        // The cast to the line form holds because this customer has no kept products in this test;
        // with some, the chooser would open first.
        auto* line = qobject_cast<NoteLineEditor*>(editor->cmdAnadirClick());
        ASSERT_NE(line, nullptr);
        // A typed price of 1 marks the cases in which the rule must leave the price alone: an
        // unknown level and a refused conversion both still show 1.0000.
        lines.setValue("PRE_NTP", Money::fromInteger(1));
        lines.setValue("CTD_NTP", 2);
        lines.setValue("COD_ATR", part);
        if (!*c.price)
            dialogs.expectError(NoRateMessage);
        line->cbxProductoClick();
        dialogs.verify();
        EXPECT_EQ(lines.field("PRE_NTP").asMoney().toSqlText(),
                  *c.price ? QString::fromLatin1(c.price) : QStringLiteral("1.0000"));
        // Closed without accepting, so the line is dropped and the next case opens a new one in
        // the same editor.
        line->close();
        settle();
    }
    editor->close();
}

TEST_F(OrderNoteTest, AQuotationGivesItsCustomerTermsAndLinesAndStaysOpen) {
    // The stored totals of 999 do not match the lines, so they cannot be mistaken for worked-out
    // ones.
    db().exec("INSERT INTO DAT_CTZ (COD_CLT, ENA_CTZ, FCH_CTZ, COD_CND, DES_CTZ, IMP_CTZ, "
              "STOT_CTZ, TOT_CTZ, EST_CTZ) VALUES (?, 'Juan Diaz', '2026-03-01', 2, 10, 16, 999, "
              "999, 'PR')",
              {customer});
    const int quotation = lastId("DAT_CTZ", "ID_CTZ");
    // The service is quoted at 400 although its own price is 300. Repriced lines would total
    // 939.60 instead of the 1,044 expected below, so the quoted prices must be copied.
    db().exec("INSERT INTO CTZ_DTA (COD_CTZ, CTD_CTZ, COD_ATR, PRE_CTZ, VAL_CTZ, DSC_ATR) VALUES "
              "(?, 2, ?, 300, 600, ' '), (?, 1, ?, 400, 400, ' ')",
              {quotation, part, quotation, service});
    QPointer<TfrmGen_NTP> options = p->NotasdePedido1Click();
    ASSERT_TRUE(options);
    TfrmGen_NTP2* choice = options->cmdCotizacionClick();
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(choice->quotations().locate("ID_CTZ", quotation));
    TfrmMan_NTP2* editor = choice->cmdSeleccionarClick();
    ASSERT_NE(editor, nullptr);
    data::Dataset& note = *p.data->DAT_NTP;
    EXPECT_EQ(note.field("COD_CTZ").asInt(), quotation);
    EXPECT_EQ(note.field("COD_CND").asInt(), 2);
    // Worked out from the copied lines: 1,000.00 less 10 %, ITBIS 16 % of 900.00.
    EXPECT_EQ(note.field("TOT_NTP").asMoney(), Money::fromInteger(1044));
    // The quotation row names no salesman, so the note is given one before it is saved.
    note.setValue("COD_VND", salesman);
    const int saved = save(editor);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NTP_DTA WHERE COD_NTP = ?", {saved}), 2);
    // Making a note from a quotation must not change the quotation's status.
    EXPECT_EQ(value("SELECT EST_CTZ FROM DAT_CTZ WHERE ID_CTZ = ?", {quotation}).toString(), "PR");
}

TEST_F(OrderNoteTest, OnlyASupervisorWithThePasswordAsTypedChangesTheDiscount) {
    // Both users have the same password, so the group 3 case can fail only for the group and not
    // for the password.
    const int supervisor = AddUser({.login = "SUPER", .password = "Clave-7", .group = 2});
    AddUser({.login = "CAJA", .password = "Clave-7", .group = 3});
    DiscountPace().accepted();
    const struct Case {
        const char* what;
        QString login, password;
        ui::DialogKind shown;
        QString message; // empty: authorised
        double kept;
    } cases[] = {
        {"supervisor, password as typed", "SUPER", "Clave-7", {}, {}, 12.5},
        {"upper-cased password", "SUPER", "CLAVE-7", ui::DialogKind::Information,
         "Nombre de Usuario Y/O Contraseña Incorrecto", 10},
        {"group 3", "CAJA", "Clave-7", ui::DialogKind::Warning,
         "El Usuario: CAJA, no tiene los privilegios suficientes para relizar esta accion", 10},
    };
    TfrmMan_NTP2* editor = blankNote();
    ASSERT_NE(editor, nullptr);
    data::Dataset& note = *p.data->DAT_NTP;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiscountPace().accepted();
        // Put back to 10 for each case, since the same note serves them all and the first case
        // leaves 12.5 in it.
        note.setValue("DES_NTP", 10.0);
        editor->cmdModfDescuento->click();
        // A button's click() returns nothing, so the form it opened is found by its type among the
        // children of the MDI area.
        QPointer<TfrmMan_DNTP2> form = p->mdiArea()->findChild<TfrmMan_DNTP2*>();
        ASSERT_TRUE(form);
        form->txtUsuario->setText(c.login);
        form->txtContrasena->setText(c.password);
        // The new discount goes into the note's own dataset before anyone has authorised it. A
        // refusal therefore has to bring the old 10 back, not merely decline to store 12.5.
        note.setValue("DES_NTP", 12.5);
        if (!c.message.isEmpty())
            dialogs.expect(c.shown, c.message);
        form->cmdAceptarClick();
        dialogs.verify();
        // A refused attempt may leave the form open; it is closed so that the editor is enabled
        // again for the next case.
        if (form)
            form->close();
        settle();
        EXPECT_EQ(note.field("DES_NTP").asDouble(), c.kept);
        EXPECT_TRUE(editor->isEnabled());
    }
    // The log must name the supervisor who authorised the change, not JEFE, who is logged in, and
    // must hold one row although three attempts were made.
    EXPECT_EQ(count("SELECT COUNT(*) FROM USR_BTR WHERE ACC_BTR = 'Modificacion de Descuento' "
                    "AND COD_USR = ?",
                    {supervisor}),
              1);
    editor->close();
}

// "Si" to the print question after the save, and "&Imprimir" of the list:
// once the editor (or the list) is gone, the note's preview is open.
TEST_F(OrderNoteTest, EachPrintShowsTheNoteOnceItsFormIsGone) {
    // Each pass saves its own note. Only the first answers yes to the print question; the second
    // answers no and prints from the list instead, so one preview is due either way.
    for (const bool fromList : {false, true}) {
        SCOPED_TRACE(fromList ? "from the list" : "after the save");
        TfrmMan_NTP2* editor = blankNote();
        ASSERT_NE(editor, nullptr);
        // 3 x 300 = 900.00 is the amount looked for in the preview.
        ASSERT_TRUE(addNewLine(editor, service, 3));
        QPointer<QWidget> asker(editor);
        dialogs.expectConfirm(PrintQuestion, !fromList);
        editor->cmdAceptarClick();
        dialogs.verify();
        settle();
        EXPECT_TRUE(asker.isNull()) << "the editor closes";
        // From here the form that has to be gone is the list, no longer the editor.
        if (fromList)
            asker = PrintedFromTheLastRow(p->NotasdePedido2Click());
        ExpectOnePreviewOnceGone(asker, QStringLiteral("900.00"));
    }
}

TEST_F(OrderNoteTest, PrintedNoteRendersLikeItsReference) {
    db().exec("DELETE FROM DAT_CMP");
    db().exec("INSERT INTO DAT_CMP (NOM_CMP, RNC_CMP) VALUES ('Taller Ejemplo', '101000001')");
    // The running program already holds this dataset, so it must be read again to pick up the
    // company row written by SQL.
    p.data->DAT_CMP->requery();
    // DAT_CND is not among the tables SetUp clears, so row 9 may still be there from an earlier
    // run; the insert then only rewrites its text.
    db().exec("INSERT INTO DAT_CND (ID_CND, DSC_CND) VALUES (9, 'Credito 30 Dias') ON DUPLICATE "
              "KEY UPDATE DSC_CND = 'Credito 30 Dias'");
    // The key, the dates and the totals are fixed because they can appear in the printed text,
    // which is compared with a stored file. The figures agree with the lines: 750 + 300 = 1,050,
    // tax 168, total 1,218.
    db().exec("INSERT INTO DAT_NTP (ID_NTP, FCH_NTP, COD_CLT, COD_VND, ENA_NTP, COD_CND, EPP_NTP, "
              "STOT_NTP, DES_NTP, DES2_NTP, IMP_NTP, IMP2_NTP, TOT_NTP, NOT_NTP) VALUES (4, "
              "'2026-03-15', ?, ?, 'Juan Diaz', 9, '2026-03-20', 1050, 0, 0, 16, 168, 1218, "
              "'Entregar en el taller')",
              {customer, salesman});
    db().exec("INSERT INTO NTP_DTA (COD_NTP, CTD_NTP, COD_ATR, DSC_ATR, PRE_NTP, VAL_NTP) VALUES "
              "(4, 2.5, ?, ' ', 300, 750), (4, 1, ?, ' ', 300, 300)",
              {part, service});
    // The report is laid out and rendered as text directly, without a preview window.
    const QString text =
        report::renderText(NoteReport(*p.main, NoteKind::Order, 4).engine->layOut());
    EXPECT_TRUE(MatchesReference(text, QStringLiteral(TALLORA_TEST_DATA "/rptNTP.txt")));
}

} // namespace
