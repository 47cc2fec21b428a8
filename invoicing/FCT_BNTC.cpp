/*
 * Describes the credit-note search to PartySearchWindow and names the base's number box and its
 * two party grids for this window.
 */
#include "invoicing/FCT_BNTC.h"

namespace tallora::invoicing {

using namespace tallora;

namespace {

// The ways follow the order of TfrmBus_NTC::Mode. Their indexes 0 and 1 pick customers and
// salesmen from `parties`, so reordering that list would search the wrong column's party. A note
// whose customer is missing still appears, with an empty name, thanks to the LEFT JOIN.
PartySearchWindow::Shape CreditNoteSearch() {
    return {
        .objectName = QStringLiteral("frmBus_NTC"),
        .caption = QStringLiteral("Buscar - Nota de Credito"),
        .size = {520, 440},
        .fixedSize = true,
        .numberLabel = QStringLiteral("ID. Nota de Credito:"),
        .ways = {{QStringLiteral("ID. Factura"), QStringLiteral("DAT_NTC.ID_NTC")},
                 {QStringLiteral("Cliente"), QStringLiteral("DAT_NTC.COD_CLT"), 0,
                  QStringLiteral("Cliente:")},
                 {QStringLiteral("Vendedor"), QStringLiteral("DAT_NTC.COD_VND"), 1,
                  QStringLiteral("Vendedor:")}},
        .parties = {PartySearchWindow::Customers(), PartySearchWindow::Salesmen()},
        .resultsSql = QStringLiteral(
            "SELECT DAT_NTC.ID_NTC, DAT_NTC.FCH_NTC, DAT_CLT.NOM_CLT AS CLT_NTC, DAT_NTC.TOT_NTC "
            "FROM DAT_NTC LEFT JOIN DAT_CLT ON DAT_CLT.ID_CLT = DAT_NTC.COD_CLT WHERE "),
        .orderBy = QStringLiteral("DAT_NTC.ID_NTC"),
        .keyColumn = QStringLiteral("ID_NTC"),
        .resultColumns = {{"ID_NTC", "ID#", 70},
                          {"FCH_NTC", "Fecha", 80, data::DisplayFormat::Date},
                          {"CLT_NTC", "Cliente", 180},
                          {"TOT_NTC", "Total", 90, data::DisplayFormat::Money}},
    };
}

} // namespace

// The grids come in the order of `parties`: 0 customers, 1 salesmen, as customers() and salesmen()
// also assume.
TfrmBus_NTC::TfrmBus_NTC(InvoicingContext main, data::Dataset& notes, QWidget* parent)
    : PartySearchWindow(main.connection(), notes, CreditNoteSearch(), parent),
      speIDNotadeCredito(txtValor), grdClientes(partyGrids.at(0)), grdVendedores(partyGrids.at(1)) {
}

} // namespace tallora::invoicing
