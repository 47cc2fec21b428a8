/*
 * Describes the invoice search to PartySearchWindow, which does the searching; the code here
 * supplies the labels, the SQL pieces and the result columns, then gives two of the base's widgets
 * names of their own.
 */
#include "invoicing/FCT_BFAC.h"

#include "invoicing/FCT_MEN.h"
#include "services/vehicles/VehicleReference.h"

namespace tallora::invoicing {

using namespace tallora;

namespace {

// The ways stand in the order of TfrmBus_FAC::Mode, so a new one must be added at the same place
// in both. The third value is the index in `parties`, -1 for none: owner and billed party both use
// the customers at 0. The SELECT stops at WHERE for the condition to follow, and its LEFT JOINs
// keep invoices that have no vehicle or owner.
PartySearchWindow::Shape InvoiceSearch() {
    return {
        .objectName = QStringLiteral("frmBus_FAC"),
        .caption = QStringLiteral("Buscar - Factura"),
        .size = {560, 460},
        .numberLabel = QStringLiteral("Cod. Factura:"),
        .ways = {{QStringLiteral("ID. Factura"), QStringLiteral("f.ID_FAC")},
                 {QStringLiteral("ID. Orden"),
                  QStringLiteral("f.COD_ORD"),
                  -1,
                  {},
                  QStringLiteral("Cod. Orden:")},
                 {QStringLiteral("Propietario"), QStringLiteral("f.COD_CLT2"), 0,
                  QStringLiteral("Propietario:")},
                 {QStringLiteral("Facturado a"), QStringLiteral("f.COD_CLT"), 0,
                  QStringLiteral("Facturado a:")}},
        .parties = {PartySearchWindow::Customers()},
        .resultsSql = QStringLiteral("SELECT f.ID_FAC, f.COD_ORD, f.FCH_FAC, ") +
                      vehicles::VehicleReferenceSql("v", "mc", "md") +
                      QStringLiteral(" AS VHC_FAC, own.NOM_CLT AS CLT2_FAC, f.TOT_FAC FROM DAT_FAC "
                                     "f LEFT JOIN DAT_VHC v ON v.ID_VHC = f.COD_VHC") +
                      vehicles::VehicleJoinsSql("v", "mc", "md") +
                      QStringLiteral(" LEFT JOIN DAT_CLT own ON own.ID_CLT = f.COD_CLT2 WHERE "),
        .orderBy = QStringLiteral("f.ID_FAC"),
        .keyColumn = QStringLiteral("ID_FAC"),
        .resultColumns = {{"ID_FAC", "Codigo", 60},
                          {"COD_ORD", "Orden de Pedido", 70},
                          {"FCH_FAC", "Fecha", 80, data::DisplayFormat::Date},
                          {"VHC_FAC", "Vehiculo", 160},
                          {"CLT2_FAC", "Propietario", 160},
                          {"TOT_FAC", "Total", 90, data::DisplayFormat::Money}},
    };
}

} // namespace

// Both members point to widgets the base constructor has already made; grid 0 belongs to the one
// party in the shape.
TfrmBus_FAC::TfrmBus_FAC(TfrmMen_FCT& main, data::Dataset& invoices, QWidget* parent)
    : PartySearchWindow(main.connection(), invoices, InvoiceSearch(), parent), txtNumero(txtValor),
      grdClientes(partyGrids.at(0)) {}

} // namespace tallora::invoicing
