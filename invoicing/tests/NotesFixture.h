/*
 * Puts the database into one known state before each test and runs the invoicing program on it.
 * SetUp works in dependency order: tables are emptied, accounts created and written into the
 * parameters, people and articles added with their twins, and the program is started and logged in
 * last, since it needs the user and the settings. The ids of the created rows stay in members, so
 * a test can name them in SQL and compare them with what the program stored. The free helpers read
 * the database directly, past the program's own datasets.
 */
#pragma once
// What the debit-note and order-note tests share: the posting accounts of a
// sale and its reversal, each with its twin, both mirror switches on; a
// customer and a salesman with their twins; articles (a part with a twin, a
// part without one, a service); the invoicing program with a user who may
// generate and keep documents.

#include "data/Command.h"
#include "data/Dataset.h"
#include "data/Money.h"
#include "invoicing/tests/InvoicingProgram.h"
#include "testing/Fixtures.h"

#include <gtest/gtest.h>

namespace notes_testing {

using namespace tallora;
using namespace tallora::testing;
using data::Money;

inline QVariant value(const QString& sql, const QVariantList& params = {}) {
    return db().scalar(sql, params);
}
// A NULL or missing result also comes out as 0, because an invalid QVariant converts to 0.
inline int count(const QString& sql, const QVariantList& params = {}) {
    return value(sql, params).toInt();
}
// The result is pasted into SQL text with arg(), as a table name cannot be a bound parameter.
inline QString mirror(const char* table) {
    return MirrorTable(QString::fromLatin1(table));
}
// Takes the highest key in the table, not the key of the last insert. It names the new row only
// while keys grow, and gives 0 for an empty table, where MAX is NULL.
inline int lastId(const char* table, const char* key) {
    return value(QStringLiteral("SELECT MAX(%1) FROM %2")
                     .arg(QString::fromLatin1(key), QString::fromLatin1(table)))
        .toInt();
}

class NotesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests count whole tables and look rows up by highest key, so rows left by an earlier
        // test would change their results.
        TestInstallation::get().clearTables(
            {"DAT_NTD", "NTD_DTA", "DAT_NTP", "NTP_DTA", "DAT_FAC", "FAC_DTA", "FAC_CXC",
             "CXC_ABN", "DAT_DRO", "DRO_CTA", "ATR_EXT", "DAT_ORD", "DAT_CLT", "DAT_VND",
             "DAT_ATR", "NCF_CTL", "DAT_NCF", "DAT_REC", "CLT_DTA", "DAT_CTZ", "CTZ_DTA",
             "DAT_EPT", "EPT_DTA", "ATR_HCV", "USR_BTR", "DAT_SMOD"});
        ClearUsers();
        ClearAccounts();
        chart = AddSmallChart();
        receivables = AddAccount(
            {.code = 1103, .name = "Cuentas por Cobrar", .superior = chart.currentAssets});
        itbis = AddAccount(
            {.code = 2102, .name = "ITBIS Cobrado", .superior = chart.currentLiabilities});
        debitNotes = AddAccount(
            {.code = 2103, .name = "Nta. de Debito", .superior = chart.currentLiabilities});
        returns = AddAccount(
            {.code = 4103, .name = "Devoluciones por Ventas", .superior = chart.salesIncome});
        // The placeholders are filled by position, so the account list must keep the order of the
        // CTC columns. There is no WHERE and no insert: the parameter row must already exist. With
        // a tax of 16 a net 1,050 totals 1,218.
        db().exec("UPDATE DAT_PMT SET CON_PMT = 1, EBD_PMT = 1, CGM_PMT = 1, ANC_PMT = 1, "
                  "IMP_PMT = 16, TDC_PMT = 58.5, TDC2_PMT = 59, CXC_CTC = ?, IVC_CTC = ?, "
                  "IMP_CTC = ?, DPV_CTC = ?, NTD_CTC = ?",
                  {receivables, chart.sales, itbis, returns, debitNotes});
        customer = AddCustomer({.name = "Ana Diaz"});
        // COD_PRC 2 makes PRE2_ATR the price of this customer's lines, which is the figure passed
        // to article().
        db().exec("UPDATE DAT_CLT SET IMP_CLT = 1, COD_PRC = 2 WHERE ID_CLT = ?", {customer});
        customerTwin = AddTwin("DAT_CLT", "ID_CLT", customer, "NOM_CLT", {"Ana Diaz"});
        db().exec("INSERT INTO DAT_VND (NOM_VND) VALUES ('Rosa Pena')");
        salesman = lastId("DAT_VND", "ID_VND");
        salesmanTwin = AddTwin("DAT_VND", "ID_VND", salesman, "NOM_VND", {"Rosa Pena"});
        part = article("P-1", "Guardafango", 1, 300);
        // Only the part's twin id is kept, for the test that looks for the line in the mirror. The
        // loose part gets no twin.
        partTwin = AddTwin("DAT_ATR", "ID_ATR", part, "NOM_ATR, COD_CSA", {"Guardafango", 1});
        loosePart = article("P-2", "Tornillo", 1, 100);
        service = article("S-1", "Pintura", 2, 300);
        AddTwin("DAT_ATR", "ID_ATR", service, "NOM_ATR, COD_CSA", {"Pintura", 2});
        AddUser({.login = "JEFE", .group = 1, .rights = {"FCAC_EST", "FCMT_EST", "FCCN_EST"}});
        SetEndProgramHandler([] {});
        p = StartInvoicing();
        p.login("JEFE", UserPassword);
        // A failure here makes gtest skip the test body but still run TearDown, so the program is
        // stopped in either case.
        ASSERT_TRUE(p->sessionOpen());
    }
    // The program stops while the do-nothing end handler is still set; only then is the handler
    // taken away. settle() comes last, for whatever stopping left pending.
    void TearDown() override {
        p.stop();
        SetEndProgramHandler({});
        settle();
    }

    // An article of kind `kind` (COD_CSA, 2 a service) with its level-2 price.
    static int article(const char* code, const char* name, int kind, int price) {
        // The level-1 price is twice the level-2 one: a price of 300 stores 600 in PRE1_ATR and
        // 300 in PRE2_ATR.
        db().exec("INSERT INTO DAT_ATR (IDN_ATR, NOM_ATR, COD_CSA, PRE1_ATR, PRE2_ATR) VALUES "
                  "(?, ?, ?, ?, ?)",
                  {code, name, kind, price * 2, price});
        return lastId("DAT_ATR", "ID_ATR");
    }

    // Stored debits less credits of `account` over the stored entries, in
    // the own database or the mirror's (its twin account).
    static Money balanceOf(int account, bool inMirror = false) {
        const QString lines = inMirror ? mirror("DRO_CTA") : QStringLiteral("DRO_CTA");
        // The twin's id is read from IDC_DOC of the own account. An account without a twin gives
        // 0, and the sum then runs over account 0.
        const int acc =
            inMirror
                ? value(QStringLiteral("SELECT IDC_DOC FROM DAT_CTC WHERE ID_CTC = ?"), {account})
                      .toInt()
                : account;
        // Debits count as positive: 1,218 debited and 218 credited give 1,000, and an account that
        // was only credited comes out negative. COALESCE turns the NULL of an account without
        // lines into 0.
        return Money::parse(
            value(QStringLiteral("SELECT COALESCE(SUM(DR_CTA - CR_CTA), 0) FROM %1 WHERE COD_DRO "
                                 "> 0 AND COD_CTC = ?")
                      .arg(lines),
                  {acc})
                .toString());
    }

    SmallChart chart{};
    int receivables = 0, itbis = 0, debitNotes = 0, returns = 0;
    int customer = 0, customerTwin = 0, salesman = 0, salesmanTwin = 0;
    int part = 0, partTwin = 0, loosePart = 0, service = 0;
    InvoicingProgram p;
    // A test queues the dialog it expects before the click that raises it and calls verify() after
    // the click.
    ui::ScriptedDialogs dialogs;
};

} // namespace notes_testing
