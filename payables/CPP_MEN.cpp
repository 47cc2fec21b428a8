/*
 * Runs the main window of the supplier accounts: it builds the menus, opens the child windows
 * behind them and prepares the printed reports. A menu command goes to its click handler, which
 * first asks mayDo for the right of its menu, then makes the window or takes the one still open,
 * and shows it. Reports read datasets kept by this window or its data module, because the engines
 * get plain pointers to them. Other windows call some of these methods directly, and a handler
 * that returns a window returns null when the right is missing.
 */
#include "payables/CPP_MEN.h"

#include "common/ProgramReport.h"
#include "data/Command.h"
#include "data/Dataset.h"
#include "payables/CPP_CFDC.h"
#include "payables/CPP_CFDC2.h"
#include "payables/CPP_CHCXP.h"
#include "payables/CPP_CNDC.h"
#include "payables/CPP_CPVEC.h"
#include "payables/CPP_CRPP.h"
#include "payables/CPP_GCXP.h"
#include "payables/CPP_GDPP.h"
#include "payables/CPP_GDVP.h"
#include "payables/CPP_MBIP.h"
#include "payables/CPP_MCXP.h"
#include "payables/CPP_MDPP.h"
#include "payables/CPP_MDVP.h"
#include "payables/CPP_MDVP2.h"
#include "payables/CPP_MFDC.h"
#include "payables/CPP_MFDC2.h"
#include "payables/CPP_MPVD.h"
#include "payables/DAT_CPP.h"
#include "report/ReportEngine.h"
#include "ui/Dialogs.h"

#include <QMenu>
#include <QMenuBar>

namespace tallora::payables {

TfrmMen_CPP::TfrmMen_CPP() : TfrmMen(ProgramId::Proveedores, QStringLiteral("Proveedores")) {
    setObjectName(QStringLiteral("frmMen_CPP"));
    menuBar()->setObjectName(QStringLiteral("menCuentasporP"));
    tmrCuentasporP2.setInterval(10000);

    Entradas1 = menuBar()->addMenu(QStringLiteral("&Entradas"));
    FacturasdeCompras1 =
        Entradas1->addAction(QStringLiteral("&Facturas de Compras - Gastos - Adquisiciones"));
    CuentasporPagar1 = Entradas1->addAction(QStringLiteral("Cuentas por &Pagar"));
    DescuentosCuentasporPagar1 =
        Entradas1->addAction(QStringLiteral("&Descuentos Cuentas por Pagar"));
    Devoluciones1 = Entradas1->addAction(QStringLiteral("&Devoluciones"));

    Mantenimiento1 = menuBar()->addMenu(QStringLiteral("&Mantenimiento"));
    Proveedores1 = Mantenimiento1->addAction(QStringLiteral("Pro&veedores"));
    BalancesIniciales1 = Mantenimiento1->addAction(QStringLiteral("&Balances Iniciales"));
    FacturasdeCompras2 =
        Mantenimiento1->addAction(QStringLiteral("&Facturas de Compras - Gastos - Adquisiciones"));
    CuentasporPagar2 = Mantenimiento1->addAction(QStringLiteral("Cuentas por &Pagar"));
    DescuentosCuentasporPagar2 =
        Mantenimiento1->addAction(QStringLiteral("&Descuentos Cuentas por Pagar"));
    Devoluciones2 = Mantenimiento1->addAction(QStringLiteral("&Devoluciones"));

    Consultas1 = menuBar()->addMenu(QStringLiteral("&Consultas"));
    QMenu* RegistrodePagos1 = Consultas1->addMenu(QStringLiteral("&Registro de Pagos"));
    HistoricodePagos1 = RegistrodePagos1->addAction(QStringLiteral("&Historico de Pagos"));
    QMenu* FacturasdeCompras3 =
        Consultas1->addMenu(QStringLiteral("&Facturas de Compras - Gastos - Adquisiciones"));
    HistoricodeFacturas1 = FacturasdeCompras3->addAction(QStringLiteral("&Historico de Facturas"));
    FacturacionPorProveedores1 =
        FacturasdeCompras3->addAction(QStringLiteral("Facturacion (Por &Proveedores)"));
    QMenu* Proveedores2 = Consultas1->addMenu(QStringLiteral("&Proveedores"));
    EstadodeCuenta1 = Proveedores2->addAction(QStringLiteral("&Estado de Cuenta"));
    CuentasporPagar3 = Proveedores2->addAction(QStringLiteral("&Cuentas por Pagar"));
    HistoricodeCuentasporPagar1 =
        Proveedores2->addAction(QStringLiteral("&Historico de Cuentas por Pagar"));
    NotasdeCredito1 = Proveedores2->addAction(QStringLiteral("&Notas de Credito"));

    Reportes1 = menuBar()->addMenu(QStringLiteral("&Reportes"));
    ProveedoresLista1 = Reportes1->addAction(QStringLiteral("&Proveedores (Lista)"));

    connect(Proveedores1, &QAction::triggered, this, &TfrmMen_CPP::Proveedores1Click);
    connect(FacturasdeCompras1, &QAction::triggered, this, [this] { FacturasdeCompras1Click(); });
    connect(FacturasdeCompras2, &QAction::triggered, this, [this] { FacturasdeCompras2Click(); });
    connect(BalancesIniciales1, &QAction::triggered, this, [this] { BalancesIniciales1Click(); });
    connect(ProveedoresLista1, &QAction::triggered, this, &TfrmMen_CPP::ProveedoresLista1Click);
    connect(CuentasporPagar1, &QAction::triggered, this, &TfrmMen_CPP::CuentasporPagar1Click);
    connect(CuentasporPagar2, &QAction::triggered, this, [this] { CuentasporPagar2Click(); });
    connect(DescuentosCuentasporPagar1, &QAction::triggered, this,
            [this] { DescuentosCuentasporPagar1Click(); });
    connect(DescuentosCuentasporPagar2, &QAction::triggered, this,
            [this] { DescuentosCuentasporPagar2Click(); });
    // One handler serves these seven queries, with the action itself telling openQuery which
    // window to make.
    for (QAction* query :
         {HistoricodePagos1, HistoricodeFacturas1, FacturacionPorProveedores1, EstadodeCuenta1,
          CuentasporPagar3, HistoricodeCuentasporPagar1, NotasdeCredito1})
        connect(query, &QAction::triggered, this, [this, query] { openQuery(query); });
    connect(Devoluciones1, &QAction::triggered, this, [this] { Devoluciones1Click(); });
    connect(Devoluciones2, &QAction::triggered, this, [this] { Devoluciones2Click(); });

    // Comes last, once the menus and their actions exist and are connected; applyRights, for one,
    // uses the menu pointers without testing them.
    FormCreate();
}

PayablesQuery* TfrmMen_CPP::openQuery(QAction* item) {
    if (!mayDo(PayablesMenu::Consultas))
        return nullptr;
    // A reference into queries_, so the assignments below store the new window under its action.
    // The QPointer goes back to null when the window is destroyed, and the next click then makes a
    // new one; until then the window already open is returned.
    QPointer<PayablesQuery>& open = queries_[item];
    if (open)
        return open;
    if (item == HistoricodePagos1)
        open = new TfrmCon_RPP(*this);
    else if (item == HistoricodeFacturas1)
        open = new TfrmCon_FDC(*this);
    else if (item == FacturacionPorProveedores1)
        open = new TfrmCon_FDC2(*this);
    else if (item == EstadodeCuenta1)
        open = new TfrmCon_PVEC(*this);
    else if (item == CuentasporPagar3)
        open = new TfrmCon_PCXP(*this);
    else if (item == HistoricodeCuentasporPagar1)
        open = new TfrmCon_HCXP(*this);
    else if (item == NotasdeCredito1)
        open = new TfrmCon_NDC(*this);
    else
        return nullptr;
    open->setOpenedBy(item);
    showChild(open);
    return open;
}

QWidget* TfrmMen_CPP::editReturn(int idDvp) {
    // DAT_DVP is shared by the return list and the return window and has one current row, so a
    // second return is refused before the list is touched.
    if (data().DAT_DVP->isEditing()) {
        tallora::ui::error(QStringLiteral("No puede Abrir en modo de EDICION una NOTA DE CREDITO "
                                          "con otra siendo Trabajada"),
                           this);
        return nullptr;
    }
    return OpenReturnInEdit(*this, idDvp, true);
}

TfrmMen_CPP::~TfrmMen_CPP() = default;

TCPP_Dat& TfrmMen_CPP::data() const {
    // The cast is unchecked: it holds only as long as the data module of this window is a
    // TCPP_Dat.
    return static_cast<TCPP_Dat&>(*dataModule());
}

const ActionRights<PayablesMenu>& PayablesRights() {
    using M = PayablesMenu;
    const QString maintenance = QStringLiteral("CPMT_EST");
    // Built on the first call and kept. Entradas and Mantenimiento hang on the same right,
    // CPMT_EST, so a user has both menus or neither; Consultas and Reportes each have their own.
    static const ActionRights<PayablesMenu> table{
        {M::Entradas, {maintenance}},
        {M::Mantenimiento, {maintenance}},
        {M::Consultas, {QStringLiteral("CPCN_EST")}},
        {M::Reportes, {QStringLiteral("CPRT_EST")}},
    };
    return table;
}

// Enables or disables each menu as a whole. The handlers still ask mayDo themselves, since they
// are also called without the menu, as OpenReturnInEdit does with Devoluciones2Click.
void TfrmMen_CPP::applyRights(const UserRights& user) {
    const ActionRights<PayablesMenu>& rights = PayablesRights();
    Entradas1->menuAction()->setEnabled(rights.allows(user, PayablesMenu::Entradas));
    Mantenimiento1->menuAction()->setEnabled(rights.allows(user, PayablesMenu::Mantenimiento));
    Consultas1->menuAction()->setEnabled(rights.allows(user, PayablesMenu::Consultas));
    Reportes1->menuAction()->setEnabled(rights.allows(user, PayablesMenu::Reportes));
}

bool TfrmMen_CPP::mayDo(PayablesMenu menu) const {
    return TfrmMen::mayDo(PayablesRights(), menu);
}

void TfrmMen_CPP::Proveedores1Click() {
    if (!mayDo(PayablesMenu::Mantenimiento))
        return;
    supplierList();
}

TfrmMan_FDC2* TfrmMen_CPP::FacturasdeCompras1Click() {
    if (!mayDo(PayablesMenu::Entradas))
        return nullptr;
    if (!newInvoice_) {
        // The new invoice is started before its window is made, and only when none is open: a
        // second click returns the same window and leaves the invoice being entered as it is.
        TfrmMan_FDC2::StartNewInvoice(data());
        newInvoice_ = new TfrmMan_FDC2(*this);
        // The right is passed as a function, not as a result, so it is looked up anew whenever the
        // window asks.
        newInvoice_->requireRights([this] { return mayDo(PayablesMenu::Entradas); });
        newInvoice_->setOpenedBy(FacturasdeCompras1);
        showChild(newInvoice_);
    }
    return newInvoice_;
}

TfrmMan_FDC* TfrmMen_CPP::FacturasdeCompras2Click() {
    if (!mayDo(PayablesMenu::Mantenimiento))
        return nullptr;
    if (!invoices_) {
        invoices_ = new TfrmMan_FDC(*this);
        invoices_->requireRights([this] { return mayDo(PayablesMenu::Mantenimiento); });
        invoices_->setOpenedBy(FacturasdeCompras2);
        showChild(invoices_);
    }
    return invoices_;
}

TfrmMan_BIP* TfrmMen_CPP::BalancesIniciales1Click() {
    if (!mayDo(PayablesMenu::Mantenimiento))
        return nullptr;
    if (!balances_) {
        balances_ = new TfrmMan_BIP(*this);
        balances_->requireRights([this] { return mayDo(PayablesMenu::Mantenimiento); });
        balances_->setOpenedBy(BalancesIniciales1);
        showChild(balances_);
    }
    return balances_;
}

std::unique_ptr<tallora::report::ReportEngine> TfrmMen_CPP::invoiceReport(int invoice) {
    // The dataset is made once and opened again for each invoice, so a report prepared earlier
    // must be finished with before the next one is asked for: both point to this dataset.
    if (!DAT_FDC_)
        DAT_FDC_ = std::make_unique<tallora::data::Dataset>(connection());
    DAT_FDC_->openQuery(
        QStringLiteral("SELECT DAT_FDC.*, DAT_PVD.NOM_PVD, DAT_CND.DSC_CND FROM DAT_FDC LEFT JOIN "
                       "DAT_PVD ON DAT_PVD.ID_PVD = DAT_FDC.COD_PVD LEFT JOIN DAT_CND ON "
                       "DAT_CND.ID_CND = DAT_FDC.COD_CND WHERE DAT_FDC.ID_FDC = ?"),
        {.params = {invoice}});
    return ProgramReport(Wdir, QStringLiteral("rptFDC"),
                         {{QStringLiteral("DAT_FDC"), DAT_FDC_.get()}}, data().DAT_CMP.get());
}

void TfrmMen_CPP::printInvoice(int invoice) {
    // The engine is a temporary, destroyed at the end of this statement, so the preview has to be
    // done with it when the call returns.
    invoiceReport(invoice)->preview(this);
}

TfrmMan_PVD* TfrmMen_CPP::supplierList() {
    if (!suppliers_) {
        suppliers_ = new TfrmMan_PVD(*this);
        suppliers_->requireRights([this] { return mayDo(PayablesMenu::Mantenimiento); });
        suppliers_->setOpenedBy(Proveedores1);
        showChild(suppliers_);
    }
    return suppliers_;
}

TfrmMan_PVD2* TfrmMen_CPP::newSupplier() {
    return supplierList()->cmdAgregarClick();
}

std::unique_ptr<tallora::report::ReportEngine> TfrmMen_CPP::supplierListReport() const {
    return ProgramReport(Wdir, QStringLiteral("rptLPVD"),
                         {{QStringLiteral("DAT_PVD"), data().DAT_PVD.get()}}, data().DAT_CMP.get());
}

void TfrmMen_CPP::ProveedoresLista1Click() {
    if (!mayDo(PayablesMenu::Reportes))
        return;
    supplierListReport()->preview(this);
}

void TfrmMen_CPP::CuentasporPagar1Click() {
    if (!mayDo(PayablesMenu::Entradas))
        return;
    openPaymentChooser();
}

TfrmGen_CXP* TfrmMen_CPP::openPaymentChooser() {
    // Disabled before the chooser is made, so that the menu cannot open a second one beside it.
    // The action is not enabled again in this method.
    CuentasporPagar1->setEnabled(false);
    auto* chooser = new TfrmGen_CXP(*this);
    showChild(chooser);
    return chooser;
}

TfrmMan_CXP* TfrmMen_CPP::CuentasporPagar2Click() {
    if (!mayDo(PayablesMenu::Mantenimiento))
        return nullptr;
    // Each call makes another list; unlike the invoice, supplier and return lists, no member keeps
    // it for reuse.
    auto* list = new TfrmMan_CXP(*this);
    list->requireRights([this] { return mayDo(PayablesMenu::Mantenimiento); });
    list->setOpenedBy(CuentasporPagar2);
    showChild(list);
    return list;
}

TfrmGen_DPP* TfrmMen_CPP::DescuentosCuentasporPagar1Click() {
    if (!mayDo(PayablesMenu::Entradas))
        return nullptr;
    auto* selection = new TfrmGen_DPP(*this);
    selection->setOpenedBy(DescuentosCuentasporPagar1);
    showChild(selection);
    return selection->inicio() ? selection : nullptr;
}

TfrmMan_DPP* TfrmMen_CPP::DescuentosCuentasporPagar2Click() {
    if (!mayDo(PayablesMenu::Mantenimiento))
        return nullptr;
    auto* list = new TfrmMan_DPP(*this);
    list->requireRights([this] { return mayDo(PayablesMenu::Mantenimiento); });
    list->setOpenedBy(DescuentosCuentasporPagar2);
    showChild(list);
    return list;
}

namespace {

// An amount as the paid-invoices text shows it: two decimals, no separators.
QString FixedTwoPlaces(tallora::data::Money amount) {
    // The cut of two characters relies on a text with four decimals: 12.346 is rounded to 12.35,
    // written as 12.3500 and cut to 12.35. Without the rounding the cut would leave 12.34.
    QString text = amount.roundedToCents().toSqlText();
    return text.left(text.size() - 2);
}

} // namespace

std::unique_ptr<tallora::report::ReportEngine> TfrmMen_CPP::paymentReport(int idRpp) {
    using tallora::data::Dataset;
    tallora::data::Connection& db = connection();
    // New datasets replace those of the previous payment report, so an engine from an earlier call
    // must not be used after this one.
    rptDAT_RPP_ = std::make_unique<Dataset>(db);
    rptDAT_RPP_->openQuery(
        QStringLiteral("SELECT DAT_RPP.*, DAT_MND.SBL_MND, DAT_MND.DSC_MND AS MND_RPP, "
                       "DAT_PVD.NOM_PVD AS RMD_RPP, DAT_TPG.DSC_TPG AS TPG_RPP FROM DAT_RPP "
                       "LEFT JOIN DAT_MND ON DAT_MND.ID_MND = DAT_RPP.COD_MND "
                       "LEFT JOIN DAT_PVD ON DAT_PVD.ID_PVD = DAT_RPP.COD_PVD "
                       "LEFT JOIN DAT_TPG ON DAT_TPG.ID_TPG = DAT_RPP.COD_TPG "
                       "WHERE DAT_RPP.ID_RPP = ?"),
        {.params = {idRpp}});
    // A payment that is not found gives type 0 and entry 0. The lines query then returns nothing,
    // as it asks for an entry above 0, and the list of invoices stays empty.
    const int type = rptDAT_RPP_->isEmpty() ? 0 : rptDAT_RPP_->field("TIP_RPP").asInt();
    const int entry = rptDAT_RPP_->isEmpty() ? 0 : rptDAT_RPP_->field("COD_DRO").asInt();
    // Holds one row for each application of the payment's entry, from CXP_ABN through FDC_CXP to
    // the invoice, by invoice date and then id, so the text below names the oldest first.
    rptRPP_DTA_ = std::make_unique<Dataset>(db);
    // Only a payment's own entry: never the invoices' own applications (-1).
    rptRPP_DTA_->openQuery(
        QStringLiteral("SELECT FDC_CXP.COD_FDC, DAT_FDC.NFAC_FDC, CXP_ABN.MNT_ABN FROM CXP_ABN "
                       "INNER JOIN FDC_CXP ON CXP_ABN.COD_CXP = FDC_CXP.ID_CXP "
                       "LEFT JOIN DAT_FDC ON DAT_FDC.ID_FDC = FDC_CXP.COD_FDC "
                       "WHERE CXP_ABN.COD_DRO = ? AND CXP_ABN.COD_DRO > 0 "
                       "ORDER BY DAT_FDC.FCH_FDC, DAT_FDC.ID_FDC"),
        {.params = {entry}});
    // Every paid invoice by its supplier's number, as the list shows them.
    QStringList paid;
    // Only a payment of type 4 gets its invoices in words; for other types the parameter set below
    // is empty, while the rows still go to the report.
    if (type == 4)
        for (rptRPP_DTA_->first(); !rptRPP_DTA_->eof(); rptRPP_DTA_->next())
            paid << rptRPP_DTA_->field("NFAC_FDC").asString() + QStringLiteral(" - $") +
                        FixedTwoPlaces(rptRPP_DTA_->field("MNT_ABN").asMoney());
    // The loop leaves the dataset at its end; the report has to start from the first row.
    rptRPP_DTA_->first();
    auto engine = ProgramReport(Wdir, QStringLiteral("rptRPP"),
                                {{QStringLiteral("DAT_RPP"), rptDAT_RPP_.get()},
                                 {QStringLiteral("RPP_DTA"), rptRPP_DTA_.get()}},
                                data().DAT_CMP.get());
    // Invoices A10 of 500 and A11 of 250.5 give "Facturas Abonadas: A10 - $500.00, A11 - $250.50."
    // Without invoices the whole text is left empty, so the label does not stand there alone.
    engine->setParameter(QStringLiteral("PFacturas"), paid.isEmpty()
                                                          ? QString()
                                                          : QStringLiteral("Facturas Abonadas: ") +
                                                                paid.join(QStringLiteral(", ")) +
                                                                QStringLiteral("."));
    return engine;
}

TfrmGen_DVP* TfrmMen_CPP::Devoluciones1Click() {
    if (!mayDo(PayablesMenu::Entradas))
        return nullptr;
    // Makes a new choice window on each call. TfrmMan_DVP2 names this menu action in
    // disableWhileOpen, which keeps a further return from being started while one is open.
    auto* choice = new TfrmGen_DVP(*this);
    choice->requireRights([this] { return mayDo(PayablesMenu::Entradas); });
    choice->setOpenedBy(Devoluciones1);
    showChild(choice);
    return choice;
}

TfrmMan_DVP* TfrmMen_CPP::Devoluciones2Click() {
    if (!mayDo(PayablesMenu::Mantenimiento))
        return nullptr;
    // One list is kept in returns_ and reused. OpenReturnInEdit counts on this: it gets the list
    // as it stands, with any edit under way, rather than a fresh window.
    if (!returns_) {
        returns_ = new TfrmMan_DVP(*this);
        returns_->requireRights([this] { return mayDo(PayablesMenu::Mantenimiento); });
        returns_->setOpenedBy(Devoluciones2);
        showChild(returns_);
    }
    return returns_;
}

TfrmMan_DVP* TfrmMen_CPP::returnList() const {
    // Opens nothing, unlike Devoluciones2Click, so closing a return cannot bring up a list that
    // was not there.
    return returns_;
}

std::unique_ptr<tallora::report::ReportEngine> TfrmMen_CPP::returnReport(int idDvp) {
    using tallora::data::Dataset;
    rptDAT_DVP_ = std::make_unique<Dataset>(connection());
    // DAT_FDC is joined before DAT_CND because the terms may come from it: a return with COD_CND 0
    // takes the invoice's COD_CND, one with 3 keeps 3.
    rptDAT_DVP_->openQuery(
        QStringLiteral("SELECT DAT_DVP.*, DAT_PVD.NOM_PVD AS PVD_DVP, DAT_CND.DSC_CND AS CND_DVP, "
                       "DAT_TPG.DSC_TPG AS TPG_DVP, DAT_MND.DSC_MND AS MND_DVP FROM DAT_DVP "
                       "LEFT JOIN DAT_PVD ON DAT_PVD.ID_PVD = DAT_DVP.COD_PVD "
                       "LEFT JOIN DAT_FDC ON DAT_FDC.ID_FDC = DAT_DVP.COD_FDC "
                       // A return keeps no terms of its own: the invoice's.
                       "LEFT JOIN DAT_CND ON DAT_CND.ID_CND = IF(DAT_DVP.COD_CND > 0, "
                       "DAT_DVP.COD_CND, DAT_FDC.COD_CND) "
                       "LEFT JOIN DAT_TPG ON DAT_TPG.ID_TPG = DAT_DVP.COD_TPG "
                       "LEFT JOIN DAT_MND ON DAT_MND.ID_MND = DAT_DVP.COD_MND "
                       "WHERE DAT_DVP.ID_DVP = ?"),
        {.params = {idDvp}});
    rptDVP_DTA_ = std::make_unique<Dataset>(connection());
    // The left join keeps a line whose product is not found, without its name. The second
    // condition means that an id of 0 or below brings no lines.
    rptDVP_DTA_->openQuery(
        QStringLiteral("SELECT DVP_DTA.*, DAT_ATR.IDN_ATR, DAT_ATR.NOM_ATR AS ATR_DVP FROM DVP_DTA "
                       "LEFT JOIN DAT_ATR ON DAT_ATR.ID_ATR = DVP_DTA.COD_ATR "
                       "WHERE DVP_DTA.COD_DVP = ? AND DVP_DTA.COD_DVP > 0"),
        {.params = {idDvp}});
    return ProgramReport(Wdir, QStringLiteral("rptDVP"),
                         {{QStringLiteral("DAT_DVP"), rptDAT_DVP_.get()},
                          {QStringLiteral("DVP_DTA"), rptDVP_DTA_.get()}},
                         data().DAT_CMP.get());
}

void TfrmMen_CPP::printReturn(int idDvp) {
    // Prints what is stored: the report runs its own queries by id, so changes not yet saved in
    // the return window do not show.
    returnReport(idDvp)->preview(this);
}

} // namespace tallora::payables
