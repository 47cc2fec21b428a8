/*
 * Lists the invoices in state 'PR' of the current book and fills a receipt for the chosen one. The
 * book's condition is read from the parameters and built into the statement that ReceiptPicker
 * receives. fill() copies the invoice's party, salesman, currency and rates into the receipt, with
 * the amount still to be paid.
 */
#include "receivables/CPC_GREC3.h"

#include "receivables/CPC_MEN.h"
#include "receivables/DAT_CPC.h"
#include "receivables/ReceiptPosting.h"

namespace tallora::receivables {

using namespace tallora;
using data::Money;

namespace {

// A free function because the base class is initialised before CCondicion: the constructor needs
// the condition for the statement while that field doesn't exist yet.
QString BookCondition(data::Connection& db) {
    return ReceivablesParameters::read(db).CCondicion();
}

// The condition is joined directly to DAT_FAC.IDC_DOC, so it has to begin with its own operator.
// The left joins keep an invoice in the list, with blank cells, when its customer, terms, fiscal
// number or currency has no record.
QString InvoicesSql(const QString& condition) {
    return QStringLiteral(
               "SELECT DAT_FAC.*, DAT_CLT.NOM_CLT AS CLT_FAC, DAT_CND.DSC_CND AS CND_FAC, "
               "NCF_CTL.NCF_NCF AS NCCL_FAC, DAT_MND.DSC_MND AS MND_FAC FROM DAT_FAC "
               "LEFT JOIN DAT_CLT ON DAT_CLT.ID_CLT = DAT_FAC.COD_CLT "
               "LEFT JOIN DAT_CND ON DAT_CND.ID_CND = DAT_FAC.COD_CND "
               "LEFT JOIN NCF_CTL ON NCF_CTL.ID_NCCL = DAT_FAC.COD_NCCL "
               "LEFT JOIN DAT_MND ON DAT_MND.ID_MND = DAT_FAC.COD_MND "
               "WHERE DAT_FAC.EST_FAC = 'PR' AND DAT_FAC.IDC_DOC") +
           condition + QStringLiteral(" ORDER BY DAT_FAC.ID_FAC");
}

} // namespace

TfrmGen_Rec3::TfrmGen_Rec3(TfrmMen_CPC& main, QWidget* parent)
    : ReceiptPicker(main, QStringLiteral("frmGen_Rec3"), QStringLiteral("Seleccionar - Factura"),
                    QStringLiteral("No hay Facturas a Decontado que Cobrar"),
                    InvoicesSql(BookCondition(main.connection())),
                    {{"ID_FAC", "ID#", 60},
                     {"FCH_FAC", "Fecha", 80, data::DisplayFormat::Date},
                     {"FCHV_FAC", "Fecha Venc.", 80, data::DisplayFormat::Date},
                     {"CLT_FAC", "Cliente", 160},
                     {"CND_FAC", "Condiciones", 100},
                     {"NCCL_FAC", "Numero de C.F.", 130},
                     {"STOT1_FAC", "Sub-Total 1", 90, data::DisplayFormat::Money},
                     {"STOT2_FAC", "Sub-Total 2", 90, data::DisplayFormat::Money},
                     {"DES_FAC", "Desc. %", 50},
                     {"DES2_FAC", "Descuento", 80, data::DisplayFormat::Money},
                     {"DES21_FAC", "Desc. %", 50},
                     {"DES22_FAC", "Descuento", 80, data::DisplayFormat::Money},
                     {"IMP_FAC", "ITBIS %", 50},
                     {"IMP2_FAC", "ITBIS", 80, data::DisplayFormat::Money},
                     {"MND_FAC", "Moneda", 60},
                     {"TOT_FAC", "Total", 90, data::DisplayFormat::Money},
                     {"DDC_FAC", "Deducible", 80, data::DisplayFormat::Money},
                     {"NOT_FAC", "Notas", 200}},
                    QStringLiteral("grdDatos"), parent),
      CCondicion(BookCondition(main.connection())) {}

// Works on the list's current row. COD_VND and both rates aren't grid columns; they are available
// because the statement selects DAT_FAC.*.
Money TfrmGen_Rec3::fill(data::Dataset& rec) {
    data::Dataset& invoice = list();
    const int id = invoice.field("ID_FAC").asInt();
    // The 2 marks an invoice and has to match the one given to StartReceipt, or the amount and the
    // receipt would refer to different kinds of document.
    const Money rest = ReceiptRest(main_.connection(), 2, id);
    StartReceipt(rec, 2, id);
    rec.setValue("COD_CLT", invoice.field("COD_CLT").asInt());
    rec.setValue("COD_VND", invoice.field("COD_VND").asInt());
    rec.setValue("COD_MND", invoice.field("COD_MND").asInt());
    // The receipt takes over the rates stored on the invoice.
    rec.setValue("TDC_REC", invoice.field("TDC_FAC").asDouble());
    rec.setValue("TDC2_REC", invoice.field("TDC2_FAC").asDouble());
    rec.setValue("MNT_REC", rest);
    // Invoice 120 gives "Pago de la Factura No.:120".
    rec.setValue("CCT_REC", QStringLiteral("Pago de la Factura No.:") + QString::number(id));
    return rest;
}

} // namespace tallora::receivables
