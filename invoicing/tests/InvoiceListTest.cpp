// The invoice list: "Codigo B" by book, the refusals of "&Editar", the terms
// locked once an invoice is paid or collected, "&Imprimir" with the reprint
// reason of a user outside the administrators, the journal entry, and the
// search.

#include "invoicing/FCT_BFAC.h"
#include "invoicing/FCT_GFAC.h"
#include "invoicing/FCT_MFAC.h"
#include "invoicing/FCT_MFAC2.h"
#include "invoicing/FCT_MFAC5.h"
#include "invoicing/InvoiceReports.h"
#include "invoicing/tests/InvoiceWindowsFixture.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "report/ReportPreview.h"
#include "services/journalview/GEN_CDRO.h"
#include "testing/ReferenceFile.h"

#include <QApplication>
#include <QDate>
#include <QMenu>
#include <QPointer>

using namespace invoice_windows;

namespace {

// Each test begins with one customer and one vehicle already stored. The helpers below store
// further invoices, open the list through the main window and read back what was printed, so a
// test states only what differs in its own case.
class InvoiceListTest : public InvoiceWindowsTest {
protected:
    // The base set-up runs first because the rows below need the database it prepares. The
    // customer comes before the vehicle, which is stored with that customer's id.
    void SetUp() override {
        InvoiceWindowsTest::SetUp();
        InstallReports({"rptFAC", "rptFAC12"});
        ana = customer("Ana Diaz");
        car = vehicle("A100001", ana);
    }
    // EXPECT is used rather than ASSERT because a fatal assertion cannot stand in a function that
    // returns a value. A failed open is therefore reported here, but the null pointer still
    // reaches the caller.
    TfrmMan_FAC* list() {
        TfrmMan_FAC* l = p->Facturas2Click();
        EXPECT_NE(l, nullptr);
        return l;
    }
    // Billed party and owner are both Ana, so a test that must tell the two apart calls invoice()
    // itself. An entry of 0 stands for an invoice without a journal entry.
    int stored(const QString& state = QStringLiteral("PR"), int entry = 0) {
        return invoice(
            {.billed = ana, .owner = ana, .vehicle = car, .state = state, .entry = entry});
    }
    // The list moved to invoice `id`.
    TfrmMan_FAC* listOn(int id) {
        // The dataset is read again before the search so that an invoice stored just before the
        // call is among its rows. The edit and print buttons act on the row located here.
        TfrmMan_FAC* l = list();
        l->dataset().requery();
        EXPECT_TRUE(l->dataset().locate("ID_FAC", id));
        return l;
    }
    // Counts the whole table, not one invoice's rows, so a test compares it with the total of
    // reasons it has saved so far.
    int reprints() { return db().scalar("SELECT COUNT(*) FROM FAC_RPI").toInt(); }
    // The text of the print preview shown last, which is closed.
    static QString printedText() {
        // Stays empty when no preview is visible, which is how a test proves that nothing was
        // printed. Closing each preview after reading it keeps its text from being taken for the
        // result of a later print.
        QString text;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* preview = qobject_cast<report::ReportPreview*>(w);
                preview && w->isVisible()) {
                text = report::renderText(preview->document());
                preview->close();
            }
        return text;
    }

    // Ids of the stored rows, set in SetUp. The test framework builds a new fixture object for
    // each test, so they do not carry over.
    int ana = 0, car = 0;
};

// Runs the same check with the parameter at 1 and at 2. The column is always in the model, and
// only its visibility in the grid changes: hidden for book 1, shown for book 2.
TEST_F(InvoiceListTest, CodigoBIsShownOnlyInBookTwo) {
    for (const int book : {1, 2}) {
        SCOPED_TRACE(book);
        // The parameter is changed between two sessions, so the session started afterwards begins
        // with the new value. The list has to be opened again, since the earlier one belonged to
        // the stopped session.
        p.stop();
        db().exec("UPDATE DAT_PMT SET CON_PMT = ?", {book});
        p = StartInvoicing();
        login("JEFE");
        TfrmMan_FAC* l = list();
        const auto* model = l->grdDatos->model();
        // The heading is asserted first because the next check goes by column number. If the
        // columns were reordered, it would otherwise test the wrong one.
        ASSERT_EQ(model->headerData(1, Qt::Horizontal).toString(), "Codigo B");
        EXPECT_EQ(l->grdDatos->isColumnHidden(1), book == 1);
    }
}

TEST_F(InvoiceListTest, EditIsRefusedWithoutInvoicesForAnAnnulledOneAndWhileAnotherIsWorked) {
    login("JEFE");
    TfrmMan_FAC* l = list();
    // The expected message is registered before the click because the dialog appears while the
    // click is being handled.
    dialogs.expectError("No hay Facturas para EDITAR");
    EXPECT_EQ(l->cmdEditarClick(), nullptr);
    // The empty list is closed so that listOn() below starts from a newly opened one.
    CloseChildWindows(*p);

    const int annulled = stored("AN");
    l = listOn(annulled);
    dialogs.expectError("No puede EDITAR una Factura Anulada");
    EXPECT_EQ(l->cmdEditarClick(), nullptr);
    // A refusal must leave no trace: the shared invoice row is not in edit, and the list is still
    // usable.
    EXPECT_FALSE(fac().isEditing());
    EXPECT_TRUE(l->isEnabled());

    // A new invoice being started holds the shared invoice row.
    stored();
    // The list needs a current row that is not annulled. Otherwise one of the two earlier refusals
    // would answer before the one tested here.
    l->dataset().requery();
    l->dataset().last();
    AppendBlankInvoice(fac(), InvoiceStartParameters::read(db()), 1);
    dialogs.expectError("No puede Abrir en modo de EDICION una FACTURA con otra siendo Trabajada");
    EXPECT_EQ(l->cmdEditarClick(), nullptr);
    // The refused edit must not disturb the invoice being started, so the shared row is still in
    // insert.
    EXPECT_EQ(fac().state(), data::DatasetState::Insert);
    fac().cancel();
}

// An open editor holds the shared invoice row in edit and disables the list, and closing it
// releases both. The second case depends on that release, because an edit is refused while another
// invoice is being worked.
TEST_F(InvoiceListTest, EditOpensTheEditorOverTheListWithTheTermsLockedWhenPaid) {
    const struct {
        const char* state;
        bool termsOpen;
    } cases[] = {{"PC", true}, {"PG", false}};
    login("CAJA");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const int id = stored(QString::fromLatin1(c.state));
        TfrmMan_FAC* l = listOn(id);
        TfrmMan_FAC2* editor = l->cmdEditarClick();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), "Facturas - Edicion");
        EXPECT_EQ(fac().state(), data::DatasetState::Edit);
        EXPECT_EQ(fac().field("ID_FAC").asInt(), id);
        EXPECT_FALSE(l->isEnabled());
        // Payment locks the terms alone: the billed party checked on the next line can be changed
        // in both cases.
        EXPECT_EQ(editor->cbxCondiciones->isEnabled(), c.termsOpen);
        EXPECT_TRUE(editor->cbxFacturadoa->isEnabled());
        editor->close();
        settle();
        EXPECT_FALSE(fac().isEditing());
        EXPECT_TRUE(l->isEnabled());
    }
}

TEST_F(InvoiceListTest, EditorOpenedForTheHistoryClosesTheListWithIt) {
    const int id = stored();
    login("JEFE");
    // A guarded pointer is needed because the list is destroyed during the test. It turns null at
    // that moment, where a plain pointer would dangle.
    QPointer<TfrmMan_FAC> l = listOn(id);
    // Set after the list is open and before the editor is, this flag makes closing the editor
    // close the list too. It must be back at 0 afterwards, or the next ordinary edit would also
    // take its list away.
    p->FLAG_MANT = 1;
    TfrmMan_FAC2* editor = l->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    editor->close();
    settle();
    EXPECT_TRUE(l.isNull());
    EXPECT_EQ(p->FLAG_MANT, 0);
    EXPECT_TRUE(p->Facturas2->isEnabled());
}

TEST_F(InvoiceListTest, EditedInvoiceSavedByAnotherGroupAsksForTheReprintReason) {
    // Customer, invoice and one line are filled in beforehand because the test accepts the editor
    // without typing anything.
    db().exec("UPDATE DAT_CLT SET COD_CND = 1, IMP_CLT = 1");
    const int id = stored();
    db().exec("UPDATE DAT_FAC SET COD_CND = 1, NUM_SIN = 'S-1' WHERE ID_FAC = ?", {id});
    line(id, deductibleArticle);
    login("CAJA");
    TfrmMan_FAC* l = listOn(id);
    TfrmMan_FAC2* editor = l->cmdEditarClick();
    ASSERT_NE(editor, nullptr);
    editor->cmdAceptarClick();
    settle();
    const QList<TfrmMan_FAC5*> reprint = open<TfrmMan_FAC5>();
    ASSERT_EQ(reprint.size(), 1);
    // Origin 2 marks a reprint window reached from the editor. The list's own print button opens
    // it with origin 1 and a title without the invoice number.
    EXPECT_EQ(reprint.first()->COD_ORG, 2);
    EXPECT_EQ(reprint.first()->windowTitle(),
              QStringLiteral("Facturacion No. %1 - Imprimir - Opciones").arg(id));
    // The menu entry stays disabled while the reason is being asked for and comes back when the
    // window closes. Closing without a reason records no reprint.
    EXPECT_FALSE(p->Facturas1->isEnabled());
    reprint.first()->close();
    settle();
    EXPECT_TRUE(p->Facturas1->isEnabled());
    EXPECT_EQ(reprints(), 0);
}

// Covers the state and the money received separately. A paid state locks without any receipt,
// while an invoice in state PC is locked by a receipt of kind 3 or by a collection applied to it.
TEST_F(InvoiceListTest, TermsAreLockedOncePaidOrCollected) {
    // The document number alone does not tie a receipt to an invoice. A receipt of kind 1 carrying
    // the same number as the invoice refers to something else and must not lock it.
    const auto receipt = [](int kind, int doc) {
        db().exec("INSERT INTO DAT_REC (TIP_REC, COD_DOC, MNT_REC) VALUES (?, ?, 100)",
                  {kind, doc});
    };
    // The receivable is created if it is missing, and its generated id is then looked up through
    // the invoice. An entry of -1 marks an advance being applied, which leaves the terms open,
    // whereas 55 stands for a real collection and locks them.
    const auto application = [](int invoiceId, int entry) {
        db().exec("INSERT IGNORE INTO FAC_CXC (COD_FAC, MNT_CXC) VALUES (?, 1160)", {invoiceId});
        db().exec("INSERT INTO CXC_ABN (COD_CXC, COD_DRO, MNT_ABN) SELECT ID_CXC, ?, 100 FROM "
                  "FAC_CXC WHERE COD_FAC = ?",
                  {entry, invoiceId});
    };
    const struct {
        const char* name;
        const char* state;
        std::function<void(int)> add;
        bool locked;
    } cases[] = {
        {"open credit invoice", "PC", [](int) {}, false},
        {"paid", "PG", [](int) {}, true},
        {"cash receipt", "PR", [&](int id) { receipt(2, id); }, true},
        {"receipt of kind 3", "PC", [&](int id) { receipt(3, id); }, true},
        {"advance on another document", "PC", [&](int id) { receipt(1, id); }, false},
        {"advance application only", "PC", [&](int id) { application(id, -1); }, false},
        {"collection applied", "PC", [&](int id) { application(id, 55); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new invoice for each case keeps the receipts of one from locking the next.
        const int id = stored(QString::fromLatin1(c.state));
        c.add(id);
        EXPECT_EQ(InvoiceTermsLocked(db(), id, QString::fromLatin1(c.state)), c.locked);
    }
}

// Follows the reason window through three outcomes in turn: accepted while empty, cancelled, and
// accepted with a reason. Only the last one prints and stores a row.
TEST_F(InvoiceListTest, PrintByAnotherGroupKeepsTheReasonOnlyWhenOneIsTyped) {
    login("CAJA");
    TfrmMan_FAC* l = list();
    dialogs.expectError("No hay Facturas para IMPRIMIRR");
    EXPECT_EQ(l->cmdImprimirClick(), nullptr);

    const int id = stored();
    line(id, deductibleArticle);
    l->dataset().requery();
    ASSERT_TRUE(l->dataset().locate("ID_FAC", id));
    TfrmMan_FAC5* reprint = l->cmdImprimirClick();
    ASSERT_NE(reprint, nullptr);
    EXPECT_EQ(reprint->windowTitle(), "Facturacion - Imprimir - Opciones");
    EXPECT_EQ(reprint->COD_ORG, 1);
    EXPECT_FALSE(l->isEnabled());
    EXPECT_EQ(reprint->cmdAceptarClick(), nullptr); // no reason: nothing printed or kept
    EXPECT_TRUE(printedText().isEmpty());
    // The window stays open after the refused attempt, so the user can still type a reason or
    // cancel.
    EXPECT_FALSE(reprint->isHidden());
    reprint->cmdCancelar->click();
    settle();
    EXPECT_EQ(reprints(), 0);
    EXPECT_TRUE(l->isEnabled());

    reprint = l->cmdImprimirClick();
    reprint->memRazon->setPlainText("El cliente perdio su copia");
    EXPECT_NE(reprint->cmdAceptarClick(), nullptr);
    settle();
    EXPECT_TRUE(printedText().contains("1,160.00"));
    // The row is joined into one string so that a single comparison covers all its columns; a NULL
    // in any of them would make the whole result NULL and fail. The time cannot be predicted, so
    // only its shape is tested: 14:05:09 matches the pattern and adds a final 1.
    EXPECT_EQ(db().scalar("SELECT CONCAT(COD_FAC, '|', RZN_FAC, '|', COD_USR, '|', FCH_FAC, '|', "
                          "HRA_FAC REGEXP '^[0-9]{2}:[0-9]{2}:[0-9]{2}$') FROM FAC_RPI")
                  .toString(),
              QStringLiteral("%1|El cliente perdio su copia|%2|%3|1")
                  .arg(id)
                  .arg(db().scalar("SELECT ID_USR FROM DAT_USR WHERE USN_USR = 'CAJA'").toInt())
                  .arg(QDate::currentDate().toString(Qt::ISODate)));
    EXPECT_TRUE(l->isEnabled());
}

TEST_F(InvoiceListTest, PrintsTakeTheReportByDeductibleAndTheFiscalTypeByWhoPrints) {
    // Ana's customer type is 2 ("Consumidor Final"); Luis's 1 ("Credito Fiscal").
    const int luis = AddCustomer({.name = "Luis Perez", .taxId = "131000011", .receiptType = 1});
    // A number for each numbered invoice: no two invoices store one.
    db().exec("INSERT INTO NCF_CTL (ID_NCCL, COD_NCF, NCF_NCF, USD_NCF) VALUES "
              "(3, 1, 'B0200000003', 0)");
    // A number of 0 leaves the invoice without a fiscal number. The deductible is passed as text,
    // "0" meaning none.
    const auto make = [&](int billed, const char* deductible, int number) {
        const int id = invoice({.billed = billed,
                                .owner = ana,
                                .vehicle = car,
                                .deductible = QString::fromLatin1(deductible)});
        db().exec("UPDATE DAT_FAC SET COD_NCCL = ? WHERE ID_FAC = ?", {number, id});
        line(id, deductibleArticle);
        return id;
    };
    // The four invoices are stored while this table is built, before any is printed. A deductible
    // of 116 is printed without its 16% tax, 116 / 1.16 = 100.00. Luis shows the difference in
    // fiscal type: his invoice reads "Consumidor Final" when the administrator prints it and
    // "Credito Fiscal" as a reprint.
    const struct {
        const char* name;
        int id;
        const char* user;
        QStringList shown, notShown;
    } cases[] = {
        {"administrator, deductible",
         make(ana, "116", 1),
         "JEFE",
         {"Deducible (sin ITBIS):", "100.00", "Consumidor Final", "B0200000001"},
         {}},
        {"administrator, no deductible",
         make(luis, "0", 2),
         "JEFE",
         {"Consumidor Final"},
         {"Deducible (sin ITBIS):", "Credito Fiscal"}},
        // The reprint names the billed party's type, and none without a number.
        {"reprint, numbered", make(luis, "0", 3), "CAJA", {"Credito Fiscal"}, {"Consumidor Final"}},
        {"reprint, no number",
         make(ana, "0", 0),
         "CAJA",
         {"1,160.00"},
         {"Consumidor Final", "Credito Fiscal", "Sin Comprobante Fiscal"}},
    };
    QString user;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The session is restarted only when the user changes, so keeping the cases grouped by
        // user means two logins instead of four.
        if (user != QLatin1String(c.user)) {
            p.stop();
            p = StartInvoicing();
            login(c.user);
            user = QString::fromLatin1(c.user);
        }
        TfrmMan_FAC* l = listOn(c.id);
        // For the administrator the click prints at once and returns null. For the other user it
        // returns the reason window, and nothing is printed until a reason is accepted.
        if (TfrmMan_FAC5* reprint = l->cmdImprimirClick()) {
            reprint->memRazon->setPlainText("Copia");
            reprint->cmdAceptarClick();
        }
        const QString text = printedText();
        for (const QString& t : c.shown)
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        for (const QString& t : c.notShown)
            EXPECT_FALSE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
    }
    // Only the two cases of the user outside the administrators leave a reason behind.
    EXPECT_EQ(reprints(), 2);
}

// The invoice a customer keeps: the company's name, RNC, address and phones,
// the billed party with its RNC or cedula, and each line's description or,
// without one, its article's name; a consumer's invoice with a deductible
// (rptFAC) and a credito fiscal one (rptFAC12).
TEST_F(InvoiceListTest, PrintedInvoicesRenderLikeTheirReferences) {
    InstallReports({"rptFAC", "rptFAC12"});
    SetCompany();
    db().exec("INSERT INTO DAT_CND (ID_CND, DSC_CND) VALUES (2, 'Credito 30 dias') ON DUPLICATE "
              "KEY UPDATE DSC_CND = 'Credito 30 dias'");
    const int firm = customer(QStringLiteral("Comercial Ruiz SRL"), QStringLiteral("130987654"));
    db().exec("UPDATE DAT_CLT SET DCL_CLT = '00112345678' WHERE ID_CLT = ?", {ana});
    // The order numbered 7 whatever ran before, as the references show it.
    const int job = 7;
    // The order is inserted first, while the argument list is evaluated, and the statement then
    // renumbers it to 7.
    db().exec("UPDATE DAT_ORD SET ID_ORD = ? WHERE ID_ORD = ?",
              {job, order({.billed = firm, .owner = ana, .vehicle = car, .state = "FC"})});
    db().exec("INSERT INTO DAT_ATR (IDN_ATR, NOM_ATR) VALUES ('PTA-DEL', 'PUERTA DELANTERA "
              "IZQUIERDA')");
    // The highest id is that of the article just inserted, so it must be read before the next
    // article is added.
    const int door = db().scalar("SELECT MAX(ID_ATR) FROM DAT_ATR").toInt();
    db().exec("INSERT INTO DAT_ATR (IDN_ATR, NOM_ATR) VALUES ('PIN-CAP', 'PINTURA DE CAPO')");
    const int paint = db().scalar("SELECT MAX(ID_ATR) FROM DAT_ATR").toInt();
    db().exec("INSERT INTO DAT_NCF (ID_NCF, INC_NCF, COD_TIP, CNT_NCF, MIN_NCF) VALUES (3, "
              "'B0100000001', 1, 9, 0)");
    // The two numbers have fixed ids, 31 in the series created above and 32 in series 1, so the
    // cases below can name them directly.
    db().exec("INSERT INTO NCF_CTL (ID_NCCL, COD_NCF, NCF_NCF, USD_NCF) VALUES (31, 3, "
              "'B0100000031', 1), (32, 1, 'B0200000032', 1)");
    // The amounts are stored as given, so they must agree with the lines, 600 + 400 = 1000. With a
    // deductible of 116, which is 100 before tax, 900 is taxed: 144 of tax and 1,044 in total.
    // Without one, the tax is 160 and the total 1,160.
    const struct Case {
        const char* reference;
        int id, billed, ncf;
        const char *deductible, *itbis, *total;
    } cases[] = {
        {"rptFAC", 51, ana, 32, "116", "144.00", "1,044.00"},
        {"rptFAC12", 52, firm, 31, "0", "160.00", "1,160.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        // Ids, dates and texts are all fixed because they may appear in the printed text, which
        // has to be the same on every run. The thousands comma is removed from the total so that
        // the database reads it as a number.
        db().exec("INSERT INTO DAT_FAC (ID_FAC, FCH_FAC, FCHV_FAC, COD_TIP, COD_ORD, COD_CLT, "
                  "COD_VHC, COD_CLT2, COD_CND, COD_NCCL, STOT1_FAC, STOT2_FAC, IMP_FAC, IMP2_FAC, "
                  "TOT_FAC, DDC_FAC, NUM_SIN, NOT_FAC, EST_FAC) VALUES (?, '2026-03-10', "
                  "'2026-04-09', 2, ?, ?, ?, ?, 2, ?, 600, 400, 16, ?, ?, ?, 'S-2026-118', "
                  "'Entregado con el capo pulido', 'PC')",
                  {c.id, job, c.billed, car, ana, c.ncf, QString::fromLatin1(c.itbis),
                   QString::fromLatin1(c.total).remove(QLatin1Char(',')),
                   QString::fromLatin1(c.deductible)});
        // A line taken from the work order (no description) and one whose
        // description was typed.
        db().exec("INSERT INTO FAC_DTA (COD_FAC, CTD_FAC, COD_TIP, COD_ATR, DSC_ATR, PRE_FAC, "
                  "VAL_FAC, COD_CLF) VALUES (?, 1, 1, ?, ' ', 600, 600, 1), (?, 2, 1, ?, 'Con "
                  "moldura cromada', 200, 400, 3)",
                  {c.id, paint, c.id, door});
        // The report is laid out directly, without the list or a preview. The temporary report
        // object lives until the end of this statement, so its engine is still there while the
        // text is rendered.
        const QString text = report::renderText(InvoiceReport(*p, c.id).engine->layOut());
        EXPECT_TRUE(MatchesReference(text, QStringLiteral(TALLORA_TEST_DATA "/") +
                                               QString::fromLatin1(c.reference) + ".txt"));
    }
}

// Three situations in order: an empty list gives an error, an invoice without an entry gives only
// an information message, and a credit invoice with an entry opens the journal view.
TEST_F(InvoiceListTest, JournalEntryOpensForACreditInvoiceOnly) {
    login("JEFE");
    TfrmMan_FAC* l = list();
    dialogs.expectError("No hay Facturas para Ver su Entrada de Diario");
    EXPECT_EQ(l->EntradadeDiario1Click(), nullptr);

    stored();
    l->dataset().requery();
    l->dataset().last();
    dialogs.expectInfo("Esta Factura no tiene Entrada de Diario");
    EXPECT_EQ(l->EntradadeDiario1Click(), nullptr);

    // The entry is stored before the invoice because the invoice carries its id.
    db().exec("INSERT INTO DAT_DRO (FCH_DRO, REF_DRO) VALUES ('2026-12-02', '[FAC][CXC][x]')");
    const int entry = db().scalar("SELECT MAX(ID_DRO) FROM DAT_DRO").toInt();
    const int credit = stored("PC", entry);
    l->dataset().requery();
    ASSERT_TRUE(l->dataset().locate("ID_FAC", credit));
    TfrmCon_DROG* view = l->EntradadeDiario1Click();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(),
              QStringLiteral("Factura No.: %1 - Entrada de Diario").arg(credit));
    EXPECT_EQ(view->COD_DRO, entry);
    // The menu item is disabled while the view it opened is still showing.
    EXPECT_FALSE(l->EntradadeDiario1->isEnabled());
}

TEST_F(InvoiceListTest, SearchFindsByOrderOrPartyAndMovesTheList) {
    const int luis = customer("Luis Perez");
    const int first = stored();
    // Owned by Ana but billed to Luis, so searching by owner and by billed party must give
    // different results.
    const int ordered =
        invoice({.order = 4321, .billed = luis, .owner = ana, .vehicle = car, .state = "PC"});
    login("JEFE");
    TfrmMan_FAC* l = listOn(first);
    TfrmBus_FAC* search = l->BuscarClick();
    ASSERT_NE(search, nullptr);
    EXPECT_FALSE(l->Buscar1->isEnabled());

    // No search has been run yet, so there is no row to select and the list stays where it is.
    dialogs.expectInfo("No hay resultados para seleccionar");
    search->cmdSeleccionarClick();

    // Ana owns both invoices, so the search by owner finds two, while Luis is billed for one. The
    // ids are compared as a list, so their order counts as well.
    const struct {
        TfrmBus_FAC::Mode mode;
        int number;   // typed, or 0
        int customer; // chosen in "Relacionate:", or 0
        QList<int> found;
    } cases[] = {
        {TfrmBus_FAC::ByInvoice, first, 0, {first}},
        {TfrmBus_FAC::ByOrder, 4321, 0, {ordered}},
        {TfrmBus_FAC::ByOwner, 0, ana, {first, ordered}},
        {TfrmBus_FAC::ByBilledParty, 0, luis, {ordered}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // The mode's value is used as the index in the combo box, so the enumerators and the box's
        // entries must keep the same order.
        search->cbxBuscarpor->setCurrentIndex(c.mode);
        if (c.number)
            search->txtNumero->setText(QString::number(c.number));
        // The party is chosen by moving the customers dataset to its row. The test does not clear
        // the number typed for an earlier case, and it must not narrow a search by party.
        if (c.customer) {
            ASSERT_TRUE(search->customers().locate("ID_CLT", c.customer));
        }
        search->cmdBuscarClick();
        EXPECT_EQ(ids(search->results(), "ID_FAC"), c.found);
    }
    // The title follows the mode of the last search, here by billed party.
    EXPECT_EQ(search->grpResultados->title(), "Facturado a:");

    // The results still hold the last case's single invoice. The list stood on the other one, so
    // reaching this one proves that the selection moved it.
    search->results().first();
    search->cmdSeleccionarClick();
    EXPECT_EQ(l->dataset().field("ID_FAC").asInt(), ordered);

    // An invoice being started holds the shared row, so selecting a result is refused until it is
    // cancelled.
    AppendBlankInvoice(fac(), InvoiceStartParameters::read(db()), 1);
    dialogs.expectInfo("En este momento no se puede realizar la Busqueda");
    search->cmdSeleccionarClick();
    fac().cancel();
}

} // namespace
