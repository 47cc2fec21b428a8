#pragma once
// The save and delete of a supplier invoice (DAT_FDC), shared by the invoice
// window of payables and by the stock entry that carries its supplier's
// invoice. One call writes, in the caller's transaction:
//
//   the invoice row and its account lines (FDC_CTA, moved by the caller's
//   saveLines), its journal entry "[FDC][<id>]" (lines in order: employee
//   charge, the credited account, the withheld ITBIS, one debit per account
//   line; in another currency every amount at TDC2_FDC, balanced to the
//   cent), the payable FDC_CXP of a credit invoice with its own application
//   (COD_DRO -1: the withheld ITBIS plus what its stock entry already paid,
//   also when 0), the state ('PG' when nothing is owed, else 'PC'), the
//   employee-charge row (NMN_DTA2), and every mirror copy in this order:
//   entry, its lines, invoice, its lines, payable, own application.
//
// A change of terms or payment type undoes what no longer applies: the
// payable with its applications when the invoice goes to cash (refused when
// another document applied an amount to it), the check with its lines,
// ledger rows and twins when it is no longer paid by check, the disbursement
// with its petty-cash moves and twins when no longer paid from petty cash.
// The check or disbursement of a cash invoice is written by the payment
// dialogs (services/payments), which run this save first.
//
//   Transaction::retrying(db, [&] {
//       return SavePurchaseInvoice(db, *data.DAT_FDC,
//                                  {.openingTerms = 2, .supplierName = name,
//                                   .saveLines = [&](int id, bool isNew) { lines.save(id, isNew);
//                                   }, .workingKey = lines.temporaryKey()});
//   });

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Money.h"
#include "posting/InterDatCom.h"
#include "posting/JournalEntry.h"
#include "posting/PaymentDocuments.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

// The invoice with its lines, and the invoice paid by check (its DOC_TPG is
// a bank account and is copied as the bank account's twin).
extern const DocumentMirror PurchaseInvoiceMirror;
extern const DocumentMirror PurchaseInvoiceByCheckMirror;
// The payable of a credit invoice (its applications have no key: the own
// application is written in both databases by the save).
extern const DocumentMirror PayableMirror;

// An invoice charged to an employee: the payroll deduction row NMN_DTA2.
struct EmployeeCharge {
    int employee = 0;                 // COD_EMP
    int period = 0;                   // COD_PNMN
    int month = 0;                    // COD_PMES
    tallora::data::Money amount = {}; // VAL2_DDC and VAL_DDC
};

struct PurchaseInvoiceSave {
    // Terms and payment type the invoice had when its editor opened (0 for a new one).
    int openingTerms = 0;
    int openingPaymentType = 0;
    // The supplier's name and the fiscal number as shown, for the entry's detail.
    QString supplierName = {};
    // Payables' own invoices credit the invoice's account TOT − IMP2 and the
    // retained-ITBIS account IMP2, and count IMP2 in their own application;
    // a stock entry's invoice credits TOT and applies what the entry paid.
    bool withholding = true;
    // Whether this save keeps the employee charge (payables' window): the row
    // exists exactly while `charge` is given, CCE_FDC and COD_EMP follow it;
    // a row a payroll run adopted (COD_NMN set) is kept as it is and rules.
    bool keepsCharge = false;
    std::optional<EmployeeCharge> charge = {};
    // Moves the invoice's lines under its key (the editor's working set).
    std::function<void(int invoice, bool isNew)> saveLines = {};
    // The key the lines are under until saveLines moves them (the working
    // set's), when the caller knows it: the entry is then posted from there
    // first and the header written once. 0: the entry follows the header,
    // unless `entryLines` gives its lines.
    int workingKey = 0;
    // The entry's description and lines when they are not the invoice's own
    // (a card deposit: the gross the card company pays credited, its net,
    // charges and retained ITBIS debited); empty: the invoice's.
    QString entryDetail = {};
    std::function<void(JournalEntry& entry)> entryLines = {};
};

// Saves the invoice `header` holds (DAT_FDC in insert or edit state) and
// returns its key. The header dataset then holds the invoice with its state,
// and with its entry (COD_DRO) unless a new invoice without `workingKey` went
// out of view of its filter (PurchaseInvoiceEntry gives the entry either
// way). Joins the caller's transaction (or runs in its own);
// throws DataError, leaving the transaction to roll back, on any failure.
int SavePurchaseInvoice(tallora::data::Connection& db, tallora::data::Dataset& header,
                        const PurchaseInvoiceSave& save);

// The journal entry of invoice `invoice` (its COD_DRO as stored).
int PurchaseInvoiceEntry(tallora::data::Connection& db, int invoice);

// The account lines of the check that pays saved invoice `invoice` at once:
// its lines less the ITBIS it keeps back, converted as its entry converts
// them, adding up to what the entry credits the bank (TOT − IMP2, times
// TDC2_FDC in another currency), one line per account.
std::vector<CheckLine> PurchaseInvoiceCheckLines(tallora::data::Connection& db, int invoice);

// Removes invoice `invoice` with everything its saves wrote: payable and
// applications, check, disbursement, employee charge, entry, lines, every
// twin, and the row itself. Refused (DataError) when another document applied
// an amount to its payable.
void DeletePurchaseInvoice(tallora::data::Connection& db, int invoice);

// Whether another document (a payment, discount or return: COD_DRO 0 or more)
// applied an amount to the invoice's payable.
bool HasForeignApplications(tallora::data::Connection& db, int invoice);

// The account a invoice is credited to: by payment type on cash terms (1
// petty cash CCC_CTC, 2 general cash CCG_CTC, 3 `current` or else CPE_CTC,
// 4 the ledger account of bank account `paymentSource`), by origin on credit
// terms (1 CXP1_CTC, 2 CXP2_CTC); otherwise `current`.
int CreditedAccount(tallora::data::Connection& db, int terms, int paymentType, int origin,
                    int paymentSource, int current);
