// Income receipts: advances on work orders and payments of cash invoices,
// driven through the chooser, the pickers, the editor and the list as a user
// would: the entry's lines by kind and ITBIS share, the invoice's state in
// both databases as receipts cover it, the bound on what may be received, the
// credit, the card number, the checks in order, edits, deletes and the
// printed receipt.

#include "receivables/CPC_BREC.h"
#include "receivables/CPC_CREC.h"
#include "receivables/CPC_GREC.h"
#include "receivables/CPC_GREC2.h"
#include "receivables/CPC_GREC3.h"
#include "receivables/CPC_MEN.h"
#include "receivables/CPC_MREC.h"
#include "receivables/CPC_MREC2.h"
#include "receivables/DAT_CPC.h"
#include "receivables/ReceiptPicker.h"
#include "receivables/ReceiptReports.h"
#include "receivables/tests/ReceivableFixture.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "services/debts/CustomerDebt.h"
#include "testing/Previews.h"
#include "testing/UnsetAccounts.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

using namespace tallora;
using namespace tallora::receivables;
using namespace receivable_testing;

namespace {

const QString PrintQuestion = QStringLiteral("Desea imprimir este Recibo de Ingreso?");

class ReceiptTest : public ReceivableDocumentTest {
protected:
    static void SetUpTestSuite() { tallora::testing::InstallReports({"rptREC", "rptREC12"}); }

    data::Dataset& rec() { return *p.data->DAT_REC; }

    // A cash invoice waiting to be collected ('PR'), with its twin.
    int cashInvoice(const char* total, const char* itbis, int percent, int order = 0,
                    int currency = 0, double rate = 0) {
        db().exec("INSERT INTO DAT_FAC (FCH_FAC, COD_CLT, COD_CND, COD_MND, TDC_FAC, TDC2_FAC, "
                  "TOT_FAC, IMP2_FAC, IMP_FAC, EST_FAC, COD_ORD) VALUES ('2026-03-01', ?, 1, ?, ?, "
                  "?, ?, ?, ?, 'PR', ?)",
                  {ana, currency, rate, rate, QString::fromLatin1(total),
                   QString::fromLatin1(itbis), percent, order});
        const int id = value("SELECT MAX(ID_FAC) FROM DAT_FAC").toInt();
        tallora::testing::AddTwin("DAT_FAC", "ID_FAC", id, "EST_FAC, TOT_FAC",
                                  {QStringLiteral("PR"), QString::fromLatin1(total)});
        return id;
    }
    // A work order in process, with its twin.
    int order(const char* total) {
        db().exec("INSERT INTO DAT_ORD (FCH_ORD, COD_CLT, COD_CLT2, TOT_ORD, IMP_ORD, EST_ORD, "
                  "EST_AUD) VALUES ('2026-03-01', ?, ?, ?, 16, 'PR', 'A')",
                  {ana, luis, QString::fromLatin1(total)});
        const int id = value("SELECT MAX(ID_ORD) FROM DAT_ORD").toInt();
        tallora::testing::AddTwin("DAT_ORD", "ID_ORD", id, "TOT_ORD", {QString::fromLatin1(total)});
        return id;
    }
    QString state(int invoice) {
        return value("SELECT EST_FAC FROM DAT_FAC WHERE ID_FAC = ?", {invoice}).toString();
    }
    QString twinState(int invoice) {
        return value(
                   QStringLiteral("SELECT EST_FAC FROM %1 WHERE ID_FAC = ?").arg(mirror("DAT_FAC")),
                   {twinOf("DAT_FAC", "ID_FAC", invoice)})
            .toString();
    }

    // The editor of a new receipt on invoice `invoice` (kind 2) or order
    // `order` (kind 1), through the chooser and its picker.
    TfrmMan_Rec2* startReceipt(int kind, int doc) {
        TfrmGen_Rec* chooser = p->RecibodeIngreso1Click();
        EXPECT_NE(chooser, nullptr);
        ReceiptPicker* picker = kind == 1 ? static_cast<ReceiptPicker*>(chooser->cmdAdelantoClick())
                                          : chooser->cmdPagoClick();
        Settle();
        EXPECT_TRUE(picker->list().locate(kind == 1 ? "ID_ORD" : "ID_FAC", doc));
        TfrmMan_Rec2* editor = picker->cmdSeleccionarClick();
        Settle();
        return editor;
    }
    // Saved in cash for `amount` (the proposed amount when null); returns ID_REC.
    int saveReceipt(TfrmMan_Rec2* editor, const char* amount = nullptr,
                    const char* discount = "0") {
        if (amount)
            rec().setValue("MNT_REC", Money::parse(QString::fromLatin1(amount)));
        rec().setValue("MNT_RPD", Money::parse(QString::fromLatin1(discount)));
        editor->chxEfectivo->click();
        dialogs.expectConfirm(PrintQuestion, false);
        editor->cmdAceptarClick();
        dialogs.verify();
        Settle();
        return value("SELECT MAX(ID_REC) FROM DAT_REC").toInt();
    }
    int entryOf(int receipt) {
        return value("SELECT COD_DRO FROM DAT_REC WHERE ID_REC = ?", {receipt}).toInt();
    }
};

// 1201 receivables, 2201 customer credit, 2202 ITBIS, 4201 cash sales, 4301
// discounts, 1101 cash.
TEST_F(ReceiptTest, ACashInvoiceReceiptCreditsItsOwnItbisShare) {
    struct Case {
        const char *total, *itbis;
        int percent;
        const char* paid;
        const char* lines; // credits, then debits
    } cases[] = {
        {"1160", "160", 16, "1160", "2202:0.00:160.00 4201:0.00:1000.00 1101:1160.00:0.00"},
        // 1 000.00 at 16 % and 500.00 exempt.
        {"1660", "160", 16, "830", "2202:0.00:80.00 4201:0.00:750.00 1101:830.00:0.00"},
        {"500", "0", 0, "500", "4201:0.00:500.00 1101:500.00:0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        const int invoice = cashInvoice(c.total, c.itbis, c.percent);
        TfrmMan_Rec2* editor = startReceipt(2, invoice);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->MNT_MAX, Money::parse(QString::fromLatin1(c.total)));
        const int id = saveReceipt(editor, c.paid);
        const int entry = entryOf(id);
        // The receipts stand on the saved one, as stored: its entry and twin.
        EXPECT_EQ(rec().field("ID_REC").asInt(), id);
        EXPECT_EQ(rec().field("COD_DRO").asInt(), entry);
        EXPECT_EQ(rec().field("IDC_DOC").asInt(), twinOf("DAT_REC", "ID_REC", id));
        EXPECT_EQ(entryLines(entry), QString::fromLatin1(c.lines));
        EXPECT_EQ(value("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toString(),
                  QStringLiteral("[REC][%1]").arg(id));
        EXPECT_EQ(
            entryLines(twinOf("DAT_DRO", "ID_DRO", entry), mirror("DRO_CTA"), mirror("DAT_CTC")),
            QString::fromLatin1(c.lines));
        const QString expected = QString::fromLatin1(c.paid) == QString::fromLatin1(c.total)
                                     ? QStringLiteral("PG")
                                     : QStringLiteral("PR");
        EXPECT_EQ(state(invoice), expected);
        EXPECT_EQ(twinState(invoice), expected);
        EXPECT_EQ(
            value(QStringLiteral("SELECT COD_DOC FROM %1 WHERE ID_REC = ?").arg(mirror("DAT_REC")),
                  {twinOf("DAT_REC", "ID_REC", id)})
                .toInt(),
            twinOf("DAT_FAC", "ID_FAC", invoice));
    }
}

// "Si" to the print question after the save (rptREC, or rptREC12 with a
// discount) and "&Imprimir" of the receipt list: once the editor (or the
// list) is gone, the receipt's preview is open.
TEST_F(ReceiptTest, EachPrintShowsTheReceiptOnceItsFormIsGone) {
    const struct Case {
        const char* name;
        const char *amount, *discount;
        bool fromList;
        const char* printed;
    } cases[] = {
        {"after the save", "1160", "0", false, "1,160.00"},
        {"after the save, with a discount", "1150", "10", false, "1,150.00"},
        {"from the list", "1160", "0", true, "1,160.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmMan_Rec2* editor = startReceipt(2, cashInvoice("1160", "160", 16));
        ASSERT_NE(editor, nullptr);
        QPointer<QWidget> asker(editor);
        rec().setValue("MNT_REC", Money::parse(QString::fromLatin1(c.amount)));
        rec().setValue("MNT_RPD", Money::parse(QString::fromLatin1(c.discount)));
        editor->chxEfectivo->click();
        dialogs.expectConfirm(PrintQuestion, !c.fromList);
        editor->cmdAceptarClick();
        dialogs.verify();
        Settle();
        EXPECT_TRUE(asker.isNull()) << "the editor closes";
        if (c.fromList)
            asker = tallora::testing::PrintedFromTheLastRow(p->RecibodeIngreso2Click());
        tallora::testing::ExpectOnePreviewOnceGone(asker, QString::fromLatin1(c.printed));
    }
}

// A picture for a person to look at: with TALLORA_SCREENSHOTS=<folder> and a
// display (Xvfb), the screen once a receipt is saved with "Si" to its print
// question: the receipt's preview over the program.
TEST_F(ReceiptTest, ScreenshotOfThePreviewAfterTheSave) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOTS not set";
    tallora::testing::SetCompany(
        {.name = "TALLER LA CEIBA",
         .taxId = "1-01-23456-7",
         .address = "CALLE LAS PALMAS 12, LOS ALMENDROS, SANTO DOMINGO ESTE"});
    p.data->DAT_CMP->requery();
    p->resize(1280, 800);
    p->show();
    TfrmMan_Rec2* editor = startReceipt(2, cashInvoice("1160", "160", 16));
    ASSERT_NE(editor, nullptr);
    rec().setValue("MNT_REC", Money::parse(QStringLiteral("1160")));
    editor->chxEfectivo->click();
    dialogs.expectConfirm(PrintQuestion, true);
    editor->cmdAceptarClick();
    dialogs.verify();
    Settle();
    QTest::qWait(600);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(folder).filePath("recibo-vista-previa.png"));
    tallora::testing::TakeOpenPreviews();
}

TEST_F(ReceiptTest, PartialReceiptsPayTheInvoiceOnlyOnceTheyCoverIt) {
    const int invoice = cashInvoice("1160", "160", 16);
    const int first = saveReceipt(startReceipt(2, invoice), "580");
    EXPECT_EQ(state(invoice), QStringLiteral("PR"));
    EXPECT_EQ(entryLines(entryOf(first)),
              QStringLiteral("2202:0.00:80.00 4201:0.00:500.00 1101:580.00:0.00"));
    // The rest is proposed and is the most the second may take.
    TfrmMan_Rec2* editor = startReceipt(2, invoice);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(rec().field("MNT_REC").asMoney(), Money::parse("580"));
    EXPECT_EQ(editor->MNT_MAX, Money::parse("580"));
    const int second = saveReceipt(editor);
    EXPECT_EQ(entryLines(entryOf(second)),
              QStringLiteral("2202:0.00:80.00 4201:0.00:500.00 1101:580.00:0.00"));
    EXPECT_EQ(state(invoice), QStringLiteral("PG"));
    EXPECT_EQ(twinState(invoice), QStringLiteral("PG"));

    // Deleting one leaves it owed again, in both databases, with no trace of it.
    TfrmMan_Rec* list = p->RecibodeIngreso2Click();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(rec().locate("ID_REC", first));
    const int entry = entryOf(first);
    const int twin = twinOf("DAT_REC", "ID_REC", first);
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Recibo de Ingreso?", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(state(invoice), QStringLiteral("PR"));
    EXPECT_EQ(twinState(invoice), QStringLiteral("PR"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_REC WHERE ID_REC = ?", {first}).toInt(), 0);
    EXPECT_EQ(
        value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_REC = ?").arg(mirror("DAT_REC")),
              {twin})
            .toInt(),
        0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {entry}).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_DRO"))).toInt(), 1);
}

TEST_F(ReceiptTest, AnAdvanceCreditsCustomerCreditAndStaysAsItsInvoiceAppliedIt) {
    const int ord = order("1000");
    TfrmMan_Rec2* editor = startReceipt(1, ord);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->MNT_MAX, Money::parse("1000"));
    const int id = saveReceipt(editor, "300", "20");
    EXPECT_EQ(entryLines(entryOf(id)),
              QStringLiteral("2201:0.00:320.00 1101:300.00:0.00 4301:20.00:0.00"));
    EXPECT_EQ(OrderAdvances(db(), ord), Money::parse("320"));
    // The next advance may take what is left.
    TfrmMan_Rec2* next = startReceipt(1, ord);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->MNT_MAX, Money::parse("680"));
    next->close();
    Settle();

    // Invoiced: neither edited nor deleted; once the invoice is cancelled, both.
    db().exec("INSERT INTO DAT_FAC (COD_CLT, COD_CND, TOT_FAC, EST_FAC, COD_ORD) VALUES "
              "(?, 2, 1000, 'PC', ?)",
              {ana, ord});
    TfrmMan_Rec* list = p->RecibodeIngreso2Click();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(rec().locate("ID_REC", id));
    dialogs.expectError(ReceiptInvoicedEditMessage).expectError(ReceiptInvoicedDeleteMessage);
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    list->cmdEliminarClick();
    dialogs.verify();
    db().exec("UPDATE DAT_FAC SET EST_FAC = 'AN' WHERE COD_ORD = ?", {ord});
    TfrmMan_Rec2* edit = list->cmdEditarClick();
    ASSERT_NE(edit, nullptr);
    // Its own amount is not counted against it.
    EXPECT_EQ(edit->MNT_MAX, Money::parse("1000"));
    rec().setValue("MNT_REC", Money::parse("400"));
    dialogs.expectConfirm(PrintQuestion, false);
    edit->cmdAceptarClick();
    dialogs.verify();
    Settle();
    EXPECT_EQ(entryLines(entryOf(id)),
              QStringLiteral("2201:0.00:420.00 1101:400.00:0.00 4301:20.00:0.00"));
    EXPECT_EQ(rec().field("ID_REC").asInt(), id);
    EXPECT_EQ(rec().field("MNT_REC").asMoney(), Money::parse("400"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DRO").toInt(), 1);
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Recibo de Ingreso?", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_REC").toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_REC"))).toInt(), 0);
}

// Each account a receipt posts to, left unset in the parameters, refuses the
// editor's save naming it, and nothing is written: a cash invoice paid with
// a withheld amount of a retention type, an advance with a plain discount.
TEST_F(ReceiptTest, EachUnsetAccountRefusesTheSave) {
    const struct Case {
        const char* name;
        int kind;
        int retention;
        QStringList columns;
    } cases[] = {
        {"a cash invoice with a withheld amount",
         2,
         2,
         {"CCG_CTC", "IVD_CTC", "IMP_CTC", "RPD2_CTC"}},
        {"an advance with a discount", 1, 0, {"CCG_CTC", "CCLT_CTC", "RPD_CTC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmMan_Rec2* editor =
            startReceipt(c.kind, c.kind == 2 ? cashInvoice("1160", "160", 16) : order("1000"));
        ASSERT_NE(editor, nullptr);
        rec().setValue("MNT_REC", Money::parse("900"));
        rec().setValue("MNT_RPD", Money::parse("100"));
        rec().setValue("COD_TIMP", c.retention);
        editor->chxEfectivo->click();
        tallora::testing::ForEachUnsetParameter(
            c.columns, DocumentTables, [&](const QString& message) {
                tallora::testing::ExpectUnsetAccount([&] { editor->cmdAceptarClick(); }, message);
                EXPECT_TRUE(rec().isEditing());
            });
        editor->close();
        Settle();
    }
}

TEST_F(ReceiptTest, AForeignReceiptPostsBalancedAtItsRate) {
    const int invoice = cashInvoice("100.01", "13.79", 16, 0, 1, 58.4737);
    const int id = saveReceipt(startReceipt(2, invoice), "100.01");
    const int entry = entryOf(id);
    EXPECT_EQ(value("SELECT SUM(DR_CTA) - SUM(CR_CTA) FROM DRO_CTA WHERE COD_DRO = ?", {entry})
                  .toDouble(),
              0.0);
    EXPECT_EQ(Money::parse(
                  value("SELECT SUM(DR_CTA) FROM DRO_CTA WHERE COD_DRO = ?", {entry}).toString()),
              Money::parse("5847.95")); // 100.01 × 58.4737 = 5,847.954737, to the cent
}

TEST_F(ReceiptTest, TheChecksComeInTheirOrder) {
    const int invoice = cashInvoice("1000", "0", 0);
    TfrmMan_Rec2* editor = startReceipt(2, invoice);
    ASSERT_NE(editor, nullptr);
    editor->txtRecibidode->clear();
    rec().setValue("CCT_REC", QString());
    rec().setValue("MNT_REC", Money::parse("1000.01"));
    struct Step {
        std::function<void()> mend; // run after the refusal
        const char* refusal;
    } steps[] = {
        {[&] { editor->txtRecibidode->setText(QStringLiteral("ANA DIAZ")); },
         "Tiene que especificar de quien se recibe el monto"},
        {[&] { rec().setValue("MNT_REC", Money::parse("1000")); },
         "Tiene que especificar un Monto menor o igual al Total Restante"},
        {[&] { rec().setValue("CCT_REC", QStringLiteral("Pago")); },
         "Tiene que especificar el Concepto"},
        {[&] { editor->chxCheque->click(); }, "Tiene que especificar la forma de Pago"},
        {[&] {
             rec().setValue("NCHQ_REC", QStringLiteral("001"));
             editor->chxTarjetadeCredito->click();
         },
         "Tiene que especificar el Numero de Cheque"},
        {[&] {
             rec().setValue("NTAR_REC", QStringLiteral("4111111111111234"));
             editor->chxTransfElectronica->click();
         },
         "Tiene que especificar el Numero de Tarjeta"},
        {[&] {
             rec().setValue("NACH_REC", QStringLiteral("T-9"));
             editor->chxCreditoCliente->click();
         },
         "Tiene que especificar el Numero de Trans. Electronica"},
        // Credit of 0, then above the amount, then above what the customer has.
        {[&] { rec().setValue("CCLT_REC", Money::parse("1000.01")); },
         "Tiene que especificar el Monto de Credito del Clinete a Usar"},
        {[&] { rec().setValue("CCLT_REC", Money::parse("10")); },
         "Tiene que especificar el Monto de Credito del Clinete a Usar"},
        {[&] { editor->chxCreditoCliente->click(); },
         "Tiene que especificar el Monto de Credito del Clinete a Usar"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.refusal);
        dialogs.expectError(QString::fromLatin1(s.refusal));
        editor->cmdAceptarClick();
        dialogs.verify();
        EXPECT_TRUE(rec().isEditing());
        EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_REC").toInt(), 0);
        s.mend();
    }
    // An amount the words refuse leaves them empty and is refused with them.
    rec().setValue("MNT_REC", Money::parse("1000000000000"));
    dialogs.expectError("Tiene que especificar la suma textualmente");
    editor->cmdAceptarClick();
    dialogs.verify();
    rec().setValue("MNT_REC", Money::parse("1000"));
    dialogs.expectConfirm(PrintQuestion, false);
    editor->cmdAceptarClick();
    dialogs.verify();
    Settle();
    // The card keeps its last four digits, shown masked where it shows.
    const int id = value("SELECT MAX(ID_REC) FROM DAT_REC").toInt();
    EXPECT_EQ(value("SELECT NTAR_REC FROM DAT_REC WHERE ID_REC = ?", {id}).toString(),
              QStringLiteral("1234"));
    PrintedReceipt printed = ReceiptReport(*p, id, false);
    const QString text = report::renderText(printed.engine->layOut());
    EXPECT_TRUE(text.contains(QStringLiteral("************1234"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("4111"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("La Suma de:     MIL\n"))) << text.toStdString();
}

TEST_F(ReceiptTest, CreditUpToWhatAdvancesLeftOverIsTaken) {
    // 150.00 of an advance beyond its invoice.
    const int ord = order("1000");
    db().exec("INSERT INTO DAT_REC (TIP_REC, COD_DOC, COD_CLT, MNT_REC, SIS_REC) VALUES "
              "(1, ?, ?, 1150, 0)",
              {ord, ana});
    db().exec("INSERT INTO DAT_FAC (COD_CLT, COD_CND, TOT_FAC, EST_FAC, COD_ORD) VALUES "
              "(?, 1, 1000, 'PG', ?)",
              {ana, ord});
    const int invoice = cashInvoice("400", "0", 0);
    TfrmMan_Rec2* editor = startReceipt(2, invoice);
    ASSERT_NE(editor, nullptr);
    editor->chxCreditoCliente->click();
    rec().setValue("CCLT_REC", Money::parse("150.01"));
    dialogs.expectError("Tiene que especificar el Monto de Credito del Clinete a Usar");
    editor->cmdAceptarClick();
    dialogs.verify();
    EXPECT_TRUE(rec().isEditing());
    EXPECT_EQ(value("SELECT COUNT(*) FROM DAT_DRO").toInt(), 0);
    rec().setValue("CCLT_REC", Money::parse("150"));
    dialogs.expectConfirm(PrintQuestion, false);
    editor->cmdAceptarClick();
    dialogs.verify();
    Settle();
    const int id = value("SELECT MAX(ID_REC) FROM DAT_REC").toInt();
    EXPECT_EQ(entryLines(entryOf(id)),
              QStringLiteral("4201:0.00:400.00 1101:250.00:0.00 2201:150.00:0.00"));
    EXPECT_EQ(AvailableCredit(db(), ana, 0), Money());
}

} // namespace

namespace {

// The history: each view filters as it says, dates in either order, the card
// masked in the grid, and the report renders what the grid shows.
TEST_F(ReceiptTest, TheHistoryFiltersByViewAndItsReportShowsWhatItShows) {
    db().exec("INSERT INTO DAT_REC (TIP_REC, FCH_REC, COD_CLT, COD_VND, MNT_REC, CCT_REC, "
              "PTAR_REC, NTAR_REC, IDC_DOC) VALUES (2, '2026-03-01', ?, 0, 100, 'Uno', 1, '1234', "
              "0), (1, '2026-03-05', ?, 7, 200, 'Dos', 0, '', 0), (4, '2026-03-09', ?, 0, 300, "
              "'Tres', 0, '', 0)",
              {ana, luis, ana});
    tallora::testing::InstallReports({"rptREC2"});
    TfrmCon_REC* history = p->HistoricodeRecibos1Click();
    ASSERT_NE(history, nullptr);
    auto shown = [&] {
        QStringList concepts;
        data::Dataset& rows = history->DAT_REC2();
        for (rows.first(); !rows.eof(); rows.next())
            concepts << rows.field("CCT_REC").asString();
        return concepts.join(QLatin1Char(' '));
    };
    EXPECT_EQ(shown(), QStringLiteral("Uno Dos Tres"));
    struct Case {
        TfrmCon_REC::View view;
        int number;
        QDate from, to;
        const char* expected;
    } cases[] = {
        {TfrmCon_REC::PorCliente, ana, {}, {}, "Uno Tres"},
        {TfrmCon_REC::PorVendedor, 7, {}, {}, "Dos"},
        {TfrmCon_REC::PorDia, 0, {2026, 3, 5}, {}, "Dos"},
        {TfrmCon_REC::DesdeHasta, 0, {2026, 3, 9}, {2026, 3, 2}, "Dos Tres"},
        {TfrmCon_REC::DesdeHasta, 0, {2026, 3, 1}, {2026, 3, 5}, "Uno Dos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        history->cbxVer->setCurrentIndex(c.view);
        if (c.number)
            history->speNumero->setValue(c.number);
        if (c.from.isValid())
            history->dtpDesde->setDate(c.from);
        if (c.to.isValid())
            history->dtpHasta->setDate(c.to);
        history->cmdFiltrarClick();
        EXPECT_EQ(shown(), QString::fromLatin1(c.expected));
    }
    history->cbxVer->setCurrentIndex(TfrmCon_REC::Todos);
    history->cmdFiltrarClick();
    ASSERT_TRUE(history->DAT_REC2().locate("CCT_REC", QStringLiteral("Uno")));
    EXPECT_EQ(history->DAT_REC2().field("NTAR_REC").asString(), QStringLiteral("************1234"));
    const QString text = report::renderText(history->report()->layOut());
    EXPECT_TRUE(text.contains(QStringLiteral("************1234"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Tres"))) << text.toStdString();
}

TEST_F(ReceiptTest, TheSearchFindsReceiptsByNumberCustomerOrSalesmanAndMovesTheList) {
    db().exec("DELETE FROM DAT_VND");
    db().exec("INSERT INTO DAT_VND (ID_VND, NOM_VND) VALUES (7, 'Maria'), (8, 'Pedro')");
    db().exec("INSERT INTO DAT_REC (TIP_REC, FCH_REC, COD_CLT, COD_VND, MNT_REC, CCT_REC, "
              "IDC_DOC) VALUES (4, '2026-03-01', ?, 7, 100, 'Uno', 0), (4, '2026-03-02', ?, 8, "
              "200, 'Dos', 0), (4, '2026-03-03', ?, 7, 300, 'Tres', 0)",
              {ana, luis, luis});
    const int first = value("SELECT MIN(ID_REC) FROM DAT_REC").toInt();
    TfrmMan_Rec* list = p->RecibodeIngreso2Click();
    ASSERT_NE(list, nullptr);
    rec().requery();
    TfrmBus_REC* search = list->BuscarClick();
    ASSERT_NE(search, nullptr);
    auto found = [search] {
        QStringList shown;
        for (search->results().first(); !search->results().eof(); search->results().next())
            shown << QString::number(search->results().field("ID_REC").asInt());
        return shown.join(QLatin1Char(' '));
    };
    auto ids = [first](std::initializer_list<int> offsets) {
        QStringList out;
        for (int o : offsets)
            out << QString::number(first + o);
        return out.join(QLatin1Char(' '));
    };
    const struct {
        TfrmBus_REC::Mode mode;
        QString number; // typed in "ID. Recibo:"
        int customer;   // chosen in the customer grid, or 0
        int salesman;   // chosen in the salesman grid, or 0
        QString expected;
        const char* title;
    } cases[] = {
        {TfrmBus_REC::ByNumber, QString::number(first + 1), 0, 0, ids({1}), "Resultados"},
        // An empty number leaves what was found.
        {TfrmBus_REC::ByNumber, QString(), 0, 0, ids({1}), "Resultados"},
        {TfrmBus_REC::ByCustomer, QString(), luis, 0, ids({1, 2}), "Cliente:"},
        {TfrmBus_REC::BySalesman, QString(), 0, 7, ids({0, 2}), "Socio:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        search->cbxBuscarpor->setCurrentIndex(c.mode);
        search->txtIDRecibo->setText(c.number);
        EXPECT_EQ(search->txtIDRecibo->isEnabled(), c.mode == TfrmBus_REC::ByNumber);
        EXPECT_EQ(search->grdVendedores->isVisibleTo(search), c.mode == TfrmBus_REC::BySalesman);
        EXPECT_EQ(search->grdClientes->isVisibleTo(search), c.mode != TfrmBus_REC::BySalesman);
        if (c.customer) {
            ASSERT_TRUE(search->customers().locate("ID_CLT", c.customer));
        }
        if (c.salesman) {
            ASSERT_TRUE(search->salesmen().locate("ID_VND", c.salesman));
        }
        search->cmdBuscarClick();
        EXPECT_EQ(found(), c.expected);
        EXPECT_EQ(search->grpResultados->title(), QString::fromLatin1(c.title));
    }
    search->results().last();
    search->cmdSeleccionarClick();
    EXPECT_EQ(rec().field("ID_REC").asInt(), first + 2);

    rec().edit();
    dialogs.expectInfo("En este momento no se puede realizar la Busqueda");
    search->results().first();
    search->cmdSeleccionarClick();
    dialogs.verify();
    rec().cancel();
    EXPECT_EQ(rec().field("ID_REC").asInt(), first + 2);
}

} // namespace
