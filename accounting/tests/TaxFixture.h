#pragma once
// What the tax tests share: customer invoices (with their fiscal number and
// state) and supplier invoices written as stored rows, and the accounting
// program logged in with book 1 and the ITBIS rate 16.

#include "accounting/CON_MEN.h"
#include "accounting/tests/AccountingProgram.h"
#include "common/Program.h"
#include "data/Command.h"
#include "data/Money.h"
#include "testing/Fixtures.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <gtest/gtest.h>

using namespace tallora::accounting;

namespace tax_test {

using tallora::data::Money;
using namespace tallora;
using namespace tallora::testing;

inline data::Connection& db() {
    return TestInstallation::get().connection();
}

inline Money money(const char* text) {
    return Money::parse(QString::fromLatin1(text));
}

struct Invoice {
    QDate date;
    const char* subtotal = "0"; // STOT_FAC
    const char* taxes = "0";    // SIMP_FAC
    const char* itbis = "0";    // IMP2_FAC
    const char* total = "0";    // TOT_FAC
    QString ncf = {};           // none: COD_NCCL 0
    int customer = 0;
    QString state = "PC"; // EST_FAC
    int twinLink = 0;     // IDC_DOC
};

inline int AddInvoice(const Invoice& i) {
    int number = 0;
    if (!i.ncf.isEmpty()) {
        data::Command n(db(), "INSERT INTO NCF_CTL (NCF_NCF, USD_NCF) VALUES (?, 1)");
        n.bind(i.ncf).exec();
        number = int(n.lastInsertId());
    }
    // Keys from 1 on each test, so that reports show the same numbers.
    const int id = db().scalar("SELECT COALESCE(MAX(ID_FAC), 0) + 1 FROM DAT_FAC").toInt();
    data::Command f(db(), "INSERT INTO DAT_FAC (ID_FAC, IDC_DOC, FCH_FAC, COD_CLT, COD_NCCL, "
                          "STOT_FAC, SIMP_FAC, IMP2_FAC, TOT_FAC, EST_FAC) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    f.bind(id)
        .bind(i.twinLink)
        .bind(i.date)
        .bind(i.customer)
        .bind(number)
        .bind(money(i.subtotal))
        .bind(money(i.taxes))
        .bind(money(i.itbis))
        .bind(money(i.total))
        .bind(i.state)
        .exec();
    return id;
}

inline int AddSupplierInvoice(QDate date, const char* itbis, const QString& ncf, int twinLink = 0,
                              int supplier = 1) {
    const int id = db().scalar("SELECT COALESCE(MAX(ID_FDC), 0) + 1 FROM DAT_FDC").toInt();
    data::Command f(db(), "INSERT INTO DAT_FDC (ID_FDC, IDC_DOC, FCH_FDC, COD_PVD, NCF_FDC, "
                          "IMP_FDC) VALUES (?, ?, ?, ?, ?, ?)");
    f.bind(id).bind(twinLink).bind(date).bind(supplier).bind(ncf).bind(money(itbis)).exec();
    return id;
}

class TaxTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        TestInstallation::get().clearTables({"DAT_FAC", "NCF_CTL", "DAT_FDC", "DAT_CLT", "DAT_IT1",
                                             "IT1_DTA", "DAT_RBS2", "RBS2_DTA", "DAT_SMOD",
                                             "USR_BTR"});
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1, EBD_PMT = 0, CGM_PMT = 0, IMP_PMT = 16");
        SetEndProgramHandler([] {});
    }
    void TearDown() override {
        SetEndProgramHandler({});
        flush();
    }

    static AccountingProgram start() {
        AccountingProgram a = StartAccounting();
        a.login("ADMIN", TestInstallation::AdminPassword);
        return a;
    }
    // Windows closed in a test are deleted now, as the event loop would.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    template <class W> static W* newest(AccountingProgram& a) {
        const auto windows = a->mdiArea()->findChildren<W*>();
        return windows.isEmpty() ? nullptr : windows.back();
    }
};

} // namespace tax_test
