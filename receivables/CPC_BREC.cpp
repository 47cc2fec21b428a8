/*
 * Describes the receipt search as data: one Shape holds the SQL, the ways to search and the party
 * pickers, and the base window receives it at construction. The window itself only names the
 * base's number box and party grids.
 */
#include "receivables/CPC_BREC.h"

namespace tallora::receivables {

using namespace tallora;

namespace {

// The 0 and 1 in the ways are positions in parties, customers first, so reordering one means
// changing the other and the header's party(0) and party(1). resultsSql stops at WHERE because the
// condition depends on the way chosen.
PartySearchWindow::Shape ReceiptSearch() {
    return {
        .objectName = QStringLiteral("frmBus_REC"),
        .caption = QStringLiteral("Buscar - Recibo"),
        .size = {520, 440},
        .numberLabel = QStringLiteral("ID. Recibo:"),
        .ways = {{QStringLiteral("ID. Recibo"), QStringLiteral("DAT_REC.ID_REC")},
                 {QStringLiteral("Cliente"), QStringLiteral("DAT_REC.COD_CLT"), 0,
                  QStringLiteral("Cliente:")},
                 {QStringLiteral("Socio"), QStringLiteral("DAT_REC.COD_VND"), 1,
                  QStringLiteral("Socio:")}},
        .parties = {PartySearchWindow::Customers(), PartySearchWindow::Salesmen()},
        .resultsSql = QStringLiteral(
            "SELECT DAT_REC.ID_REC, DAT_REC.FCH_REC, DAT_CLT.NOM_CLT AS CLT_REC, DAT_VND.NOM_VND "
            "AS VND_REC FROM DAT_REC LEFT JOIN DAT_CLT ON DAT_CLT.ID_CLT = DAT_REC.COD_CLT LEFT "
            "JOIN DAT_VND ON DAT_VND.ID_VND = DAT_REC.COD_VND WHERE "),
        .orderBy = QStringLiteral("DAT_REC.ID_REC"),
        .keyColumn = QStringLiteral("ID_REC"),
        .resultColumns = {{"ID_REC", "ID#", 70},
                          {"FCH_REC", "Fecha", 80},
                          {"CLT_REC", "Cliente", 180},
                          {"VND_REC", "Socioa", 150}},
    };
}

} // namespace

// The base constructor runs before these members are set, and they rely on partyGrids following
// the order of parties.
TfrmBus_REC::TfrmBus_REC(ReceivablesContext main, data::Dataset& receipts, QWidget* parent)
    : PartySearchWindow(main.connection(), receipts, ReceiptSearch(), parent),
      txtIDRecibo(txtValor), grdClientes(partyGrids.at(0)), grdVendedores(partyGrids.at(1)) {}

} // namespace tallora::receivables
