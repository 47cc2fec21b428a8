// The supplier invoice's save and delete as payables and stock entries call
// them: the entry, the payable with its own application, the state, the
// employee charge, the changes of terms and payment type, and every twin.

#include "services/payments/PurchaseInvoice.h"
#include "common/DocumentLines.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/Transaction.h"
#include "services/payments/CPP_MCHQC.h"
#include "services/payments/CPP_MDCJC3.h"
#include "testing/InvoiceFixture.h"
#include "testing/Sessions.h"
#include "testing/TestInstallation.h"
#include "testing/UnsetAccounts.h"
#include "ui/ScriptedDialogs.h"

#include <QPointer>
#include <memory>

using namespace tallora;
using namespace invoice_testing;

namespace {

// The defaults describe a credit invoice of 1000 plus 180 tax with 54 withheld, so 1180 in total
// and 1126 owed to the supplier. Each test names only the fields that differ, which is why
// changing a default shifts expected figures throughout the tests below.
struct Invoice {
    int terms = 2; // credit
    // Matters when the terms are 1 (cash): 1 is petty cash, 2 general cash, 3 an employee loan and
    // 4 a check. With 0 a cash invoice is refused.
    int paymentType = 0;
    // The cash box or bank account that pays, read together with the payment type: a box for 1, a
    // bank account for 4.
    int source = 0; // DOC_TPG
    // 1 posts to the local suppliers' account and 2 to the international one; 0 is refused.
    int origin = 1;
    int currency = 0;
    // Has no effect on the entry while the currency is 0: the credit test expects 1126.00 posted,
    // not 1126 times 59.
    double rate = 59;
    Money subtotal = Money::parse("1000");
    Money tax = Money::parse("180");
    Money withheld = Money::parse("54");
    std::vector<std::pair<int, Money>> lines = {}; // empty: expense, ITBIS paid and withheld
    std::optional<EmployeeCharge> charge = {};
    int stockEntry = 0;
};

// Each helper goes through the real save and then reads the tables back with SQL, so the tests
// compare what was stored and not what a dataset holds in memory.
class PurchaseInvoiceTest : public InvoiceTest {
protected:
    // Saves `invoice` as new (id 0) or over stored invoice `id`, as the
    // invoice window does: lines in a working set, one transaction.
    int save(const Invoice& invoice, int id = 0) {
        // Both objects must outlive the save: the options built from them keep a reference to the
        // lines.
        auto [fdc, lines] = open(invoice, id);
        // The terms come from the stored row, because open() has already put the new ones in the
        // dataset. The save needs the old value to see a change such as credit to cash.
        const int terms = id ? count("SELECT COD_CND FROM DAT_FDC WHERE ID_FDC = ?", {id}) : 0;
        return data::Transaction::retrying(
            db(), [&] { return SavePurchaseInvoice(db(), *fdc, options(invoice, terms, *lines)); });
    }

    using Opened = std::pair<std::unique_ptr<data::Dataset>, std::unique_ptr<DocumentLines>>;
    // Returns a header still in edit or append mode, with its lines waiting in the working set.
    // Nothing is posted here; the caller either saves it or cancels it.
    Opened open(const Invoice& invoice, int id) {
        auto fdc = std::make_unique<data::Dataset>(db());
        fdc->openTable("DAT_FDC");
        if (id) {
            EXPECT_TRUE(fdc->locate("ID_FDC", id));
            fdc->edit();
        } else {
            // Only a new invoice gets a date, numbers and the starting state PR. Saving over a
            // stored invoice keeps its own, so a state test sees what the save makes of the
            // existing state.
            fdc->append();
            fdc->setValue("FCH_FDC", QDate(2026, 3, 14));
            fdc->setValue("NFAC_FDC", 4410);
            fdc->setValue("NCF_FDC", QStringLiteral("B01000000000000000123").left(19));
            fdc->setValue("EST_FDC", QStringLiteral("PR"));
        }
        fdc->setValue("COD_PVD", supplier);
        fdc->setValue("COD_CND", invoice.terms);
        fdc->setValue("COD_TPG", invoice.paymentType);
        fdc->setValue("DOC_TPG", invoice.source);
        fdc->setValue("COD_ORG", invoice.origin);
        fdc->setValue("COD_MND", invoice.currency);
        fdc->setValue("TDC2_FDC", invoice.rate);
        fdc->setValue("COD_EPT", invoice.stockEntry);
        fdc->setValue("STOT_FDC", invoice.subtotal);
        fdc->setValue("IMP_FDC", invoice.tax);
        fdc->setValue("IMP2_FDC", invoice.withheld);
        // The total is taken before the withholding: 1000 + 180 = 1180. The 54 withheld comes off
        // later as the payable's own application, leaving 1126 due.
        fdc->setValue("TOT_FDC", invoice.subtotal + invoice.tax);
        auto lines = std::make_unique<DocumentLines>(db(), "FDC_CTA", "COD_FDC");
        const int key = lines->open(id);
        // Clears the working key, so that saving over an existing invoice uses exactly the lines
        // given below and not those plus earlier ones.
        db().exec("DELETE FROM FDC_CTA WHERE COD_FDC = ?", {key});
        auto given = invoice.lines;
        // The default lines add up to the total: 1000 expense, 180 - 54 = 126 tax paid and 54 tax
        // withheld make 1180. A zero part gets no line, so without withholding there are two
        // lines, 1000 and 180.
        if (given.empty()) {
            given = {{expense, invoice.subtotal}};
            if (invoice.tax - invoice.withheld > Money())
                given.push_back({itbisPaid, invoice.tax - invoice.withheld});
            if (invoice.withheld > Money())
                given.push_back({itbisWithheld, invoice.withheld});
        }
        for (const auto& [account, amount] : given)
            db().exec("INSERT INTO FDC_CTA (COD_FDC, COD_CTC, VAL_CTC) VALUES (?, ?, ?)",
                      {key, account, QVariant::fromValue(amount)});
        return {std::move(fdc), std::move(lines)};
    }

    // Sets the charge as something the save must keep in step: an invoice without a charge
    // therefore asks for any stored one to be removed. The line callback holds `lines` by
    // reference, so the options must not be used after it is gone.
    PurchaseInvoiceSave options(const Invoice& invoice, int openingTerms, DocumentLines& lines) {
        return {.openingTerms = openingTerms,
                .supplierName = QStringLiteral("Pinturas del Cibao"),
                .keepsCharge = true,
                .charge = invoice.charge,
                .saveLines = [&lines](int id, bool isNew) { lines.save(id, isNew); },
                .workingKey = fromWorkingSet ? lines.temporaryKey() : 0};
    }
    // Whether the save is told where the lines wait (the window does; the
    // entry is then posted before the header).
    bool fromWorkingSet = true;

    int entryOf(int invoice) {
        return count("SELECT COD_DRO FROM DAT_FDC WHERE ID_FDC = ?", {invoice});
    }
    // Gives the payable as one text: its amount, then entry:amount for each application, ordered
    // by entry. The invoice's own application has entry -1 and so comes first, as in "1180.00
    // -1:54.00 900:1000.00". The text is empty without a payable, and also for a payable with no
    // application, since CONCAT with a NULL part is NULL.
    QString payable(int invoice) {
        return value("SELECT CONCAT(ROUND(p.MNT_CXP, 2), ' ', GROUP_CONCAT(CONCAT(a.COD_DRO, ':', "
                     "ROUND(a.MNT_ABN, 2)) ORDER BY a.COD_DRO SEPARATOR ' ')) FROM FDC_CXP p LEFT "
                     "JOIN CXP_ABN a "
                     "ON a.COD_CXP = p.ID_CXP WHERE p.COD_FDC = ? GROUP BY p.ID_CXP",
                     {invoice})
            .toString();
    }
    // The same text read from the mirror tables. The invoice is looked up by its twin's key, since
    // the mirror numbers its rows itself.
    QString twinPayable(int invoice) {
        return value(QStringLiteral("SELECT CONCAT(ROUND(p.MNT_CXP, 2), ' ', GROUP_CONCAT(CONCAT("
                                    "a.COD_DRO, ':', ROUND(a.MNT_ABN, 2)) ORDER BY a.COD_DRO "
                                    "SEPARATOR ' ')) FROM %1 p LEFT JOIN %2 a "
                                    "ON a.COD_CXP = p.ID_CXP WHERE p.COD_FDC = ? GROUP BY "
                                    "p.ID_CXP")
                         .arg(mirror("FDC_CXP"), mirror("CXP_ABN")),
                     {twinOf("DAT_FDC", "ID_FDC", invoice)})
            .toString();
    }
    QString state(int invoice) {
        return value("SELECT EST_FDC FROM DAT_FDC WHERE ID_FDC = ?", {invoice}).toString();
    }

    // A payment of another document applied to the invoice's payable.
    void applyPayment(int invoice, const char* amount) {
        // Entry 900 stands for some other document's entry. The row is written straight to the
        // main table, so it has no twin in the mirror.
        db().exec("INSERT INTO CXP_ABN (COD_CXP, COD_DRO, FCH_ABN, MNT_ABN) SELECT ID_CXP, 900, "
                  "'2026-03-20', ? FROM FDC_CXP WHERE COD_FDC = ?",
                  {QString::fromLatin1(amount), invoice});
    }

    // Pays `invoice` (saving it) through the check dialog, as the window does.
    int saveByCheck(const Invoice& invoice, int id = 0) {
        auto [fdc, lines] = open(invoice, id);
        const int terms = id ? count("SELECT COD_CND FROM DAT_FDC WHERE ID_FDC = ?", {id}) : 0;
        // Not deleted here: the dialog goes through Qt's deferred deletion, which is delivered at
        // the end of this method.
        auto* dialog = new TfrmMan_CHQC(db(), *banks());
        // A stored invoice passes its present entry, a new one 0. The check is for what the
        // supplier receives: 1000 + 180 - 54 = 1126.
        dialog->prepare(id ? entryOf(id) : 0,
                        {.date = QDate(2026, 3, 14),
                         .source = invoice.source,
                         .beneficiary = "Pinturas del Cibao",
                         .amount = invoice.subtotal + invoice.tax - invoice.withheld,
                         .conceptText = "Pago de Factura"});
        // Stays 0 if the dialog never reaches the partner's save, which callers can test for.
        int saved = 0;
        PurchaseInvoiceSave o = options(invoice, terms, *lines);
        // The dialog calls this with the bank account chosen. The account must be in the header
        // before the save, which posts against it, and the entry returned is the one the check is
        // tied to. Unlike save(), no transaction is opened here.
        dialog->setPartner({.save = [&, o](int bankAccount) {
            fdc->setValue("DOC_TPG", bankAccount);
            saved = SavePurchaseInvoice(db(), *fdc, o);
            return PurchaseInvoiceEntry(db(), saved);
        }});
        dialog->DAT_CHQ().setValue("NUM_CHQ", 501);
        dialog->cmdAceptarClick();
        // No event loop runs in the test, so deferred deletions have to be delivered by hand; the
        // dialog would otherwise outlive the objects its callback refers to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return saved;
    }
    // Opened on first use and then kept by the fixture, because the dialogs are given a reference
    // to it and not a copy.
    data::Dataset* banks() {
        if (!banks_) {
            banks_ = std::make_unique<data::Dataset>(db());
            banks_->openTable("DAT_CBN");
        }
        return banks_.get();
    }

    std::unique_ptr<data::Dataset> banks_;
    ui::ScriptedDialogs dialogs;
};

TEST_F(PurchaseInvoiceTest, CreditInvoicePostsEntryPayableOwnApplicationAndTwins) {
    struct Case {
        const char* name;
        const char* withheld;
        QString entry; // credits, then debits, each by account code
        QString payable;
    };
    // Both entries balance at 1180. With withholding the credits are 1126 + 54 and the debits 126
    // + 54 + 1000; the withheld tax account appears on both sides. Without it the own application
    // is still written, for 0.00.
    const std::vector<Case> cases{
        {"with ITBIS withheld", "54",
         "2101:0.00:1126.00 2105:0.00:54.00 1105:126.00:0.00 2105:54.00:0.00 6101:1000.00:0.00",
         "1180.00 -1:54.00"},
        {"nothing withheld", "0", "2101:0.00:1180.00 1105:180.00:0.00 6101:1000.00:0.00",
         "1180.00 -1:0.00"},
    };
    // The two ways of handing over the lines post in a different order but must store the same
    // result, so each case runs under both.
    for (const bool workingSet : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (workingSet ? ", lines from the working set"
                                                           : ", lines after the header"));
            fromWorkingSet = workingSet;
            const int id = save({.withheld = Money::parse(c.withheld)});
            const int entry = entryOf(id);
            ASSERT_GT(entry, 0);
            // The reference ties the entry back to its invoice by the invoice's key.
            EXPECT_EQ(value("SELECT REF_DRO FROM DAT_DRO WHERE ID_DRO = ?", {entry}).toString(),
                      QStringLiteral("[FDC][%1]").arg(id));
            EXPECT_EQ(entryLines(entry), c.entry);
            EXPECT_EQ(payable(id), c.payable);
            EXPECT_EQ(state(id), "PC");
            // On credit the header records the payables account; a cash invoice records the
            // account that paid instead.
            EXPECT_EQ(value("SELECT COD_CTC FROM DAT_FDC WHERE ID_FDC = ?", {id}).toInt(),
                      chart.payables);
            // Every row has its twin, linked to the twins of what it names.
            const int entryTwin = twinOf("DAT_DRO", "ID_DRO", entry);
            ASSERT_GT(entryTwin, 0);
            // The expected text uses account codes, not keys, so the same string fits both
            // databases although their keys may differ.
            EXPECT_EQ(entryLines(entryTwin, mirror("DRO_CTA"), mirror("DAT_CTC")), c.entry);
            // The twin's reference is a plain copy: it names the main invoice's key, not the key
            // of the invoice's twin.
            EXPECT_EQ(value(QStringLiteral("SELECT REF_DRO FROM %1 WHERE ID_DRO = ?")
                                .arg(mirror("DAT_DRO")),
                            {entryTwin})
                          .toString(),
                      QStringLiteral("[FDC][%1]").arg(id));
            const int twin = twinOf("DAT_FDC", "ID_FDC", id);
            ASSERT_GT(twin, 0);
            // Compares four things in one text: the twin's entry and supplier, which must be keys
            // of the mirror, its state, and its number of lines, which must match the main
            // invoice's.
            EXPECT_EQ(
                value(QStringLiteral("SELECT CONCAT(COD_DRO, ' ', COD_PVD, ' ', EST_FDC, ' ', "
                                     "(SELECT COUNT(*) FROM %2 WHERE COD_FDC = %1.ID_FDC)) "
                                     "FROM %1 WHERE ID_FDC = ?")
                          .arg(mirror("DAT_FDC"), mirror("FDC_CTA")),
                      {twin})
                    .toString(),
                QStringLiteral("%1 %2 PC %3")
                    .arg(entryTwin)
                    .arg(supplierTwin)
                    .arg(count("SELECT COUNT(*) FROM FDC_CTA WHERE COD_FDC = ?", {id})));
            EXPECT_EQ(twinPayable(id), c.payable);
        }
}

// Each account an invoice posts to, left unset (a parameter, a bank
// account's, a line's, or none at all for want of a payment type), refuses
// the save naming what to fill, and nothing is written: a cash invoice
// without a payment type credited account 0 before.
TEST_F(PurchaseInvoiceTest, EachUnsetAccountRefusesTheSave) {
    using tallora::testing::ExpectUnsetAccount;
    const EmployeeCharge charge{employee, 1, 1, Money::parse("100")};
    // Each invoice is paired with the parameters its posting relies on, which are unset one at a
    // time. An invoice that starts to need another account belongs here with the new column.
    const struct Case {
        const char* name;
        Invoice invoice;
        QStringList columns;
    } cases[] = {
        {"on credit, local", {}, {"CXP1_CTC", "IMP3_CTC"}},
        {"on credit, international", {.origin = 2}, {"CXP2_CTC"}},
        {"from petty cash", {.terms = 1, .paymentType = 1, .withheld = Money()}, {"CCC_CTC"}},
        {"from general cash", {.terms = 1, .paymentType = 2, .withheld = Money()}, {"CCG_CTC"}},
        {"as an employee loan", {.terms = 1, .paymentType = 3, .withheld = Money()}, {"CPE_CTC"}},
        {"charged to an employee", {.charge = charge}, {"CCE1_CTC", "CCE2_CTC"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The helper passes the message expected for the parameter it has just unset, and the save
        // has to fail with exactly that one.
        tallora::testing::ForEachUnsetParameter(
            c.columns, InvoiceTables,
            [&](const QString& message) { ExpectUnsetAccount([&] { save(c.invoice); }, message); });
    }
    // These refusals come from the invoice itself or its bank account and not from a parameter, so
    // each carries its own message.
    const struct Other {
        const char* name;
        Invoice invoice;
        const char* message;
    } others[] = {
        {"in cash without a payment type",
         {.terms = 1, .paymentType = 0, .withheld = Money()},
         "Tiene que especificar el Tipo de Pago"},
        {"without an origin", {.origin = 0}, "Tiene que especificar el Origen"},
        {"by check on a bank account without its account",
         {.terms = 1, .paymentType = 4, .source = bank, .withheld = Money()},
         "Tiene que especificar la Cuenta del Catalogo de la Cuenta de Banco"},
        {"with a line without its account",
         {.withheld = Money(),
          .lines = {{0, Money::parse("1000")}, {itbisPaid, Money::parse("180")}}},
         "Tiene que especificar la Cuenta de cada linea de la Factura"},
    };
    // Affects only the check case. It runs before the snapshots in the loop, so it does not count
    // as a change made by a refused save.
    db().exec("UPDATE DAT_CBN SET COD_CTC = 0 WHERE ID_CBN = ?", {bank});
    for (const Other& c : others) {
        SCOPED_TRACE(c.name);
        const QString before = everything();
        ExpectUnsetAccount([&] { save(c.invoice); }, QString::fromLatin1(c.message));
        EXPECT_EQ(everything(), before);
    }
}

TEST_F(PurchaseInvoiceTest, TheHeaderDatasetShowsTheEntryAndStateWhateverItsFilter) {
    for (const bool workingSet : {true, false}) {
        SCOPED_TRACE(workingSet ? "lines from the working set" : "lines after the header");
        fromWorkingSet = workingSet;
        // The whole table (payables' window) and the stock entry's own invoice.
        for (const char* filter : {"", "COD_EPT = 77"}) {
            SCOPED_TRACE(filter);
            // This dataset, not the one from open(), is what gets saved: the test is about what a
            // caller's own filtered dataset shows afterwards.
            data::Dataset fdc(db());
            fdc.openTable("DAT_FDC", {.filter = QString::fromLatin1(filter)});
            // The new row carries stock entry 77 so that it matches the second filter. The header
            // from open() only supplies values to copy.
            auto [unused, lines] = open({.stockEntry = 77}, 0);
            fdc.append();
            for (const char* column : {"COD_PVD", "COD_CND", "COD_ORG", "COD_EPT", "STOT_FDC",
                                       "IMP_FDC", "IMP2_FDC", "TOT_FDC", "FCH_FDC", "EST_FDC"})
                fdc.setValue(column, unused->value(column));
            // Drops the borrowed header's pending row, leaving a single new row to be saved.
            unused->cancel();
            const int id = data::Transaction::retrying(
                db(), [&] { return SavePurchaseInvoice(db(), fdc, options({}, 0, *lines)); });
            // Read without reopening: the save must leave the caller's dataset on the new row,
            // with its key, entry and state filled in.
            EXPECT_EQ(fdc.field("ID_FDC").asInt(), id);
            EXPECT_EQ(fdc.field("COD_DRO").asInt(), entryOf(id));
            EXPECT_EQ(fdc.field("EST_FDC").asString(), "PC");
        }
        // A filter the new row leaves: the row still gets them, and only once.
        data::Dataset none(db());
        // No saved invoice has key 0, so the row drops out of the dataset once it is posted. The
        // checks therefore read the table itself.
        none.openTable("DAT_FDC", {.filter = "ID_FDC = 0"});
        auto [typed, lines] = open({}, 0);
        none.append();
        for (const char* column : {"COD_PVD", "COD_CND", "COD_ORG", "STOT_FDC", "IMP_FDC",
                                   "IMP2_FDC", "TOT_FDC", "FCH_FDC", "EST_FDC"})
            none.setValue(column, typed->value(column));
        typed->cancel();
        const int before = count("SELECT COUNT(*) FROM DAT_FDC");
        const int id = data::Transaction::retrying(
            db(), [&] { return SavePurchaseInvoice(db(), none, options({}, 0, *lines)); });
        // Exactly one more row: a save that lost sight of its row must not add it again.
        EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_FDC"), before + 1);
        EXPECT_GT(entryOf(id), 0);
        EXPECT_EQ(PurchaseInvoiceEntry(db(), id), entryOf(id));
        EXPECT_EQ(state(id), "PC");
    }
}

TEST_F(PurchaseInvoiceTest, TheEntryLinesComeInTheirOrder) {
    // The charge equals what is owed, 1180 - 54 = 1126.
    const int id =
        save({.charge = EmployeeCharge{
                  .employee = employee, .period = 5, .month = 3, .amount = Money::parse("1126")}});
    // There is no ORDER BY on purpose: the order in which the rows come back is what is being
    // tested.
    data::Command lines(db(), "SELECT COD_CTC, ROUND(DR_CTA), ROUND(CR_CTA) FROM DRO_CTA WHERE "
                              "COD_DRO = ?");
    lines.bind(entryOf(id)).exec();
    QStringList stored;
    while (lines.next())
        stored << QStringLiteral("%1:%2:%3")
                      .arg(lines.value(0).toInt())
                      .arg(lines.value(1).toString(), lines.value(2).toString());
    // The charge's debit and credit come first, then the payable and the withheld tax, then the
    // invoice's own lines. Each side adds up to 2306: 1126 + 1000 + 126 + 54 in debits and 1126 +
    // 1126 + 54 in credits.
    EXPECT_EQ(stored, (QStringList{QStringLiteral("%1:1126:0").arg(employeeCharges),
                                   QStringLiteral("%1:0:1126").arg(employeeCredit),
                                   QStringLiteral("%1:0:1126").arg(chart.payables),
                                   QStringLiteral("%1:0:54").arg(itbisWithheld),
                                   QStringLiteral("%1:1000:0").arg(expense),
                                   QStringLiteral("%1:126:0").arg(itbisPaid),
                                   QStringLiteral("%1:54:0").arg(itbisWithheld)}));
    // The charge row exists with its employee, and the invoice says so.
    EXPECT_EQ(
        value("SELECT CONCAT(COD_EMP, ' ', COD_PNMN, ' ', COD_PMES, ' ', COD_TCP, ' ', "
              "ROUND(VAL_DDC), ' ', ROUND(VAL2_DDC), ' ', COD_NMN) FROM NMN_DTA2 WHERE COD_FDC = ?",
              {id})
            .toString(),
        QStringLiteral("%1 5 3 2 1126 1126 0").arg(employee));
    EXPECT_EQ(value("SELECT CONCAT(CCE_FDC, ' ', COD_EMP) FROM DAT_FDC WHERE ID_FDC = ?", {id})
                  .toString(),
              QStringLiteral("1 %1").arg(employee));

    // Once a payroll run deducted it, the charge stays as deducted.
    db().exec("UPDATE NMN_DTA2 SET COD_NMN = 7");
    // This save carries no charge, which would normally remove the row. The positive run number
    // prevents it, and the save goes through without an error.
    save({}, id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NMN_DTA2 WHERE COD_NMN = 7"), 1);
    EXPECT_EQ(value("SELECT CCE_FDC FROM DAT_FDC WHERE ID_FDC = ?", {id}).toInt(), 1);
    // The entry still has its charge debit, and only once, although the invoice was saved again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_CTC = ?", {employeeCharges}), 1);
    // Nor is it deleted with the invoice while the run holds it.
    try {
        data::Transaction::retrying(db(), [&] { DeletePurchaseInvoice(db(), id); });
        // Reached only if the delete did not throw.
        ADD_FAILURE() << "deleted";
    } catch (const data::DataError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("La factura %1 esta descontada en la Nomina 7 y no se puede "
                                 "eliminar")
                      .arg(id));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_FDC WHERE ID_FDC = ?", {id}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NMN_DTA2 WHERE COD_NMN = 7"), 1);
    // A run's working copy (a negative key) is no deduction yet.
    db().exec("UPDATE NMN_DTA2 SET COD_NMN = -7");
    // With a negative run number the same save does remove the charge.
    save({}, id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NMN_DTA2"), 0);
    // Puts the charge back so that removal can also be tried with run number 0.
    save({.charge =
              EmployeeCharge{
                  .employee = employee, .period = 5, .month = 3, .amount = Money::parse("1126")}},
         id);
    db().exec("UPDATE NMN_DTA2 SET COD_NMN = 0");

    // Unchecked: the row goes, the invoice forgets the employee, the charge lines go.
    save({}, id);
    EXPECT_EQ(count("SELECT COUNT(*) FROM NMN_DTA2"), 0);
    EXPECT_EQ(value("SELECT CONCAT(CCE_FDC, ' ', COD_EMP) FROM DAT_FDC WHERE ID_FDC = ?", {id})
                  .toString(),
              "0 0");
    // Both sides of the charge must leave the entry; losing only one would unbalance it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_CTC IN (?, ?)",
                    {employeeCharges, employeeCredit}),
              0);
}

TEST_F(PurchaseInvoiceTest, ForeignInvoiceBalancesToTheCent) {
    // The lines are given explicitly below, so the withheld 17.33 shows up only as a posting of
    // the save and as the own application.
    Invoice invoice{.currency = 1, .rate = 58.4737, .withheld = Money::parse("17.33")};
    // Twenty lines of awkward amounts adding up to the total.
    Money left = invoice.subtotal + invoice.tax;
    for (int i = 1; i < 20; ++i) {
        // The cents are padded to two digits: for i = 15, 105 % 100 = 5 gives 45.05, where an
        // unpadded 5 would read as 45.5. The nineteen amounts run from 31.07 to 49.33 and add up
        // to 768.30.
        const Money amount = Money::parse(
            QStringLiteral("%1.%2").arg(30 + i).arg(i * 7 % 100, 2, 10, QLatin1Char('0')));
        invoice.lines.push_back({i % 2 ? expense : otherExpense, amount});
        left -= amount;
    }
    // The twentieth line takes what is left, 1180 - 768.30 = 411.70, so the lines match the total
    // exactly.
    invoice.lines.push_back({itbisPaid, left});
    const int id = save(invoice);
    const int entry = entryOf(id);
    const Money debits = Money::parse(
        value("SELECT SUM(DR_CTA) FROM DRO_CTA WHERE COD_DRO = ?", {entry}).toString());
    const Money credits = Money::parse(
        value("SELECT SUM(CR_CTA) FROM DRO_CTA WHERE COD_DRO = ?", {entry}).toString());
    // Compared exactly and not within a tolerance: an entry must balance to the cent.
    EXPECT_EQ(debits, credits);
    // Every amount at the full rate: the entry is the invoice's total converted.
    const Money converted = (invoice.subtotal + invoice.tax).multipliedBy(58.4737);
    // 1180 at 58.4737 is 68998.966. Twenty lines rounded one by one could drift by up to 20 x
    // 0.005 = 0.10, so a cent of tolerance shows that the rounding differences do not pile up.
    EXPECT_LE((debits - converted).abs(), Money::parse("0.01"));
    // The twenty lines plus two credits, the payable and the withheld tax.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DRO_CTA WHERE COD_DRO = ?", {entry}), 22);
    // The payable stays in the invoice's currency.
    EXPECT_EQ(payable(id), "1180.00 -1:17.33");
}

TEST_F(PurchaseInvoiceTest, ChangesOfTermsAndPaymentUndoWhatNoLongerApplies) {
    // Credit to cash is refused while a payment is applied, and writes nothing.
    const int credit = save({});
    applyPayment(credit, "100");
    // The invoice's own application does not count here; the payment under entry 900 does.
    EXPECT_TRUE(HasForeignApplications(db(), credit));
    const QString before = everything();
    EXPECT_THROW(save({.terms = 1, .paymentType = 2}, credit), data::DataError);
    EXPECT_EQ(everything(), before);

    // Cash by check, then credit: the payable appears; the check, its lines,
    // its ledger rows and every twin go.
    const int paid = saveByCheck({.terms = 1, .paymentType = 4, .source = bank});
    ASSERT_GT(paid, 0);
    // A cash invoice is paid as soon as it is saved, so it goes straight to PG.
    EXPECT_EQ(state(paid), "PG");
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_CHQ WHERE COD_DRO = ?", {entryOf(paid)}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("CBN_LBN"))), 1);
    EXPECT_EQ(value("SELECT COD_CTC FROM DAT_FDC WHERE ID_FDC = ?", {paid}).toInt(), chart.bank);
    // The mirror row is found by the main invoice's key, kept in IDC_DOC, and its payment source
    // must be the bank account's twin.
    EXPECT_EQ(
        value(QStringLiteral("SELECT DOC_TPG FROM %1 WHERE IDC_DOC = ?").arg(mirror("DAT_FDC")),
              {paid})
            .toInt(),
        bankTwin);
    // The stored terms are now cash, so this is a change from cash to credit that also clears the
    // payment type and source.
    save({}, paid);
    EXPECT_EQ(payable(paid), "1180.00 -1:54.00");
    EXPECT_EQ(state(paid), "PC");
    // Whole tables can be counted, since this is the only check the test has written so far.
    for (const char* table : {"DAT_CHQ", "CHQ_CTA", "CBN_LBN"}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0) << table;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror(table))), 0) << table;
    }

    // Back to cash, by check; then to petty cash: the check goes.
    saveByCheck({.terms = 1, .paymentType = 4, .source = bank}, paid);
    // Back in cash nothing is owed, so the payable goes together with its own application, here
    // and in the mirror.
    EXPECT_EQ(payable(paid), "");
    EXPECT_EQ(twinPayable(paid), "");
    // The terms stay cash and only the payment type changes, which must be enough to remove the
    // check.
    save({.terms = 1, .paymentType = 1, .source = box}, paid);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_CHQ"), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mirror("DAT_CHQ"))), 0);
    EXPECT_EQ(value("SELECT COD_CTC FROM DAT_FDC WHERE ID_FDC = ?", {paid}).toInt(), pettyCash);
}

TEST_F(PurchaseInvoiceTest, StateFollowsTheBalanceBothWays) {
    const int id = save({});
    // 1126 plus the own application of 54 covers the full 1180.
    applyPayment(id, "1126");
    db().exec("UPDATE DAT_FDC SET EST_FDC = 'PG' WHERE ID_FDC = ?", {id}); // as the payment sets it
    save({}, id);
    EXPECT_EQ(state(id), "PG") << "still paid in full";
    // Raised: the invoice owes again, so it is open again.
    save({.subtotal = Money::parse("1100"),
          .tax = Money::parse("198"),
          .withheld = Money::parse("54")},
         id);
    // The new total is 1298, and 1298 - 54 - 1126 leaves 118 owing.
    EXPECT_EQ(state(id), "PC");
    EXPECT_EQ(payable(id), "1298.00 -1:54.00 900:1126.00");
    EXPECT_EQ(twinPayable(id), "1298.00 -1:54.00")
        << "other documents' applications are theirs to copy";
}

TEST_F(PurchaseInvoiceTest, OwnApplicationCountsWhatTheStockEntryPaid) {
    // Only the first two rows count for stock entry 77. The third belongs to entry 0 and the
    // fourth has another type.
    db().exec("INSERT INTO DAT_RPP (TIP_RPP, COD_DOC, MNT_RPP) VALUES (1, 77, 200), (1, 77, 26), "
              "(1, 0, 999), (2, 77, 500)");
    const int id = save({.stockEntry = 77});
    // 54 withheld + 200 + 26 paid on the stock entry = 280.
    EXPECT_EQ(payable(id), "1180.00 -1:280.00");
    EXPECT_EQ(state(id), "PC");
    // An invoice of no stock entry never counts payments of "entry 0".
    const int plain = save({});
    EXPECT_EQ(payable(plain), "1180.00 -1:54.00");
}

TEST_F(PurchaseInvoiceTest, AnInvoiceIsNeverSavedBelowWhatIsAppliedToIt) {
    const int id = save({});
    applyPayment(id, "1000");
    const QString before = payable(id);
    EXPECT_EQ(before, "1180.00 -1:54.00 900:1000.00");
    // The new total would be 118, less than the 1000 already applied.
    EXPECT_THROW(
        save({.subtotal = Money::parse("100"), .tax = Money::parse("18"), .withheld = Money()}, id),
        data::DataError);
    EXPECT_EQ(payable(id), before);
    // The header must be rolled back too, not just the payable.
    EXPECT_EQ(count("SELECT COUNT(*) FROM DAT_FDC WHERE ID_FDC = ? AND TOT_FDC = 1180", {id}), 1);
}

TEST_F(PurchaseInvoiceTest, APaymentMadeWhileTheInvoiceIsSavedIsNeverLost) {
    // A switches the credit invoice to cash; B pays on it meanwhile. B's
    // payment holds the payable from before A's save reads what is applied
    // until after A's save would have removed it.
    const int id = save({});
    auto b = tallora::testing::TestInstallation::get().connect();
    // Left open on its own connection, so the lock and the payment below stay pending until the
    // commit.
    data::Transaction payment(*b);
    // Locks the payable row, which the other session's save must then wait for.
    b->exec("SELECT ID_CXP FROM FDC_CXP WHERE COD_FDC = ? FOR UPDATE", {id});
    b->exec("INSERT INTO CXP_ABN (COD_CXP, COD_DRO, FCH_ABN, MNT_ABN) SELECT ID_CXP, 900, "
            "'2026-03-20', 500 FROM FDC_CXP WHERE COD_FDC = ?",
            {id});
    tallora::testing::OtherSession a([id](data::Connection& db) {
        data::Dataset fdc(db);
        fdc.openTable("DAT_FDC");
        fdc.locate("ID_FDC", id);
        fdc.edit();
        fdc.setValue("COD_CND", 1);
        fdc.setValue("COD_TPG", 2);
        data::Transaction::retrying(db, [&] {
            // The opening terms are given directly as 2, since the invoice was saved on credit
            // above.
            return SavePurchaseInvoice(db, fdc,
                                       {.openingTerms = 2, .supplierName = "Pinturas del Cibao"});
        });
    });
    // Must come before the commit: it proves that the two sessions overlap. Otherwise the save
    // might start after the payment was complete and the race would go untested.
    EXPECT_TRUE(a.waitsForALock());
    // Releases the lock. The waiting save then has to see the 500 and refuse, not act on what it
    // knew before.
    payment.commit();
    a.finish();
    EXPECT_EQ(a.error(), QStringLiteral("La factura %1 tiene pagos registrados y no puede ser de "
                                        "contado")
                             .arg(id));
    EXPECT_EQ(payable(id), "1180.00 -1:54.00 900:500.00");
    EXPECT_EQ(count("SELECT COD_CND FROM DAT_FDC WHERE ID_FDC = ?", {id}), 2);
}

TEST_F(PurchaseInvoiceTest, DeleteRemovesEverythingOrNothing) {
    const int paid = save({});
    applyPayment(paid, "10");
    EXPECT_THROW(data::Transaction::retrying(db(), [&] { DeletePurchaseInvoice(db(), paid); }),
                 data::DataError);
    db().exec("DELETE FROM CXP_ABN WHERE COD_DRO = 900");
    // Starts again from cleared tables, so that the snapshot below holds none of the first
    // invoice's rows.
    tallora::testing::TestInstallation::get().clearTables(InvoiceTables);

    const QString empty = everything();
    // Three invoices follow, by check, on credit with an employee charge, and from petty cash, so
    // that the deletes have each kind of dependent row to remove.
    const int byCheck = saveByCheck({.terms = 1, .paymentType = 4, .source = bank});
    const int credit =
        save({.charge = EmployeeCharge{.employee = employee, .amount = Money::parse("50")}});
    auto [fdc, lines] = open({.terms = 1, .paymentType = 1, .source = box}, 0);
    data::Dataset boxes(db());
    boxes.openTable("DAT_CJS");
    auto* dialog = new TfrmMan_DCJC3(db(), boxes);
    dialog->prepare(0, {.date = QDate(2026, 3, 14),
                        .source = box,
                        .beneficiary = "Pinturas",
                        .amount = Money::parse("1126"),
                        .conceptText = "Pago de Factura"});
    int pettyCashInvoice = 0;
    PurchaseInvoiceSave o = options({}, 0, *lines);
    // The same arrangement as for a check: the chosen box goes into the header first, then the
    // save runs and its entry is returned to the dialog.
    dialog->setPartner({.save = [&, o](int chosen) {
        fdc->setValue("DOC_TPG", chosen);
        pettyCashInvoice = SavePurchaseInvoice(db(), *fdc, o);
        return PurchaseInvoiceEntry(db(), pettyCashInvoice);
    }});
    dialog->cmdAceptarClick();
    ASSERT_GT(pettyCashInvoice, 0);
    ASSERT_EQ(count("SELECT COUNT(*) FROM CJS_MOV"), 1);

    // A failure in the mirror database leaves both databases as they were.
    const QString saved = everything();
    auto admin = tallora::testing::TestInstallation::get().adminConnection();
    // Makes the delete fail in the mirror, so whatever was already removed from the main database
    // has to be restored as well.
    admin->exec(QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON %2 FOR EACH ROW SIGNAL "
                               "SQLSTATE '45000' SET MESSAGE_TEXT = 'mirror refuses'")
                    .arg(mirror("no_fdc_delete"), mirror("DAT_FDC")));
    EXPECT_THROW(data::Transaction::retrying(db(), [&] { DeletePurchaseInvoice(db(), credit); }),
                 data::DataError);
    // The trigger must go before the deletes below, which would otherwise fail in the same way.
    admin->exec(QStringLiteral("DROP TRIGGER %1").arg(mirror("no_fdc_delete")));
    EXPECT_EQ(everything(), saved);

    for (int id : {byCheck, credit, pettyCashInvoice})
        data::Transaction::retrying(db(), [&] { DeletePurchaseInvoice(db(), id); });
    // Equality with the earlier snapshot covers entries, checks, movements, charges and twins at
    // once, so a row left behind by any of the three deletes fails the test.
    EXPECT_EQ(everything(), empty);
}

} // namespace
