/*
 * Turns a chosen purchase invoice into a new return. The constructor lists the invoices;
 * cmdSeleccionarClick appends a DAT_DVP row from the current one, closes the choice, creates the
 * return window and copies the invoice's accounts into DVP_CTA. The order matters: the window must
 * exist before the accounts are written, since its DTA_COD goes into them, and they must be read
 * back before the totals are worked out.
 */
#include "payables/CPP_GDVP.h"

#include "data/Command.h"
#include "data/Transaction.h"
#include "payables/CPP_MDVP2.h"
#include "payables/CPP_MEN.h"
#include "payables/DAT_CPP.h"
#include "payables/SupplierPayments.h"
#include "ui/Dialogs.h"

namespace tallora::payables {

using namespace tallora;

TfrmGen_DVP::TfrmGen_DVP(TfrmMen_CPP& main, QWidget* parent)
    : ListWindow(QStringLiteral("Seleccionar Factura de Compras y Gastos"), main.connection(),
                 parent),
      main_(main) {
    setObjectName(QStringLiteral("frmGen_DVP"));
    // LEFT joins keep an invoice whose supplier, condition, class or payment type has no row. The
    // ORDER BY and orderedBy name the same key and have to stay in step.
    dataset().openQuery(
        QStringLiteral(
            "SELECT DAT_FDC.*, DAT_PVD.NOM_PVD AS PVD_FDC, DAT_CND.DSC_CND AS CND_FDC, "
            "FDC_CLF.DSC_CLF AS CLF_FDC, DAT_TPG.DSC_TPG AS TPG_FDC FROM DAT_FDC "
            "LEFT JOIN DAT_PVD ON DAT_PVD.ID_PVD = DAT_FDC.COD_PVD "
            "LEFT JOIN DAT_CND ON DAT_CND.ID_CND = DAT_FDC.COD_CND "
            "LEFT JOIN FDC_CLF ON FDC_CLF.ID_CLF = DAT_FDC.COD_CLF "
            "LEFT JOIN DAT_TPG ON DAT_TPG.ID_TPG = DAT_FDC.COD_TPG ORDER BY DAT_FDC.ID_FDC"),
        // Paged and located by the key: the newest invoices, at the end, are
        // as near as the oldest.
        {.orderedBy = QStringLiteral("ID_FDC")});
    grdDatos->setDataset(dataset(), {{"ID_FDC", "Codigo", 55},
                                     {"FCH_FDC", "Fecha", 80, data::DisplayFormat::Date},
                                     {"PVD_FDC", "Proveedor", 200},
                                     {"CND_FDC", "Condiciones", 100},
                                     {"NCF_FDC", "Num. de Comp. Fiscal", 150},
                                     {"CLF_FDC", "Clasificacion", 90},
                                     {"TPG_FDC", "Tipo de Pago", 90},
                                     {"STOT_FDC", "Sub-Total", 100, data::DisplayFormat::Money}});
    setClientSize(760, 400);
    cmdSeleccionar = addButton(QStringLiteral("&Seleccionar"), [this] { cmdSeleccionarClick(); });
    cmdCancelar = addButton(QStringLiteral("&Cancelar"), [this] { cmdCancelarClick(); });
    useBottomButtonsRule();
}

TfrmMan_DVP2* TfrmGen_DVP::cmdSeleccionarClick() {
    data::Dataset& fdc = dataset();
    // Refused before append(), so an empty list leaves no half-made row in DAT_DVP.
    if (fdc.isEmpty()) {
        ui::info(QStringLiteral("No hay Facturas de Compras y Gastos para SELECCIONAR"), this);
        return nullptr;
    }
    data::Dataset& dvp = *main_.data().DAT_DVP;
    const PayablesParameters pmt = PayablesParameters::read(main_.connection());
    const int invoice = fdc.field("ID_FDC").asInt();
    dvp.append();
    dvp.setValue("IDC_DOC", 0);
    // The return starts with the invoice's date, not today's.
    dvp.setValue("FCH_DVP", fdc.field("FCH_FDC").value());
    dvp.setValue("COD_FDC", invoice);
    // Pairs of target and source field. The invoice's fiscal number goes to NCF2_DVP, while
    // NCF_DVP starts blank below.
    const std::pair<const char*, const char*> copied[] = {
        {"COD_CGC", "COD_CGC"}, {"COD_PVD", "COD_PVD"}, {"NFAC_DVP", "NFAC_FDC"},
        {"COD_CLF", "COD_CLF"}, {"COD_ORG", "COD_ORG"}, {"COD_TPG", "COD_TPG"},
        {"DOC_TPG", "DOC_TPG"}, {"COD_CTC", "COD_CTC"}, {"TOT_DVP", "TOT_FDC"},
        {"NOT_DVP", "NOT_FDC"}, {"NCF2_DVP", "NCF_FDC"}};
    for (const auto& [to, from] : copied)
        dvp.setValue(QString::fromLatin1(to), fdc.field(QString::fromLatin1(from)).value());
    dvp.setValue("NCF_DVP", QString());
    dvp.setValue("COD_DRO", 0);
    dvp.setValue("COD_MND", 0);
    // These three start at 0 although the total was copied: for an invoice of 1,180, TOT_DVP is
    // 1,180 and STOT_DVP is 0.
    for (const char* zero : {"STOT_DVP", "IMP_DVP", "IMP2_DVP"})
        dvp.setValue(QString::fromLatin1(zero), data::Money());
    dvp.setValue("TDC_DVP", pmt.TDC_PMT);
    dvp.setValue("TDC2_DVP", pmt.TDC2_PMT);
    dvp.setValue("EST_DVP", QStringLiteral("PR"));
    dvp.setValue("COD_EDM", 0);

    // The choice goes first: the return window keeps the menu item off after it.
    close();
    auto* window = new TfrmMan_DVP2(main_);
    window->setWindowTitle(QStringLiteral("Generar - Factura de Compras y Gastos"));
    window->requireRights(rightsCheck());
    // The invoice's accounts, at 0, in the return's working set.
    data::Connection& db = main_.connection();
    // The block may run again on a retry, so it holds just the insert. Three FDC_CTA rows of the
    // invoice give three DVP_CTA rows with VAL_CTC 0; an invoice without accounts adds none.
    data::Transaction::retrying(db, [&] {
        db.exec(QStringLiteral("INSERT INTO DVP_CTA (COD_DVP, COD_CTC, VAL_CTC, COD_EDM) SELECT ?, "
                               "COD_CTC, 0, 0 FROM FDC_CTA WHERE COD_FDC = ?"),
                {window->DTA_COD, invoice});
    });
    // The accounts were inserted by SQL, past the open dataset, so it has to read them again
    // before totales().
    main_.data().DVP_CTA->requery();
    window->totales();
    main_.showChild(window);
    return window;
}

TfrmGen_DVP* TfrmGen_DVP::cmdCancelarClick() {
    close();
    return main_.Devoluciones1Click();
}

} // namespace tallora::payables
