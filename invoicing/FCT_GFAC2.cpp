/*
 * Turns a finished work order that has not been billed into the start of an invoice. The query
 * lists the orders open to the current book, and InvoiceChoice is given it with the grid's
 * columns. For the chosen order, start() appends the invoice row, copies the order's header into
 * it and returns the order's lines for the editor to add. Nothing is posted here: the row stays in
 * insert state.
 */
#include "invoicing/FCT_GFAC2.h"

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
// Has to name the same three aliases as VehicleReference, which reads the tables joined here; both
// rely on the query having joined DAT_VHC as `v` first.
const QString VehicleJoins = vehicles::VehicleJoinsSql("v", "mc", "md");

// Book 1 sees the orders whose EST_AUD is 'A', any other book number those with 'B'. DAT_CLT is
// joined twice, for the billed party and for the owner, and the left joins keep an order whose
// customer, vehicle or currency is not found. The text ends in NOT, so OrderBilledCondition must
// be a single condition that can be negated whole. o.* also brings columns the grid does not show
// but start() reads, such as COD_CLT and COD_MND.
QString OrdersSql(int book) {
    return QStringLiteral("SELECT o.*, bil.NOM_CLT AS CLT_ORD, ") + VehicleReference +
           QStringLiteral(" AS VHC_ORD, own.NOM_CLT AS CLT2_ORD, mnd.SBL_MND FROM DAT_ORD o "
                          "LEFT JOIN DAT_CLT bil ON bil.ID_CLT = o.COD_CLT "
                          "LEFT JOIN DAT_CLT own ON own.ID_CLT = o.COD_CLT2 "
                          "LEFT JOIN DAT_VHC v ON v.ID_VHC = o.COD_VHC") +
           VehicleJoins +
           QStringLiteral(" LEFT JOIN DAT_MND mnd ON mnd.ID_MND = o.COD_MND "
                          "WHERE o.COD_TIP <> 2 AND o.EST_ORD = 'CE' AND o.EST_AUD = '%1' AND NOT ")
               .arg(book == 1 ? QLatin1Char('A') : QLatin1Char('B')) +
           OrderBilledCondition + QStringLiteral(" ORDER BY o.ID_ORD");
}

} // namespace

TfrmGen_FAC2::TfrmGen_FAC2(TfrmMen_FCT& main, QWidget* parent)
    : InvoiceChoice(main, QStringLiteral("frmGen_FAC2"),
                    QStringLiteral("Seleccionar Orden de Pedido"), OrdersSql(main.bookNumber()),
                    {{"ID_ORD", "Orden No.", 60},
                     {"FCH_ORD", "Fecha", 80, data::DisplayFormat::Date},
                     {"CLT_ORD", "Facturado a", 160},
                     {"VHC_ORD", "Vehiculo", 160},
                     {"CLT2_ORD", "Propietario", 160},
                     {"STOT1_ORD", "Sub-Total 1", 90, data::DisplayFormat::Money},
                     {"STOT2_ORD", "Sub-Total 2", 90, data::DisplayFormat::Money},
                     {"DES_ORD", "Desc. %", 50},
                     {"DES2_ORD", "Descuento", 80, data::DisplayFormat::Money},
                     {"DES21_ORD", "Desc. %", 50},
                     {"DES22_ORD", "Descuento", 80, data::DisplayFormat::Money},
                     {"IMP_ORD", "ITBIS %", 50},
                     {"IMP2_ORD", "ITBIS", 80, data::DisplayFormat::Money},
                     {"SBL_MND", "Moneda", 50},
                     {"TOT_ORD", "Total", 90, data::DisplayFormat::Money},
                     {"NOT_ORD", "Notas", 200},
                     {"EST_ORD", "Estado", 50}},
                    parent) {}

// Reads the list's current row, so that row must be the chosen order. The common columns come
// first through AppendInvoiceRow, with kind 2, and the order's own follow; COD_ORD ties the
// invoice to its order.
QList<InvoiceLine> TfrmGen_FAC2::start(data::Dataset& fac) {
    data::Dataset& order = list();
    const int id = order.field("ID_ORD").asInt();
    AppendInvoiceRow(fac, pmt_, 2);
    fac.setValue("COD_ORD", id);
    fac.setValue("COD_CLT", order.field("COD_CLT").asInt());
    fac.setValue("COD_VHC", order.field("COD_VHC").asInt());
    fac.setValue("COD_CLT2", order.field("COD_CLT2").asInt());
    // These amounts are taken over as the order stores them, without any arithmetic here.
    for (const auto& [to, from] : {std::pair{"STOT1_FAC", "STOT1_ORD"},
                                   {"STOT2_FAC", "STOT2_ORD"},
                                   {"DES2_FAC", "DES2_ORD"},
                                   {"DES22_FAC", "DES22_ORD"},
                                   {"TOT_FAC", "TOT_ORD"}})
        fac.setValue(QString::fromLatin1(to), order.field(QString::fromLatin1(from)).asMoney());
    fac.setValue("DES_FAC", order.field("DES_ORD").asDouble());
    fac.setValue("DES21_FAC", order.field("DES21_ORD").asDouble());
    // Rate and tax amount go together: an order with IMP_ORD 18 and IMP2_ORD 180.00 passes on both
    // when ANC_PMT is 1, and otherwise both become zero.
    const bool taxed = pmt_.ANC_PMT == 1;
    fac.setValue("IMP_FAC", taxed ? order.field("IMP_ORD").asInt() : 0);
    fac.setValue("IMP2_FAC", taxed ? order.field("IMP2_ORD").asMoney() : Money());
    fac.setValue("COD_MND", order.field("COD_MND").asInt());
    fac.setValue("NOT_FAC", order.field("NOT_ORD").asString());
    fac.setValue("COD_USR1", main_.userId());
    fac.setValue("COD_USR2", 0);
    data::Command q(main_.connection(),
                    QStringLiteral("SELECT CTD_ORD, COD_TIP, COD_ATR, PRE_ORD, VAL_ORD, DSC_ATR, "
                                   "COD_CLF FROM ORD_DTA WHERE COD_ORD = ?"));
    q.bind(id).exec();
    QList<InvoiceLine> lines;
    while (q.next())
        lines << InvoiceLine{.CTD_FAC = q.value(0).toDouble(),
                             .COD_TIP = q.value(1).toInt(),
                             .COD_ATR = q.value(2).toInt(),
                             .DSC_ATR = q.value(5).toString(),
                             .PRE_FAC = Money::parse(q.value(3).toString()),
                             .VAL_FAC = Money::parse(q.value(4).toString()),
                             .COD_CLF = q.value(6).toInt(),
                             .COD_EDM = 0};
    return lines;
}

} // namespace tallora::invoicing
