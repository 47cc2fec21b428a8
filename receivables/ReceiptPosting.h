#pragma once
// What an income receipt (DAT_REC of kind 1, an advance on a work order, or
// kind 2, a cash invoice) writes besides its row: the journal entry
// "[REC][<id>]", the invoice's state, and the twins in the mirror database.
// The editor and the list call these inside their save's or delete's
// transaction; a refusal throws ReceiptRefused and, as any other failure,
// leaves nothing written in either database.
//
// What may still be received is read again inside the transaction with the
// order or invoice locked, so two users taking one order's or invoice's rest
// at once never take more than it owes:
//   kind 1: TOT_ORD less the order's advances (amount + discount);
//   kind 2: TOT_FAC less its order's advances and the invoice's other
//           receipts of kind 2 (amount + discount);
// each rounded to the cent. An invoice is 'PG' exactly when that rest is not
// above 0, else 'PR'. The entry is posted in cents.

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Money.h"
#include "posting/InterDatCom.h"
#include "services/sales/InvoiceState.h"
#include "services/sales/SalesMirrors.h"

#include <QString>
#include <stdexcept>

namespace tallora::receivables {

// A save or delete refused for what the data says at that moment; what() is
// the message for the user.
class ReceiptRefused : public std::runtime_error {
public:
    explicit ReceiptRefused(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

inline const QString RestExceededMessage =
    QStringLiteral("Tiene que especificar un Monto menor o igual al Total Restante");
// An advance whose order has an invoice (not 'AN') is that invoice's: it is
// neither edited nor deleted.
inline const QString ReceiptInvoicedEditMessage =
    QStringLiteral("Este Recibo de Ingreso ya fue aplicado a una Factura, no se puede EDITAR");
inline const QString ReceiptInvoicedDeleteMessage =
    QStringLiteral("Este Recibo de Ingreso ya fue aplicado a una Factura, no se puede ELIMINAR");
inline const QString CreditMessage =
    QStringLiteral("Tiene que especificar el Monto de Credito del Clinete a Usar");

// The parameter row's values receipts, collections and balances post with.
struct ReceivablesParameters {
    int CON_PMT = 1;
    int CXC_CTC = 0, CCLT_CTC = 0, IVD_CTC = 0, IMP_CTC = 0, RPD_CTC = 0, RPD2_CTC = 0, CCG_CTC = 0;
    double TDC_PMT = 0, TDC2_PMT = 0;

    static ReceivablesParameters read(tallora::data::Connection& db);
    // The list condition on IDC_DOC: book 1 sees every row, book 2 only rows
    // without a twin. A code constant, spliced after "IDC_DOC".
    QString CCondicion() const;
};

// A receipt of `kind` as its mirror copy sees it (COD_DOC the order, invoice,
// customer or opening balance by kind).
const DocumentMirror& ReceiptMirror(int kind);

// What a receipt of kind 1 or 2 on document `doc` may still take (amount +
// discount), receipt `exceptReceipt` left out; locks the order or invoice.
tallora::data::Money ReceiptRest(tallora::data::Connection& db, int kind, int doc,
                                 int exceptReceipt = 0);

// The ITBIS part of `received` (amount + discount) paying invoice `invoice`:
// the invoice's own share, IMP2_FAC / TOT_FAC of it; for an invoice without
// a total, the part a price with `percent` ITBIS holds. Rounded once to the cent.
tallora::data::Money ReceiptItbis(tallora::data::Connection& db, int invoice,
                                  tallora::data::Money received);

// The save of the receipt on `rec` (insert or edit), kind 1 or 2, in the
// editor's transaction. Before the row is posted: the rest and the credit
// read again (ReceiptRefused for an amount above the rest, a credit above the
// amount or above the customer's available credit) and the card number cut to
// its last four digits; CheckIncomeReceipt returns the rest it read. Then,
// still before: the entry (new, or the same one rewritten) with its key in
// COD_DRO, so the row is written once. After: a new receipt's key in its
// entry's tag and the invoice's state. Last: the entry's and the receipt's
// twins.
tallora::data::Money CheckIncomeReceipt(tallora::data::Connection& db, tallora::data::Dataset& rec);
void PostIncomeReceiptEntry(tallora::data::Connection& db, tallora::data::Dataset& rec);
void PostIncomeReceipt(tallora::data::Connection& db, tallora::data::Dataset& rec, int id,
                       tallora::data::DatasetState state, tallora::data::Money rest);
// Returns the receipt twin's key, which its IDC_DOC holds now.
int MirrorIncomeReceipt(tallora::data::Connection& db, tallora::data::Dataset& rec, int id,
                        tallora::data::DatasetState state);

// Whether receipt `id` (kind 1) has an order already invoiced (not 'AN').
bool AdvanceIsInvoiced(tallora::data::Connection& db, int id);

// Removes receipt `id` of kind 1 or 2 with its entry and twins, and for kind
// 2 puts its invoice back to 'PR' when no longer covered; inside the caller's
// transaction.
void DeleteIncomeReceipt(tallora::data::Connection& db, int id);

// The card number as grids and reports show it: "************" and the last four.
QString MaskedCard(const QString& stored);

} // namespace tallora::receivables
