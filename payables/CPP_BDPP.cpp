/*
 * Describes a discount search for PartySearchWindow, which runs it: the ways to search, the
 * parties to choose from, the statement and its columns. The window then gives two of the
 * inherited controls names of their own.
 */
#include "payables/CPP_BDPP.h"

namespace tallora::payables {

using namespace tallora;

namespace {

// The 0 in the last two ways is the place of the suppliers in parties, so both search the same
// column. The LEFT JOIN keeps discounts without a matching supplier, with an empty name.
PartySearchWindow::Shape DiscountSearch() {
    return {
        .objectName = QStringLiteral("frmBus_DPP"),
        .caption = QStringLiteral("Buscar - Decuento"),
        .size = {520, 420},
        .numberLabel = QStringLiteral("ID. Decuento:"),
        .ways = {{QStringLiteral("ID. Decuento"), QStringLiteral("DAT_DPP.ID_DPP")},
                 {QStringLiteral("Cod. Decuento"), QStringLiteral("DAT_DPP.COD_DRO")},
                 {QStringLiteral("Proveedor"), QStringLiteral("DAT_DPP.COD_PVD"), 0},
                 {QStringLiteral("Socio"), QStringLiteral("DAT_DPP.COD_PVD"), 0}},
        .parties = {PartySearchWindow::Suppliers()},
        .resultsSql = QStringLiteral(
            "SELECT DAT_DPP.ID_DPP, DAT_DPP.COD_DRO, DAT_DPP.FCH_DPP, DAT_DPP.COD_PVD, "
            "DAT_PVD.NOM_PVD FROM DAT_DPP LEFT JOIN DAT_PVD ON DAT_PVD.ID_PVD = DAT_DPP.COD_PVD "
            "WHERE "),
        .orderBy = QStringLiteral("DAT_DPP.ID_DPP"),
        .keyColumn = QStringLiteral("ID_DPP"),
        .resultColumns = {{"ID_DPP", "Descuento No.", 80},
                          {"COD_DRO", "Cod. Decuento", 80},
                          {"FCH_DPP", "Fecha", 80},
                          {"NOM_PVD", "Proveedor", 220}},
    };
}

} // namespace

// Both members point to controls the base has already built; at(0) relies on the one party listed
// above.
TfrmBus_DPP::TfrmBus_DPP(PayablesContext main, data::Dataset& discounts, QWidget* parent)
    : PartySearchWindow(main.connection(), discounts, DiscountSearch(), parent),
      txtIDDecuento(txtValor), grdRelacionate(partyGrids.at(0)) {}

} // namespace tallora::payables
