// Supplier payments and discounts: the chooser and selections with their
// refusals, the register's checks, the saves of the three kinds with their
// entries, applications and invoice states, the payment list's edit and
// delete, discounts, the twins in the mirror database, the printed register,
// and seeded random sequences that keep every balance and entry consistent.

#include "data/Command.h"
#include "data/Transaction.h"
#include "payables/CPP_BDPP.h"
#include "payables/CPP_GCRPP.h"
#include "payables/CPP_GCXP.h"
#include "payables/CPP_GDPP.h"
#include "payables/CPP_MCXP.h"
#include "payables/CPP_MDPP.h"
#include "payables/CPP_MDPP2.h"
#include "payables/CPP_MRPPC.h"
#include "payables/PaymentSelection.h"
#include "payables/SupplierPayments.h"
#include "payables/tests/PayablesProgram.h"
#include "report/Renderers.h"
#include "report/ReportEngine.h"
#include "services/payments/CPP_MCHQC.h"
#include "services/payments/CPP_MDCJC3.h"
#include "services/payments/PurchaseInvoice.h"
#include "testing/Fixtures.h"
#include "testing/Previews.h"
#include "testing/ReferenceFile.h"
#include "testing/TestInstallation.h"
#include "testing/UnsetAccounts.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace tallora::payables;

using namespace tallora;
using namespace tallora::testing;
using data::Money;

namespace {

// The installation's one connection, shared by the helpers and by the code under test. Mirror
// tables are reached over it too, through the names MirrorTable() gives, so no second connection
// is opened.
data::Connection& db() {
    return TestInstallation::get().connection();
}

// Amounts are parsed from text, so a figure such as 120.50 or 75.0001 never passes through a
// floating-point literal.
Money M(const char* text) {
    return Money::parse(QString::fromLatin1(text));
}

// Binding lists hold QVariants, so a Money has to be wrapped explicitly before it can stand beside
// plain numbers and dates.
QVariant V(Money m) {
    return QVariant::fromValue(m);
}

// A null or invalid variant counts as zero money, the same value a settled balance has. Queries
// that may sum over no rows must therefore turn NULL into a number themselves, as balance() does.
Money MoneyOf(const QVariant& v) {
    return v.isNull() ? Money() : Money::parse(v.toString());
}

// Returns the generated key narrowed to int, the type in which the tests carry keys. The key is
// read from the command that ran the insert, so a later statement cannot disturb it.
int Insert(const QString& sql, const QVariantList& values) {
    data::Command cmd(db(), sql);
    cmd.bindAll(values).exec();
    return int(cmd.lastInsertId());
}

// Runs the pending deleteLater() calls now. The tests click and check within one function without
// returning to an event loop, so a closed form would otherwise still exist and still be found
// among its parent's children.
void Flush() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The posting accounts of the parameter row, each with its twin.
struct Accounts {
    // SetUp() fills these by position, so their order must stay in step with the initializer list
    // there. The credit side of a payment lands on ccc, ccg, cpe or the bank, depending on the
    // payment type; cxp1 and cxp2 are the payables debited for origins 1 and 2; dpp takes the
    // credit of a discount.
    int ccc, ccg, cpe, cxp1, cxp2, dpp, bank;
};

// Gives each test emptied tables, a fresh chart and a known parameter row. A test inserts its
// suppliers and invoices, may turn the mirror on, then calls start() if it works through the
// forms. Tests of the bare save functions skip start() and use SavedPayment() and SavedDiscount().
// Expected dialogs are queued before the click that raises them and confirmed with verify()
// afterwards.
class PaymentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"USR_BTR", "DAT_SMOD", "DAT_PVD", "DAT_FDC", "FDC_CXP",
                                             "CXP_ABN", "PVD_BIP", "DAT_RPP", "DAT_DPP", "DAT_DRO",
                                             "DRO_CTA", "DAT_CHQ", "CHQ_CTA", "CBN_LBN", "DAT_CBN",
                                             "DAT_DCJ", "CJS_MOV", "DAT_CJS"});
        // The old accounts go before the small chart is added, and the chart comes before the
        // extra accounts, because each of those needs the key of a superior that already exists.
        ClearAccounts();
        const SmallChart chart = AddSmallChart();
        auto account = [&](qint64 code, int superior) {
            return AddAccount({.code = code, .superior = superior});
        };
        // Positional: ccc, ccg, cpe, cxp1, cxp2, dpp, bank. Each role has its own entry here so
        // that lines() can tell which one a posting used.
        acc = {account(1103, chart.currentAssets),
               chart.cash,
               account(1104, chart.currentAssets),
               chart.payables,
               account(2102, chart.currentLiabilities),
               account(4103, chart.salesIncome),
               chart.bank};
        // Starts each test in book 1 with the mirror off and both rates at 1, so local and foreign
        // figures coincide until a test sets a rate. The bank account is missing here because the
        // save takes it from the bank account's own row, not from the parameters.
        db().exec(
            QStringLiteral("UPDATE DAT_PMT SET CON_PMT = 1, EBD_PMT = 0, CGM_PMT = 0, "
                           "TDC_PMT = 1, TDC2_PMT = 1, CCC_CTC = ?, CCG_CTC = ?, CPE_CTC = ?, "
                           "CXP1_CTC = ?, CXP2_CTC = ?, DPP_CTC = ?"),
            {acc.ccc, acc.ccg, acc.cpe, acc.cxp1, acc.cxp2, acc.dpp});
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        // Tests that never call start() leave main empty, and there is nothing to stop in them.
        if (p.main)
            p.stop();
        // The installation is shared, so the switches a test may have changed (book 2, mirror on)
        // are put back here as well as in SetUp(). The closing Flush() then removes forms that
        // were closed but not yet deleted, before another test looks for its own.
        db().exec(QStringLiteral("UPDATE DAT_PMT SET CON_PMT = 1, EBD_PMT = 0, CGM_PMT = 0"));
        SetEndProgramHandler({});
        Flush();
    }

    // Sets both flags together. The tests that also run the program call this before start(), and
    // TearDown() clears it again. Documents must then be created with their twins, because the
    // saves follow IDC_DOC to find the rows to change in the mirror.
    void mirrorOn() { db().exec(QStringLiteral("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1")); }

    // Builds the program and logs in, after which its menus and forms can be used. Suppliers are
    // best inserted before this call: one added later is seen by the program's supplier dataset
    // only after a requery.
    void start() {
        p = StartPayables();
        p.login(QStringLiteral("ADMIN"), QString::fromLatin1(TestInstallation::AdminPassword));
    }

    // A supplier, with its twin when asked.
    int supplier(const QString& name, bool twin = false) {
        const int id = AddSupplier({.name = name});
        if (twin) {
            // The two rows point at each other through IDC_DOC: the twin holds the main key and
            // the main row, updated next, holds the twin's. Both directions are used, from the
            // main row to its twin in balance() and from the twin back to its document in the
            // state checks.
            const int t = Insert(QStringLiteral("INSERT INTO %1 (NOM_PVD, IDC_DOC) VALUES (?, ?)")
                                     .arg(MirrorTable("DAT_PVD")),
                                 {name, id});
            db().exec(QStringLiteral("UPDATE DAT_PVD SET IDC_DOC = ? WHERE ID_PVD = ?"), {t, id});
        }
        return id;
    }

    // A credit invoice as the invoice save leaves it: 'PC', its payable of
    // the whole total and its own application of 0; with its twin when asked.
    int invoice(int pvd, const QDate& date, Money total, int origin, int number, bool twin = false,
                int currency = 0) {
        // One statement serves both databases, with the table name filled in by arg(). The main
        // row starts with IDC_DOC 0, as its twin has no key yet; the twin row is given the main
        // key at once.
        const QString fdcSql = QStringLiteral(
            "INSERT INTO %1 (FCH_FDC, COD_PVD, NFAC_FDC, COD_ORG, COD_MND, TOT_FDC, EST_FDC, "
            "COD_CND, IDC_DOC) VALUES (?, ?, ?, ?, ?, ?, 'PC', 2, ?)");
        const int id = Insert(fdcSql.arg(QStringLiteral("DAT_FDC")),
                              {date, pvd, number, origin, currency, V(total), 0});
        const int cxp = Insert(
            QStringLiteral("INSERT INTO FDC_CXP (COD_FDC, MNT_CXP) VALUES (?, ?)"), {id, V(total)});
        // Key -1 belongs to no payment's entry, so looking up or deleting applications by an
        // entry's key passes this row by. Its amount of 0 leaves the balance at the whole total.
        db().exec(QStringLiteral("INSERT INTO CXP_ABN (COD_CXP, COD_DRO, FCH_ABN, MNT_ABN) VALUES "
                                 "(?, -1, ?, 0)"),
                  {cxp, date});
        if (twin) {
            // The twin invoice must name the twin supplier, not the main one. The supplier
            // therefore has to exist with its own twin before an invoice with a twin is made for
            // it.
            const int twinPvd =
                db().scalar(QStringLiteral("SELECT IDC_DOC FROM DAT_PVD WHERE ID_PVD = ?"), {pvd})
                    .toInt();
            const int t = Insert(fdcSql.arg(MirrorTable("DAT_FDC")),
                                 {date, twinPvd, number, origin, currency, V(total), id});
            const int tc =
                Insert(QStringLiteral("INSERT INTO %1 (COD_FDC, MNT_CXP, IDC_DOC) VALUES "
                                      "(?, ?, ?)")
                           .arg(MirrorTable("FDC_CXP")),
                       {t, V(total), cxp});
            db().exec(QStringLiteral("INSERT INTO %1 (COD_CXP, COD_DRO, FCH_ABN, MNT_ABN) VALUES "
                                     "(?, -1, ?, 0)")
                          .arg(MirrorTable("CXP_ABN")),
                      {tc, date});
            // The twin keys are known only now, after the mirror inserts. Both the invoice and its
            // payable are linked, because each has a separate twin row with its own key.
            db().exec(QStringLiteral("UPDATE DAT_FDC SET IDC_DOC = ? WHERE ID_FDC = ?"), {t, id});
            db().exec(QStringLiteral("UPDATE FDC_CXP SET IDC_DOC = ? WHERE ID_CXP = ?"), {tc, cxp});
        }
        return id;
    }

    int openingBalance(int pvd, Money value, int origin) {
        // Writes the main row alone; a test that needs a twin adds it itself. The origin decides
        // which payable account a later payment debits: 1 gives cxp1, 2 gives cxp2.
        return Insert(QStringLiteral("INSERT INTO PVD_BIP (COD_PVD, FCH_BIP, VAL_BIP, COD_ORG) "
                                     "VALUES (?, '2026-01-01', ?, ?)"),
                      {pvd, V(value), origin});
    }

    // The balance of an invoice's payable in the main database or the mirror.
    Money balance(int fdc, bool inMirror = false) {
        // COALESCE matters: SUM over no rows is NULL, the subtraction would become NULL too, and
        // MoneyOf() would turn that into zero, so an untouched invoice would look settled. With
        // 500 owed and 120.50 applied the result is 379.50.
        const QString sql = QStringLiteral(
            "SELECT c.MNT_CXP - COALESCE((SELECT SUM(a.MNT_ABN) FROM %1 a WHERE a.COD_CXP = "
            "c.ID_CXP), 0) FROM %2 c WHERE c.COD_FDC = ?");
        if (!inMirror)
            return MoneyOf(db().scalar(sql.arg("CXP_ABN", "FDC_CXP"), {fdc}));
        // Mirror payables are filed under the mirror's invoice key, so the main key is first
        // exchanged for the twin's. The same query then runs on the mirror's two tables.
        const int twin =
            db().scalar(QStringLiteral("SELECT IDC_DOC FROM DAT_FDC WHERE ID_FDC = ?"), {fdc})
                .toInt();
        return MoneyOf(
            db().scalar(sql.arg(MirrorTable("CXP_ABN"), MirrorTable("FDC_CXP")), {twin}));
    }

    // In these tests a credit invoice is 'PC' while something is owed and 'PG' once nothing is
    // left, so this is usually checked beside balance().
    QString state(int fdc) {
        return db()
            .scalar(QStringLiteral("SELECT EST_FDC FROM DAT_FDC WHERE ID_FDC = ?"), {fdc})
            .toString();
    }

    // An entry's lines as "account debit credit", sorted as text.
    QString lines(int entry, const QString& table = QStringLiteral("DRO_CTA")) {
        // GROUP_CONCAT without an ORDER BY promises no order, so the text is split again and
        // sorted here, and the expected lines are sorted the same way by sorted(). The comparison
        // then covers the whole entry: a missing, doubled or leftover line fails it. An entry with
        // no lines gives an empty string.
        QStringList all = db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(COD_CTC, ' ', "
                                                     "DR_CTA, ' ', CR_CTA) SEPARATOR '; ') FROM "
                                                     "%1 WHERE COD_DRO = ?")
                                          .arg(table),
                                      {entry})
                              .toString()
                              .split(QStringLiteral("; "));
        all.sort();
        return all.join(QStringLiteral("; "));
    }
    // The sort is by text, so account 10 comes before account 9. That is harmless as long as both
    // sides use the same sort, which is why expected lines go through here and are not written in
    // a fixed order.
    static QString sorted(QStringList expected) {
        expected.sort();
        return expected.join(QStringLiteral("; "));
    }
    // Amounts pass through Money so that they take the form the database prints. For account 12, a
    // debit of "0" and a credit of "500" become "12 0.0000 500.0000", whatever decimals the caller
    // wrote.
    static QString line(int account, const QString& debit, const QString& credit) {
        return QStringLiteral("%1 %2 %3")
            .arg(account)
            .arg(Money::parse(debit).toSqlText(), Money::parse(credit).toSqlText());
    }

    // Predicts the key the next payment will get, because the dialog that announces it must be
    // queued before the save runs. Reading the counter instead of MAX + 1 stays right after
    // deleted payments, whose keys are not used again. Call it directly before the save.
    int nextPayment() {
        return db()
            .scalar(QStringLiteral("SELECT AUTO_INCREMENT FROM information_schema.TABLES "
                                   "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = "
                                   "'DAT_RPP'"))
            .toInt();
    }

    template <class T> T* newest() {
        // Without this a form already closed would still be returned. With it, a null result means
        // that no such form is left, and several tests rely on that to show that a window closed
        // or never opened.
        Flush();
        const auto all = p->mdiArea()->findChildren<T*>();
        return all.isEmpty() ? nullptr : all.last();
    }

    // Through the chooser and a selection form to the register form: button 1
    // an invoice, 2 on account, 3 an opening balance; `key` the list row's
    // ID_FDC or ID_PVD.
    TfrmGen_CRPP* registerFor(int button, int key, Money amount,
                              const QDate& date = QDate(2026, 3, 15)) {
        // Follows the user's path: chooser, selection, amount, register. A selection with nothing
        // to list returns null, and so does this helper; a selection that refuses the amount
        // leaves no register form, which again gives null. Callers therefore assert the result
        // before they use it.
        TfrmGen_CXP* chooser = p->openPaymentChooser();
        PaymentSelection* selection = button == 1   ? chooser->cmdPagoClick()
                                      : button == 2 ? chooser->cmdAbonoClick()
                                                    : chooser->cmdAbnBalanceIniClick();
        if (!selection)
            return nullptr;
        // Invoices are listed by ID_FDC, while the other two lists have one row per supplier and
        // are searched by ID_PVD. The key passed in must be of the matching kind.
        EXPECT_TRUE(selection->list().locate(button == 1 ? "ID_FDC" : "ID_PVD", key));
        // Set after the row is found, because the selection itself offers the row's balance in
        // MNT_ABN; the test's amount has to be the last one written.
        selection->CXP_ABN().setValue("MNT_ABN", amount);
        selection->CXP_ABN().setValue("FCH_ABN", date);
        selection->cmdAceptarClick();
        return newest<TfrmGen_CRPP>();
    }

    // Saves the register form with a payment type other than check or petty cash.
    int accept(TfrmGen_CRPP* form, int payType = 2) {
        // Types 2 and 3 save straight from the register. Types 1 and 4 first open a disbursement
        // or a check window, so tests of those drive the windows themselves.
        form->DAT_RPP().setValue("COD_TPG", payType);
        const int id = nextPayment();
        // The dialogs come in this order: the number of the new payment, then the print question,
        // answered No here so that no preview opens.
        dialogs.expectInfo(QStringLiteral("Se ha generado el Registro de Pago No.: %1.").arg(id))
            .expectConfirm(QStringLiteral("Desea imprimir este Registro de Pago de Ingreso?"),
                           false);
        form->cmdAceptarClick();
        dialogs.verify();
        Flush();
        return id;
    }

    // The journal entry is the link between a payment and the rest of what it wrote: its lines,
    // applications, check and disbursement are looked up by this key. An edit must keep it
    // unchanged.
    int entryOf(int rpp) {
        return db()
            .scalar(QStringLiteral("SELECT COD_DRO FROM DAT_RPP WHERE ID_RPP = ?"), {rpp})
            .toInt();
    }

    // A payment of kind `type` (TIP_RPP) on `doc` of supplier `pvd` saved on
    // `c` as the register form saves it, paid by `payType` from `source`.
    static int SavedPayment(data::Connection& c, int type, int doc, int pvd, Money amount,
                            int payType = 2, int source = 0) {
        data::Dataset rpp(c);
        // The filter matches nothing, so the dataset opens with the table's columns but no rows,
        // and the appended row is the only one SavePayment() gets.
        rpp.openTable("DAT_RPP", {.filter = "1 = 0"});
        rpp.append();
        for (const auto& [f, v] :
             std::initializer_list<std::pair<const char*, QVariant>>{{"TIP_RPP", type},
                                                                     {"COD_DOC", doc},
                                                                     {"COD_PVD", pvd},
                                                                     {"FCH_RPP", QDate(2026, 4, 1)},
                                                                     {"COD_MND", 0},
                                                                     {"TDC2_RPP", 1.0},
                                                                     {"CCT_RPP", "Pago"},
                                                                     {"COD_TPG", payType},
                                                                     {"DOC_TPG", source},
                                                                     {"SUM_RPP", "X"}})
            rpp.setValue(f, v);
        rpp.setValue("MNT_RPP", amount);
        // Runs the save in its own transaction and returns the payment's key. A refusal leaves as
        // an exception for the caller to handle. No forms or dialogs take part, so even a bank
        // payment goes straight to the save.
        return data::Transaction::retrying(c, [&] { return SavePayment(c, rpp); });
    }
    // A discount of `amount` on invoice `fdc` saved on `c`.
    static int SavedDiscount(data::Connection& c, int fdc, Money amount) {
        // Fills just the invoice, date, amount, a rate of 1 and a concept; supplier, origin and
        // currency are not set here. As with SavedPayment(), the save runs in its own transaction
        // and a refusal reaches the caller as an exception.
        data::Dataset dpp(c);
        dpp.openTable("DAT_DPP", {.filter = "1 = 0"});
        dpp.append();
        dpp.setValue("COD_FDC", fdc);
        dpp.setValue("FCH_DPP", QDate(2026, 4, 2));
        dpp.setValue("MNT_DPP", amount);
        dpp.setValue("TDC2_DPP", 1.0);
        dpp.setValue("CCT_DPP", "Descuento");
        return data::Transaction::retrying(c, [&] { return SaveDiscount(c, dpp); });
    }

    Accounts acc{};
    // Empty until start() is called; TearDown() tests its main member to know whether a program is
    // running.
    PayablesProgram p;
    ui::ScriptedDialogs dialogs;
};

// Each account a payment or discount posts to, left unset in the parameters
// (or the bank account's own), refuses its save naming it, and nothing is
// written: every kind through the save itself, a payment also through its
// register form.
TEST_F(PaymentsTest, EachUnsetAccountRefusesTheSave) {
    // The tables whose rows are compared to show that a refused save wrote nothing: documents,
    // applications, payments, discounts, entries and the check's tables.
    const QStringList tables{"DAT_FDC", "FDC_CXP", "CXP_ABN", "PVD_BIP", "DAT_RPP",
                             "DAT_DPP", "DAT_DRO", "DRO_CTA", "DAT_CHQ", "CBN_LBN"};
    const int pvd = supplier(QStringLiteral("Pinturas del Cibao"));
    // One invoice of each origin, so that both payable accounts are reached: local (origin 1)
    // debits CXP1_CTC and abroad (origin 2) debits CXP2_CTC. Local is also the older, which
    // decides where an on-account payment goes first.
    const int local = invoice(pvd, QDate(2026, 2, 1), M("500"), 1, 7001);
    const int abroad = invoice(pvd, QDate(2026, 2, 2), M("500"), 2, 7002);
    const int balance = openingBalance(pvd, M("300"), 2);
    const int bank = AddBankAccount({.account = acc.bank});
    // Kind 3 pays an invoice, 4 pays on account and 5 pays an opening balance. For kind 4 the
    // document is the supplier's own key. The type picks the credit account: 1 petty cash, 2
    // general cash, 3 employee loan, 4 bank.
    auto pay = [&](int kind, int doc, int type, int source) {
        SavedPayment(db(), kind, doc, pvd, M("100"), type, source);
    };
    auto discount = [&](int fdc) { SavedDiscount(db(), fdc, M("50")); };
    // Each case lists the parameter columns its entry needs, so each of them must stop the save
    // when unset. The on-account payment of 100 fits in the older local invoice of 500, so it
    // needs CXP1_CTC and not CXP2_CTC.
    const struct Case {
        const char* name;
        std::function<void()> save;
        QStringList columns;
    } cases[] = {
        {"a local invoice from general cash",
         [&] { pay(3, local, 2, 0); },
         {"CCG_CTC", "CXP1_CTC"}},
        {"an international invoice from petty cash",
         [&] { pay(3, abroad, 1, 0); },
         {"CCC_CTC", "CXP2_CTC"}},
        {"on account, as an employee loan", [&] { pay(4, pvd, 3, 0); }, {"CPE_CTC", "CXP1_CTC"}},
        {"an opening balance", [&] { pay(5, balance, 2, 0); }, {"CXP2_CTC"}},
        {"a discount", [&] { discount(local); }, {"DPP_CTC", "CXP1_CTC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForEachUnsetParameter(c.columns, tables,
                              [&](const QString& message) { ExpectUnsetAccount(c.save, message); });
    }
    // The bank's posting account lies in its own row, which the parameter loop does not reach, so
    // it is unset by hand. The snapshot is taken just before the attempt and compared afterwards
    // in both databases.
    db().exec("UPDATE DAT_CBN SET COD_CTC = 0 WHERE ID_CBN = ?", {bank});
    const QStringList before = RowsOfBothDatabases(db(), tables);
    ExpectUnsetAccount([&] { pay(3, local, 4, bank); },
                       "Tiene que especificar la Cuenta del Catalogo de la Cuenta de Banco");
    EXPECT_EQ(RowsOfBothDatabases(db(), tables), before);

    start();
    TfrmGen_CRPP* form = registerFor(1, local, M("100"));
    ASSERT_NE(form, nullptr);
    form->DAT_RPP().setValue("COD_TPG", 2);
    // The same form is submitted again for each unset column. That works because a refusal leaves
    // it open with its row intact, and the invoice still owes its full 500 since no earlier case
    // was saved.
    ForEachUnsetParameter({"CCG_CTC", "CXP1_CTC"}, tables, [&](const QString& message) {
        ExpectUnsetAccount([&] { form->cmdAceptarClick(); }, message);
    });
    form->close();
    Flush();
}

TEST_F(PaymentsTest, InvoicePaymentSettlesTheWholeBalanceAndLeavesAPartOpen) {
    // Of 500 owed, paying 500 leaves 0 and closes the invoice as 'PG'; paying 120.50 leaves 379.50
    // and it stays 'PC'.
    const struct Case {
        const char* paid;
        const char* state;
        const char* left;
    } cases[] = {{"500", "PG", "0"}, {"120.50", "PC", "379.50"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paid);
        const int pvd = supplier(QStringLiteral("Pinturas %1").arg(c.paid));
        const int fdc = invoice(pvd, QDate(2026, 2, 1), M("500"), 1, 7001);
        // The program is started and stopped once per case, so that each run finds the supplier
        // just inserted and a menu that has not been used.
        start();
        TfrmGen_CRPP* form = registerFor(1, fdc, M(c.paid));
        ASSERT_NE(form, nullptr);
        // The concept names the invoice by its key, not by the supplier's invoice number 7001.
        EXPECT_EQ(form->DAT_RPP().field("CCT_RPP").asString(),
                  QStringLiteral("Abono a Factura No.: %1").arg(fdc));
        // The menu entry stays off from the chooser to the saved register, so a second chain
        // cannot be opened over the first.
        EXPECT_FALSE(p->CuentasporPagar1->isEnabled()) << "off through the whole chain";
        const int rpp = accept(form);
        EXPECT_TRUE(p->CuentasporPagar1->isEnabled()) << "the chain ended with the save";
        EXPECT_EQ(newest<PaymentSelection>(), nullptr) << "the selection closed with the save";
        EXPECT_EQ(state(fdc), QLatin1String(c.state));
        EXPECT_EQ(balance(fdc), M(c.left));
        const int entry = entryOf(rpp);
        ASSERT_GT(entry, 0);
        EXPECT_EQ(db().scalar("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toString(),
                  QStringLiteral("[CXP][ABN][%1]").arg(pvd));
        // The entry has two sides of equal amount: cash is credited and the payable account of the
        // invoice's origin is debited. The application checked next carries the same amount under
        // the same entry.
        EXPECT_EQ(lines(entry), sorted({line(acc.ccg, "0", c.paid), line(acc.cxp1, c.paid, "0")}));
        EXPECT_EQ(MoneyOf(db().scalar("SELECT MNT_ABN FROM CXP_ABN WHERE COD_DRO = ?", {entry})),
                  M(c.paid));
        p.stop();
    }
}

TEST_F(PaymentsTest, OnAccountPaysOldestFirstAndPostsEachOrigin) {
    const int pvd = supplier(QStringLiteral("Importadora Rivas"));
    // Three invoices in date order with origins 1, 2 and 1. A payment of 250 closes the first with
    // 100, puts the remaining 150 on the second, which keeps 50 open, and never reaches the third.
    const int a = invoice(pvd, QDate(2026, 1, 5), M("100"), 1, 501);
    const int b = invoice(pvd, QDate(2026, 2, 1), M("200"), 2, 502);
    const int c = invoice(pvd, QDate(2026, 3, 1), M("300"), 1, 503);
    InstallReports({"rptRPP"});
    start();
    TfrmGen_CRPP* form = registerFor(2, pvd, M("250"));
    ASSERT_NE(form, nullptr);
    const int rpp = accept(form);
    EXPECT_EQ(state(a), "PG");
    EXPECT_EQ(state(b), "PC");
    EXPECT_EQ(state(c), "PC");
    EXPECT_EQ(balance(a), Money());
    EXPECT_EQ(balance(b), M("50"));
    EXPECT_EQ(balance(c), M("300"));
    const int entry = entryOf(rpp);
    // The credit is one line for the whole 250, while the debit is split by origin: 100 to cxp1
    // for the first invoice and 150 to cxp2 for the second.
    EXPECT_EQ(lines(entry), sorted({line(acc.ccg, "0", "250"), line(acc.cxp1, "100", "0"),
                                    line(acc.cxp2, "150", "0")}));
    // The print names every paid invoice by its number.
    auto report = p->paymentReport(rpp);
    // The text uses the supplier's invoice numbers and the amount applied to each. Invoice 503
    // does not appear because it received nothing.
    EXPECT_EQ(report->parameter("PFacturas"), "Facturas Abonadas: 501 - $100.00, 502 - $150.00.");
}

TEST_F(PaymentsTest, OnAccountBeyondTheOpenInvoicesAndTiesByKey) {
    // Two invoices of one date: the older key first. The amount is edited
    // above what is open later; what finds no invoice stays on CXP1_CTC.
    const int pvd = supplier(QStringLiteral("Talleres Unidos"));
    const int first = invoice(pvd, QDate(2026, 1, 5), M("80"), 2, 601);
    const int second = invoice(pvd, QDate(2026, 1, 5), M("80"), 2, 602);
    start();
    // Of the 100, the first invoice takes its 80 and the second gets 20, leaving 60 open. With
    // equal dates only the key decides, so swapping the two would show up in both balances.
    const int rpp = accept(registerFor(2, pvd, M("100")));
    EXPECT_EQ(balance(first), Money());
    EXPECT_EQ(balance(second), M("60"));
    TfrmMan_CXP* list = p->CuentasporPagar2Click();
    ASSERT_TRUE(list->dataset().locate("ID_RPP", rpp));
    TfrmMan_RPPC* edit = list->cmdEditarClick();
    ASSERT_NE(edit, nullptr);
    // The edit gives back the payment's own 100 before it spreads the new amount, so 160 is open
    // again. Of 190, 80 goes to each invoice and 30 finds none.
    edit->DAT_RPP().setValue("MNT_RPP", M("190"));
    // An edit asks just the print question; the message with the payment number belongs to a new
    // payment.
    dialogs.expectConfirm(QStringLiteral("Desea imprimir este Registro de Pago de Ingreso?"),
                          false);
    edit->cmdAceptarClick();
    dialogs.verify();
    const int entry = entryOf(rpp);
    EXPECT_EQ(state(first), "PG");
    EXPECT_EQ(state(second), "PG");
    // Both invoices have origin 2, so their 160 is debited to cxp2, while the 30 without an
    // invoice goes to cxp1. The applications below add up to 160 and not 190, because the surplus
    // has no payable to be applied to.
    EXPECT_EQ(lines(entry), sorted({line(acc.ccg, "0", "190"), line(acc.cxp1, "30", "0"),
                                    line(acc.cxp2, "160", "0")}));
    EXPECT_EQ(db().scalar("SELECT SUM(MNT_ABN) FROM CXP_ABN WHERE COD_DRO = ?", {entry}).toString(),
              "160.0000");
}

TEST_F(PaymentsTest, OpeningBalancePaymentDebitsTheAccountItsOriginCredited) {
    const int local = supplier(QStringLiteral("Aceros Locales"));
    const int foreign = supplier(QStringLiteral("Parts Inc"));
    // The foreign supplier has two balances, 900 and 100, which the selection must show as a
    // single debt of 1000.
    openingBalance(local, M("300"), 1);
    openingBalance(foreign, M("900"), 2);
    openingBalance(foreign, M("100"), 2);
    start();
    // Each supplier pays 250 as an employee loan, so the credit is on cpe both times and only the
    // debit changes with the origin.
    for (const auto& [pvd, account] : {std::pair{local, acc.cxp1}, {foreign, acc.cxp2}}) {
        SCOPED_TRACE(pvd);
        TfrmGen_CRPP* form = registerFor(3, pvd, M("250"));
        ASSERT_NE(form, nullptr);
        const int rpp = accept(form, 3);
        const int entry = entryOf(rpp);
        EXPECT_EQ(lines(entry), sorted({line(acc.cpe, "0", "250"), line(account, "250", "0")}));
        // An opening balance is no invoice payable, so its payment posts an entry but writes no
        // application.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CXP_ABN WHERE COD_DRO = ?", {entry}).toInt(),
                  0);
    }
    // What is left of each: one row per supplier, the same row each time.
    TfrmGen_CXP* chooser = p->openPaymentChooser();
    PaymentSelection* selection = chooser->cmdAbnBalanceIniClick();
    ASSERT_NE(selection, nullptr);
    // The local supplier still owes 50 of 300 and the foreign one 750 of 1000, so both remain in
    // the list with one row each.
    ASSERT_EQ(selection->list().recordCount(), 2);
    selection->list().locate("ID_PVD", foreign);
    EXPECT_EQ(selection->list().field("BAL_FDC").asMoney(), M("750"));
    // One cent above the 750 left, and below the original 1000, so the refusal shows that the
    // earlier payment was counted.
    selection->CXP_ABN().setValue("MNT_ABN", M("750.01"));
    dialogs.expectError(AmountAboveDebtMessage);
    selection->cmdAceptarClick();
    dialogs.verify();
}

TEST_F(PaymentsTest, OpeningBalancePaymentsStayWithinTheDebtInTheRowsCurrency) {
    // A payment is held to what the supplier's opening balances still owe in
    // the row's currency (the list's debt): balances in another currency do
    // not count, and payments that named another row of the supplier do.
    auto bip = [](int pvd, const char* value, int currency) {
        // Unlike openingBalance(), this one sets the currency explicitly: 0 is the local one and 1
        // the other.
        return Insert(QStringLiteral("INSERT INTO PVD_BIP (COD_PVD, FCH_BIP, VAL_BIP, COD_ORG, "
                                     "COD_MND) VALUES (?, '2026-01-01', ?, 1, ?)"),
                      {pvd, V(M(value)), currency});
    };
    auto pay = [](int row, int pvd, const char* amount) {
        // Builds the same row as SavedPayment() but turns the outcome into text, either "saved" or
        // the refusal's message, so that each check below is one comparison.
        data::Dataset rpp(db());
        rpp.openTable("DAT_RPP", {.filter = "1 = 0"});
        rpp.append();
        for (const auto& [f, v] :
             std::initializer_list<std::pair<const char*, QVariant>>{{"TIP_RPP", 5},
                                                                     {"COD_DOC", row},
                                                                     {"COD_PVD", pvd},
                                                                     {"FCH_RPP", QDate(2026, 4, 1)},
                                                                     {"COD_MND", 0},
                                                                     {"TDC2_RPP", 1.0},
                                                                     {"CCT_RPP", "Pago"},
                                                                     {"COD_TPG", 2},
                                                                     {"DOC_TPG", 0},
                                                                     {"SUM_RPP", "X"}})
            rpp.setValue(f, v);
        rpp.setValue("MNT_RPP", M(amount));
        try {
            data::Transaction::retrying(db(), [&] { return SavePayment(db(), rpp); });
            return QStringLiteral("saved");
        } catch (const PaymentRefused& e) {
            return QString::fromStdString(e.what());
        }
    };
    const QString refused = AmountAboveDebtMessage;

    const int mixed = supplier(QStringLiteral("Repuestos Dos Monedas"));
    const int local = bip(mixed, "1000", 0);
    bip(mixed, "500", 1);
    // The supplier owes 1000 in currency 0 and 500 in currency 1. A payment of 1200 would fit into
    // 1500, so its refusal proves that the two are not added together; exactly 1000 is still
    // accepted.
    EXPECT_EQ(OpeningBalanceDebt(db(), local), M("1000"));
    EXPECT_EQ(pay(local, mixed, "1200"), refused) << "the dollars are no pesos";
    EXPECT_EQ(pay(local, mixed, "1000"), QStringLiteral("saved"));

    const int two = supplier(QStringLiteral("Lubricantes Norte"));
    const int first = bip(two, "300", 0);
    const int second = bip(two, "200", 0);
    // The two rows form one debt of 500. After 300 is paid against the first row 200 is left,
    // whichever row is asked about, so another 300 is refused and 200 is the last amount that
    // fits.
    EXPECT_EQ(pay(first, two, "300"), QStringLiteral("saved"));
    EXPECT_EQ(OpeningBalanceDebt(db(), second), M("200"));
    EXPECT_EQ(pay(second, two, "300"), refused) << "the first row's payment counts too";
    EXPECT_EQ(pay(second, two, "200"), QStringLiteral("saved"));
    // Asked through the first row after a payment that named the second: the answer is zero, since
    // the debt belongs to the supplier and the currency and not to one row.
    EXPECT_EQ(OpeningBalanceDebt(db(), first), Money());
}

TEST_F(PaymentsTest, SelectionsRefuseEmptyListsAndAmountsOutsideTheDebt) {
    start();
    // Empty lists: the form says so, closes, and the chooser is back.
    dialogs.expectInfo("No hay Facturas por Pagar");
    EXPECT_EQ(p->openPaymentChooser()->cmdPagoClick(), nullptr);
    dialogs.verify();
    // The chooser has to be looked up again: it closed when the selection opened, and the one on
    // screen now is a new form.
    TfrmGen_CXP* chooser = newest<TfrmGen_CXP>();
    ASSERT_NE(chooser, nullptr) << "the chooser reopened";
    dialogs.expectInfo("No hay Proveedores con Deudas");
    EXPECT_EQ(chooser->cmdAbonoClick(), nullptr);
    dialogs.verify();
    newest<TfrmGen_CXP>()->close();
    Flush();
    EXPECT_TRUE(p->CuentasporPagar1->isEnabled()) << "the chooser closed by the user";

    const int pvd = supplier(QStringLiteral("Vidrios del Este"));
    const int fdc = invoice(pvd, QDate(2026, 1, 10), M("75"), 1, 42);
    // The supplier was added after start(), so the program's open supplier dataset does not hold
    // it until it is read again.
    p.data->DAT_PVD->requery();
    // The limits on both sides: zero and negative amounts are not positive, and 75.0001 exceeds
    // the debt of 75 by the smallest step of four decimals.
    const struct Case {
        const char* amount;
        QString message;
    } cases[] = {{"0", AmountNotPositiveMessage},
                 {"-1", AmountNotPositiveMessage},
                 {"75.0001", AmountAboveDebtMessage}};
    PaymentSelection* selection = p->openPaymentChooser()->cmdPagoClick();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->CXP_ABN().field("MNT_ABN").asMoney(), M("75")) << "the row's balance";
    for (const Case& c : cases) {
        // Puts the list on the invoice before the amount is written, so that each case begins from
        // the same row whatever the previous refusal left behind.
        selection->list().locate("ID_FDC", fdc);
        selection->CXP_ABN().setValue("MNT_ABN", M(c.amount));
        dialogs.expectError(c.message);
        selection->cmdAceptarClick();
        dialogs.verify();
        EXPECT_EQ(newest<TfrmGen_CRPP>(), nullptr);
    }
    // The register closed unsaved gives the selection back.
    selection->CXP_ABN().setValue("MNT_ABN", M("75"));
    // An accepted selection is not closed but disabled while the register is open. That lets it
    // come back if the register is closed without saving, and no payment row may exist by then.
    selection->cmdAceptarClick();
    TfrmGen_CRPP* form = newest<TfrmGen_CRPP>();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(selection->isEnabled());
    form->close();
    Flush();
    EXPECT_TRUE(selection->isEnabled());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_RPP").toInt(), 0);
}

TEST_F(PaymentsTest, RegisterChecksRunInTheirOrder) {
    const int pvd = supplier(QStringLiteral("Gomas y Aros"));
    const int fdc = invoice(pvd, QDate(2026, 1, 10), M("90"), 1, 43);
    start();
    // Each case spoils one field of an otherwise valid row and names the message it must raise. A
    // negative amount is reported as a missing sum in words, while zero is reported as a missing
    // amount, so the two are different checks.
    const struct Case {
        std::function<void(data::Dataset&)> spoil;
        const char* message;
    } cases[] = {
        {[](data::Dataset& r) { r.setValue("COD_PVD", 999999); },
         "Tiene que especificar de quien se recibe el monto"},
        {[](data::Dataset& r) { r.setValue("MNT_RPP", M("-5")); },
         "Tiene que especificar la suma textualmente"},
        {[](data::Dataset& r) { r.setValue("MNT_RPP", Money()); },
         "Tiene que especificar el monto"},
        {[](data::Dataset& r) { r.setValue("COD_MND", 9); }, "Tiene que especificar la Moneda"},
        {[](data::Dataset& r) { r.setValue("CCT_RPP", " "); }, "Tiene que especificar el Concepto"},
        {[](data::Dataset& r) { r.setValue("COD_TPG", 0); },
         "Tiene que especificar el Tipo de Pago"},
    };
    TfrmGen_CRPP* form = registerFor(1, fdc, M("90"));
    ASSERT_NE(form, nullptr);
    data::Dataset& rpp = form->DAT_RPP();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // All cases share one form and one row, so the values spoiled by the case before are
        // restored first. Otherwise the earlier error would be reported again in place of the one
        // being tested.
        rpp.setValue("COD_PVD", pvd);
        rpp.setValue("MNT_RPP", M("90"));
        rpp.setValue("COD_MND", 0);
        rpp.setValue("CCT_RPP", "Abono");
        rpp.setValue("COD_TPG", 2);
        c.spoil(rpp);
        dialogs.expectError(QString::fromLatin1(c.message));
        form->cmdAceptarClick();
        dialogs.verify();
    }
    // None of the refusals may leave a payment or a journal entry, so the checks have to come
    // before the first write.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_RPP").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_DRO").toInt(), 0);
    // Paid meanwhile by another user: refused at the save, nothing written.
    db().exec("INSERT INTO CXP_ABN (COD_CXP, COD_DRO, FCH_ABN, MNT_ABN) SELECT ID_CXP, 999, "
              "'2026-01-11', 50 FROM FDC_CXP WHERE COD_FDC = ?",
              {fdc});
    // The last case left the payment type at 0, which would be refused first. The amount is still
    // 90, but another payment of 50 now leaves only 40 owed, so the save itself must refuse
    // although the form was opened with 90 available.
    rpp.setValue("COD_TPG", 2);
    dialogs.expectError(AmountAboveDebtMessage);
    form->cmdAceptarClick();
    dialogs.verify();
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_DRO").toInt(), 0);
    // Still 'PC': the row was inserted directly, without the code that sets states, and the
    // refused save changed nothing.
    EXPECT_EQ(state(fdc), "PC");
}

TEST_F(PaymentsTest, MirrorCopiesEntriesBeforeApplicationsAndKeepsEarlierOnes) {
    mirrorOn();
    const int pvd = supplier(QStringLiteral("Frenos del Norte"), true);
    const int a = invoice(pvd, QDate(2026, 1, 5), M("100"), 1, 11, true);
    const int b = invoice(pvd, QDate(2026, 1, 6), M("100"), 1, 12, true);
    start();
    // Two payments in a row, since the second save copies to the mirror again and must not drop
    // what the first one put there. The second pays 40 of 100 and leaves 60.
    const int first = accept(registerFor(1, a, M("100")));
    const int second = accept(registerFor(1, b, M("40")));
    EXPECT_EQ(balance(a, true), Money()) << "the first payment's twin application is still there";
    EXPECT_EQ(balance(b, true), M("60"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT EST_FDC FROM %1 WHERE IDC_DOC = ?")
                              .arg(MirrorTable("DAT_FDC")),
                          {a})
                  .toString(),
              "PG");
    for (int rpp : {first, second}) {
        const int entry = entryOf(rpp);
        // The entry's IDC_DOC leads to its twin, whose two lines are filed under the mirror's own
        // key. Counting under that key shows that the lines were not copied with the main one.
        const int twinEntry =
            db().scalar("SELECT IDC_DOC FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toInt();
        ASSERT_GT(twinEntry, 0);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_DRO = ?")
                                  .arg(MirrorTable("DRO_CTA")),
                              {twinEntry})
                      .toInt(),
                  2);
        // The twin payment names the twins of its entry, supplier and invoice.
        data::Command twin(db(), QStringLiteral("SELECT COD_DRO, COD_PVD, COD_DOC FROM %1 WHERE "
                                                "IDC_DOC = ?")
                                     .arg(MirrorTable("DAT_RPP")));
        twin.bind(rpp).exec();
        ASSERT_TRUE(twin.next());
        EXPECT_EQ(twin.value(0).toInt(), twinEntry);
        EXPECT_EQ(twin.value(1).toInt(),
                  db().scalar("SELECT IDC_DOC FROM DAT_PVD WHERE ID_PVD = ?", {pvd}).toInt());
    }
    // An application names its entry by key. Copied before the entry has a twin, it would have no
    // mirror key to carry, so a row under 0 would reveal that the steps ran in the wrong order.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_DRO = 0")
                              .arg(MirrorTable("CXP_ABN")))
                  .toInt(),
              0)
        << "never lines under key 0";
    // The delete takes the twins along and reopens the twin invoice.
    TfrmMan_CXP* list = p->CuentasporPagar2Click();
    // After the first payment is removed, its 100 is owed again in the mirror, the twin invoice
    // goes back to 'PC' and the twin payment is gone.
    list->dataset().locate("ID_RPP", first);
    dialogs.expectConfirm("Esta seguro que desea eliminar este Abono", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(balance(a, true), M("100"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT EST_FDC FROM %1 WHERE IDC_DOC = ?")
                              .arg(MirrorTable("DAT_FDC")),
                          {a})
                  .toString(),
              "PC");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IDC_DOC = ?")
                              .arg(MirrorTable("DAT_RPP")),
                          {first})
                  .toInt(),
              0);
}

TEST_F(PaymentsTest, ListEditsRepostUnderTheSameEntry) {
    const int pvd = supplier(QStringLiteral("Lubricantes Sur"));
    const int fdc = invoice(pvd, QDate(2026, 1, 5), M("300"), 1, 77);
    start();
    const int rpp = accept(registerFor(1, fdc, M("100")));
    const int entry = entryOf(rpp);
    TfrmMan_CXP* list = p->CuentasporPagar2Click();
    // The cases run one after the other on the same payment, each starting from what the last one
    // saved. From 100 it goes to 300, which is allowed because its own 100 is given back first;
    // then to 50, which reopens the invoice; then to another payment type, which moves the credit
    // to cpe. The last asks for 300.01 and must leave the third case's result.
    const struct Case {
        const char* amount;
        int payType;
        const char* error; // nullptr: saved
        const char* left;
        const char* state;
        int account;
    } cases[] = {
        {"300", 2, nullptr, "0", "PG", acc.ccg},
        {"50", 2, nullptr, "250", "PC", acc.ccg},
        {"50", 3, nullptr, "250", "PC", acc.cpe},
        {"300.01", 3, "El Monto especificado es mayor a la Deuda", "250", "PC", acc.cpe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        ASSERT_TRUE(list->dataset().locate("ID_RPP", rpp));
        TfrmMan_RPPC* edit = list->cmdEditarClick();
        ASSERT_NE(edit, nullptr);
        // The list is locked while its edit window is open and is released when that window goes,
        // whether it was saved or closed.
        EXPECT_FALSE(list->isEnabled());
        EXPECT_FALSE(edit->txtMonto->isReadOnly());
        edit->DAT_RPP().setValue("MNT_RPP", M(c.amount));
        edit->DAT_RPP().setValue("COD_TPG", c.payType);
        if (c.error)
            dialogs.expectError(QString::fromLatin1(c.error));
        else
            dialogs.expectConfirm("Desea imprimir este Registro de Pago de Ingreso?", false);
        edit->cmdAceptarClick();
        dialogs.verify();
        // A refused edit leaves its window open, so the test closes it; a saved one has closed
        // itself.
        if (c.error)
            edit->close();
        Flush();
        EXPECT_TRUE(list->isEnabled());
        EXPECT_EQ(entryOf(rpp), entry) << "the entry survives the edit";
        EXPECT_EQ(balance(fdc), M(c.left));
        EXPECT_EQ(state(fdc), QLatin1String(c.state));
        // After the refusal the entry must still show the 50 saved by the case before it.
        // Comparing the complete entry also shows that an edit replaces the old lines and does not
        // add to them.
        const QString paid = c.error ? "50" : c.amount;
        EXPECT_EQ(lines(entry), sorted({line(c.account, "0", paid), line(acc.cxp1, paid, "0")}));
    }
}

TEST_F(PaymentsTest, DeletesReopenInvoicesUnlessOthersStillSettleThem) {
    const int pvd = supplier(QStringLiteral("Electricos Beltre"));
    const int a = invoice(pvd, QDate(2026, 1, 5), M("100"), 1, 1);
    const int b = invoice(pvd, QDate(2026, 1, 9), M("100"), 1, 2);
    openingBalance(pvd, M("70"), 1);
    start();
    // A paid twice over by two payments of type 3 and one on account; the
    // account payment goes to A first, then B.
    const int part = accept(registerFor(1, a, M("60")));
    // A already has 60 of its 100 paid, so this 90 puts 40 on A and 50 on B. A is thereby settled
    // by two payments together, and removing either one must open it again.
    const int onAccount = accept(registerFor(2, pvd, M("90")));
    const int opening = accept(registerFor(3, pvd, M("70")));
    EXPECT_EQ(state(a), "PG");
    EXPECT_EQ(balance(b), M("50"));
    TfrmMan_CXP* list = p->CuentasporPagar2Click();
    auto remove = [&](int rpp) {
        ASSERT_TRUE(list->dataset().locate("ID_RPP", rpp));
        // The entry key has to be read before the delete, because the payment row that holds it is
        // gone afterwards.
        const int entry = entryOf(rpp);
        dialogs.expectConfirm("Esta seguro que desea eliminar este Abono", true);
        list->cmdEliminarClick();
        dialogs.verify();
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toInt(), 0);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {entry}).toInt(),
                  0);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM CXP_ABN WHERE COD_DRO = ?", {entry}).toInt(),
                  0);
    };
    // Refused answer: nothing changes.
    list->dataset().locate("ID_RPP", part);
    dialogs.expectConfirm("Esta seguro que desea eliminar este Abono", false);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(list->dataset().recordCount(), 3);

    // The opening balance payment has no applications, so its removal must leave A settled.
    remove(opening);
    EXPECT_EQ(state(a), "PG");
    // Takes back 40 from A and 50 from B. A keeps the 60 of the other payment and owes 40, and B
    // owes its full 100 again.
    remove(onAccount);
    EXPECT_EQ(state(a), "PC") << "the on-account payment had completed A";
    EXPECT_EQ(balance(a), M("40"));
    EXPECT_EQ(balance(b), M("100"));
    remove(part);
    EXPECT_EQ(balance(a), M("100"));
    EXPECT_EQ(list->dataset().recordCount(), 0);
    // On an empty list each of the four commands answers with its own message and does nothing
    // else. The messages are queued in the order of the clicks below.
    dialogs.expectInfo("No hay Cuentas por Pagar para ELIMINAR")
        .expectInfo("No hay Cuentas por Pagar para EDITAR")
        .expectInfo("No hay Cuentas por Pagar para IMPRIMIR")
        .expectError("No hay Cuentas por Pagar para Ver su Entrada de Diario");
    list->cmdEliminarClick();
    list->cmdEditarClick();
    list->cmdImprimirClick();
    list->EntradadeDiario1Click();
    dialogs.verify();
}

TEST_F(PaymentsTest, CheckPaymentsPayInLocalMoneyAndFollowTheirPayment) {
    mirrorOn();
    const int bank = AddBankAccount({.account = acc.bank});
    // The check's ledger row in the mirror names the mirror's bank account, so the bank needs a
    // twin before the payment is saved.
    const int bankTwin =
        AddTwin("DAT_CBN", "ID_CBN", bank, "NOM_CBN", {QStringLiteral("Corriente")});
    const int pvd = supplier(QStringLiteral("Paint Supply Corp"), true);
    // An invoice in currency 1 with origin 2: its payments are posted to cxp2 in local money but
    // applied in the invoice's own currency.
    const int fdc = invoice(pvd, QDate(2026, 1, 5), M("400"), 2, 901, true, 1);
    start();
    TfrmGen_CRPP* form = registerFor(1, fdc, M("100"));
    ASSERT_NE(form, nullptr);
    data::Dataset& rpp = form->DAT_RPP();
    rpp.setValue("COD_MND", 1);
    rpp.setValue("TDC2_RPP", 58.25);
    rpp.setValue("COD_TPG", 4);
    // With payment type 4 this click does not save. It opens the check window, and the payment is
    // written only when the check is accepted.
    form->cmdAceptarClick();
    TfrmMan_CHQC* check = newest<TfrmMan_CHQC>();
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(form->isEnabled()) << "the register waits for its check";
    // 100 at a rate of 58.25 is 5825 in local money, the amount the check is made out for.
    EXPECT_EQ(check->DAT_CHQ().field("MNT_CHQ").asMoney(), M("5825"));
    check->DAT_CHQ().setValue("COD_CBN", bank);
    check->DAT_CHQ().setValue("NUM_CHQ", 3101);
    // Read this late because it must be the counter's value just before the check window saves the
    // payment.
    const int rppId = nextPayment();
    dialogs.expectInfo(QStringLiteral("Se ha generado el Registro de Pago No.: %1.").arg(rppId))
        .expectConfirm("Desea imprimir este Registro de Pago de Ingreso?", false);
    check->cmdAceptarClick();
    dialogs.verify();
    Flush();
    EXPECT_EQ(newest<TfrmGen_CRPP>(), nullptr);
    const int entry = entryOf(rppId);
    // DOC_TPG records the source of the money, which for a check is the bank account.
    EXPECT_EQ(db().scalar("SELECT DOC_TPG FROM DAT_RPP WHERE ID_RPP = ?", {rppId}).toInt(), bank);
    EXPECT_EQ(lines(entry), sorted({line(acc.bank, "0", "5825"), line(acc.cxp2, "5825", "0")}));
    EXPECT_EQ(balance(fdc), M("300")) << "applied in the invoice's currency";
    // The check is found through the payment's entry. Its key is kept for the later steps, where
    // an edit must reuse this check instead of writing another.
    const int chq = db().scalar("SELECT ID_CHQ FROM DAT_CHQ WHERE COD_DRO = ?", {entry}).toInt();
    ASSERT_GT(chq, 0);
    const int chqTwin = db().scalar("SELECT IDC_DOC FROM DAT_CHQ WHERE ID_CHQ = ?", {chq}).toInt();
    ASSERT_GT(chqTwin, 0);
    // Checks what the payment left behind for a given amount: one check, its account line, its
    // bank ledger row and the ledger row's twin. It runs again after each edit, so a second check
    // or rows still holding the old amount would fail it.
    auto checkRows = [&](const char* amount) {
        SCOPED_TRACE(amount);
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM DAT_CHQ").toInt(), 1);
        EXPECT_EQ(MoneyOf(db().scalar("SELECT MNT_CHQ FROM DAT_CHQ WHERE ID_CHQ = ?", {chq})),
                  M(amount));
        EXPECT_EQ(WholeRows("CHQ_CTA", "COD_CHQ"),
                  QStringLiteral("COD_CHQ=%1 COD_CTC=%2 VAL_CTC=%3 COD_EDM=0")
                      .arg(chq)
                      .arg(acc.cxp2)
                      .arg(M(amount).toSqlText()));
        EXPECT_EQ(WholeRows("CBN_LBN", "COD_DOC"),
                  QStringLiteral("COD_CBN=%1 FCH_LBN=2026-03-15 COD_TIP=3 COD_DOC=%2 COD_REF=3101 "
                                 "DR_LBN=%3 CR_LBN=0.0000 DSC_LBN=Pago Proveedor: PAINT SUPPLY "
                                 "CORP COD_EDM=0")
                      .arg(bank)
                      .arg(chq)
                      .arg(M(amount).toSqlText()));
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_CBN = ? AND "
                                             "COD_DOC = ? AND DR_LBN = ?")
                                  .arg(MirrorTable("CBN_LBN")),
                              {bankTwin, chqTwin, V(M(amount))})
                      .toInt(),
                  1);
    };
    checkRows("5825");

    // Edited: the dialog opens on the payment's check; cancelled, nothing changes.
    TfrmMan_CXP* list = p->CuentasporPagar2Click();
    ASSERT_TRUE(list->dataset().locate("ID_RPP", rppId));
    TfrmMan_RPPC* edit = list->cmdEditarClick();
    // 50 at the rate of 58.25 is 2912.50. The check window shows this new amount, but until it is
    // accepted both the payment and the check keep the old figures.
    edit->DAT_RPP().setValue("MNT_RPP", M("50"));
    edit->cmdAceptarClick();
    check = newest<TfrmMan_CHQC>();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->DAT_CHQ().field("ID_CHQ").asInt(), chq);
    EXPECT_EQ(check->DAT_CHQ().field("MNT_CHQ").asMoney(), M("2912.50"));
    // Closing the check gives the edit window back, still unsaved. The payment must still be 100
    // and the check's rows must still read 5825.
    check->close();
    Flush();
    EXPECT_TRUE(edit->isEnabled());
    edit->close();
    Flush();
    EXPECT_EQ(MoneyOf(db().scalar("SELECT MNT_RPP FROM DAT_RPP WHERE ID_RPP = ?", {rppId})),
              M("100"));
    checkRows("5825");

    // Accepted: the same check, its line and ledger rows replaced.
    edit = list->cmdEditarClick();
    // The same change again, this time accepted. The invoice then has 50 applied instead of 100,
    // so 350 of its 400 is owed in both databases.
    edit->DAT_RPP().setValue("MNT_RPP", M("50"));
    edit->cmdAceptarClick();
    check = newest<TfrmMan_CHQC>();
    dialogs.expectConfirm("Desea imprimir este Registro de Pago de Ingreso?", false);
    check->cmdAceptarClick();
    dialogs.verify();
    Flush();
    checkRows("2912.5");
    EXPECT_EQ(balance(fdc), M("350"));
    EXPECT_EQ(balance(fdc, true), M("350"));

    // Paid in cash instead: the check goes with its lines, rows and twins.
    ASSERT_TRUE(list->dataset().locate("ID_RPP", rppId));
    // Type 2 needs no check window, so the edit saves directly and has to remove the check of the
    // earlier type along with everything that hangs on it.
    edit = list->cmdEditarClick();
    edit->DAT_RPP().setValue("COD_TPG", 2);
    dialogs.expectConfirm("Desea imprimir este Registro de Pago de Ingreso?", false);
    edit->cmdAceptarClick();
    dialogs.verify();
    for (const QString& table :
         {QStringLiteral("DAT_CHQ"), QStringLiteral("CHQ_CTA"), QStringLiteral("CBN_LBN"),
          MirrorTable("DAT_CHQ"), MirrorTable("CHQ_CTA"), MirrorTable("CBN_LBN")})
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0)
            << table.toStdString();
}

TEST_F(PaymentsTest, DeletingACheckOrPettyCashPaymentRemovesWhatPaidIt) {
    mirrorOn();
    const int bank = AddBankAccount({.account = acc.bank});
    AddTwin("DAT_CBN", "ID_CBN", bank, "NOM_CBN", {QStringLiteral("Corriente")});
    db().exec("INSERT INTO DAT_CJS (FCH_CJS, NOM_CJS, VAL_CJS) VALUES ('2026-01-01', 'Caja', 500)");
    // SetUp() emptied the table, so the highest key is that of the box just inserted.
    const int box = db().scalar("SELECT MAX(ID_CJS) FROM DAT_CJS").toInt();
    AddTwin("DAT_CJS", "ID_CJS", box, "NOM_CJS", {QStringLiteral("Caja")});
    const int pvd = supplier(QStringLiteral("Ferreteria Central"), true);
    const int fdc = invoice(pvd, QDate(2026, 1, 5), M("400"), 1, 31, true);
    start();

    // By check.
    TfrmGen_CRPP* form = registerFor(1, fdc, M("150"));
    // Type 4 goes through the check window; 150 of the invoice's 400 is paid this way.
    form->DAT_RPP().setValue("COD_TPG", 4);
    form->cmdAceptarClick();
    TfrmMan_CHQC* check = newest<TfrmMan_CHQC>();
    check->DAT_CHQ().setValue("COD_CBN", bank);
    check->DAT_CHQ().setValue("NUM_CHQ", 77);
    const int byCheck = nextPayment();
    dialogs.expectInfo(QStringLiteral("Se ha generado el Registro de Pago No.: %1.").arg(byCheck))
        .expectConfirm("Desea imprimir este Registro de Pago de Ingreso?", false);
    check->cmdAceptarClick();
    dialogs.verify();

    // From petty cash: the disbursement and its move, under the payment's entry.
    form = registerFor(1, fdc, M("100"));
    // Type 1 opens the disbursement window, where the petty cash box is chosen before anything is
    // saved.
    form->DAT_RPP().setValue("COD_TPG", 1);
    form->cmdAceptarClick();
    TfrmMan_DCJC3* disbursement = newest<TfrmMan_DCJC3>();
    ASSERT_NE(disbursement, nullptr);
    disbursement->DAT_DCJ().setValue("COD_CJS", box);
    const int byBox = nextPayment();
    dialogs.expectInfo(QStringLiteral("Se ha generado el Registro de Pago No.: %1.").arg(byBox))
        .expectConfirm("Desea imprimir este Registro de Pago de Ingreso?", false);
    disbursement->cmdAceptarClick();
    dialogs.verify();
    const int boxEntry = entryOf(byBox);
    // Petty cash is credited through ccc. The disbursement is then found by the payment's entry,
    // and the box's move by the disbursement's key.
    EXPECT_EQ(lines(boxEntry), sorted({line(acc.ccc, "0", "100"), line(acc.cxp1, "100", "0")}));
    const int dcj = db().scalar("SELECT ID_DCJ FROM DAT_DCJ WHERE COD_DRO = ?", {boxEntry}).toInt();
    ASSERT_GT(dcj, 0);
    EXPECT_EQ(
        MoneyOf(db().scalar("SELECT DR_MOV FROM CJS_MOV WHERE COD_TIP = 3 AND COD_DOC = ?", {dcj})),
        M("100"));
    // 400 less 150 by check and 100 from petty cash.
    EXPECT_EQ(balance(fdc), M("150"));

    TfrmMan_CXP* list = p->CuentasporPagar2Click();
    for (int rpp : {byCheck, byBox}) {
        ASSERT_TRUE(list->dataset().locate("ID_RPP", rpp));
        dialogs.expectConfirm("Esta seguro que desea eliminar este Abono", true);
        list->cmdEliminarClick();
        dialogs.verify();
    }
    EXPECT_EQ(balance(fdc), M("400"));
    EXPECT_EQ(balance(fdc, true), M("400"));
    // The tables were empty at the start, so these rows could only have come from the two
    // payments, and a plain count of zero is enough. The bank account and the box are not in the
    // list, as they must survive the deletes.
    for (const char* table :
         {"DAT_CHQ", "CHQ_CTA", "CBN_LBN", "DAT_DCJ", "CJS_MOV", "DAT_DRO", "DRO_CTA", "DAT_RPP"}) {
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0)
            << table;
        EXPECT_EQ(
            db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable(table))).toInt(),
            0)
            << "mirror " << table;
    }
}

TEST_F(PaymentsTest, BookTwoSelectsOnlyRowsWithoutTwin) {
    // Set before start(). In book 2 the lists leave out rows that have a twin, so the mirrored
    // supplier, its invoice and its opening balance must all stay hidden.
    db().exec("UPDATE DAT_PMT SET CON_PMT = 2");
    const int mirrored = supplier(QStringLiteral("Con Gemelo"), true);
    const int own = supplier(QStringLiteral("Sin Gemelo"));
    invoice(mirrored, QDate(2026, 1, 5), M("100"), 1, 1, true);
    const int ownInvoice = invoice(own, QDate(2026, 1, 6), M("100"), 1, 2);
    const int bip = openingBalance(mirrored, M("100"), 1);
    AddTwin("PVD_BIP", "ID_BIP", bip, "VAL_BIP", {V(M("100"))});
    start();
    PaymentSelection* invoices = p->openPaymentChooser()->cmdPagoClick();
    ASSERT_NE(invoices, nullptr);
    // Two invoices are open, but the mirrored one is left out and only the other supplier's is
    // listed.
    EXPECT_EQ(invoices->list().recordCount(), 1);
    EXPECT_EQ(invoices->list().field("ID_FDC").asInt(), ownInvoice);
    invoices->close();
    Flush();
    PaymentSelection* debts = newest<TfrmGen_CXP>()->cmdAbonoClick();
    ASSERT_NE(debts, nullptr);
    EXPECT_EQ(debts->list().recordCount(), 1);
    EXPECT_EQ(debts->list().field("ID_PVD").asInt(), own);
    debts->close();
    Flush();
    dialogs.expectInfo("No hay Proveedores con Deudas");
    // The only opening balance has a twin, so for this book the list is empty and the click
    // returns null after its message.
    EXPECT_EQ(newest<TfrmGen_CXP>()->cmdAbnBalanceIniClick(), nullptr);
    dialogs.verify();
}

TEST_F(PaymentsTest, DiscountSearchFindsByEachWayAndMovesTheList) {
    const int a = supplier(QStringLiteral("Alfa"));
    const int b = supplier(QStringLiteral("Beta"));
    auto discount = [&](int pvd, int entry) {
        // Written straight into the table with invented entry keys, because the search is tested
        // here and not the posting. Discount and entry keys differ, so searching by the wrong one
        // finds something else.
        return Insert(QStringLiteral("INSERT INTO DAT_DPP (COD_PVD, COD_DRO, FCH_DPP, MNT_DPP) "
                                     "VALUES (?, ?, '2026-02-01', 10)"),
                      {pvd, entry});
    };
    const int first = discount(a, 501);
    const int second = discount(b, 502);
    const int third = discount(b, 503);
    start();
    TfrmMan_DPP* list = p->DescuentosCuentasporPagar2Click();
    EXPECT_FALSE(list->cmdImprimir->isEnabled());
    TfrmBus_DPP* search = list->BuscarClick();
    // Mode 0 searches by the discount's key, mode 1 by its entry's key, and modes 2 and 3 by the
    // supplier row chosen. Supplier b has two discounts and a has one. The last case looks for a
    // key that does not exist.
    const struct Case {
        int mode;
        QString number;
        int supplierRow;
        QList<int> found;
    } cases[] = {{0, QString::number(second), 0, {second}},
                 {1, QStringLiteral("503"), 0, {third}},
                 {2, {}, b, {second, third}},
                 {3, {}, a, {first}},
                 {0, QStringLiteral("999999"), 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        search->cbxBuscarpor->setCurrentIndex(c.mode);
        search->txtIDDecuento->setText(c.number);
        // Only the supplier modes need a chosen row; for the number modes the supplier list stays
        // where it was.
        if (c.supplierRow) {
            ASSERT_TRUE(search->suppliers().locate("ID_PVD", c.supplierRow));
        }
        search->cmdBuscarClick();
        // The results are gathered in the order shown, so the comparison covers their order as
        // well as which ones were found.
        QList<int> found;
        for (search->results().first(); !search->results().eof(); search->results().next())
            found << search->results().field("ID_DPP").asInt();
        EXPECT_EQ(found, c.found);
    }
    dialogs.expectInfo("No hay resultados para seleccionar");
    // The last search found nothing, so there is nothing to select and the message appears. The
    // search that follows has a result, and choosing it moves the list to that discount.
    search->cmdSeleccionarClick();
    dialogs.verify();
    search->cbxBuscarpor->setCurrentIndex(0);
    search->txtIDDecuento->setText(QString::number(second));
    search->cmdBuscarClick();
    search->cmdSeleccionarClick();
    EXPECT_EQ(list->dataset().field("ID_DPP").asInt(), second);
}

TEST_F(PaymentsTest, AnInvoiceAsItsSaveLeavesItIsPaidInBothDatabases) {
    // Saved by the invoice save, mirror on: the payable owes the total, its
    // own application the withheld ITBIS; what is left settles it.
    mirrorOn();
    // The withheld tax needs an account of its own before the invoice can be saved; one of the
    // test's accounts serves for it.
    db().exec("UPDATE DAT_PMT SET IMP3_CTC = ?", {acc.dpp});
    const int pvd = supplier(QStringLiteral("Pinturas del Cibao"), true);
    data::Dataset fdc(db());
    fdc.openTable("DAT_FDC");
    fdc.append();
    for (const auto& [field, v] :
         std::initializer_list<std::pair<const char*, QVariant>>{{"FCH_FDC", QDate(2026, 3, 14)},
                                                                 {"NFAC_FDC", 4410},
                                                                 {"EST_FDC", "PR"},
                                                                 {"COD_PVD", pvd},
                                                                 {"COD_CND", 2},
                                                                 {"COD_TPG", 0},
                                                                 {"DOC_TPG", 0},
                                                                 {"COD_ORG", 1},
                                                                 {"COD_MND", 0},
                                                                 {"TDC2_FDC", 1.0},
                                                                 {"STOT_FDC", V(M("1000"))},
                                                                 {"IMP_FDC", V(M("180"))},
                                                                 {"IMP2_FDC", V(M("54"))},
                                                                 {"TOT_FDC", V(M("1180"))}})
        fdc.setValue(field, v);
    const int id = data::Transaction::retrying(db(), [&] {
        // The caller supplies the account lines through the callback, which receives the new
        // invoice's key. The single line of 1180 matches the total, 1000 plus 180 of tax.
        return SavePurchaseInvoice(
            db(), fdc,
            {.supplierName = QStringLiteral("Pinturas del Cibao"), .saveLines = [&](int key, bool) {
                 db().exec("INSERT INTO FDC_CTA (COD_FDC, COD_CTC, VAL_CTC) VALUES (?, ?, 1180)",
                           {key, acc.ccc});
             }});
    });
    // The row went in as 'PR'; the save itself made it 'PC'. Of the total of 1180, 54 is already
    // applied as withheld tax, so 1126 is owed, and paying exactly that settles it.
    ASSERT_EQ(state(id), "PC");
    EXPECT_EQ(balance(id), M("1126"));
    EXPECT_EQ(balance(id, true), M("1126"));
    start();
    accept(registerFor(1, id, M("1126")));
    EXPECT_EQ(state(id), "PG");
    EXPECT_EQ(balance(id, true), Money());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT EST_FDC FROM %1 WHERE IDC_DOC = ?")
                              .arg(MirrorTable("DAT_FDC")),
                          {id})
                  .toString(),
              "PG");
}

// Every routine that changes what an invoice or an opening balance owes gives
// it, and its twin, a fresh change stamp in the same transaction: an editor
// opened on either before is refused as stale instead of writing back its
// old copy.
TEST_F(PaymentsTest, WritersOfWhatIsOwedRenewTheDocumentsStamps) {
    mirrorOn();
    data::Connection& c = db();
    auto pay = [&c](int type, int doc, int pvd, const char* amount) {
        return SavedPayment(c, type, doc, pvd, M(amount));
    };
    auto discount = [&c](int fdc, const char* amount) { return SavedDiscount(c, fdc, M(amount)); };
    auto editPayment = [&c](int rpp, const char* amount) {
        // Loads the stored payment by its key and puts it in edit mode, so that SavePayment()
        // treats it as a change to an existing row and not as a new payment.
        data::Dataset row(c);
        row.openTable("DAT_RPP", {.filter = "ID_RPP = ?", .params = {rpp}});
        row.edit();
        row.setValue("MNT_RPP", M(amount));
        data::Transaction::retrying(c, [&] { return SavePayment(c, row); });
    };
    auto inTransaction = [&c](const std::function<void()>& work) {
        // The delete functions are called inside a transaction opened by the caller, so this
        // wrapper supplies one.
        data::Transaction::retrying(c, [&] {
            work();
            return 0;
        });
    };

    // Each writer leaves the invoice open (its state does not change) or
    // works on an opening balance with its twin.
    struct Writer {
        const char* name;
        bool openingBalance;
        // Run before the stamps are read; returns what `act` needs.
        std::function<int(int document, int pvd)> arrange;
        std::function<void(int document, int pvd, int arranged)> act;
    };
    // Covers each way of changing what is owed: paying, editing, discounting and deleting. Where a
    // payment or discount must exist first, arrange makes it and hands its key to act; otherwise
    // arrange is null and act gets 0.
    const Writer writers[] = {
        {"payment on the invoice", false, nullptr,
         [&](int fdc, int pvd, int) { pay(3, fdc, pvd, "100"); }},
        {"payment on account", false, nullptr, [&](int, int pvd, int) { pay(4, pvd, pvd, "100"); }},
        {"discount", false, nullptr, [&](int fdc, int, int) { discount(fdc, "50"); }},
        {"payment edited", false, [&](int fdc, int pvd) { return pay(3, fdc, pvd, "100"); },
         [&](int, int, int rpp) { editPayment(rpp, "120"); }},
        {"payment deleted", false, [&](int fdc, int pvd) { return pay(3, fdc, pvd, "100"); },
         [&](int, int, int rpp) { inTransaction([&] { DeletePayment(c, rpp); }); }},
        {"discount deleted", false, [&](int fdc, int) { return discount(fdc, "50"); },
         [&](int, int, int dpp) { inTransaction([&] { DeleteDiscount(c, dpp); }); }},
        {"opening balance payment", true, nullptr,
         [&](int bip, int pvd, int) { pay(5, bip, pvd, "100"); }},
        {"opening balance payment deleted", true,
         [&](int bip, int pvd) { return pay(5, bip, pvd, "100"); },
         [&](int, int, int rpp) { inTransaction([&] { DeletePayment(c, rpp); }); }},
    };
    // Gives each writer its own supplier name and invoice number, so that no case touches
    // another's documents.
    int number = 900;
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        const int pvd = supplier(QStringLiteral("Proveedor %1").arg(number), true);
        int document = 0;
        const char* table = w.openingBalance ? "PVD_BIP" : "DAT_FDC";
        const char* key = w.openingBalance ? "ID_BIP" : "ID_FDC";
        if (w.openingBalance) {
            document = openingBalance(pvd, M("500"), 1);
            const int twinPvd =
                c.scalar("SELECT IDC_DOC FROM DAT_PVD WHERE ID_PVD = ?", {pvd}).toInt();
            // openingBalance() makes no twin, so it is added here and linked in both directions,
            // as invoice() does for its own rows.
            const int twin = Insert(QStringLiteral("INSERT INTO %1 (COD_PVD, FCH_BIP, VAL_BIP, "
                                                   "COD_ORG, IDC_DOC) VALUES (?, '2026-01-01', "
                                                   "500, 1, ?)")
                                        .arg(MirrorTable("PVD_BIP")),
                                    {twinPvd, document});
            c.exec("UPDATE PVD_BIP SET IDC_DOC = ? WHERE ID_BIP = ?", {twin, document});
        } else {
            document = invoice(pvd, QDate(2026, 2, 1), M("500"), 1, number, true);
        }
        ++number;
        // Must run before the first reading of the stamps. The payment it makes renews them too,
        // and if it came later its change would be taken for the writer's own.
        const int arranged = w.arrange ? w.arrange(document, pvd) : 0;
        const int twin =
            c.scalar(QStringLiteral("SELECT IDC_DOC FROM %1 WHERE %2 = ?").arg(table, key),
                     {document})
                .toInt();
        ASSERT_GT(twin, 0);
        auto stamps = [&] {
            return std::pair{
                c.scalar(QStringLiteral("SELECT COD_EDM FROM %1 WHERE %2 = ?").arg(table, key),
                         {document})
                    .toInt(),
                c.scalar(QStringLiteral("SELECT COD_EDM FROM %1 WHERE %2 = ?")
                             .arg(MirrorTable(table), key),
                         {twin})
                    .toInt()};
        };
        // The stamps need only differ from before; the test does not depend on how a new one is
        // chosen.
        const auto before = stamps();
        w.act(document, pvd, arranged);
        const auto after = stamps();
        EXPECT_NE(after.first, before.first) << "the document";
        EXPECT_NE(after.second, before.second) << "its twin";
        if (!w.openingBalance) {
            // 500 less at most 120 leaves the invoice open throughout, so the new stamp cannot be
            // a side effect of a change of state.
            EXPECT_EQ(state(document), "PC") << "the writer left the state as it was";
        }
    }
}

TEST_F(PaymentsTest, DiscountsApplyPostAndUndo) {
    mirrorOn();
    const int pvd = supplier(QStringLiteral("Pinturas Internacionales"), true);
    const int fdc = invoice(pvd, QDate(2026, 1, 5), M("400"), 2, 88, true, 1);
    // Set before the program starts, so that the discount takes a rate of 2. Its 150 is then
    // posted as 300 in local money, while the invoice, kept in its own currency, goes down by 150
    // to 250.
    db().exec("UPDATE DAT_PMT SET TDC2_PMT = 2");
    start();
    TfrmGen_DPP* selection = p->DescuentosCuentasporPagar1Click();
    ASSERT_NE(selection, nullptr);
    EXPECT_FALSE(p->DescuentosCuentasporPagar1->isEnabled());
    selection->CXP_ABN().setValue("MNT_ABN", M("150"));
    selection->CXP_ABN().setValue("FCH_ABN", QDate(2026, 2, 2));
    selection->cmdAceptarClick();
    TfrmMan_DPP2* window = newest<TfrmMan_DPP2>();
    ASSERT_NE(window, nullptr);
    // The window works on the data module's shared discount dataset. The same reference is
    // therefore used again below to change the row while the edit window is open.
    data::Dataset& dpp = *p.data->DAT_DPP;
    EXPECT_EQ(
        dpp.field("CCT_DPP").asString(),
        QStringLiteral("Abono por Descuento de Cuentas por Cobrer a Factura No.: %1").arg(fdc));
    EXPECT_EQ(dpp.field("COD_ORG").asInt(), 2) << "the invoice's origin";
    EXPECT_EQ(dpp.field("COD_MND").asInt(), 1) << "the invoice's currency";
    window->cmdAceptarClick();
    Flush();
    EXPECT_EQ(newest<TfrmGen_DPP>(), nullptr) << "the selection closed with the save";
    EXPECT_TRUE(p->DescuentosCuentasporPagar1->isEnabled());
    EXPECT_EQ(state(fdc), "PC");
    EXPECT_EQ(balance(fdc), M("250"));
    EXPECT_EQ(balance(fdc, true), M("250"));
    const int id = db().scalar("SELECT MAX(ID_DPP) FROM DAT_DPP").toInt();
    const int entry = db().scalar("SELECT COD_DRO FROM DAT_DPP WHERE ID_DPP = ?", {id}).toInt();
    EXPECT_EQ(db().scalar("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toString(),
              QStringLiteral("[DES][CXP][%1]").arg(pvd));
    // Posted in local money at the discount's rate; applied in the invoice's currency.
    EXPECT_EQ(lines(entry), sorted({line(acc.cxp2, "300", "0"), line(acc.dpp, "0", "300")}));

    // Edit: its amount stays; the same entry is posted again.
    TfrmMan_DPP* list = p->DescuentosCuentasporPagar2Click();
    ASSERT_TRUE(list->dataset().locate("ID_DPP", id));
    TfrmMan_DPP2* edit = list->cmdEditarClick();
    ASSERT_NE(edit, nullptr);
    // Unlike the amount of an invoice payment, a discount's amount is fixed once it is saved; the
    // edit changes its concept and posts again under the same entry.
    EXPECT_TRUE(edit->txtMonto->isReadOnly());
    dpp.setValue("CCT_DPP", "Descuento por pronto pago");
    edit->cmdAceptarClick();
    Flush();
    EXPECT_EQ(db().scalar("SELECT COD_DRO FROM DAT_DPP WHERE ID_DPP = ?", {id}).toInt(), entry);
    EXPECT_EQ(balance(fdc), M("250"));

    // A second discount of the rest settles it, in both databases.
    const int whole = [&] {
        // Goes through the same two windows with the 250 that is left. The new discount's key is
        // the highest one after the save.
        TfrmGen_DPP* s = p->DescuentosCuentasporPagar1Click();
        s->CXP_ABN().setValue("MNT_ABN", M("250"));
        s->cmdAceptarClick();
        newest<TfrmMan_DPP2>()->cmdAceptarClick();
        Flush();
        return db().scalar("SELECT MAX(ID_DPP) FROM DAT_DPP").toInt();
    }();
    EXPECT_EQ(state(fdc), "PG");
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT EST_FDC FROM %1 WHERE IDC_DOC = ?")
                              .arg(MirrorTable("DAT_FDC")),
                          {fdc})
                  .toString(),
              "PG");

    // Delete asks first; No leaves it, Yes reopens the invoice.
    list->dataset().requery();
    // The second discount is the one removed. The first one's 150 still stands, so the reopened
    // invoice owes 250 again and not 400.
    ASSERT_TRUE(list->dataset().locate("ID_DPP", whole));
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Descuento?", false);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(state(fdc), "PG");
    dialogs.expectConfirm("Esta seguro que quiere eleminar este Descuento?", true);
    list->cmdEliminarClick();
    dialogs.verify();
    EXPECT_EQ(state(fdc), "PC");
    EXPECT_EQ(balance(fdc), M("250"));
    EXPECT_EQ(balance(fdc, true), M("250"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IDC_DOC = ?")
                              .arg(MirrorTable("DAT_DPP")),
                          {whole})
                  .toInt(),
              0);
    // System discounts are neither edited nor deleted.
    db().exec("UPDATE DAT_DPP SET SIS_DPP = 1");
    // The flag was set directly in the table, so the list has to read its rows again before it can
    // refuse them.
    list->dataset().requery();
    dialogs.expectError("Este es un Descuentos Cuentas por Pagar del Sistema no se Puede EDITAR")
        .expectError("Este es un Decuento Cuentas por Pagar del Sistema no se Puede ELIMINAR");
    EXPECT_EQ(list->cmdEditarClick(), nullptr);
    list->cmdEliminarClick();
    dialogs.verify();
}

TEST_F(PaymentsTest, PaymentRegisterRendersAsItsReference) {
    const int pvd = supplier(QStringLiteral("Importadora Rivas"));
    invoice(pvd, QDate(2026, 1, 5), M("100"), 1, 501);
    invoice(pvd, QDate(2026, 2, 1), M("1200"), 2, 502);
    // The company's name is printed on the report, so the row is replaced by a fixed one to keep
    // the text equal to the reference.
    TestInstallation::get().clearTables({"DAT_CMP"});
    db().exec("INSERT INTO DAT_CMP (NOM_CMP) VALUES ('Taller Ejemplo')");
    InstallReports({"rptRPP"});
    start();
    // 1250.75 closes the first invoice with 100 and puts 1150.75 on the second, so the printed
    // text covers two invoices and an amount with cents.
    const int rpp = accept(registerFor(2, pvd, M("1250.75"), QDate(2026, 3, 15)));
    auto report = p->paymentReport(rpp);
    QString text = report::renderText(report->layOut());
    // The payment's number comes from the table's counter and changes from run to run, so it is
    // masked before the text is compared.
    text.replace(QRegularExpression(QStringLiteral("No\\.: *\\d+")), QStringLiteral("No.: <n>"));
    EXPECT_TRUE(MatchesReference(text, TALLORA_TEST_DATA "/rptRPP.txt"));
}

// "Si" to the print question after a payment's save, and "&Imprimir" of the
// payment list: once the register form (or the list) is gone, the payment's
// preview is open.
TEST_F(PaymentsTest, EachPrintShowsThePaymentOnceItsFormIsGone) {
    const int pvd = supplier(QStringLiteral("Importadora Rivas"));
    InstallReports({"rptRPP"});
    start();
    // In the first round the question after the save is answered Yes. In the second it is answered
    // No, and the payment is printed from the list instead.
    for (const bool fromList : {false, true}) {
        SCOPED_TRACE(fromList ? "from the list" : "after the save");
        // A new invoice of 300 is added in each round, as the first payment leaves only 24.60 of
        // the earlier one. The second payment of 275.40 takes that 24.60 and then 250.80 of the
        // new invoice.
        invoice(pvd, QDate(2026, 1, 5), M("300"), 1, fromList ? 602 : 601);
        TfrmGen_CRPP* form = registerFor(2, pvd, M("275.40"));
        ASSERT_NE(form, nullptr);
        // A QPointer turns null when its widget is destroyed, so the test can see that the form is
        // really gone without touching freed memory.
        QPointer<QWidget> asker(form);
        form->DAT_RPP().setValue("COD_TPG", 2);
        dialogs
            .expectInfo(
                QStringLiteral("Se ha generado el Registro de Pago No.: %1.").arg(nextPayment()))
            .expectConfirm(QStringLiteral("Desea imprimir este Registro de Pago de Ingreso?"),
                           !fromList);
        form->cmdAceptarClick();
        dialogs.verify();
        Flush();
        EXPECT_TRUE(asker.isNull()) << "the register form closes";
        // From here on the list is the window whose end is awaited, so the pointer moves to it; in
        // the other round it still names the register form.
        if (fromList)
            asker = PrintedFromTheLastRow(p->CuentasporPagar2Click());
        ExpectOnePreviewOnceGone(asker, QStringLiteral("275.40"));
    }
}

// Seeded random sequences of invoices, payments of the three kinds,
// discounts, edits and deletes on a few suppliers, mirror on; after every
// step each payable's balance is its amount less its applications, never
// negative, in both databases alike; a credit invoice is 'PG' exactly when
// nothing is left; and every entry balances.
TEST_F(PaymentsTest, RandomSequencesKeepBalancesStatesAndEntriesConsistent) {
    mirrorOn();
    const int suppliers[] = {supplier(QStringLiteral("Uno"), true),
                             supplier(QStringLiteral("Dos"), true),
                             supplier(QStringLiteral("Tres"), true)};
    // Depending on the key the origin is 1 or 2, so the opening balance payments may post to
    // either payable account.
    for (int pvd : suppliers)
        openingBalance(pvd, M("500"), 1 + pvd % 2);
    start();
    data::Connection& c = db();

    // Returns false at the first broken rule, after reporting it with seed and step, so that the
    // loop can stop there. An assertion inside the lambda would leave only the lambda and let the
    // sequence go on.
    auto check = [&](unsigned seed, int step) -> bool {
        const QString where = QStringLiteral(" (seed %1, step %2)").arg(seed).arg(step);
        data::Command q(
            c, QStringLiteral("SELECT f.ID_FDC, f.EST_FDC, x.MNT_CXP - COALESCE((SELECT "
                              "SUM(a.MNT_ABN) FROM CXP_ABN a WHERE a.COD_CXP = x.ID_CXP), 0), "
                              "f.IDC_DOC FROM DAT_FDC f JOIN FDC_CXP x ON x.COD_FDC = f.ID_FDC"));
        q.exec();
        while (q.next()) {
            const int fdc = q.value(0).toInt();
            const Money left = MoneyOf(q.value(2));
            if (left.isNegative()) {
                ADD_FAILURE() << "negative balance of invoice " << fdc << where.toStdString();
                return false;
            }
            // Fails in both directions: an invoice marked 'PG' that still owes something, and one
            // with nothing left that is not 'PG'.
            if ((q.value(1).toString() == "PG") != left.isZero()) {
                ADD_FAILURE() << "invoice " << fdc << " is " << q.value(1).toString().toStdString()
                              << " with " << left.format().toStdString() << where.toStdString();
                return false;
            }
            if (balance(fdc, true) != left) {
                ADD_FAILURE() << "the twin of invoice " << fdc << " disagrees"
                              << where.toStdString();
                return false;
            }
            // Read by the twin's own key from the invoice row, so the twin's state is compared as
            // well as its balance.
            const QString twinState =
                c.scalar(QStringLiteral("SELECT EST_FDC FROM %1 WHERE ID_FDC = ?")
                             .arg(MirrorTable("DAT_FDC")),
                         {q.value(3)})
                    .toString();
            if (twinState != q.value(1).toString()) {
                ADD_FAILURE() << "the twin of invoice " << fdc << " is " << twinState.toStdString()
                              << where.toStdString();
                return false;
            }
        }
        for (const QString& table : {QStringLiteral("DRO_CTA"), MirrorTable("DRO_CTA")}) {
            // Debits and credits are summed per entry. A balanced table returns no row, which
            // arrives as an invalid variant, so any valid value is the key of an entry that does
            // not balance.
            const QVariant unbalanced = c.scalar(
                QStringLiteral("SELECT COD_DRO FROM %1 GROUP BY COD_DRO HAVING SUM(DR_CTA) <> "
                               "SUM(CR_CTA) LIMIT 1")
                    .arg(table));
            if (unbalanced.isValid()) {
                ADD_FAILURE() << "entry " << unbalanced.toInt() << " does not balance in "
                              << table.toStdString() << where.toStdString();
                return false;
            }
        }
        const int payments = c.scalar("SELECT COUNT(*) FROM DAT_RPP").toInt();
        const int twins =
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(MirrorTable("DAT_RPP"))).toInt();
        // Equal counts show that no save or delete reached only one of the two databases.
        if (payments != twins) {
            ADD_FAILURE() << payments << " payments, " << twins << " twins" << where.toStdString();
            return false;
        }
        return true;
    };

    // A payment as the register leaves it before the save; a refusal changes nothing.
    auto pay = [&](int type, int doc, int pvd, Money amount, int payType) {
        try {
            SavedPayment(c, type, doc, pvd, amount, payType);
        } catch (const PaymentRefused&) {
        }
    };
    auto discount = [&](int fdc, Money amount) {
        try {
            SavedDiscount(c, fdc, amount);
        } catch (const PaymentRefused&) {
        }
    };
    auto edit = [&](int rpp, Money amount, int payType) {
        // The amount is not held to what is owed, so some edits are refused. The exception is
        // swallowed, and the check after the step confirms that the refusal left everything
        // consistent.
        data::Dataset row(c);
        row.openTable("DAT_RPP", {.filter = "ID_RPP = ?", .params = {rpp}});
        row.edit();
        row.setValue("MNT_RPP", amount);
        row.setValue("COD_TPG", payType);
        try {
            data::Transaction::retrying(c, [&] { return SavePayment(c, row); });
        } catch (const PaymentRefused&) {
        }
    };
    auto any = [&](std::mt19937& rng, const QString& sql) {
        data::Command q(c, sql);
        q.exec();
        QVariantList keys;
        while (q.next())
            keys << q.value(0);
        // Returns 0 when the query finds nothing, and the callers take that as nothing to do in
        // this step.
        return keys.isEmpty() ? 0 : keys.at(int(rng() % keys.size())).toInt();
    };

    // The tables are not emptied between seeds, so each sequence goes on from the documents of the
    // one before. Fixed seeds draw the same numbers on each run.
    for (unsigned seed : {11u, 23u, 97u}) {
        std::mt19937 rng(seed);
        int number = 1;
        for (int step = 0; step < 40; ++step) {
            const int pvd = suppliers[rng() % 3];
            // From 0.01 to 300.00. Amounts are made in whole cents and are never zero.
            const Money amount = Money::fromCents(int64_t(rng() % 30000) + 1);
            // Types 1 to 3 only, which leaves out payment by check because no bank account is set
            // up here.
            const int payType = 1 + int(rng() % 3);
            switch (rng() % 7) {
            case 0:
                // Dates spread over sixty days from January 1, a total from 1.00 to 400.99 and
                // either origin, so that on-account payments meet invoices of mixed age and
                // account.
                invoice(pvd, QDate(2026, 1, 1).addDays(int(rng() % 60)),
                        Money::fromCents(int64_t(rng() % 40000) + 100), 1 + int(rng() % 2),
                        number++, true);
                break;
            case 1: {
                // Only open invoices of the supplier drawn are candidates, and the amount is cut
                // to the balance, so this step pays and is not refused for its size.
                const int fdc = any(rng, QStringLiteral("SELECT ID_FDC FROM DAT_FDC WHERE EST_FDC "
                                                        "= 'PC' AND COD_PVD = %1")
                                             .arg(pvd));
                if (fdc)
                    pay(3, fdc, pvd, std::min(amount, balance(fdc)), payType);
                break;
            }
            case 2:
                // Not cut to what is owed, so this also tries amounts beyond the supplier's open
                // invoices, and a refusal counts as a step without effect.
                pay(4, pvd, pvd, amount, payType);
                break;
            case 3: {
                // The supplier's first opening balance stands for its debt, and the amount is cut
                // to what OpeningBalanceDebt() still reports for it.
                const int bip =
                    c.scalar("SELECT MIN(ID_BIP) FROM PVD_BIP WHERE COD_PVD = ?", {pvd}).toInt();
                pay(5, bip, pvd, std::min(amount, OpeningBalanceDebt(c, bip)), payType);
                break;
            }
            case 4: {
                const int fdc =
                    any(rng, QStringLiteral("SELECT ID_FDC FROM DAT_FDC WHERE EST_FDC = 'PC'"));
                if (fdc)
                    discount(fdc, std::min(amount, balance(fdc)));
                break;
            }
            case 5: {
                const int rpp = any(rng, QStringLiteral("SELECT ID_RPP FROM DAT_RPP"));
                if (rpp)
                    edit(rpp, amount, payType);
                break;
            }
            default: {
                // Half of the deletes go to payments and half to discounts. With no row of the
                // chosen kind the step does nothing.
                const bool payment = rng() % 2;
                const int key = any(rng, payment ? QStringLiteral("SELECT ID_RPP FROM DAT_RPP")
                                                 : QStringLiteral("SELECT ID_DPP FROM DAT_DPP"));
                if (key)
                    data::Transaction::retrying(
                        c, [&] { payment ? DeletePayment(c, key) : DeleteDiscount(c, key); });
            }
            }
            // Checked after every step, so a failure names the very operation that broke a rule
            // and not just the sequence it happened in.
            ASSERT_TRUE(check(seed, step)) << "seed " << seed;
        }
    }
}

} // namespace
