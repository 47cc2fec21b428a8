#pragma once
// The save of a customer invoice (DAT_FAC) and everything that hangs on it,
// in the caller's transaction (the editor's DocumentEditor save):
//
//   Transaction::retrying(db, [&] {
//       return SaveInvoice(db, *data.DAT_FAC,
//                          {.openingOrder = ORD_Ant, .openingTerms = CND_ANT,
//                           .ownerName = cbxCliente->currentText(),
//                           .saveLines = [&](int id, bool isNew) { saveLines(id, isNew); },
//                           .workingKey = temporaryKey()});
//   });
//
// Before anything is written: the totals from the lines (totales), the
// credit check and the state. Then, in order: "Codigo B" (IDN_FAC, one atomic
// increment of DAT_FPMT.IDN_FAC) of a new invoice in book 2, the header, the
// lines, the fiscal number claimed (ClaimFiscalNumber: the number shown is a
// proposal; the type's next free one when it was taken), the journal entry
// "[FAC][CXC][<id>]" of a credit invoice (or its removal when it went cash),
// the receivable FAC_CXC with its advance application (COD_DRO -1), the work
// orders' states, and every twin: entry, invoice with its lines, receivable,
// application, orders. Any refusal or failure throws and writes nothing in
// either database; the header dataset keeps what was typed.
//
// Advances: an invoice applies its order's advances (amount + discount of the
// receipts of kind 1) less what the order's other invoices applied, at most
// its total; the rest stays the customer's credit. Advances and debts in
// another currency are converted at the invoice's sell rate TDC2_FAC.

#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/Money.h"
#include "services/sales/SalesMirrors.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace tallora::invoicing {

// A save refused for what the data says at that moment; message() is the
// text for the user (an error in the Part's dialogs).
class InvoiceRefused : public tallora::data::DataError {
public:
    explicit InvoiceRefused(const QString& message);
};

inline const QString CreditLimitMessage =
    QStringLiteral("El Cliente no Tienen Credito Disponible Suficiente para Facturar");
inline const QString AnnulledInvoiceMessage = QStringLiteral("No puede EDITAR una Factura Anulada");
// A total below what collections and notes already applied to the invoice.
inline const QString CollectedTotalMessage =
    QStringLiteral("El Total de la Factura no puede ser menor a lo ya Cobrado: %1");
inline const QString DeductibleTotalMessage =
    QStringLiteral("El Monto del Deducible no puede ser igual o Mayor al Total a Facturar");

// The condition, on an order aliased `o`, that an invoice bills it: one not
// annulled and not a deductible invoice (one carrying the deductible article
// of DAT_FPMT). A deductible invoice shares the order of the invoice whose
// deductible it bills, so its save neither marks the order billed nor puts it
// back to 'CE'. A billed order is neither offered nor typed for a new
// invoice, whatever its state says, and goes back to 'CE' only when no
// invoice bills it any more.
extern const QString OrderBilledCondition;

// An order that is not a closed order of a kind that is invoiced, or that
// another invoice bills (typed in "Orden No.:", or billed meanwhile).
extern const QString OrderNotBillableMessage;
// An invoice whose date and terms give a due date no DATE column holds.
extern const QString DueDateOutOfRangeMessage;

struct InvoiceSave {
    int openingOrder = 0; // ORD_Ant: COD_ORD when the editor opened
    int openingTerms = 0; // CND_ANT: COD_CND when the editor opened (0 for a new invoice)
    // The owner's name as "Propietario:" shows it, for the entry's detail.
    QString ownerName = {};
    // Moves the invoice's lines under its key (the editor's working sets).
    std::function<void(int invoice, bool isNew)> saveLines = {};
    // The key the lines are under until saveLines moves them; 0: under the
    // invoice's own key already.
    int workingKey = 0;
};

// Saves the invoice `header` holds (DAT_FAC in insert or edit state) as told
// above and returns its key; the header dataset then holds the stored row.
// Throws InvoiceRefused (credit limit, total not above 0, an annulled
// invoice), FiscalNumbersExhausted (no number of the type left), or
// DataError (a stale invoice: isConflict(); any statement), having written
// nothing of its own; the caller's transaction rolls back.
int SaveInvoice(tallora::data::Connection& db, tallora::data::Dataset& header,
                const InvoiceSave& save);

// After the commit. The information of a new invoice whose vehicle has
// another order in process ("El Vehiculo ... en proceso."), or empty.
QString OtherOrderInProcessMessage(tallora::data::Connection& db, int invoice);

// What the second invoice of a saved invoice with a deductible starts with:
// the owner billed for the deductible article. Empty when the invoice has no
// deductible. Both starts (the editor after the save, the deductible choice)
// append the header row with AppendDeductibleInvoice, add the one line under
// a fresh temporary key and run the billed-party rule and the totals.
struct DeductibleInvoiceStart {
    int COD_ORD = 0;
    int COD_CLT = 0; // and COD_CLT2: the owner
    int COD_VHC = 0;
    int IMP_FAC = 0;
    int COD_MND = 0;
    double TDC_FAC = 0, TDC2_FAC = 0;
    QDate FCH_FAC;
    // The line: section 6, quantity 1, class 0, description " ".
    int COD_ATR = 0;                   // DAT_FPMT.COD_ATR
    tallora::data::Money PRE_FAC = {}; // DDC / (1 + IMP / 100) to the cent; VAL_FAC too
};
std::optional<DeductibleInvoiceStart> DeductibleInvoiceFor(tallora::data::Connection& db,
                                                           int invoice);

// Appends to `fac` the header of the deductible invoice `start` describes
// (insert state): its values, and the rest as a new invoice has them, the
// amounts 0.
void AppendDeductibleInvoice(tallora::data::Dataset& fac, const DeductibleInvoiceStart& start);

} // namespace tallora::invoicing
