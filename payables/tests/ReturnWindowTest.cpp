// The return windows driven as a user would, on the running payables
// program: the invoice choice, the return window with its checks and staged
// lines, the product and account dialogs and their searches, the return list
// (edit, delete, print, search) and the opening of a return from elsewhere,
// a failure in the middle of a save, and the return report.

#include "common/Program.h"
#include "payables/CPP_BDVP.h"
#include "payables/CPP_BPDVP2.h"
#include "payables/CPP_GDVP.h"
#include "payables/CPP_MCDVP2.h"
#include "payables/CPP_MDVP.h"
#include "payables/CPP_MDVP2.h"
#include "payables/CPP_MPDVP2.h"
#include "payables/tests/PayablesProgram.h"
#include "payables/tests/ReturnFixture.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "services/accounts/AccountPicker.h"
#include "services/accounts/ExpenseClassCheck.h"
#include "testing/Previews.h"
#include "testing/StatementsSent.h"
#include "ui/Application.h"
#include "ui/ScriptedDialogs.h"

#include "testing/UnsetAccounts.h"

#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QPointer>
#include <QTabWidget>

using namespace tallora::payables;

using namespace tallora;
using namespace invoice_testing;

namespace {

const QString PrintQuestion = QStringLiteral("Desea imprimir esta Devolucion?");

class ReturnWindowTest : public WithPayables<ReturnTest> {
protected:
    static void SetUpTestSuite() { tallora::testing::InstallReports({"rptDVP"}); }

    data::Dataset& dvp() { return *p.data->DAT_DVP; }

    // A new return on invoice `fdcId`, from the invoice choice.
    TfrmMan_DVP2* start(int fdcId) {
        TfrmGen_DVP* choice = p->Devoluciones1Click();
        EXPECT_TRUE(choice->dataset().locate("ID_FDC", fdcId));
        window = choice->cmdSeleccionarClick();
        settle();
        return window;
    }
    // The return's data as typed: credit note, amounts, how it was given back.
    void type(const char* subtotal = "100", const char* tax = "18", int paymentType = 1) {
        dvp().setValue("NCF_DVP", QStringLiteral("B040000000000000077"));
        dvp().setValue("COD_TPG", paymentType);
        dvp().setValue("STOT_DVP", Money::parse(subtotal));
        dvp().setValue("IMP_DVP", Money::parse(tax));
        window->totales();
    }
    // A product line through its dialog, the article found by its code.
    void addProduct(const char* code, const char* quantity, const char* price) {
        window->cmdAnadirClick();
        fillProduct(code, quantity, price);
    }
    void fillProduct(const char* code, const char* quantity, const char* price) {
        auto* dialog = p->mdiArea()->findChild<TfrmMan_PDVP2*>();
        ASSERT_NE(dialog, nullptr);
        if (code) {
            dialog->txtCodigo->setText(QString::fromLatin1(code));
            dialog->cmdBuscarClick();
        }
        dialog->dataset().setValue("CNT_ATR", Money::parse(quantity));
        dialog->dataset().setValue("PRU_ATR", Money::parse(price));
        dialog->cmdAceptarClick();
        settle();
    }
    // An account line through its dialog, the account found by its number.
    void addAccount(const char* number, const char* amount) {
        window->cmdAnadirCTCClick();
        auto* dialog = p->mdiArea()->findChild<TfrmMan_CDVP2*>();
        ASSERT_NE(dialog, nullptr);
        dialog->pckCuenta->txtCodigo->setText(QString::fromLatin1(number));
        dialog->pckCuenta->cmdBuscarClick();
        dialog->dataset().setValue("VAL_CTC", Money::parse(amount));
        dialog->cmdAcDVParClick();
        settle();
    }
    void accept() {
        dialogs.expectConfirm(PrintQuestion, false);
        window->cmdAceptarClick();
        dialogs.verify();
        settle();
    }
    int lastReturn() { return count("SELECT COALESCE(MAX(ID_DVP), 0) FROM DAT_DVP"); }
    // Accounts of a return's lines as "code:value", by code.
    QString accountLines(int key) {
        return value("SELECT GROUP_CONCAT(CONCAT(c.IDN_CTC, ':', ROUND(l.VAL_CTC, 2)) ORDER BY "
                     "c.IDN_CTC SEPARATOR ' ') FROM DVP_CTA l JOIN DAT_CTC c ON c.ID_CTC = "
                     "l.COD_CTC WHERE l.COD_DVP = ?",
                     {key})
            .toString();
    }
    // Stock units returned of an article, by the moves of `table`.
    double returned(const QString& table, int article) {
        return value(QStringLiteral("SELECT COALESCE(SUM(CNT_EXT), 0) FROM %1 WHERE COD_TIP = 32 "
                                    "AND COD_ATR = ?")
                         .arg(table),
                     {article})
            .toDouble();
    }
    // Every row a return's save or delete writes, in both databases; of the
    // line tables the stored returns' lines (the working sets are the window's).
    QString allRows() {
        QStringList all{everything()};
        for (const char* table : {"DAT_DVP", "ATR_EXT", "ATR_HCV", "DAT_ATR"})
            all << tallora::testing::WholeRows(QString::fromLatin1(table), "1, 2, 3, 4")
                << tallora::testing::WholeRows(mirror(table), "1, 2, 3, 4");
        for (const QString& table : {QStringLiteral("DVP_DTA"), QStringLiteral("DVP_CTA"),
                                     mirror("DVP_DTA"), mirror("DVP_CTA")}) {
            const QString row =
                QStringLiteral("CONCAT_WS(':', COD_DVP, COD_EDM, %1)")
                    .arg(table.contains("DTA") ? "COD_ATR, CNT_ATR, VAL_ATR" : "COD_CTC, VAL_CTC");
            all << value(QStringLiteral("SELECT GROUP_CONCAT(%1 ORDER BY %1) FROM %2 WHERE "
                                        "COD_DVP > 0")
                             .arg(row, table))
                       .toString();
        }
        return all.join(QLatin1Char('\n'));
    }
    // A stock invoice of 1180 on entry 3 (10 units at 10.00 over 10 at 8.00).
    int stockInvoice() {
        stockEntry(2, QDate(2026, 3, 1), 10, 8);
        stockEntry(3, InvoiceDay, 10, 10);
        return invoice(2, 0, Money::parse("1180"), 3);
    }

    // A new return of 5 units at 10.00 on the stock invoice, typed, not yet
    // accepted; `tax` its ITBIS.
    int typedStockReturn(const char* tax = "0") {
        const int fdcId = stockInvoice();
        EXPECT_NE(start(fdcId), nullptr);
        if (window) {
            type("50", tax);
            addProduct("MAS", "5", "10");
        }
        return fdcId;
    }

    QPointer<TfrmMan_DVP2> window;
};

// Years of purchase invoices: the choice reaches the newest and the oldest by
// the key, and its last row without a count, never walking from the top.
TEST_F(ReturnWindowTest, TheChoiceReachesAnyInvoiceWithoutReadingFromTheTop) {
    invoice(2, 0, Money::parse("1180"));
    db().exec("INSERT INTO DAT_FDC (FCH_FDC, COD_PVD, NFAC_FDC) SELECT ?, ?, seq FROM "
              "seq_1_to_1500",
              {InvoiceDay, supplier});
    const int oldest = db().scalar("SELECT MIN(ID_FDC) FROM DAT_FDC").toInt();
    const int newest = db().scalar("SELECT MAX(ID_FDC) FROM DAT_FDC").toInt();
    QPointer<TfrmGen_DVP> choice = p->Devoluciones1Click();
    ASSERT_TRUE(choice);
    data::Dataset& invoices = choice->dataset();
    for (const int id : {newest, oldest, newest}) {
        const QStringList sent = tallora::testing::StatementsSentBy(
            invoices.connection(), [&] { EXPECT_TRUE(invoices.locate("ID_FDC", id)); });
        EXPECT_EQ(invoices.field("ID_FDC").asInt(), id);
        EXPECT_LE(sent.size(), 4) << sent.join('\n').toStdString();
        EXPECT_EQ(tallora::testing::ReadingFromTheTop(sent), "");
    }
    invoices.first();
    const QStringList sent = tallora::testing::StatementsSentBy(invoices.connection(),
                                                                [&] { choice->cmdUltimoClick(); });
    EXPECT_EQ(invoices.field("ID_FDC").asInt(), newest);
    EXPECT_EQ(tallora::testing::ReadingFromTheTop(sent), "");
    choice->close();
    settle();
}

TEST_F(ReturnWindowTest, ChoiceStartsTheReturnWithTheInvoicesDataAndAccounts) {
    const int fdcId = invoice(2, 0, Money::parse("1180"));
    QPointer<TfrmGen_DVP> choice = p->Devoluciones1Click();
    EXPECT_EQ(choice->windowTitle(), "Seleccionar Factura de Compras y Gastos");
    EXPECT_FALSE(p->Devoluciones1->isEnabled());
    // "&Cancelar" reads the list afresh in a new choice.
    TfrmGen_DVP* fresh = choice->cmdCancelarClick();
    settle();
    EXPECT_TRUE(choice.isNull());
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(p->Devoluciones1->isEnabled());
    ASSERT_TRUE(fresh->dataset().locate("ID_FDC", fdcId));
    window = fresh->cmdSeleccionarClick();
    settle();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Generar - Factura de Compras y Gastos");
    EXPECT_FALSE(p->Devoluciones1->isEnabled()) << "the return keeps the item off";

    EXPECT_EQ(dvp().state(), data::DatasetState::Insert);
    EXPECT_EQ(dvp().field("COD_FDC").asInt(), fdcId);
    EXPECT_EQ(dvp().field("COD_PVD").asInt(), supplier);
    EXPECT_EQ(dvp().field("FCH_DVP").asDate(), InvoiceDay);
    EXPECT_EQ(dvp().field("NFAC_DVP").asInt(), 4410);
    EXPECT_EQ(dvp().field("NCF_DVP").asString(), "");
    EXPECT_EQ(dvp().field("NCF2_DVP").asString(), "B010000000000000012");
    EXPECT_EQ(dvp().field("COD_ORG").asInt(), 1);
    EXPECT_EQ(dvp().field("COD_MND").asInt(), 0);
    EXPECT_EQ(dvp().field("TDC_DVP").asDouble(), 58.5);
    EXPECT_EQ(dvp().field("TDC2_DVP").asDouble(), 59);
    EXPECT_EQ(dvp().field("EST_DVP").asString(), "PR");
    EXPECT_EQ(window->cbxProveedor->currentText(), "Pinturas del Cibao");
    // The invoice's accounts at 0, in the working set only.
    ASSERT_LT(window->DTA_COD, 0);
    EXPECT_EQ(accountLines(window->DTA_COD), "6101:0.00");
    EXPECT_EQ(p.data->DVP_CTA->recordCount(), 1);

    window->close();
    settle();
    EXPECT_TRUE(p->Devoluciones1->isEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM DVP_CTA"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DVP"), 0);
}

TEST_F(ReturnWindowTest, ChecksComeInOrderAndTheSavedAccountsAreTheGeneratedOnes) {
    const int fdcId = invoice(2, 0, Money::parse("1180"));
    ASSERT_NE(start(fdcId), nullptr);
    // Typed by hand: replaced by the generated lines at the accept.
    addAccount("6101", "500");
    struct Case {
        const char* message;
        std::function<void(data::Dataset&)> fix; // makes this check pass
    };
    const std::vector<Case> cases{
        {"Tiene que especificar el Nombre del Proveedor",
         [&](data::Dataset& r) { r.setValue("COD_PVD", supplier); }},
        {"Tiene que especificar el Numero de Factura",
         [](data::Dataset& r) { r.setValue("NFAC_DVP", 4410); }},
        {"Tiene que introducir el Numero de Comprobante Fiscal",
         [](data::Dataset& r) { r.setValue("NCF_DVP", QStringLiteral("B040000000000000077")); }},
        {"Tiene que introducir el Numero de Comprobante Fiscal",
         [](data::Dataset& r) { r.setValue("NCF2_DVP", QStringLiteral("B010000000000000012")); }},
        {"Tiene que especificar la Forma en que le Pagaron la Devolucion",
         [](data::Dataset& r) { r.setValue("COD_TPG", 1); }},
        {"Tiene que introducir el Sub-Total",
         [](data::Dataset& r) { r.setValue("STOT_DVP", Money::parse("100")); }},
        {"Tiene que introducir el ITBIS",
         [](data::Dataset& r) { r.setValue("IMP_DVP", Money::parse("18")); }},
        {"Tiene que especificar el Origen", [](data::Dataset& r) { r.setValue("COD_ORG", 1); }},
        {"Tiene que especificar la Moneda", [](data::Dataset& r) { r.setValue("COD_MND", 0); }},
    };
    dvp().setValue("COD_PVD", 0);
    dvp().setValue("NFAC_DVP", 0);
    dvp().setValue("NCF2_DVP", QStringLiteral("B01"));
    dvp().setValue("COD_TPG", 0);
    dvp().setValue("IMP_DVP", Money::parse("-1"));
    dvp().setValue("COD_ORG", 0);
    dvp().setValue("COD_MND", 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs.expectError(QString::fromLatin1(c.message));
        window->cmdAceptarClick();
        dialogs.verify();
        c.fix(dvp());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_DVP"), 0);
    accept();
    EXPECT_TRUE(window.isNull());
    const int id = lastReturn();
    ASSERT_GT(id, 0);
    EXPECT_EQ(accountLines(id), "1105:18.00 4201:100.00");
    const int entry = entryOf(id);
    EXPECT_EQ(value("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toString(),
              QStringLiteral("[DVP][%1]").arg(id));
    // The returns stand on the saved one, as stored: its entry and twin.
    EXPECT_EQ(dvp().field("ID_DVP").asInt(), id);
    EXPECT_EQ(dvp().field("COD_DRO").asInt(), entry);
    EXPECT_EQ(dvp().field("IDC_DOC").asInt(), twinOf("DAT_DVP", "ID_DVP", id));
    EXPECT_EQ(applied(entry), Money::parse("118"));
    EXPECT_EQ(state(fdcId), "PC");
    EXPECT_EQ(count("SELECT COUNT(*) FROM DVP_CTA WHERE COD_DVP < 0"), 0);
    EXPECT_TRUE(p->Devoluciones1->isEnabled());
}

TEST_F(ReturnWindowTest, LineDialogsValueTheGoodsAndCheckTheAccounts) {
    db().exec("INSERT INTO DAT_ATR (ID_ATR, IDN_ATR, NOM_ATR, COD_CSA) VALUES "
              "(6, 'L10', 'Lija 10% grano fino', 3), (7, 'L100', 'Lija 100 grano', 3)");
    p.data->DAT_ATR->requery();
    ASSERT_NE(start(invoice(2, 0, Money::parse("1180"))), nullptr);

    // Nothing to change or remove yet.
    for (auto [handler, message] :
         {std::pair{&TfrmMan_DVP2::cmdModificarClick, "No hay Productos para MODIFICAR"},
          std::pair{&TfrmMan_DVP2::cmdRemoverClick, "No hay Productos para REMOVER"}}) {
        dialogs.expectError(QString::fromLatin1(message));
        (window->*handler)();
        dialogs.verify();
    }

    window->cmdAnadirClick();
    auto* product = p->mdiArea()->findChild<TfrmMan_PDVP2*>();
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->windowTitle(), "Productos - Añadir");
    EXPECT_FALSE(window->isEnabled());
    dialogs.expectError("No se encontro el Producto");
    product->txtCodigo->setText("NADA");
    product->cmdBuscarClick();
    dialogs.verify();
    // The refusals in their order.
    dialogs.expectError("Tiene que especificar el Producto");
    product->cmdAceptarClick();
    product->txtCodigo->setText("MAS");
    product->cmdBuscarClick();
    dialogs.expectError("Tiene que especificar la Cantidad");
    product->cmdAceptarClick();
    product->dataset().setValue("CNT_ATR", Money::parse("2.5"));
    dialogs.expectError("Tiene que especificar un Precio Unitario");
    product->cmdAceptarClick();
    dialogs.verify();
    // The value follows price × quantity, whatever was typed in it.
    product->dataset().setValue("PRU_ATR", Money::parse("12.3456"));
    product->dataset().setValue("VAL_ATR", Money::parse("999"));
    emit product->txtCantidad->editingFinished();
    EXPECT_EQ(product->dataset().field("VAL_ATR").asMoney(), Money::parse("30.864"));
    // The product search: a typed "%" is a percent sign, not "anything".
    product->cmdBuscarAvanClick();
    auto* search = p->mdiArea()->findChild<TfrmBus_PDVP2*>();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->cbxBuscarpor->currentText(), "Nombre");
    search->txtValor->setText("10%");
    search->cmdBuscarClick();
    ASSERT_EQ(search->results().recordCount(), 1);
    search->cmdSeleccionarClick();
    settle();
    EXPECT_EQ(product->dataset().field("COD_ATR").asInt(), 6);
    EXPECT_EQ(product->txtCodigo->text(), "L10");
    product->cmdAceptarClick();
    settle();
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(dvp().field("TINV_DVP").asMoney(), Money::parse("30.86"));

    // Accounts: the invoice's seeded account gave the return its class; without
    // lines it has none. An unclassified account is refused; the first
    // classified one gives the return its class.
    EXPECT_EQ(dvp().field("COD_CGC").asInt(), 2);
    window->cmdRemoverCTCClick();
    EXPECT_EQ(dvp().field("COD_CGC").asInt(), 0);
    dialogs.expectError("No hay cuentaa para REMOVER");
    window->cmdRemoverCTCClick();
    dialogs.verify();
    window->cmdAnadirCTCClick();
    auto* account = p->mdiArea()->findChild<TfrmMan_CDVP2*>();
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(account->windowTitle(), "Cuentas - Añadir");
    dialogs.expectError(AccountNotClassedMessage);
    account->pckCuenta->txtCodigo->setText("6103");
    account->pckCuenta->cmdBuscarClick();
    dialogs.verify();
    EXPECT_EQ(account->dataset().field("COD_CTC").asInt(), 0);
    dialogs.expectError("No ha seleccionado una Cuenta");
    account->cmdAcDVParClick();
    account->pckCuenta->txtCodigo->setText("6201");
    account->pckCuenta->cmdBuscarClick();
    EXPECT_EQ(account->dataset().field("COD_CTC").asInt(), otherClass);
    dialogs.expectError("No se ha especificado un Monto");
    account->cmdAcDVParClick();
    dialogs.verify();
    account->dataset().setValue("VAL_CTC", Money::parse("40"));
    account->cmdAcDVParClick();
    settle();
    EXPECT_EQ(dvp().field("COD_CGC").asInt(), 3);
    EXPECT_EQ(accountLines(window->DTA_COD), "6201:40.00");
}

TEST_F(ReturnWindowTest, ReturnedGoodsLeaveStockAndComeBackWhenTheReturnGoes) {
    const int fdcId = typedStockReturn();
    accept();
    const int id = lastReturn();
    ASSERT_GT(id, 0);
    EXPECT_EQ(returned("ATR_EXT", 5), 5);
    EXPECT_EQ(returned(mirror("ATR_EXT"), 50), 5);
    // (80 + 100 − 50) / 15, here and in the mirror.
    EXPECT_NEAR(averageCost("DAT_ATR", 5), 130.0 / 15, 0.0001);
    EXPECT_NEAR(averageCost(mirror("DAT_ATR"), 50), 130.0 / 15, 0.0001);
    EXPECT_EQ(value("SELECT TINV_DVP FROM DAT_DVP WHERE ID_DVP = ?", {id}).toString(), "50.0000");

    // Edited from the list: 2 units instead of 5.
    TfrmMan_DVP* list = p->Devoluciones2Click();
    ASSERT_TRUE(list->dataset().locate("ID_DVP", id));
    window = list->cmdEditarClick();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Devoluciones - Edicion");
    EXPECT_FALSE(list->isEnabled());
    EXPECT_EQ(window->txtCodigo->text(), QString::number(id));
    window->cmdModificarClick();
    fillProduct(nullptr, "2", "10");
    dvp().setValue("STOT_DVP", Money::parse("20"));
    accept();
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(returned("ATR_EXT", 5), 2);
    EXPECT_EQ(returned(mirror("ATR_EXT"), 50), 2);
    EXPECT_NEAR(averageCost("DAT_ATR", 5), 160.0 / 18, 0.0001);
    EXPECT_NEAR(averageCost(mirror("DAT_ATR"), 50), 160.0 / 18, 0.0001);
    const int entry = entryOf(id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM CXP_ABN WHERE COD_DRO = ?", {entry}), 1);
    EXPECT_EQ(applied(entry), Money::parse("20"));

    // Deleted: the stock and the cost as before the return, nothing left of it.
    dialogs.expectConfirm("Esta seguro que quiere eleminar esta Devolucion?", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(returned("ATR_EXT", 5), 0);
    EXPECT_EQ(returned(mirror("ATR_EXT"), 50), 0);
    EXPECT_NEAR(averageCost("DAT_ATR", 5), 9.0, 0.0001);
    EXPECT_NEAR(averageCost(mirror("DAT_ATR"), 50), 9.0, 0.0001);
    EXPECT_EQ(state(fdcId), "PC");
    for (const char* table : {"DAT_DVP", "DVP_DTA", "DVP_CTA"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0) << table;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror(table))), 0) << table;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM CXP_ABN WHERE COD_DRO >= 0"), 0);
    EXPECT_TRUE(list->dataset().isEmpty());
}

// Each account the window's return posts to, left unset in the parameters,
// refuses "&Aceptar" naming it, and nothing is stored.
TEST_F(ReturnWindowTest, EachUnsetAccountRefusesTheSave) {
    ASSERT_NE(start(invoice(2, 0, Money::parse("1180"))), nullptr);
    type();
    tallora::testing::ForEachUnsetParameter(
        {"CXP1_CTC", "DVP1_CTC", "IMP2_CTC"}, {"DAT_DVP", "CXP_ABN", "DAT_DRO", "DRO_CTA"},
        [&](const QString& message) {
            tallora::testing::ExpectUnsetAccount([&] { window->cmdAceptarClick(); }, message);
            EXPECT_EQ(dvp().state(), data::DatasetState::Insert);
        });
}

TEST_F(ReturnWindowTest, RefusedOrFailedSavesLeaveBothDatabasesAsTheyWere) {
    const int fdcId = typedStockReturn();
    accept();
    const int id = lastReturn();
    const QString saved = allRows();

    // Lines changed, the accept refused, then "&Cancelar": the stored return stays.
    TfrmMan_DVP* list = p->Devoluciones2Click();
    ASSERT_TRUE(list->dataset().locate("ID_DVP", id));
    window = list->cmdEditarClick();
    ASSERT_NE(window, nullptr);
    addProduct("MAS", "1", "10");
    addAccount("6101", "500");
    dvp().setValue("STOT_DVP", Money());
    dialogs.expectError("Tiene que introducir el Sub-Total");
    window->cmdAceptarClick();
    dialogs.verify();
    window->cmdCancelarClick();
    settle();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(allRows(), saved);

    // A new return whose mirror stock move fails, after its entry was written:
    // nothing of it stays anywhere, and it stays as typed to be accepted again.
    ASSERT_NE(start(fdcId), nullptr);
    type("30", "0");
    addProduct("MAS", "3", "10");
    const QString before = allRows();
    {
        tallora::testing::RefusedWrite refused(mirror("ATR_EXT"), "INSERT");
        dialogs.expectError("Falla de prueba");
        EXPECT_FALSE(ui::runReportingErrors([&] { window->cmdAceptarClick(); }));
        dialogs.verify();
    }
    EXPECT_EQ(allRows(), before);
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(dvp().state(), data::DatasetState::Insert);
    EXPECT_EQ(dvp().field("STOT_DVP").asMoney(), Money::parse("30"));
    EXPECT_EQ(p.data->DVP_DTA->recordCount(), 1);
    accept();
    EXPECT_EQ(returned("ATR_EXT", 5), 8);
    EXPECT_EQ(returned(mirror("ATR_EXT"), 50), 8);
}

TEST_F(ReturnWindowTest, ListRefusesOnEmptyFindsAndOpensAReturnForTheCreditNotes) {
    TfrmMan_DVP* list = p->Devoluciones2Click();
    EXPECT_EQ(list->windowTitle(), "Mantenimiento - Devoluciones");
    EXPECT_FALSE(p->Devoluciones2->isEnabled());
    const std::pair<std::function<void()>, const char*> empty[] = {
        {[&] { list->cmdEditarClick(); }, "No hay Devoluciones para EDITAR"},
        {[&] { list->cmdEliminarClick(); }, "No hay Devoluciones para ELIMINAR"},
        {[&] { list->cmdImprimirClick(); }, "No hay Devoluciones para IMPRIMIR"},
    };
    for (const auto& [act, message] : empty) {
        dialogs.expectInfo(QString::fromLatin1(message));
        act();
        dialogs.verify();
    }

    const int fdcId = invoice(2, 0, Money::parse("1180"));
    int ids[2] = {};
    for (int& id : ids) {
        ASSERT_NE(start(fdcId), nullptr);
        type();
        accept();
        id = lastReturn();
    }
    list->dataset().requery();
    // The search moves the list, but not while a return is being edited.
    list->Buscar1Click();
    auto* search = p->mdiArea()->findChild<TfrmBus_DVP*>();
    ASSERT_NE(search, nullptr);
    search->txtValor->setText(QString::number(ids[0]));
    search->cmdBuscarClick();
    EXPECT_EQ(list->dataset().field("ID_DVP").asInt(), ids[0]);
    dvp().edit();
    dialogs.expectInfo("En este momento no se puede realizar la Busqueda");
    search->cmdBuscarClick();
    dialogs.verify();
    dvp().cancel();
    search->close();

    // Opened for the credit-note query: the list goes with the return.
    window = OpenReturnInEdit(*p, ids[1], true);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(p->FLAG_MANT_NDC, 1);
    EXPECT_EQ(dvp().field("ID_DVP").asInt(), ids[1]);
    EXPECT_FALSE(list->isEnabled());
    QPointer<TfrmMan_DVP> watched = list;
    window->close();
    settle();
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(p->FLAG_MANT_NDC, 0);
    EXPECT_TRUE(p->Devoluciones2->isEnabled());
    // Opened otherwise, the list stays.
    window = OpenReturnInEdit(*p, ids[0]);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(p->FLAG_MANT_NDC, 0);
    window->close();
    settle();
    EXPECT_NE(p->returnList(), nullptr);
    EXPECT_EQ(OpenReturnInEdit(*p, 999999), nullptr);
}

TEST_F(ReturnWindowTest, ReturnReportShowsTheReturnAndItsGoods) {
    db().exec("DELETE FROM DAT_CMP");
    db().exec("INSERT INTO DAT_CMP (NOM_CMP) VALUES ('Taller La Esquina')");
    p.data->DAT_CMP->requery();
    typedStockReturn("9");
    dvp().setValue("NOT_DVP", QStringLiteral("Masilla vencida"));
    accept();
    const auto engine = p->returnReport(lastReturn());
    const QString text = report::renderText(engine->layOut());
    // Not a check: with TALLORA_REPORT_PDF_DIR set, the report as a PDF there to look at.
    if (const QString folder = qEnvironmentVariable("TALLORA_REPORT_PDF_DIR"); !folder.isEmpty())
        engine->exportTo(report::ExportFormat::Pdf, QDir(folder).filePath("rptDVP.pdf"));
    for (const char* shown :
         {"Taller La Esquina", "Devolucion al Proveedor", "10/03/2026", "Pinturas del Cibao",
          "4410", "Credito 30 dias", "B040000000000000077", "B010000000000000012", "Caja Chica",
          "Peso", "50.00", "9.00", "59.00", "Masilla vencida", "MAS", "Masilla", "10.00"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(shown))) << shown << "\n"
                                                               << text.toStdString();
}

// "Si" to the print question after a return's save, and "&Imprimir" of the
// return list: once the return window (or the list) is gone, the return's
// preview is open.
TEST_F(ReturnWindowTest, EachPrintShowsTheReturnOnceItsWindowIsGone) {
    typedStockReturn("9");
    ASSERT_NE(window, nullptr);
    QPointer<QWidget> asker = window.data();
    dialogs.expectConfirm(PrintQuestion, true);
    window->cmdAceptarClick();
    dialogs.verify();
    settle();
    EXPECT_TRUE(asker.isNull()) << "the return window closes";
    {
        SCOPED_TRACE("after the save");
        tallora::testing::ExpectOnePreviewOnceGone(asker, QStringLiteral("59.00"));
    }
    SCOPED_TRACE("from the list");
    tallora::testing::ExpectOnePreviewOnceGone(
        tallora::testing::PrintedFromTheLastRow(p->Devoluciones2Click()), QStringLiteral("59.00"));
}

// Not a check: with TALLORA_SCREENSHOT_DIR set (and a display, e.g. under
// Xvfb), saves both pages of a return and the return list as PNG there, for
// a person to look at.
TEST_F(ReturnWindowTest, ScreenshotsWhenAsked) {
    const QString folder = qEnvironmentVariable("TALLORA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "TALLORA_SCREENSHOT_DIR not set";
    p->resize(1200, 860);
    p->show();
    auto shoot = [&](const QString& name) {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        p->grab().save(QDir(folder).filePath(name + ".png"));
    };
    typedStockReturn("9");
    dvp().setValue("NOT_DVP", QStringLiteral("Masilla vencida, devuelta al suplidor"));
    window->cbxOrigenClick();
    window->totales();
    window->pgcDatos->setCurrentIndex(0);
    shoot("return-general");
    window->pgcDatos->setCurrentIndex(1);
    shoot("return-products");
    accept();
    p->Devoluciones2Click();
    shoot("return-list");
}

} // namespace
