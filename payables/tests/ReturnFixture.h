/*
 * Each test starts from SetUp, which adds to the base fixture's state the accounts and article
 * that a return needs. A test then builds its starting point with stockEntry and invoice, in that
 * order when the invoice refers to an entry, and runs the return under test. The remaining helpers
 * only query: entryOf turns a return's id into the accounting entry that balanced and applied
 * take, while averageCost and moves take a table name, so one query serves either database.
 */
#pragma once
// What the return tests share: the invoice fixture with the return accounts
// in the parameter row (book 1 here, 2 in the mirror), article 5 with its
// twin 50, and ways to make stock entries and invoices and to read back what
// a return wrote.

#include "data/Dataset.h"
#include "data/Transaction.h"
#include "services/payments/PurchaseInvoice.h"
#include "services/stock/EntryStock.h"
#include "testing/InvoiceFixture.h"

namespace invoice_testing {

inline const QDate InvoiceDay(2026, 3, 10);
inline const QDate ReturnDay(2026, 3, 20);

class ReturnTest : public InvoiceTest {
protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        // Runs before the inserts below, whose fixed ids 5 and 50 rely on no article being left
        // from an earlier test.
        tallora::testing::TestInstallation::get().clearTables({"DAT_DVP", "DVP_DTA", "DVP_CTA",
                                                               "DAT_ATR", "EPT_DTA", "ATR_EXT",
                                                               "ATR_HCV", "DAT_DPO"});
        returns = tallora::testing::AddAccount(
            {.code = 4201, .name = "Devoluciones Locales", .accountClass = 4});
        foreignReturns = tallora::testing::AddAccount(
            {.code = 4202, .name = "Devoluciones Internacionales", .accountClass = 4});
        discounts = tallora::testing::AddAccount(
            {.code = 4203, .name = "Descuentos por Compras", .accountClass = 4});
        // The parameters hold the ids AddAccount returned, not account codes such as 4201. With no
        // WHERE, the update reaches every row of the table.
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1, DVP1_CTC = ?, DVP2_CTC = ?, DPP_CTC = ?",
                  {returns, foreignReturns, discounts});
        db().exec(QStringLiteral("UPDATE %1 SET CON_PMT = 2").arg(mirror("DAT_PMT")));
        // Article 5 has its twin 50 in the mirror.
        db().exec("INSERT INTO DAT_ATR (ID_ATR, IDC_DOC, IDN_ATR, NOM_ATR, COD_CSA) VALUES "
                  "(5, 50, 'MAS', 'Masilla', 3)");
        // IDC_DOC crosses over: row 5 holds 50 and row 50 holds 5. As the ids differ, a write
        // using the wrong database's id misses the article.
        db().exec(QStringLiteral("INSERT INTO %1 (ID_ATR, IDC_DOC, IDN_ATR, NOM_ATR, COD_CSA) "
                                 "VALUES (50, 5, 'MAS', 'Masilla', 3)")
                      .arg(mirror("DAT_ATR")));
    }

    // A stock entry `id` of article 5 with its cost rows and moves written.
    void stockEntry(int id, QDate date, double quantity, double unitCost) {
        db().exec("INSERT INTO DAT_EPT (ID_EPT, IDC_DOC, FCH_EPT) VALUES (?, ?, ?)",
                  {id, id, date});
        // The line value is quantity times cost, so 10 units at 8 store 80.
        db().exec("INSERT INTO EPT_DTA (COD_EPT, COD_ATR, CNT_ATR, PUS_ATR, PRU_ATR, VAL_ATR, "
                  "CNT2_ATR) VALUES (?, 5, ?, ?, ?, ?, ?)",
                  {id, quantity, unitCost, unitCost, quantity * unitCost, quantity});
        tallora::data::Transaction tx(db());
        stock::SaveEntryStock(db(), id, id);
        tx.commit();
    }

    // A saved invoice of `total` (expense lines only) on these terms.
    int invoice(int terms, int paymentType, Money total, int entry = 0, int source = 0) {
        tallora::data::Dataset fdc(db());
        fdc.openTable("DAT_FDC");
        fdc.append();
        fdc.setValue("FCH_FDC", InvoiceDay);
        // ReturnWindowTest expects this number and the NCF below to be copied into a new return.
        fdc.setValue("NFAC_FDC", 4410);
        fdc.setValue("NCF_FDC", QStringLiteral("B010000000000000012"));
        fdc.setValue("EST_FDC", QStringLiteral("PR"));
        fdc.setValue("COD_PVD", supplier);
        fdc.setValue("COD_CND", terms);
        fdc.setValue("COD_TPG", paymentType);
        fdc.setValue("DOC_TPG", source);
        fdc.setValue("COD_ORG", 1);
        fdc.setValue("COD_EPT", entry);
        // Subtotal and total are equal, so the invoice carries no tax.
        fdc.setValue("STOT_FDC", total);
        fdc.setValue("TOT_FDC", total);
        return tallora::data::Transaction::retrying(db(), [&] {
            return SavePurchaseInvoice(
                db(), fdc,
                {.supplierName = "Pinturas del Cibao", .saveLines = [&](int id, bool) {
                     // The invoice's key is known only inside the save, so its single line, for
                     // the whole total, is written from this callback.
                     db().exec("INSERT INTO FDC_CTA (COD_FDC, COD_CTC, VAL_CTC) VALUES (?, ?, ?)",
                               {id, expense, QVariant::fromValue(total)});
                 }});
        });
    }

    QString state(int fdcId) {
        return value("SELECT EST_FDC FROM DAT_FDC WHERE ID_FDC = ?", {fdcId}).toString();
    }
    int entryOf(int id) { return count("SELECT COD_DRO FROM DAT_DVP WHERE ID_DVP = ?", {id}); }
    QString balanced(int entry) {
        // Gives both sums as text around an equals sign. An entry without lines yields NULL, hence
        // an empty string.
        return value("SELECT CONCAT(ROUND(SUM(DR_CTA), 2), '=', ROUND(SUM(CR_CTA), 2)) FROM "
                     "DRO_CTA WHERE COD_DRO = ?",
                     {entry})
            .toString();
    }
    // An entry with nothing applied gives zero.
    Money applied(int entry, const QString& table = QStringLiteral("CXP_ABN")) {
        return Money::parse(value(QStringLiteral("SELECT COALESCE(SUM(MNT_ABN), 0) FROM %1 WHERE "
                                                 "COD_DRO = ?")
                                      .arg(table),
                                  {entry})
                                .toString());
    }
    // The article id must belong to the table's database: 5 here, 50 in the mirror. Entries of 10
    // units at 8 and 10 at 10 average 9.
    double averageCost(const QString& table, int article) {
        return value(QStringLiteral("SELECT PRU2_ATR FROM %1 WHERE ID_ATR = ?").arg(table),
                     {article})
            .toDouble();
    }
    // Counts rows, not units.
    int moves(const QString& table, int article) {
        return count(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE COD_TIP = 32 AND COD_ATR = ?").arg(table),
            {article});
    }

    int returns = 0, foreignReturns = 0, discounts = 0;
};

} // namespace invoice_testing
