/*
 * Lists the work orders a receipt can be an advance on, and fills the receipt from the chosen one.
 * The list's statement is built once, when the picker is constructed, and handed to ReceiptPicker.
 * fill() then copies the current row's party, currency and rates, and asks ReceiptRest for the
 * amount.
 */
#include "receivables/CPC_GREC2.h"

#include "receivables/CPC_MEN.h"
#include "receivables/DAT_CPC.h"
#include "receivables/ReceiptPosting.h"

namespace tallora::receivables {

using namespace tallora;
using data::Money;

namespace {

// Selects the orders in state 'PR' of one side: 'A' when CON_PMT is 1, 'B' for any other value.
// The left joins keep an order whose customer, vehicle or currency record is missing. IFNULL is
// there because CONCAT gives NULL if one part is NULL: a vehicle without make or model still shows
// as "[A123][][][Rojo]".
QString OrdersSql(data::Connection& db) {
    const QString side =
        ReceivablesParameters::read(db).CON_PMT == 1 ? QStringLiteral("A") : QStringLiteral("B");
    // "Cliente" is the owner, "Facturado a" the party billed; the vehicle as
    // every vehicle list shows it.
    return QStringLiteral("SELECT DAT_ORD.*, OWN.NOM_CLT AS CLT_ORD, BIL.NOM_CLT AS CLT2_ORD, "
                          "CONCAT('[', DAT_VHC.PLC_VHC, '][', IFNULL(DAT_MCV.NOM_MCV, ''), '][', "
                          "IFNULL(DAT_MDL.NOM_MDL, ''), '][', DAT_VHC.CLR_VHC, ']') AS VHC_ORD, "
                          "DAT_MND.SBL_MND FROM DAT_ORD "
                          "LEFT JOIN DAT_CLT OWN ON OWN.ID_CLT = DAT_ORD.COD_CLT2 "
                          "LEFT JOIN DAT_CLT BIL ON BIL.ID_CLT = DAT_ORD.COD_CLT "
                          "LEFT JOIN DAT_VHC ON DAT_VHC.ID_VHC = DAT_ORD.COD_VHC "
                          "LEFT JOIN DAT_MCV ON DAT_MCV.ID_MCV = DAT_VHC.COD_MCV "
                          "LEFT JOIN DAT_MDL ON DAT_MDL.ID_MDL = DAT_VHC.COD_MDL "
                          "LEFT JOIN DAT_MND ON DAT_MND.ID_MND = DAT_ORD.COD_MND "
                          "WHERE DAT_ORD.EST_ORD = 'PR' AND DAT_ORD.EST_AUD = '") +
           side + QStringLiteral("' ORDER BY DAT_ORD.ID_ORD");
}

} // namespace

TfrmGen_Rec2::TfrmGen_Rec2(TfrmMen_CPC& main, QWidget* parent)
    : ReceiptPicker(
          main, QStringLiteral("frmGen_Rec2"), QStringLiteral("Seleccionar - Orden de Pedido"),
          QStringLiteral("No hay Ordenes de Pedido en Proceso"), OrdersSql(main.connection()),
          {{"ID_ORD", "Codigo", 60},
           {"FCH_ORD", "Fecha", 80, data::DisplayFormat::Date},
           {"CLT_ORD", "Cliente", 160},
           {"VHC_ORD", "Vehiculo", 100},
           {"CLT2_ORD", "Facturado a", 160},
           {"STOT1_ORD", "Sub-Total 1", 90, data::DisplayFormat::Money},
           {"STOT2_ORD", "Sub-Total 2", 90, data::DisplayFormat::Money},
           {"DES_ORD", "Desc. %", 50},
           {"DES2_ORD", "Descuento", 80, data::DisplayFormat::Money},
           {"DES21_ORD", "Desc. %", 50},
           {"DES22_ORD", "Descuento", 80, data::DisplayFormat::Money},
           {"IMP_ORD", "ITBIS %", 50},
           {"IMP2_ORD", "ITBIS", 80, data::DisplayFormat::Money},
           {"SBL_MND", "Simbolo", 50},
           {"TDC_ORD", "Tasa de Cambio", 80},
           {"TOT_ORD", "Total", 90, data::DisplayFormat::Money},
           {"NOT_ORD", "Notas", 200}},
          QStringLiteral("grdNotasdePedido"), parent) {}

// Needs the list to stand on the chosen order. It reads columns that the grid doesn't show, such
// as COD_CLT and TDC2_ORD; they come from DAT_ORD.* in the statement.
Money TfrmGen_Rec2::fill(data::Dataset& rec) {
    data::Dataset& order = list();
    const int id = order.field("ID_ORD").asInt();
    // The amount is what remains of the order, not its total. The 1 marks an order and must be the
    // same here and in StartReceipt; the invoice picker passes 2.
    const Money rest = ReceiptRest(main_.connection(), 1, id);
    StartReceipt(rec, 1, id);
    rec.setValue("COD_CLT", order.field("COD_CLT").asInt());
    // An advance carries no salesman, unlike an invoice's receipt.
    rec.setValue("COD_VND", 0);
    rec.setValue("COD_MND", order.field("COD_MND").asInt());
    // The rates are the order's own, not those now in the parameters.
    rec.setValue("TDC_REC", order.field("TDC_ORD").asDouble());
    rec.setValue("TDC2_REC", order.field("TDC2_ORD").asDouble());
    rec.setValue("MNT_REC", rest);
    rec.setValue("CCT_REC",
                 QStringLiteral("Adelanto a Orden de Pedido No.:") + QString::number(id));
    // The same amount that was written to MNT_REC, returned to the caller.
    return rest;
}

} // namespace tallora::receivables
