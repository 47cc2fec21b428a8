/*
 * Builds invoicing's main window: its menus, its toolbar and the handlers that open the child
 * windows. Rights work at two levels: applyRights() enables or disables whole menus, and each
 * handler asks mayDo() again before it acts. Toolbar buttons hold no rights of their own;
 * followItems() copies their state from the menu items whenever one of those changes. Option
 * windows are made anew on each call, while lists and queries are kept in a member and returned
 * again while it is set.
 */
#include "invoicing/FCT_MEN.h"

#include "common/ParameterRow.h"
#include "common/ProgramReport.h"
#include "data/Connection.h"
#include "data/Money.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_CFAC.h"
#include "invoicing/FCT_CFAC3.h"
#include "invoicing/FCT_CNDC.h"
#include "invoicing/FCT_GFAC.h"
#include "invoicing/FCT_GNTC.h"
#include "invoicing/FCT_GNTD.h"
#include "invoicing/FCT_GNTP.h"
#include "invoicing/FCT_MCLT.h"
#include "invoicing/FCT_MCMP.h"
#include "invoicing/FCT_MFAC.h"
#include "invoicing/FCT_MFPMT.h"
#include "invoicing/FCT_MNTC.h"
#include "invoicing/NoteLists.h"
#include "report/ReportEngine.h"
#include "services/customers/CNS_CCLT.h"
#include "ui/Dialogs.h"

#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace tallora::invoicing {

using namespace tallora;

// The table is built on the first call and then shared. Generar and Mantenimiento hang on the same
// right, so a user gets both or neither; applyRights() and mayDo() both read this table, which
// keeps the menus and the handlers in agreement.
const ActionRights<InvoicingMenu>& InvoicingRights() {
    using M = InvoicingMenu;
    const QString maintenance = QStringLiteral("FCMT_EST");
    static const ActionRights<InvoicingMenu> table{
        {M::Generar, {maintenance}},
        {M::Mantenimiento, {maintenance}},
        {M::Consultas, {QStringLiteral("FCCN_EST")}},
        {M::Reportes, {QStringLiteral("FCRT_EST")}},
    };
    return table;
}

// Gives debits less credits for two accounts, petty cash (CCC_CTC) and general cash (CCG_CTC), as
// one text for a message box. Debits of 1500 and credits of 400 leave a balance of 1100; larger
// credits give a negative one.
QString CashBalanceText(data::Connection& db) {
    // Every stored journal line of the account, whatever its date or entry;
    // an account the parameters leave unset (0) has none.
    const ParameterRow pmt(db);
    // `account` is the name of the parameter that holds the account, not the account itself. SUM
    // over no rows is null, which COALESCE turns into 0, so an account without lines still shows a
    // figure.
    const auto balance = [&db, &pmt](const char* account) {
        const QVariant sum = db.scalar(
            QStringLiteral("SELECT COALESCE(SUM(DRO_CTA.DR_CTA - DRO_CTA.CR_CTA), 0) FROM DRO_CTA "
                           "WHERE DRO_CTA.COD_DRO > 0 AND DRO_CTA.COD_CTC = ?"),
            {pmt.account(account)});
        // Rounding comes once, after the adding: two lines of 10.004 make 20.008 and show as
        // 20.01, where rounding each line first would give 20.00.
        return data::Money::parse(sum.toString()).roundedToCents().format();
    };
    return QStringLiteral("El Balance de Caja es el Siguiente\r\nCaja Chica: RD$ ") +
           balance("CCC_CTC") + QStringLiteral(",\r\nCaja General: RD$ ") + balance("CCG_CTC");
}

// The order of the steps counts: menus first, then the toolbar, then FormCreate(), and the
// watching of the items last, since followItems() touches both menus and buttons.
TfrmMen_FCT::TfrmMen_FCT() : TfrmMen(ProgramId::Facturacion, QStringLiteral("Facturacion")) {
    setObjectName(QStringLiteral("frmMen_FCT"));
    menuBar()->setObjectName(QStringLiteral("menFacturacion"));
    setMinimumSize(500, 367);
    // The interval is in milliseconds, so 10000 is ten seconds.
    tmrFacturacion2.setInterval(10000);
    tmrFacturacion2.start();

    Generar1 = menuBar()->addMenu(QStringLiteral("&Generar"));
    Facturas1 = Generar1->addAction(QStringLiteral("&Facturas"));
    Facturas1->setStatusTip(QStringLiteral("Generar - Facturas"));
    NotasdePedido1 = Generar1->addAction(QStringLiteral("&Notas de Pedido"));
    NotasdePedido1->setStatusTip(QStringLiteral("Generar - Notas de Pedido"));
    // Hidden, yet it has to exist: followedItems() lists it and followItems() reads its state for
    // cmdNotadePed.
    NotasdePedido1->setVisible(false);
    NotasdeCredito1 = Generar1->addAction(QStringLiteral("Notas de &Credito"));
    NotasdeCredito1->setStatusTip(QStringLiteral("Generar - Notas de Credito"));
    NotasdeDebito1 = Generar1->addAction(QStringLiteral("Notas de &Debito"));
    NotasdeDebito1->setVisible(false);

    Mantenimiento1 = menuBar()->addMenu(QStringLiteral("&Mantenimiento"));
    DatosdelaCompania1 = Mantenimiento1->addAction(QStringLiteral("&Datos de la Compañia"));
    Parametros1 = Mantenimiento1->addAction(QStringLiteral("&Parametros"));
    Clientes1 = Mantenimiento1->addAction(QStringLiteral("&Clientes"));
    Facturas2 = Mantenimiento1->addAction(QStringLiteral("&Facturas"));
    NotasdePedido2 = Mantenimiento1->addAction(QStringLiteral("&Notas de Pedido"));
    NotasdePedido2->setVisible(false);
    NotasdeCredito2 = Mantenimiento1->addAction(QStringLiteral("No&tas de Credito"));
    NotasdeDebito2 = Mantenimiento1->addAction(QStringLiteral("Notas de &Debito"));
    NotasdeDebito2->setVisible(false);

    Consultas1 = menuBar()->addMenu(QStringLiteral("&Consultas"));
    Clientes2 = Consultas1->addAction(QStringLiteral("C&lientes"));
    // F11 opens the customer query without going through the menu; Clientes2Click() still checks
    // the right.
    Clientes2->setShortcut(QKeySequence(Qt::Key_F11));
    BalanceenCaja1 = Consultas1->addAction(QStringLiteral("&Balance en Caja"));
    BalanceenCaja1->setStatusTip(QStringLiteral("Balance de Caja"));
    // A submenu, so Facturas3 is a QMenu, unlike the plain actions beside it.
    Facturas3 = Consultas1->addMenu(QStringLiteral("&Facturas"));
    HistoricodeFacturas1 = Facturas3->addAction(QStringLiteral("&Historico de Facturas"));
    Resumen1 = Facturas3->addAction(QStringLiteral("&Resumen"));
    FacturacionPorClientes1 = Facturas3->addAction(QStringLiteral("Facturacion (Por &Clientes)"));
    NotadeCredito1 = Consultas1->addAction(QStringLiteral("&Notas de Credito"));

    Reportes1 = menuBar()->addMenu(QStringLiteral("&Reportes"));
    VendedoresLST = Reportes1->addAction(QStringLiteral("&Vendedores"));
    VendedoresLST->setVisible(false);
    VendedoresLST->setEnabled(false);
    // Hides the whole menu through its title action. applyRights() changes only whether it is
    // enabled, so it stays hidden whatever the user's rights.
    Reportes1->menuAction()->setVisible(false);

    // The lambdas drop the window pointer that these handlers return; BalanceenCaja1Click()
    // returns nothing and is connected directly. With `this` as context, the connections end with
    // the window.
    connect(DatosdelaCompania1, &QAction::triggered, this, [this] { DatosdelaCompania1Click(); });
    connect(Parametros1, &QAction::triggered, this, [this] { Parametros1Click(); });
    connect(Clientes1, &QAction::triggered, this, [this] { Clientes1Click(); });
    connect(Facturas1, &QAction::triggered, this, [this] { Facturas1Click(); });
    connect(Facturas2, &QAction::triggered, this, [this] { Facturas2Click(); });
    connect(Clientes2, &QAction::triggered, this, [this] { Clientes2Click(); });
    connect(BalanceenCaja1, &QAction::triggered, this, &TfrmMen_FCT::BalanceenCaja1Click);
    connect(NotasdeDebito1, &QAction::triggered, this, [this] { NotasdeDebito1Click(); });
    connect(NotasdeDebito2, &QAction::triggered, this, [this] { NotasdeDebito2Click(); });
    connect(NotasdePedido1, &QAction::triggered, this, [this] { NotasdePedido1Click(); });
    connect(NotasdePedido2, &QAction::triggered, this, [this] { NotasdePedido2Click(); });
    connect(HistoricodeFacturas1, &QAction::triggered, this,
            [this] { HistoricodeFacturas1Click(); });
    connect(Resumen1, &QAction::triggered, this, [this] { Resumen1Click(); });
    connect(FacturacionPorClientes1, &QAction::triggered, this,
            [this] { FacturacionPorClientes1Click(); });
    connect(NotasdeCredito1, &QAction::triggered, this, [this] { NotasdeCredito1Click(); });
    connect(NotasdeCredito2, &QAction::triggered, this, [this] { NotasdeCredito2Click(); });
    connect(NotadeCredito1, &QAction::triggered, this, [this] { NotadeCredito1Click(); });

    ToolBar1 = new QToolBar(QStringLiteral("Accesos Directos"), this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(32, 32));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setMovable(false);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    // Makes one toolbar button. An empty hint falls back to the caption without its accelerator
    // mark, so "&Facturas" gets the tooltip "Facturas".
    const auto button = [this](const char* name, const QString& caption,
                               QStyle::StandardPixmap icon, const QString& hint) {
        QAction* b = ToolBar1->addAction(style()->standardIcon(icon), caption);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(hint.isEmpty() ? QString(caption).remove(QLatin1Char('&')) : hint);
        return b;
    };
    cmdCotizacion =
        button("cmdCotizacion", QStringLiteral("C&otizaciones"), QStyle::SP_FileDialogDetailedView,
               QStringLiteral("Generar - Cotizaciones"));
    cmdNotadePed = button("cmdNotadePed", QStringLiteral("&Notas de Pedido"),
                          QStyle::SP_FileDialogListView, QString());
    cmdNotadePed->setVisible(false);
    cmdConduce = button("cmdConduce", QStringLiteral("Conduces de &Salida"),
                        QStyle::SP_ArrowForward, QStringLiteral("Generar - Conduces de Salida"));
    cmdFactura = button("cmdFactura", QStringLiteral("&Facturas"), QStyle::SP_FileIcon, QString());
    cmdNotadeCred = button("cmdNotadeCred", QStringLiteral("Notas de &Credito"),
                           QStyle::SP_FileDialogBack, QString());
    cmdBalance = button("cmdBalance", QStringLiteral("&Balance en Caja"),
                        QStyle::SP_DialogApplyButton, QString());
    cmdSalir =
        button("cmdSalir", QStringLiteral("&Salir"), QStyle::SP_DialogCloseButton, QString());
    // The buttons call the same handlers as the menu items, so the rights check and the way the
    // window opens are shared.
    connect(cmdFactura, &QAction::triggered, this, [this] { Facturas1Click(); });
    connect(cmdNotadeCred, &QAction::triggered, this, [this] { NotasdeCredito1Click(); });
    connect(cmdNotadePed, &QAction::triggered, this, [this] { NotasdePedido1Click(); });
    connect(cmdBalance, &QAction::triggered, this, &TfrmMen_FCT::BalanceenCaja1Click);
    connect(cmdSalir, &QAction::triggered, this, &TfrmMen::Salir1Click);

    // Placed after the menus and buttons are built: applyRights() dereferences the four menus, so
    // rights cannot be applied before they exist.
    FormCreate();

    // A button can be chosen while its item can: the menus' state (the
    // session, then the rights) and the item's own.
    for (QAction* watched : followedItems())
        connect(watched, &QAction::changed, this, &TfrmMen_FCT::followItems);
    // The connections report only later changes, so this first call sets the buttons to the state
    // the items have now.
    followItems();
}

// The body runs while this object is still a complete TfrmMen_FCT. Without the disconnect, an item
// changing during the base's destruction could call followItems() on members already gone.
TfrmMen_FCT::~TfrmMen_FCT() {
    // The child windows still open go with the window below and give their
    // items back as they go; by then there is no toolbar to follow them.
    for (QAction* watched : followedItems())
        disconnect(watched, &QAction::changed, this, &TfrmMen_FCT::followItems);
}

// Must name each item that followItems() reads: one left out would change without its button
// following. The constructor and the destructor share the list, so that what is connected is also
// disconnected.
QList<QAction*> TfrmMen_FCT::followedItems() const {
    return {Generar1->menuAction(), Consultas1->menuAction(), Salir1,        Facturas1,
            NotasdePedido1,         NotasdeCredito1,          BalanceenCaja1};
}

// The cast is not checked at run time: this window's data module must be a TFCT_Dat and must exist
// before the first call.
TFCT_Dat& TfrmMen_FCT::data() const {
    return static_cast<TFCT_Dat&>(*dataModule());
}

// Disabling a menu's title action leaves the items inside it enabled, so both are tested: with
// Generar disabled and Facturas1 enabled, cmdFactura is still disabled. The buttons are not among
// the watched items, so setting them does not call this again.
void TfrmMen_FCT::followItems() {
    const bool generar = Generar1->menuAction()->isEnabled();
    const bool consultas = Consultas1->menuAction()->isEnabled();
    const bool open = Salir1->isEnabled();
    // The quotation, delivery and exit buttons follow Salir1 alone, with no menu right involved.
    cmdCotizacion->setEnabled(open);
    cmdConduce->setEnabled(open);
    cmdNotadePed->setEnabled(generar && NotasdePedido1->isEnabled());
    cmdFactura->setEnabled(generar && Facturas1->isEnabled());
    cmdNotadeCred->setEnabled(generar && NotasdeCredito1->isEnabled());
    cmdBalance->setEnabled(consultas && BalanceenCaja1->isEnabled());
    cmdSalir->setEnabled(open);
}

// Touches only the menus' title actions. The items keep their own state, which also depends on the
// windows opened from them, and a changed title reaches the buttons through followItems().
void TfrmMen_FCT::applyRights(const UserRights& user) {
    const ActionRights<InvoicingMenu>& rights = InvoicingRights();
    Generar1->menuAction()->setEnabled(rights.allows(user, InvoicingMenu::Generar));
    Mantenimiento1->menuAction()->setEnabled(rights.allows(user, InvoicingMenu::Mantenimiento));
    Consultas1->menuAction()->setEnabled(rights.allows(user, InvoicingMenu::Consultas));
    Reportes1->menuAction()->setEnabled(rights.allows(user, InvoicingMenu::Reportes));
}

// Hides the base's function of the same name, hence the qualified call. Each handler below asks
// this first, because a handler can also be called from code, where a disabled menu does not stop
// it.
bool TfrmMen_FCT::mayDo(InvoicingMenu menu) const {
    return TfrmMen::mayDo(InvoicingRights(), menu);
}

// Returns null when the right is missing. No pointer is kept, so each call makes a new options
// window.
TfrmGen_FAC* TfrmMen_FCT::Facturas1Click() {
    if (!mayDo(InvoicingMenu::Generar))
        return nullptr;
    auto* options = new TfrmGen_FAC(*this);
    // Set before the window is shown, so that the window knows its menu item from the start and
    // can give it back when it goes.
    options->setOpenedBy(Facturas1);
    showChild(options);
    return options;
}

// While invoices_ is set, the existing window is returned and nothing is built or shown again. The
// other maintenance handlers work the same way.
TfrmMan_FAC* TfrmMen_FCT::Facturas2Click() {
    if (!mayDo(InvoicingMenu::Mantenimiento))
        return nullptr;
    if (!invoices_) {
        invoices_ = new TfrmMan_FAC(*this);
        // The function is handed over, not its result: each time it runs it asks for the rights as
        // they are then, so a later change of rights is noticed by an open window.
        invoices_->requireRights([this] { return mayDo(InvoicingMenu::Mantenimiento); });
        invoices_->setOpenedBy(Facturas2);
        showChild(invoices_);
    }
    return invoices_;
}

// One window at a time matters here, as TfrmMan_CMP puts the company row in edit as soon as it is
// constructed.
TfrmMan_CMP* TfrmMen_FCT::DatosdelaCompania1Click() {
    if (!mayDo(InvoicingMenu::Mantenimiento))
        return nullptr;
    if (!company_) {
        company_ = new TfrmMan_CMP(*this);
        company_->requireRights([this] { return mayDo(InvoicingMenu::Mantenimiento); });
        company_->setOpenedBy(DatosdelaCompania1);
        showChild(company_);
    }
    return company_;
}

// Needs two things: the maintenance right and membership of the administrators.
TfrmMan_FPMT* TfrmMen_FCT::Parametros1Click() {
    if (!mayDo(InvoicingMenu::Mantenimiento))
        return nullptr;
    // Comes before the test of parameters_, so the current user is checked on each call, even when
    // the window already exists. A user with the maintenance right alone gets the refusal message
    // and null.
    if (!IsAdministrator(connection(), IDU_Act)) {
        ui::error(ParametersRefusal, this);
        return nullptr;
    }
    if (!parameters_) {
        parameters_ = new TfrmMan_FPMT(*this);
        parameters_->requireRights([this] { return mayDo(InvoicingMenu::Mantenimiento); });
        parameters_->setOpenedBy(Parametros1);
        showChild(parameters_);
    }
    return parameters_;
}

// The list shares DAT_CLT with the customer forms it opens, so a second list would move the same
// current row.
TfrmMan_CLT31* TfrmMen_FCT::Clientes1Click() {
    if (!mayDo(InvoicingMenu::Mantenimiento))
        return nullptr;
    if (!customers_) {
        customers_ = new TfrmMan_CLT31(*this);
        customers_->requireRights([this] { return mayDo(InvoicingMenu::Mantenimiento); });
        customers_->setOpenedBy(Clientes1);
        showChild(customers_);
    }
    return customers_;
}

// Takes just the connection and not this window, as it comes from the customers service and not
// from invoicing. Like the other queries here, it is opened without requireRights().
customers::TfrmCon_CLT* TfrmMen_FCT::Clientes2Click() {
    if (!mayDo(InvoicingMenu::Consultas))
        return nullptr;
    if (!lookup_) {
        lookup_ = new customers::TfrmCon_CLT(connection());
        lookup_->setOpenedBy(Clientes2);
        showChild(lookup_);
    }
    return lookup_;
}

TfrmGen_NTC* TfrmMen_FCT::NotasdeCredito1Click() {
    if (!mayDo(InvoicingMenu::Generar))
        return nullptr;
    auto* options = new TfrmGen_NTC(*this);
    // The options are given their menu item twice, here in a member of their own and below through
    // setOpenedBy().
    options->menuItem = NotasdeCredito1;
    options->setOpenedBy(NotasdeCredito1);
    showChild(options);
    return options;
}

// Starting a debit note falls under Generar, while the list of debit notes below falls under
// Mantenimiento.
TfrmGen_NTD* TfrmMen_FCT::NotasdeDebito1Click() {
    if (!mayDo(InvoicingMenu::Generar))
        return nullptr;
    auto* choice = new TfrmGen_NTD(*this);
    choice->setOpenedBy(NotasdeDebito1);
    showChild(choice);
    return choice;
}

TfrmMan_NTD* TfrmMen_FCT::NotasdeDebito2Click() {
    if (!mayDo(InvoicingMenu::Mantenimiento))
        return nullptr;
    if (!debitNotes_) {
        debitNotes_ = new TfrmMan_NTD(*this);
        debitNotes_->requireRights([this] { return mayDo(InvoicingMenu::Mantenimiento); });
        debitNotes_->setOpenedBy(NotasdeDebito2);
        showChild(debitNotes_);
    }
    return debitNotes_;
}

// Opens the first step only; the choice between a quotation and an empty note is made in
// TfrmGen_NTP.
TfrmGen_NTP* TfrmMen_FCT::NotasdePedido1Click() {
    if (!mayDo(InvoicingMenu::Generar))
        return nullptr;
    auto* options = new TfrmGen_NTP(*this);
    options->setOpenedBy(NotasdePedido1);
    showChild(options);
    return options;
}

TfrmMan_NTC* TfrmMen_FCT::NotasdeCredito2Click() {
    if (!mayDo(InvoicingMenu::Mantenimiento))
        return nullptr;
    if (!creditNotes_) {
        creditNotes_ = new TfrmMan_NTC(*this);
        creditNotes_->requireRights([this] { return mayDo(InvoicingMenu::Mantenimiento); });
        creditNotes_->setOpenedBy(NotasdeCredito2);
        showChild(creditNotes_);
    }
    return creditNotes_;
}

// The query of credit notes needs the Consultas right, so a user may hold it without being able to
// open the list in NotasdeCredito2Click().
TfrmCon_NDC* TfrmMen_FCT::NotadeCredito1Click() {
    if (!mayDo(InvoicingMenu::Consultas))
        return nullptr;
    if (!creditNoteQuery_) {
        creditNoteQuery_ = new TfrmCon_NDC(*this);
        creditNoteQuery_->setOpenedBy(NotadeCredito1);
        showChild(creditNoteQuery_);
    }
    return creditNoteQuery_;
}

TfrmMan_NTP* TfrmMen_FCT::NotasdePedido2Click() {
    if (!mayDo(InvoicingMenu::Mantenimiento))
        return nullptr;
    if (!orderNotes_) {
        orderNotes_ = new TfrmMan_NTP(*this);
        orderNotes_->requireRights([this] { return mayDo(InvoicingMenu::Mantenimiento); });
        orderNotes_->setOpenedBy(NotasdePedido2);
        showChild(orderNotes_);
    }
    return orderNotes_;
}

// The text is worked out on each click, so the message shows the journal as it stands at that
// moment.
void TfrmMen_FCT::BalanceenCaja1Click() {
    if (!mayDo(InvoicingMenu::Consultas))
        return;
    ui::info(CashBalanceText(connection()), this);
}

TfrmCon_FAC* TfrmMen_FCT::HistoricodeFacturas1Click() {
    if (!mayDo(InvoicingMenu::Consultas))
        return nullptr;
    if (!invoiceHistory_) {
        invoiceHistory_ = new TfrmCon_FAC(*this);
        invoiceHistory_->setOpenedBy(HistoricodeFacturas1);
        // The history window gets a function to call with an invoice number and need not know the
        // main window. It is set before showing, so it is in place when the user can first act.
        invoiceHistory_->setOpenMaintenance(
            [this](int invoice) { OpenInvoiceMaintenance(*this, invoice); });
        showChild(invoiceHistory_);
    }
    return invoiceHistory_;
}

TfrmCon_FACR* TfrmMen_FCT::Resumen1Click() {
    if (!mayDo(InvoicingMenu::Consultas))
        return nullptr;
    if (!invoiceSummary_) {
        invoiceSummary_ = new TfrmCon_FACR(*this);
        invoiceSummary_->setOpenedBy(Resumen1);
        showChild(invoiceSummary_);
    }
    return invoiceSummary_;
}

// Same pattern as the other two invoice queries: the right first, then the window already held,
// and a new one only when there is none.
TfrmCon_FAC3* TfrmMen_FCT::FacturacionPorClientes1Click() {
    if (!mayDo(InvoicingMenu::Consultas))
        return nullptr;
    if (!invoicesByCustomer_) {
        invoicesByCustomer_ = new TfrmCon_FAC3(*this);
        invoicesByCustomer_->setOpenedBy(FacturacionPorClientes1);
        showChild(invoicesByCustomer_);
    }
    return invoicesByCustomer_;
}

// `datasets` is a copy, so the NCF_TIP entry added here does not reach the caller's list. The
// caller owns the returned engine.
std::unique_ptr<report::ReportEngine> TfrmMen_FCT::invoicingReport(const QString& project,
                                                                   ReportDatasets datasets) const {
    datasets.append({QStringLiteral("NCF_TIP"), data().NCF_TIP.get()});
    // The company row goes in beside the list. The pointers passed are still owned by the data
    // module, which therefore has to outlive the use of the report.
    return report(project, datasets, data().DAT_CMP.get());
}

} // namespace tallora::invoicing
