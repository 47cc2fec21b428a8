/*
 * Lists invoices in two query windows, one detailed and one a summary, and can open a chosen
 * invoice for maintenance. Both windows take their rows from InvoiceRowsSql, add the conditions of
 * the view chosen and finish with the order from InvoiceQuery. The detailed window opens an
 * invoice only through a callback given to it, for which OpenInvoiceMaintenance does the work of
 * finding the row and starting the edit.
 */
#include "invoicing/FCT_CFAC.h"

#include "common/SearchPattern.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_MEN.h"
#include "invoicing/FCT_MFAC.h"
#include "ui/Dialogs.h"

namespace tallora::invoicing {

using namespace tallora;

// Returns null when the list can't be opened, another invoice is being edited or the invoice isn't
// found; otherwise the window that cmdEditarClick gives.
TfrmMan_FAC2* OpenInvoiceMaintenance(TfrmMen_FCT& main, int invoice) {
    TfrmMan_FAC* list = main.Facturas2Click();
    if (!list)
        return nullptr;
    data::Dataset& fac = *main.data().DAT_FAC;
    // Reading the invoices again would drop the invoice being worked on.
    if (fac.isEditing()) {
        ui::error(QStringLiteral(
                      "No puede Abrir en modo de EDICION una FACTURA con otra siendo Trabajada"),
                  list);
        return nullptr;
    }
    // Reading again lets locate find an invoice saved since the list was last loaded.
    fac.requery();
    if (!fac.locate(QStringLiteral("ID_FAC"), invoice))
        return nullptr;
    // Set once the invoice is found and before cmdEditarClick, so that the flag is already in
    // place while the click is handled.
    main.FLAG_MANT = 1;
    return list->cmdEditarClick();
}

// `idc` is pasted straight after DAT_FAC.IDC_DOC, so it must be a whole comparison with its
// operator. The text ends inside the WHERE clause, and callers go on with AND. For a deductible of
// 1180.00 at 18 % ITBIS the net is 1000.00, and DDC3_FAC shows the other 180.00.
QString InvoiceRowsSql(const QString& idc) {
    // The deductible's net part, ITBIS off.
    const QString net = QStringLiteral("ROUND(DAT_FAC.DDC_FAC / (1 + DAT_FAC.IMP_FAC / 100), 4)");
    // Credit and debit notes are summed in subqueries, because joining both tables would multiply
    // the invoice's rows. Without COALESCE an invoice with no notes would get a null TOT_DEV and
    // BAL_FAC.
    const QString returns = QStringLiteral(
        "(COALESCE((SELECT SUM(DAT_NTC.TOT_NTC) FROM DAT_NTC WHERE DAT_NTC.COD_FAC = "
        "DAT_FAC.ID_FAC), 0) + COALESCE((SELECT SUM(DAT_NTD.TOT_NTD) FROM DAT_NTD WHERE "
        "DAT_NTD.COD_FAC = DAT_FAC.ID_FAC), 0))");
    // The LEFT JOINs keep an invoice in the list when its customer, terms, fiscal number or
    // currency is missing. STOT4_FAC is both subtotals less both discounts and the net deductible:
    // 900 + 300 - 100 - 50 - 0 gives 1050.
    return QStringLiteral("SELECT DAT_FAC.*, DAT_CLT.NOM_CLT AS CLT_FAC, DAT_CLT.DCL_CLT, "
                          "DAT_CND.DSC_CND AS CND_FAC, NCF_CTL.NCF_NCF AS NCCL_FAC, "
                          "DAT_MND.SBL_MND, DAT_FAC.STOT1_FAC + DAT_FAC.STOT2_FAC AS STOT3_FAC, "
                          "DAT_FAC.STOT1_FAC + DAT_FAC.STOT2_FAC - DAT_FAC.DES2_FAC - "
                          "DAT_FAC.DES22_FAC - ") +
           net +
           QStringLiteral(" AS STOT4_FAC, DAT_FAC.DES2_FAC + DAT_FAC.DES22_FAC AS DES3_FAC, ") +
           net + QStringLiteral(" AS DDC2_FAC, DAT_FAC.DDC_FAC - ") + net +
           QStringLiteral(" AS DDC3_FAC, ") + returns +
           QStringLiteral(" AS TOT_DEV, DAT_FAC.TOT_FAC - ") + returns +
           QStringLiteral(" AS BAL_FAC FROM DAT_FAC LEFT JOIN DAT_CLT ON DAT_CLT.ID_CLT = "
                          "DAT_FAC.COD_CLT LEFT JOIN DAT_CND ON DAT_CND.ID_CND = DAT_FAC.COD_CND "
                          "LEFT JOIN NCF_CTL ON NCF_CTL.ID_NCCL = DAT_FAC.COD_NCCL LEFT JOIN "
                          "DAT_MND ON DAT_MND.ID_MND = DAT_FAC.COD_MND WHERE DAT_FAC.IDC_DOC") +
           idc;
}

// Passes the settings on to QueryWindow and fixes what both invoice queries share: the customer as
// party and the company data.
InvoiceQuery::InvoiceQuery(InvoicingContext main, Settings s, QWidget* parent)
    : QueryWindow(main.context(),
                  {.objectName = s.objectName,
                   .caption = s.caption,
                   .views = s.views,
                   .input = s.input,
                   .party = {QStringLiteral("Cliente"), main.data().DAT_CLT.get(),
                             QStringLiteral("ID_CLT"), QStringLiteral("NOM_CLT")},
                   .checkBox = false,
                   .datesAlways = false,
                   .textLabel = s.textLabel,
                   .project = s.project,
                   .resultName = s.resultName,
                   .company = main.data().DAT_CMP.get()},
                  parent),
      main_(main) {
    if (s.organize) {
        cbxOrganizar = new QComboBox;
        cbxOrganizar->setObjectName(QStringLiteral("cbxOrganizar"));
        // The position of each item is its index into the columns of orderBy, so the two lists
        // must keep the same order.
        cbxOrganizar->addItems({"Por Codigo", "Por Fecha", "Por Cliente", "Por Numero de C.F."});
        buttons->insertWidget(1, new QLabel(QStringLiteral("Organizar:")));
        buttons->insertWidget(2, cbxOrganizar);
    }
}

// Without the combo box the rows go by invoice key. The other orders add that key last, so
// invoices of the same date or customer keep a fixed sequence.
QString InvoiceQuery::orderBy() const {
    static const char* const columns[] = {"DAT_FAC.ID_FAC", "DAT_FAC.FCH_FAC", "DAT_FAC.COD_CLT",
                                          "DAT_FAC.COD_NCCL"};
    const int order = cbxOrganizar ? cbxOrganizar->currentIndex() : PorCodigo;
    return QStringLiteral(" ORDER BY ") + QString::fromLatin1(columns[order]) +
           (order == PorCodigo ? QString() : QStringLiteral(", DAT_FAC.ID_FAC"));
}

TfrmCon_FAC::TfrmCon_FAC(InvoicingContext main, QWidget* parent)
    : InvoiceQuery(
          main,
          {.objectName = QStringLiteral("frmCon_FAC"),
           .caption = QStringLiteral("Consulta - Facturas"),
           .views = {View::Todos, View::PorCliente, View::PorTexto, View::PorDia, View::DesdeHasta},
           .input = PartyInput::Number,
           .organize = true,
           .textLabel = QStringLiteral("Numero de Siniestro"),
           .project = QStringLiteral("rptFAC2"),
           .resultName = QStringLiteral("DAT_FAC2")},
          parent) {
    // Stays hidden until setOpenMaintenance provides something to call. A double click on the grid
    // uses the same handler, which tests for that itself.
    cmdAbrir = new QPushButton(QStringLiteral("&Abrir Mantenimiento"));
    cmdAbrir->setObjectName(QStringLiteral("cmdAbrir"));
    cmdAbrir->setVisible(false);
    // One before the end, so the last item of the row stays last.
    buttons->insertWidget(buttons->count() - 1, cmdAbrir);
    connect(cmdAbrir, &QPushButton::clicked, this, &TfrmCon_FAC::cmdAbrirClick);
    connect(grdDatos, &QAbstractItemView::doubleClicked, this, [this] { cmdAbrirClick(); });
    // Comes last because it reads the widgets made above. It is called here and not in
    // InvoiceQuery, whose constructor could not reach this class's version.
    cmdFiltrarClick();
}

void TfrmCon_FAC::setOpenMaintenance(std::function<void(int invoice)> open) {
    // The button is set from the stored member, as `open` has been moved from. An empty function
    // hides the button again.
    openMaintenance = std::move(open);
    cmdAbrir->setVisible(bool(openMaintenance));
}

void TfrmCon_FAC::cmdAbrirClick() {
    // A double click can get here while the button is hidden, and an empty result has no current
    // invoice to open.
    if (!openMaintenance || result().isEmpty())
        return;
    openMaintenance(result().field("ID_FAC").asInt());
}

// Builds the SQL and its parameters side by side: viewPredicate adds its values to `params` as it
// writes its placeholders.
void TfrmCon_FAC::cmdFiltrarClick() {
    const Consolidation c = consolidation();
    QVariantList params;
    QString sql =
        InvoiceRowsSql(c.comparison()) +
        viewPredicate(QStringLiteral("DAT_FAC.FCH_FAC"), QStringLiteral("DAT_FAC.COD_CLT"), params);
    // The claim-number condition follows the view's, so its value must be added after theirs to
    // meet the right placeholder.
    if (view() == View::PorTexto) {
        sql += QStringLiteral(" AND DAT_FAC.NUM_SIN LIKE ? ESCAPE '!'");
        params << ContainsPattern(txtTexto->text());
    }
    openResult(sql + orderBy(), params,
               {{"ID_FAC", "Codigo", 60},
                {"FCH_FAC", "Fecha", 80},
                {"FCHV_FAC", "Fecha Venc.", 80},
                {"CLT_FAC", "Cliente", 200},
                {"DCL_CLT", "RNC o Cedula", 100},
                {"CND_FAC", "Condiciones", 90},
                {"NCCL_FAC", "Numero de C.F.", 120},
                MoneyColumn("STOT1_FAC", "Sub-Total 1"),
                MoneyColumn("STOT2_FAC", "Sub-Total 2"),
                {"DES_FAC", "Desc. %", 60},
                MoneyColumn("DES2_FAC", "Descuento"),
                {"DES21_FAC", "Desc. 2 %", 60},
                MoneyColumn("DES22_FAC", "Descuento 2"),
                MoneyColumn("STOT3_FAC", "Sub-Total"),
                {"IMP_FAC", "ITBIS %", 60},
                MoneyColumn("IMP2_FAC", "ITBIS"),
                {"SBL_MND", "Moneda", 50},
                {"TDC_FAC", "Tasa de Cambio", 80},
                MoneyColumn("DDC_FAC", "Deducible"),
                MoneyColumn("DDC2_FAC", "Deducible Neto"),
                MoneyColumn("DDC3_FAC", "ITBIS Deducible"),
                MoneyColumn("TOT_FAC", "Total"),
                MoneyColumn("TOT_DEV", "Devoluciones"),
                MoneyColumn("BAL_FAC", "Balance"),
                {"EST_FAC", "Estado", 50}});
}

// Offers no text view, so it gives no text label, and it has no button to open an invoice.
TfrmCon_FACR::TfrmCon_FACR(InvoicingContext main, QWidget* parent)
    : InvoiceQuery(main,
                   {.objectName = QStringLiteral("frmCon_FACR"),
                    .caption = QStringLiteral("Consulta - Resumen"),
                    .views = {View::Todos, View::PorCliente, View::PorDia, View::DesdeHasta},
                    .input = PartyInput::Number,
                    .organize = true,
                    .project = QStringLiteral("rptFAC3"),
                    .resultName = QStringLiteral("DAT_FAC3")},
                   parent) {
    cmdFiltrarClick();
}

// The condition on the state has no placeholder, so it can stand before the view's conditions
// without disturbing the order of `params`.
void TfrmCon_FACR::cmdFiltrarClick() {
    const Consolidation c = consolidation();
    QVariantList params;
    // Annulled invoices are no sales.
    const QString sql =
        InvoiceRowsSql(c.comparison()) + QStringLiteral(" AND DAT_FAC.EST_FAC <> 'AN'") +
        viewPredicate(QStringLiteral("DAT_FAC.FCH_FAC"), QStringLiteral("DAT_FAC.COD_CLT"), params);
    openResult(sql + orderBy(), params,
               {{"ID_FAC", "Codigo", 60},
                {"CLT_FAC", "Cliente", 220},
                {"DCL_CLT", "RNC o Cedula", 100},
                {"FCH_FAC", "Fecha", 80},
                {"NCCL_FAC", "Numero de C.F.", 120},
                {"SBL_MND", "Moneda", 50},
                MoneyColumn("STOT2_FAC", "Sub-Total"),
                {"DES_FAC", "Desc. %", 60},
                {"IMP_FAC", "ITBIS %", 60},
                MoneyColumn("IMP2_FAC", "ITBIS"),
                MoneyColumn("TOT_FAC", "Total"),
                {"EST_FAC", "Estado", 50}});
}

} // namespace tallora::invoicing
