#pragma once
// The save and delete of a return to a supplier (DAT_DVP), the account lines
// a return posts, and the checks its window runs before saving.
//
// One save, in the caller's transaction, writes: the journal entry
// "[DVP][<id>]" (the debited account by the invoice's terms, the retained
// ITBIS given back, and one credit per account line; in another currency every
// amount at TDC2_DVP, balanced to the cent), the application to the invoice's
// payable when the invoice is on credit (never above what it owes, its own
// earlier application undone first) and the invoice's state ('PG' exactly when
// nothing is owed), the return row with its account lines (moved by the
// caller's saveLines), the twins (entry, its lines and applications, then the
// return and its account lines), for a cash invoice's return paid back by
// check (payment type 4) a system deposit (DAT_DPO, SIS_DPO 1, found again by
// the return's entry) into bank account DOC_TPG of what the entry debits it,
// with its twin and its bank-ledger rows of type ReturnLedgerType keyed by the
// deposit (another payment type or the delete removes them all), and, when the
// invoice came from a stock entry, the type-32 moves of its product lines in
// both databases with the entry's cost rows and the articles' average cost
// recomputed.
//
//   Transaction::retrying(db, [&] {
//       return SaveSupplierReturn(db, *data.DAT_DVP,
//                                 {.supplierName = name,
//                                  .saveLines = [&](int id, bool isNew) { ... }});
//   });

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Money.h"
#include "posting/InterDatCom.h"

#include <QString>
#include <functional>
#include <vector>

namespace tallora::payables {

// The return with its account lines (the product lines stay in this database).
extern const DocumentMirror SupplierReturnMirror;

// The bank-ledger movement of a return the supplier paid back by check: that
// of its system deposit (a credit), keyed by the deposit's ID_DPO.
inline constexpr int ReturnLedgerType = 2;

// The header values the account lines and the checks read.
struct ReturnAmounts {
    int paymentType = 0;             // COD_TPG
    int origin = 0;                  // COD_ORG
    int terms = 0;                   // COD_CND of the invoice
    tallora::data::Money total = {}; // TOT_DVP
    tallora::data::Money tax = {};   // IMP_DVP
};

struct ReturnAccountLine {
    int account = 0;
    tallora::data::Money value = {};
    bool operator==(const ReturnAccountLine&) const = default;
};

// The account lines a return posts as credits: the main line (TOT − IMP) on
// the account its payment type gives it back through, and the ITBIS paid.
// The retained ITBIS is no credit line: the save debits it back, as the
// invoice credited it, so the lines add up to the total.
std::vector<ReturnAccountLine> ReturnAccountLines(tallora::data::Connection& db,
                                                  const ReturnAmounts& amounts);

// Replaces the working set `workingKey` of DVP_CTA by ReturnAccountLines.
void RebuildReturnAccountLines(tallora::data::Connection& db, int workingKey,
                               const ReturnAmounts& amounts);

// What the window shows of the header besides the row's values.
struct ReturnShown {
    QString supplierName;
    QString paymentTypeText;
    QString originText;
    QString currencyText;
    int accountLines = 0;
    tallora::data::Money accountsTotal = {};
};

// The first check the return fails, in the window's order, as its message;
// empty when it may be saved.
QString ReturnRefusal(tallora::data::Dataset& dvp, const ReturnShown& shown);

struct SupplierReturnSave {
    // The supplier's name as shown, for the entry's detail.
    QString supplierName = {};
    // Moves the return's working sets (DVP_DTA, DVP_CTA) under its key.
    std::function<void(int id, bool isNew)> saveLines = {};
    // The key the account lines (DVP_CTA) wait under until saveLines moves
    // them; given, the entry is posted before the row, so the row is written
    // once with its entry.
    int accountsKey = 0;
};

// Saves the return `dvp` holds (DAT_DVP in insert or edit) and returns its
// key. Throws PaymentRefused when its total is above what the invoice still
// owes, DataError on any other failure; the caller's transaction then rolls
// back and nothing stays written.
int SaveSupplierReturn(tallora::data::Connection& db, tallora::data::Dataset& dvp,
                       const SupplierReturnSave& save);

// Removes return `id` with everything its saves wrote (entry, application,
// stock moves, lines, twins), sets its invoice back by what it owes and
// recomputes the stock entry's cost.
void DeleteSupplierReturn(tallora::data::Connection& db, int id);

} // namespace tallora::payables
