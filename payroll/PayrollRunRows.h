#pragma once
// What the payroll run's three files (PayrollRun.cpp, the working set;
// PayrollGeneration.cpp; PayrollPosting.cpp) share about the run's rows: the
// amount columns of a line in one order, money read and bound, the employees'
// twins and the refusal of a payment form outside 0-2. Private to those files.

#include "data/Command.h"
#include "data/Connection.h"
#include "data/Money.h"
#include "payroll/PayrollLine.h"
#include "payroll/PayrollRun.h"

#include <QString>
#include <QVariant>
#include <map>

namespace tallora::payroll::runrows {

inline Money money(const QVariant& v) {
    return v.isNull() ? Money() : Money::parse(v.toString());
}

inline QVariant bound(Money m) {
    return QVariant::fromValue(m);
}

// A line's amount columns (NMN_DTA), in LineValuesList's order.
inline constexpr const char* LineColumns[] = {
    "PNB_EMP",  "NHE_EMP",  "BNS_EMP", "INS_EMP", "ALM1_EMP", "CXP_EMP", "TING_EMP", "TSR_EMP",
    "INF_EMP",  "ARS_EMP",  "AFP_EMP", "SAM_EMP", "PRE_EMP",  "ASA_EMP", "PAT_EMP",  "ALM2_EMP",
    "TDDC_EMP", "TEGR_EMP", "PNN_EMP", "PEE_EMP", "PEC_EMP",  "PTE_EMP", "XMS_EMP"};

// "PNB_EMP = ?, NHE_EMP = ?, ...": the SET list of a line's amounts.
QString LineAssignments();
// The line's amounts bound in LineColumns' order.
QVariantList LineValuesList(const LineValues& l);

// The twin in `to` of each employee of `from`: the row its IDC_DOC names, or
// the row whose IDC_DOC names it.
std::map<int, int> TwinMap(tallora::data::Connection& db, const QString& from, const QString& to);

// The employee's payment form (COD_TPG) in `employees`, and his name.
int PaymentFormOf(tallora::data::Connection& db, const QString& employees, int employee,
                  QString& name);
RunRefused PaymentFormRefused(const QString& name);

// A run total per journal pair of a book, and the pair's accounts in the
// book's payroll parameter row (DAT_NPMT), when it has one.
struct PairTotals {
    std::vector<Money> totals;
    bool hasRow = false;
    std::vector<std::pair<int, int>> accounts; // debit, credit; with hasRow only
};
PairTotals ReadPairTotals(tallora::data::Connection& db, const QString& lines,
                          const QString& parameters, int key);

} // namespace tallora::payroll::runrows
