/*
 * Offers the invoices whose deductible is still to be billed and turns the chosen one into the
 * start of a new invoice. The constructor gives the base InvoiceChoice the query and its grid
 * columns. start() then works on the list's current row: it looks up that invoice's deductible,
 * has the new invoice's dataset filled from it and returns the one line to bill.
 */
#include "invoicing/FCT_GFAC22.h"

#include "data/ChangeStamp.h"
#include "data/Command.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_MEN.h"
#include "invoicing/InvoicePosting.h"
#include "services/vehicles/VehicleReference.h"

namespace tallora::invoicing {

using namespace tallora;
using data::Money;

namespace {

// The vehicle reference every vehicle lookup shows, of the vehicle aliased `v`.
const QString VehicleReference = vehicles::VehicleReferenceSql("v", "mc", "md");
// The aliases must be the same three as in VehicleReference, because both fragments end up in one
// query and the reference names tables that these joins bring in.
const QString VehicleJoins = vehicles::VehicleJoinsSql("v", "mc", "md");

// An invoice with a deductible, not annulled, is offered until a later
// invoice that is not annulled bills its deductible: same order, vehicle and
// owner, with a line of the deductible article.
QString DeductiblesSql(int book) {
    // Book 1 lists every matching invoice, any other book only those with IDC_DOC = 0. The LEFT
    // JOINs keep an invoice whose customer, owner or vehicle row is missing. If invoice 120 bills
    // the deductible of invoice 100, 100 leaves the list, and it returns once 120 is annulled.
    return QStringLiteral("SELECT f.*, bil.NOM_CLT AS CLT_FAC, ") + VehicleReference +
           QStringLiteral(" AS VHC_FAC, own.NOM_CLT AS CLT2_FAC FROM DAT_FAC f "
                          "LEFT JOIN DAT_CLT bil ON bil.ID_CLT = f.COD_CLT "
                          "LEFT JOIN DAT_CLT own ON own.ID_CLT = f.COD_CLT2 "
                          "LEFT JOIN DAT_VHC v ON v.ID_VHC = f.COD_VHC") +
           VehicleJoins + QStringLiteral(" WHERE f.DDC_FAC > 0 AND f.EST_FAC <> 'AN'") +
           (book == 1 ? QString() : QStringLiteral(" AND f.IDC_DOC = 0")) +
           QStringLiteral(
               " AND NOT EXISTS (SELECT 1 FROM DAT_FAC d WHERE d.ID_FAC > f.ID_FAC AND d.EST_FAC "
               "<> 'AN' AND d.COD_ORD = f.COD_ORD AND d.COD_VHC = f.COD_VHC AND d.COD_CLT2 = "
               "f.COD_CLT2 AND EXISTS (SELECT 1 FROM FAC_DTA dl WHERE dl.COD_FAC = d.ID_FAC AND "
               "dl.COD_ATR = (SELECT COD_ATR FROM DAT_FPMT LIMIT 1))) ORDER BY f.ID_FAC");
}

} // namespace

TfrmGen_FAC22::TfrmGen_FAC22(TfrmMen_FCT& main, QWidget* parent)
    : InvoiceChoice(main, QStringLiteral("frmGen_FAC22"), QStringLiteral("Seleccionar Factura"),
                    DeductiblesSql(main.bookNumber()),
                    {{"ID_FAC", "Codigo", 60},
                     {"FCH_FAC", "Fecha", 80, data::DisplayFormat::Date},
                     {"CLT_FAC", "Facturado a", 160},
                     {"VHC_FAC", "Vehiculo", 160},
                     {"CLT2_FAC", "Propietario", 160},
                     {"STOT1_FAC", "Sub-Total 1", 90, data::DisplayFormat::Money},
                     {"STOT2_FAC", "Sub-Total 2", 90, data::DisplayFormat::Money},
                     {"DES_FAC", "Desc. %", 50},
                     {"DES2_FAC", "Descuento", 80, data::DisplayFormat::Money},
                     {"DES21_FAC", "Desc. %", 50},
                     {"DES22_FAC", "Descuento", 80, data::DisplayFormat::Money},
                     {"DDC_FAC", "Deducible", 80, data::DisplayFormat::Money}},
                    parent) {}

QList<InvoiceLine> TfrmGen_FAC22::start(data::Dataset& fac) {
    const int chosen = list().field("ID_FAC").asInt();
    // The deductible is looked up by the invoice's id, not taken from the grid's DDC_FAC. The
    // check comes before anything is appended, so a refusal leaves `fac` as it was.
    const std::optional<DeductibleInvoiceStart> d =
        DeductibleInvoiceFor(main_.connection(), chosen);
    if (!d)
        throw data::DataError(QStringLiteral("La Factura No. %1 no tiene Deducible").arg(chosen));
    AppendDeductibleInvoice(fac, *d);
    // With a quantity of 1 the line's value equals its price, so a PRE_FAC of 5000 gives a VAL_FAC
    // of 5000.
    return {InvoiceLine{.CTD_FAC = 1,
                        .COD_TIP = 6,
                        .COD_ATR = d->COD_ATR,
                        .PRE_FAC = d->PRE_FAC,
                        .VAL_FAC = d->PRE_FAC,
                        .COD_CLF = 0,
                        .COD_EDM = data::NewChangeStamp(0)}};
}

} // namespace tallora::invoicing
