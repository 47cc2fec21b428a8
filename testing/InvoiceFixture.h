/*
 * Gives each test the same starting rows and keeps their keys in members the test reads. SetUp
 * clears first and then inserts in order of dependence: the chart, the accounts hanging from it,
 * the parameter row naming those accounts, and last the supplier, bank account, box and employee.
 * Members ending in Twin hold keys of the mirror database, the other keys belong to the main one.
 * A test acts on these rows, then looks up single values with count() or compares two texts of
 * everything(), taken before and after an action.
 */
#pragma once
// What the supplier-invoice tests share: a chart with the posting accounts
// an invoice uses, each with its twin; the parameter row pointing at them,
// both mirror switches on; a supplier, a bank account and a box with their
// twins; and ways to read back what a save wrote in either database.

#include "data/Connection.h"
#include "data/Money.h"
#include "testing/Fixtures.h"
#include "testing/SavedRows.h"
#include "testing/TestInstallation.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

// Stays in the global namespace, where QString lives: GoogleTest finds PrintTo by
// argument-dependent lookup and would miss it inside a namespace of ours.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace invoice_testing {

using tallora::data::Money;

using namespace tallora::testing::saved;

// Every table a supplier invoice's save or delete writes.
inline const QStringList InvoiceTables{"DAT_FDC", "FDC_CTA", "FDC_CXP", "CXP_ABN",
                                       "DAT_DRO", "DRO_CTA", "DAT_CHQ", "CHQ_CTA",
                                       "CBN_LBN", "DAT_DCJ", "CJS_MOV", "NMN_DTA2"};

// Every row of those tables in both databases, as comparable text.
inline QString everything() {
    // Ordering by column position serves tables whose key columns have different names.
    return AllRows(InvoiceTables, "1, 2, 3, 4");
}

class InvoiceTest : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so no key carries over from the test before.
    void SetUp() override {
        using namespace tallora::testing;
        TestInstallation::get().clearTables(
            InvoiceTables + QStringList{"DAT_PVD", "DAT_CBN", "DAT_CJS", "CGC_DTA", "DAT_EPT",
                                        "DAT_RPP", "DAT_EMP", "USR_BTR", "DAT_SMOD"});
        // Must come before AddSmallChart, which adds the same account codes on every run.
        ClearAccounts();
        chart = AddSmallChart();
        // Hangs from the root, where the class would default to 1, so 5 is named here; the 61xx
        // and 62xx accounts below inherit it.
        const int expenses = AddAccount({.code = 61, .name = "Gastos", .accountClass = 5});
        expense = AddAccount({.code = 6101, .name = "Gastos de Taller", .superior = expenses});
        otherExpense =
            AddAccount({.code = 6102, .name = "Gastos de Oficina", .superior = expenses});
        // Gets no CGC_DTA row below, unlike the other expense accounts.
        unclassed = AddAccount({.code = 6103, .name = "Otros Gastos", .superior = expenses});
        itbisPaid =
            AddAccount({.code = 1105, .name = "ITBIS Pagado", .superior = chart.currentAssets});
        itbisWithheld = AddAccount(
            {.code = 2105, .name = "ITBIS Retenido", .superior = chart.currentLiabilities});
        foreignPayables = AddAccount({.code = 2102,
                                      .name = "Ctas por Pagar Exterior",
                                      .superior = chart.currentLiabilities});
        pettyCash =
            AddAccount({.code = 1103, .name = "Caja Chica", .superior = chart.currentAssets});
        employeeLoans = AddAccount(
            {.code = 1104, .name = "Prestamos Empleados", .superior = chart.currentAssets});
        employeeCharges =
            AddAccount({.code = 1106, .name = "CXC Empleados", .superior = chart.currentAssets});
        employeeCredit = AddAccount(
            {.code = 2106, .name = "Cargos a Empleados", .superior = chart.currentLiabilities});
        adjustments = AddAccount({.code = 3101, .name = "Ajustes", .accountClass = 3});
        otherClass = AddAccount({.code = 6201, .name = "Combustibles", .superior = expenses});
        // Puts expense and otherExpense under COD_CGC 2 and otherClass under 3, so a test has two
        // accounts that share a value and one that differs.
        db().exec("INSERT INTO CGC_DTA (COD_CGC, COD_CTC) VALUES (2, ?), (2, ?), (3, ?)",
                  {expense, otherExpense, otherClass});
        // Changes the existing row and inserts none, so DAT_PMT must already hold one; it is not
        // among the tables cleared above. The ten keys bind by position: IMP2_CTC takes itbisPaid,
        // and so on to CDA_CTC, which takes adjustments. Keep both lists in step.
        db().exec("UPDATE DAT_PMT SET EBD_PMT = 1, CGM_PMT = 1, TDC_PMT = 58.5, TDC2_PMT = 59, "
                  "IMP2_CTC = ?, IMP3_CTC = ?, CXP1_CTC = ?, CXP2_CTC = ?, CCC_CTC = ?, "
                  "CCG_CTC = ?, CPE_CTC = ?, CCE1_CTC = ?, CCE2_CTC = ?, CDA_CTC = ?",
                  {itbisPaid, itbisWithheld, chart.payables, foreignPayables, pettyCash, chart.cash,
                   employeeLoans, employeeCharges, employeeCredit, adjustments});
        supplier = AddSupplier({.name = "Pinturas del Cibao"});
        supplierTwin = AddTwin("DAT_PVD", "ID_PVD", supplier, "NOM_PVD",
                               {QStringLiteral("Pinturas del Cibao")});
        bank = AddBankAccount({.account = chart.bank});
        // Named "Corriente" where the main row says "Cuenta Corriente", so the two rows can be
        // told apart by name.
        bankTwin = AddTwin("DAT_CBN", "ID_CBN", bank, "NOM_CBN", {QStringLiteral("Corriente")});
        db().exec("INSERT INTO DAT_CJS (FCH_CJS, NOM_CJS, VAL_CJS) VALUES ('2026-03-01', "
                  "'Caja Taller', 5000)");
        // The highest key is the row just inserted; the box and the employee have no builder that
        // returns it.
        box = value("SELECT MAX(ID_CJS) FROM DAT_CJS").toInt();
        boxTwin = AddTwin("DAT_CJS", "ID_CJS", box, "NOM_CJS", {QStringLiteral("Caja Taller")});
        db().exec("INSERT INTO DAT_EMP (NOM_EMP, APE_EMP) VALUES ('Luis', 'Perez')");
        employee = value("SELECT MAX(ID_EMP) FROM DAT_EMP").toInt();
    }
    void TearDown() override {
        // Deletes now the objects released with deleteLater, so that none lives on into the next
        // test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static int count(const QString& sql, const QVariantList& params = {}) {
        return value(sql, params).toInt();
    }

    tallora::testing::SmallChart chart{};
    // Keys in the main database, 0 until SetUp fills them.
    int expense = 0, otherExpense = 0, otherClass = 0, unclassed = 0, itbisPaid = 0,
        itbisWithheld = 0, foreignPayables = 0, pettyCash = 0, employeeLoans = 0,
        employeeCharges = 0, employeeCredit = 0, adjustments = 0;
    int supplier = 0, supplierTwin = 0, bank = 0, bankTwin = 0, box = 0, boxTwin = 0, employee = 0;
};

} // namespace invoice_testing
