#pragma once
// What supplier payments (DAT_RPP) and discounts (DAT_DPP) write besides their
// own row: the journal entry, the applications to the invoices' payables
// (CXP_ABN under the entry's key), the invoices' states, and the twins in the
// mirror database. The windows call these inside their save's transaction
// (Transaction::retrying); a refusal throws PaymentRefused and, as any other
// failure, leaves nothing written.
//
//   Transaction::retrying(db, [&] {
//       SavePayment(db, *rpp);           // entry, applications, states, row, twins
//   });
//
// Balances are read again inside the transaction with the payables locked, so
// two users paying one invoice at once never apply more than it owes. A
// payable's balance is FDC_CXP.MNT_CXP less its applications; an invoice in
// 'PC' or 'PG' is 'PG' exactly when that balance is not above 0.

#include "common/ParameterRow.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Money.h"
#include "posting/InterDatCom.h"
#include "posting/SettingAccounts.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace tallora::payables {

// A save refused for what the data says at the moment of saving; what() is
// the message for the user.
class PaymentRefused : public std::runtime_error {
public:
    explicit PaymentRefused(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// The messages the selections and the saves refuse an amount with.
inline const QString AmountNotPositiveMessage =
    QStringLiteral("El Monto especificado no puede ser menor o igual a 0.00");
inline const QString AmountAboveDebtMessage =
    QStringLiteral("El Monto especificado es mayor a la Deuda");
inline const QString DiscountAmountMessage =
    QStringLiteral("Tiene que especificar el Monto mayor a 0.00 y Menor al Total adeudado");

// The parameter row's values payments and discounts post with.
struct PayablesParameters {
    int CON_PMT = 1;
    bool EBD_PMT = false;
    int CXP1_CTC = 0; // local payables, also opening balances of origin 1
    int CXP2_CTC = 0; // international payables
    int DPP_CTC = 0;  // purchase discounts
    int CCC_CTC = 0, CCG_CTC = 0, CPE_CTC = 0;
    double TDC_PMT = 0, TDC2_PMT = 0;

    // The parameter columns these are read from.
    static const QStringList Columns;
    static PayablesParameters read(tallora::data::Connection& db);
    // From a parameter row already read (with Columns at least).
    static PayablesParameters from(const ParameterRow& row);
    // The list condition on IDC_DOC: book 1 sees every row, book 2 only rows
    // without a twin. A code constant, spliced after "IDC_DOC".
    QString CCondicion() const;
};
QString BookCondition(int conPmt);

// The account a payment type credits, with what gives it: 1 petty cash, 2
// general cash, 3 the employee-loan account, 4 the ledger account of bank
// account `docTpg`; 0 (the type to choose) for any other.
SettingAccount PayAccount(tallora::data::Connection& db, const PayablesParameters& pmt, int codTpg,
                          int docTpg);

// The balance of payable `idCxp` (MNT_CXP less its applications).
tallora::data::Money PayableBalance(tallora::data::Connection& db, int idCxp);
// The payable of invoice `idFdc`, 0 when it has none.
int PayableOf(tallora::data::Connection& db, int idFdc);
// What opening balance `idBip` still owes: its supplier's opening balances in
// the row's currency less the type-5 payments in that currency (the debt the
// lists show), leaving payment `exceptPayment` out.
tallora::data::Money OpeningBalanceDebt(tallora::data::Connection& db, int idBip,
                                        int exceptPayment = 0);

// An invoice as a save read it under its lock, with what its payable still
// owes once the save's own applications are in: all its remark needs.
struct LockedInvoice {
    int invoice = 0;
    QString state;
    int twin = 0;
    int stamp = 0;
    tallora::data::Money balance;
};

// Sets each invoice (in 'PC' or 'PG') to 'PG' when its payable has no balance
// left, else 'PC', and its twin to the same state when the parameters send
// documents to the mirror. An invoice among `locked` is taken as read there;
// the others are read.
void RemarkInvoices(tallora::data::Connection& db, const PayablesParameters& pmt,
                    const std::vector<int>& invoices,
                    const std::vector<LockedInvoice>& locked = {});
// Removes the applications of entry `entry` (> 0) here and in the mirror's
// twin entry, and returns the invoices they were on (not yet re-marked).
std::vector<int> RemoveApplications(tallora::data::Connection& db, int entry);

// The journal entry of a payment or discount with its applications, as the
// mirror copy sees it: the entry, its lines, then its applications, each line
// set under the entry's twin, the payables turned into their twins.
extern const DocumentMirror PaymentEntryMirror;
// The payment row; its document by its kind (type 3 an invoice, 4 a supplier,
// 5 an opening balance).
const DocumentMirror& PaymentMirror(int tipRpp);
// The discount row.
extern const DocumentMirror DiscountMirror;

// The journal-entry detail of a payment ("Abono a la Factura No.: <doc>", ...).
QString PaymentDetail(int tipRpp, int codDoc, int codPvd);

// Saves payment `rpp` (DAT_RPP in insert or edit, the values checked): an
// edited payment's applications are undone and its entry rewritten under the
// same key; a new one gets a new entry. Then the lines by the payment's type,
// the applications, the invoices' states, the row posted with its COD_DRO,
// and the twins. Returns ID_RPP. Throws PaymentRefused when the amount is not
// above 0, above an invoice's (type 3) or an opening balance's (type 5) open
// debt, or no payment type or account is given. Call inside a transaction.
int SavePayment(tallora::data::Connection& db, tallora::data::Dataset& rpp);

// Deletes payment `idRpp` with what it wrote: applications (the invoices
// re-marked), its check or disbursement with their ledger rows, its entry,
// and every twin. Call inside a transaction.
void DeletePayment(tallora::data::Connection& db, int idRpp);

// Saves discount `dpp` (DAT_DPP in insert or edit): origin and currency from
// its invoice, the entry "[DES][CXP][<supplier>]" (credit DPP_CTC, debit the
// payables account of the origin), the application, the invoice's state, the
// row and the twins. Returns ID_DPP. Throws PaymentRefused as the window's
// checks do. Call inside a transaction.
int SaveDiscount(tallora::data::Connection& db, tallora::data::Dataset& dpp);

// Deletes discount `idDpp` with its application, entry and twins, the invoice
// re-marked. Call inside a transaction.
void DeleteDiscount(tallora::data::Connection& db, int idDpp);

} // namespace tallora::payables
