#pragma once
// What the invoice save tests share: a chart with the posting accounts an
// invoice uses (each with its twin), the parameter row pointing at them with
// both mirror switches on, a customer, a vehicle, a work order, a taxed and
// an exempt article and the deductible article (all with their twins), a
// series of fiscal numbers of type 2 with twins, and a save that fills an
// invoice and its lines as the editor leaves them and runs SaveInvoice in
// one transaction.

#include "common/DocumentLines.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Money.h"
#include "data/Transaction.h"
#include "invoicing/InvoicePosting.h"
#include "testing/Fixtures.h"
#include "testing/SavedRows.h"
#include "testing/TestInstallation.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace invoice_save_testing {

using tallora::data::Money;

using namespace tallora::testing::saved;

inline Money M(const char* text) {
    return Money::parse(QString::fromLatin1(text));
}

inline Money money(const QVariant& v) {
    return v.isNull() ? Money() : Money::parse(v.toString());
}

// Every table an invoice save writes.
inline const QStringList SaveTables{"DAT_FAC", "FAC_DTA", "FAC_CXC", "CXC_ABN", "DAT_DRO",
                                    "DRO_CTA", "DAT_ORD", "NCF_CTL", "DAT_FPMT"};

// Every row of those tables in both databases, as comparable text.
inline QString everything() {
    return AllRows(SaveTables, "1, 2, 3");
}

struct Line {
    int article;
    const char* value;
    int cls = 1; // COD_CLF
    double quantity = 1;
};

struct Invoice {
    std::vector<Line> lines;
    int terms = 2;    // COD_CND: 1 cash
    int customer = 0; // 0: the fixture's
    int order = -1;   // -1: the fixture's
    int currency = 0;
    double rate = 58; // TDC2_FAC
    int percent = 16; // IMP_FAC
    const char* deductible = "0";
    double discount = 0, partsDiscount = 0;
    int ncf = -1; // -1: the lowest unused number shown
    QDate date = QDate(2026, 3, 10);
};

class InvoiceSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace tallora::testing;
        const QStringList tables = SaveTables + QStringList{"DAT_CLT", "DAT_VHC", "DAT_ATR",
                                                            "DAT_NCF", "DAT_REC", "CLT_BIC"};
        TestInstallation::get().clearTables(tables);
        for (const QString& table : tables)
            db().exec(QStringLiteral("DELETE FROM %1").arg(MirrorTable(table)));
        ClearAccounts();
        chart = AddSmallChart();
        const SaleAccounts sale = AddSaleAccounts(chart);
        receivables = sale.receivables;
        customerCredit = sale.customerCredit;
        itbis = sale.itbis;
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, CON_PMT = 1, ANC_PMT = 1, "
                  "TDC_PMT = 57.5, TDC2_PMT = 58, IMP_PMT = 16, CXC_CTC = ?, CCLT_CTC = ?, "
                  "IMP_CTC = ?, IVC_CTC = ?",
                  {receivables, customerCredit, itbis, chart.sales});
        ana = AddCustomer({.name = "Ana Diaz"});
        AddTwin("DAT_CLT", "ID_CLT", ana, "NOM_CLT", {QStringLiteral("Ana Diaz")});
        db().exec("INSERT INTO DAT_VHC (COD_CLT, PLC_VHC) VALUES (?, 'A123456')", {ana});
        vehicle = value("SELECT MAX(ID_VHC) FROM DAT_VHC").toInt();
        AddTwin("DAT_VHC", "ID_VHC", vehicle, "PLC_VHC", {QStringLiteral("A123456")});
        order = addOrder();
        taxed = addArticle("Pintura de puerta", 0);
        exempt = addArticle("Poliza de seguro", 1);
        deductibleArticle = addArticle("Deducible", 0);
        db().exec("INSERT INTO DAT_FPMT (COD_ATR, IDN_FAC) VALUES (?, 500)", {deductibleArticle});
        addSeries(2, 6);
    }
    void TearDown() override {
        // A failure test's trigger, should the test have stopped before dropping it.
        tallora::testing::TestInstallation::get().adminConnection()->exec(
            QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(mirror("no_copy")));
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 0, CGM_PMT = 0, CON_PMT = 1, ANC_PMT = 0");
    }

    int addOrder(const char* state = "CE") {
        db().exec("INSERT INTO DAT_ORD (FCH_ORD, COD_CLT, COD_VHC, COD_CLT2, EST_ORD) VALUES "
                  "('2026-03-01', ?, ?, ?, ?)",
                  {ana, vehicle, ana, QString::fromLatin1(state)});
        const int id = value("SELECT MAX(ID_ORD) FROM DAT_ORD").toInt();
        tallora::testing::AddTwin("DAT_ORD", "ID_ORD", id, "EST_ORD", {QString::fromLatin1(state)});
        return id;
    }
    int addArticle(const char* name, int exemptOfItbis) {
        db().exec("INSERT INTO DAT_ATR (NOM_ATR, PEI_ATR) VALUES (?, ?)",
                  {QString::fromLatin1(name), exemptOfItbis});
        const int id = value("SELECT MAX(ID_ATR) FROM DAT_ATR").toInt();
        tallora::testing::AddTwin("DAT_ATR", "ID_ATR", id, "NOM_ATR", {QString::fromLatin1(name)});
        return id;
    }
    // A series of `count` numbers of fiscal type `type`, each number with its twin.
    void addSeries(int type, int count) {
        db().exec("INSERT INTO DAT_NCF (INC_NCF, COD_TIP, CNT_NCF, MIN_NCF) VALUES "
                  "('A010010010100000001', ?, ?, 0)",
                  {type, count});
        const int series = value("SELECT MAX(ID_NCF) FROM DAT_NCF").toInt();
        for (int i = 1; i <= count; ++i) {
            const QString ncf = QStringLiteral("A01001001%1%2")
                                    .arg(type, 2, 10, QLatin1Char('0'))
                                    .arg(i, 8, 10, QLatin1Char('0'));
            db().exec("INSERT INTO NCF_CTL (COD_NCF, NCF_NCF) VALUES (?, ?)", {series, ncf});
            const int id = value("SELECT MAX(ID_NCCL) FROM NCF_CTL").toInt();
            tallora::testing::AddTwin("NCF_CTL", "ID_NCCL", id, "NCF_NCF", {ncf});
        }
    }
    int advance(const char* amount, int forOrder = 0, int currency = 0) {
        db().exec("INSERT INTO DAT_REC (TIP_REC, COD_DOC, COD_CLT, MNT_REC, COD_MND, FCH_REC) "
                  "VALUES (1, ?, ?, ?, ?, '2026-03-01')",
                  {forOrder ? forOrder : order, ana, QString::fromLatin1(amount), currency});
        return value("SELECT MAX(ID_REC) FROM DAT_REC").toInt();
    }
    int lowestUnusedNumber() {
        return value("SELECT MIN(ID_NCCL) FROM NCF_CTL WHERE USD_NCF = 0").toInt();
    }

    // Fills the invoice as the editor leaves it (new, or the stored `id` in
    // edit with `lines` replacing its lines when given) and saves it in one
    // transaction on `connection`. Returns its key.
    int save(const Invoice& f, int id = 0, tallora::data::Connection* connection = nullptr) {
        tallora::data::Connection& c = connection ? *connection : db();
        tallora::data::Dataset fac(c);
        fac.openTable("DAT_FAC", {.filter = "ID_FAC = ?", .params = {id}});
        DocumentLines lines(c, "FAC_DTA", "COD_FAC");
        const int key = lines.open(id);
        if (id == 0) {
            fac.append();
            fac.setValue("EST_FAC", QStringLiteral("PR"));
        } else {
            fac.edit();
        }
        if (id == 0 || !f.lines.empty()) {
            c.exec("DELETE FROM FAC_DTA WHERE COD_FAC = ?", {key});
            for (const Line& l : f.lines)
                c.exec("INSERT INTO FAC_DTA (COD_FAC, CTD_FAC, COD_ATR, PRE_FAC, VAL_FAC, COD_CLF) "
                       "VALUES (?, ?, ?, ?, ?, ?)",
                       {key, l.quantity, l.article, QString::fromLatin1(l.value),
                        QString::fromLatin1(l.value), l.cls});
        }
        fac.setValue("FCH_FAC", f.date);
        fac.setValue("COD_CLT", f.customer ? f.customer : ana);
        fac.setValue("COD_CLT2", ana);
        fac.setValue("COD_VHC", vehicle);
        fac.setValue("COD_ORD", f.order < 0 ? order : f.order);
        fac.setValue("COD_CND", f.terms);
        fac.setValue("COD_MND", f.currency);
        fac.setValue("TDC_FAC", f.rate - 0.5);
        fac.setValue("TDC2_FAC", f.rate);
        fac.setValue("IMP_FAC", f.percent);
        fac.setValue("DES_FAC", f.discount);
        fac.setValue("DES21_FAC", f.partsDiscount);
        fac.setValue("DDC_FAC", M(f.deductible));
        fac.setValue("NUM_SIN", QStringLiteral("S-1"));
        if (id == 0 || f.ncf >= 0)
            fac.setValue("COD_NCCL", f.ncf >= 0 ? f.ncf : lowestUnusedNumber());
        return tallora::data::Transaction::retrying(c, [&] {
            return tallora::invoicing::SaveInvoice(
                c, fac,
                {.openingOrder = 0,
                 .openingTerms = 0,
                 .ownerName = QStringLiteral("Ana Diaz"),
                 .saveLines = [&](int invoice, bool isNew) { lines.save(invoice, isNew); },
                 .workingKey = key});
        });
    }

    tallora::testing::SmallChart chart{};
    int receivables = 0, customerCredit = 0, itbis = 0;
    int ana = 0, vehicle = 0, order = 0, taxed = 0, exempt = 0, deductibleArticle = 0;
};

} // namespace invoice_save_testing
