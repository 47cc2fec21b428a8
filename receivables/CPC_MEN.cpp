/*
 * Runs the main window of the customers program: it builds the menus, ties their items to handlers
 * and opens the windows behind them. Each handler first checks the user's right to its menu and
 * returns nullptr, or does nothing, without it. Lists and queries are kept in members and opened
 * once, while entry windows are made anew at each call. One table of rights serves both the
 * enabling of the menus and the checks in the handlers. New checks and the list of checks meet on
 * the shared DAT_DVC dataset, so one may be edited at a time.
 */
#include "receivables/CPC_MEN.h"

#include "common/ProgramReport.h"
#include "receivables/CPC_CCCXC.h"
#include "receivables/CPC_CCFVC.h"
#include "receivables/CPC_CCTEC.h"
#include "receivables/CPC_CCTECV.h"
#include "receivables/CPC_CCTECVP.h"
#include "receivables/CPC_CREC.h"
#include "receivables/CPC_GCXC.h"
#include "receivables/CPC_GREC.h"
#include "receivables/CPC_GRPD.h"
#include "receivables/CPC_MBIC.h"
#include "receivables/CPC_MCLT.h"
#include "receivables/CPC_MCXC.h"
#include "receivables/CPC_MDVC.h"
#include "receivables/CPC_MDVC2.h"
#include "receivables/CPC_MREC.h"
#include "receivables/CPC_MRPD.h"
#include "receivables/DAT_CPC.h"
#include "receivables/ReceiptPosting.h"
#include "report/ReportEngine.h"
#include "services/customers/CNS_CCLT.h"

#include <QMenu>
#include <QMenuBar>

namespace tallora::receivables {

using namespace tallora;

TfrmMen_CPC::TfrmMen_CPC() : TfrmMen(ProgramId::Clientes, QStringLiteral("Clientes")) {
    setObjectName(QStringLiteral("frmMen_CPC"));
    menuBar()->setObjectName(QStringLiteral("menCuentasporC"));
    setMinimumSize(500, 387);
    tmrCuentasporC2.setInterval(10000);

    Entradas1 = menuBar()->addMenu(QStringLiteral("&Entradas"));
    RecibodeIngreso1 = Entradas1->addAction(QStringLiteral("&Recibo de Ingreso"));
    CuentasporCobrar1 = Entradas1->addAction(QStringLiteral("Cuentas por &Cobrar"));
    DecuentosCuentasporCobrar1 =
        Entradas1->addAction(QStringLiteral("&Decuentos Cuentas por Cobrar"));
    QMenu* ChequesDevueltos1 = Entradas1->addMenu(QStringLiteral("C&heques Devueltos"));
    ListadoDVC1 = ChequesDevueltos1->addAction(QStringLiteral("&Listado"));
    PagosDVC1 = ChequesDevueltos1->addAction(QStringLiteral("&Pagos"));

    Mantenimiento1 = menuBar()->addMenu(QStringLiteral("&Mantenimiento"));
    Clientes1 = Mantenimiento1->addAction(QStringLiteral("C&lientes"));
    BalancesIniciales1 = Mantenimiento1->addAction(QStringLiteral("&Balances Iniciales"));
    RecibodeIngreso2 = Mantenimiento1->addAction(QStringLiteral("&Recibo de Ingreso"));
    CuentasporCobrar2 = Mantenimiento1->addAction(QStringLiteral("Cuentas por &Cobrar"));
    DecuentosCuentasporCobrar2 =
        Mantenimiento1->addAction(QStringLiteral("&Decuentos Cuentas por Cobrar"));
    QMenu* ChequesDevueltos2 = Mantenimiento1->addMenu(QStringLiteral("C&heques Devueltos"));
    ListadoDVC2 = ChequesDevueltos2->addAction(QStringLiteral("&Listado"));
    PagosDVC2 = ChequesDevueltos2->addAction(QStringLiteral("&Pagos"));
    // The payments of returned checks have no window.
    PagosDVC1->setVisible(false);
    PagosDVC2->setVisible(false);

    Consultas1 = menuBar()->addMenu(QStringLiteral("&Consultas"));
    QMenu* RecibodeIngreso3 = Consultas1->addMenu(QStringLiteral("&Recibo de Ingreso"));
    HistoricodeRecibos1 = RecibodeIngreso3->addAction(QStringLiteral("&Historico de Recibos"));
    QMenu* Clientes2 = Consultas1->addMenu(QStringLiteral("C&lientes"));
    Listado1 = Clientes2->addAction(QStringLiteral("&Listado"));
    Listado1->setShortcut(Qt::Key_F11);
    EstadodeCuenta1 = Clientes2->addAction(QStringLiteral("&Estado de Cuenta"));
    EstadodeCuentaPorVendedor1 =
        Clientes2->addAction(QStringLiteral("E&stado de Cuenta (Por Vendedor)"));
    FacturasVencidas1 = Clientes2->addAction(QStringLiteral("&Facturas Vencidas"));
    FacturasVencidasPorPeriodo1 =
        Clientes2->addAction(QStringLiteral("F&acturas Vencidas (Por Periodo)"));
    CuentasporCobrar3 = Clientes2->addAction(QStringLiteral("&Cuentas por Cobrar"));
    HistoricodeCuentasporCobrar1 =
        Clientes2->addAction(QStringLiteral("&Historico de Cuentas por Cobrar"));

    Reportes1 = menuBar()->addMenu(QStringLiteral("&Reportes"));
    Clientes3 = Reportes1->addAction(QStringLiteral("&Clientes"));

    // Most handlers return the window they opened, for callers in code; the lambdas drop that
    // result and the signal's checked flag. Clientes3Click returns nothing and is connected
    // directly.
    connect(Clientes1, &QAction::triggered, this, [this] { Clientes1Click(); });
    connect(RecibodeIngreso1, &QAction::triggered, this, [this] { RecibodeIngreso1Click(); });
    connect(RecibodeIngreso2, &QAction::triggered, this, [this] { RecibodeIngreso2Click(); });
    connect(CuentasporCobrar1, &QAction::triggered, this, [this] { CuentasporCobrar1Click(); });
    connect(CuentasporCobrar2, &QAction::triggered, this, [this] { CuentasporCobrar2Click(); });
    connect(HistoricodeRecibos1, &QAction::triggered, this, [this] { HistoricodeRecibos1Click(); });
    connect(BalancesIniciales1, &QAction::triggered, this, [this] { BalancesIniciales1Click(); });
    connect(Listado1, &QAction::triggered, this, [this] { Listado1Click(); });
    connect(Clientes3, &QAction::triggered, this, &TfrmMen_CPC::Clientes3Click);
    connect(EstadodeCuenta1, &QAction::triggered, this, [this] { EstadodeCuenta1Click(); });
    connect(EstadodeCuentaPorVendedor1, &QAction::triggered, this,
            [this] { EstadodeCuentaPorVendedor1Click(); });
    connect(FacturasVencidas1, &QAction::triggered, this, [this] { FacturasVencidas1Click(); });
    connect(FacturasVencidasPorPeriodo1, &QAction::triggered, this,
            [this] { FacturasVencidasPorPeriodo1Click(); });
    connect(CuentasporCobrar3, &QAction::triggered, this, [this] { CuentasporCobrar3Click(); });
    connect(HistoricodeCuentasporCobrar1, &QAction::triggered, this,
            [this] { HistoricodeCuentasporCobrar1Click(); });
    connect(DecuentosCuentasporCobrar1, &QAction::triggered, this,
            [this] { DecuentosCuentasporCobrar1Click(); });
    connect(DecuentosCuentasporCobrar2, &QAction::triggered, this,
            [this] { DecuentosCuentasporCobrar2Click(); });
    connect(ListadoDVC1, &QAction::triggered, this, [this] { ListadoDVC1Click(); });
    connect(ListadoDVC2, &QAction::triggered, this, [this] { ListadoDVC2Click(); });

    // Stays last: by now the menus and items exist, and applyRights() and the handlers use their
    // pointers without testing them.
    FormCreate();
}

TfrmMen_CPC::~TfrmMen_CPC() = default;

// The cast is not checked at run time, so dataModule() must already hold a TCPC_Dat when this is
// called.
TCPC_Dat& TfrmMen_CPC::data() const {
    return static_cast<TCPC_Dat&>(*dataModule());
}

// Maps each menu to the rights field that opens it. Entradas and Mantenimiento share CCMT_EST, so
// a user gets both or neither; one with just CCCN_EST gets Consultas alone. The table is built at
// the first call and shared by later ones, so it must not depend on the user.
const ActionRights<ReceivablesMenu>& ReceivablesRights() {
    using M = ReceivablesMenu;
    const QString maintenance = QStringLiteral("CCMT_EST");
    static const ActionRights<ReceivablesMenu> table{
        {M::Entradas, {maintenance}},
        {M::Mantenimiento, {maintenance}},
        {M::Consultas, {QStringLiteral("CCCN_EST")}},
        {M::Reportes, {QStringLiteral("CCRT_EST")}},
    };
    return table;
}

void TfrmMen_CPC::applyRights(const UserRights& user) {
    const ActionRights<ReceivablesMenu>& rights = ReceivablesRights();
    Entradas1->menuAction()->setEnabled(rights.allows(user, ReceivablesMenu::Entradas));
    Mantenimiento1->menuAction()->setEnabled(rights.allows(user, ReceivablesMenu::Mantenimiento));
    // Used twice: for the menu and for the customer listing inside it. The listing is also held
    // off while lookup_ is set, so applying the rights again does not switch F11 back on over an
    // open window.
    const bool queries = rights.allows(user, ReceivablesMenu::Consultas);
    Consultas1->menuAction()->setEnabled(queries);
    // A shortcut works while its item is on, whatever its menu's state.
    Listado1->setEnabled(queries && !lookup_);
    Reportes1->menuAction()->setEnabled(rights.allows(user, ReceivablesMenu::Reportes));
}

// The base class name is spelled out because this overload hides the base one; without it the call
// with two arguments would not compile.
bool TfrmMen_CPC::mayDo(ReceivablesMenu menu) const {
    return TfrmMen::mayDo(ReceivablesRights(), menu);
}

// Pattern of the maintenance lists: the right is checked at each call, even when the window is
// already open, and an open window is returned as it is instead of a second one. The window
// receives a function and not a result, so its own check gives the answer valid at the moment it
// asks.
TfrmMan_CLT* TfrmMen_CPC::Clientes1Click() {
    if (!mayDo(ReceivablesMenu::Mantenimiento))
        return nullptr;
    if (!customers_) {
        customers_ = new TfrmMan_CLT(*this);
        customers_->requireRights([this] { return mayDo(ReceivablesMenu::Mantenimiento); });
        customers_->setOpenedBy(Clientes1);
        showChild(customers_);
    }
    return customers_;
}

// Keeps no pointer to the chooser, so each call that passes the check makes another one.
TfrmGen_Rec* TfrmMen_CPC::RecibodeIngreso1Click() {
    if (!mayDo(ReceivablesMenu::Entradas))
        return nullptr;
    auto* chooser = new TfrmGen_Rec(*this);
    chooser->setOpenedBy(RecibodeIngreso1);
    showChild(chooser);
    return chooser;
}

TfrmMan_Rec* TfrmMen_CPC::RecibodeIngreso2Click() {
    if (!mayDo(ReceivablesMenu::Mantenimiento))
        return nullptr;
    if (!receipts_) {
        receipts_ = new TfrmMan_Rec(*this);
        receipts_->requireRights([this] { return mayDo(ReceivablesMenu::Mantenimiento); });
        receipts_->setOpenedBy(RecibodeIngreso2);
        showChild(receipts_);
    }
    return receipts_;
}

// Works as the receipt chooser does, and needs the right to Entradas, whereas the list of
// collections below needs Mantenimiento.
TfrmGen_CXC* TfrmMen_CPC::CuentasporCobrar1Click() {
    if (!mayDo(ReceivablesMenu::Entradas))
        return nullptr;
    auto* chooser = new TfrmGen_CXC(*this);
    chooser->setOpenedBy(CuentasporCobrar1);
    showChild(chooser);
    return chooser;
}

TfrmMan_CXC* TfrmMen_CPC::CuentasporCobrar2Click() {
    if (!mayDo(ReceivablesMenu::Mantenimiento))
        return nullptr;
    if (!collections_) {
        collections_ = new TfrmMan_CXC(*this);
        collections_->requireRights([this] { return mayDo(ReceivablesMenu::Mantenimiento); });
        collections_->setOpenedBy(CuentasporCobrar2);
        showChild(collections_);
    }
    return collections_;
}

TfrmCon_REC* TfrmMen_CPC::HistoricodeRecibos1Click() {
    if (!mayDo(ReceivablesMenu::Consultas))
        return nullptr;
    if (!history_) {
        history_ = new TfrmCon_REC(*this);
        history_->setOpenedBy(HistoricodeRecibos1);
        showChild(history_);
    }
    return history_;
}

TfrmMan_BIC* TfrmMen_CPC::BalancesIniciales1Click() {
    if (!mayDo(ReceivablesMenu::Mantenimiento))
        return nullptr;
    if (!balances_) {
        balances_ = new TfrmMan_BIC(*this);
        balances_->requireRights([this] { return mayDo(ReceivablesMenu::Mantenimiento); });
        balances_->setOpenedBy(BalancesIniciales1);
        showChild(balances_);
    }
    return balances_;
}

// Opens the customer search with its result already filled in. It does not use openQuery() because
// the window is built on the connection, not on this menu, and has to be driven after it is shown.
// The local pointer keeps the full type, which the steps on the search controls need.
ui::ChildWindow* TfrmMen_CPC::Listado1Click() {
    if (!mayDo(ReceivablesMenu::Consultas))
        return nullptr;
    if (!lookup_) {
        auto* lookup = new customers::TfrmCon_CLT(connection());
        lookup->setOpenedBy(Listado1);
        showChild(lookup);
        // "Todos": every customer.
        lookup->cbxBuscarpor->setCurrentIndex(customers::TfrmCon_CLT::Todos);
        // Called by hand to apply the choice just set, and before cmdBuscarClick(), so that the
        // search runs with it.
        lookup->cbxBuscarporClick();
        lookup->cmdBuscarClick();
        lookup_ = lookup;
    }
    return lookup_;
}

// Shared by the queries that are built from this menu alone. The pointer is taken by reference, so
// the new window lands in the caller's own member. A QPointer turns null when its window is
// destroyed: a second click returns the open statement, and a click after it is gone builds a new
// one.
template <class Query> Query* TfrmMen_CPC::openQuery(QPointer<Query>& open, QAction* item) {
    if (!mayDo(ReceivablesMenu::Consultas))
        return nullptr;
    if (!open) {
        open = new Query(*this);
        open->setOpenedBy(item);
        showChild(open);
    }
    return open;
}

TfrmCon_CTEC* TfrmMen_CPC::EstadodeCuenta1Click() {
    return openQuery(statement_, EstadodeCuenta1);
}

TfrmCon_CTECV* TfrmMen_CPC::EstadodeCuentaPorVendedor1Click() {
    return openQuery(salesmenStatement_, EstadodeCuentaPorVendedor1);
}

TfrmCon_CFVC* TfrmMen_CPC::FacturasVencidas1Click() {
    return openQuery(overdue_, FacturasVencidas1);
}

TfrmCon_CTECVP* TfrmMen_CPC::FacturasVencidasPorPeriodo1Click() {
    return openQuery(overdueByPeriod_, FacturasVencidasPorPeriodo1);
}

TfrmCon_CCXC* TfrmMen_CPC::CuentasporCobrar3Click() {
    return openQuery(debts_, CuentasporCobrar3);
}

TfrmCon_HCXC* TfrmMen_CPC::HistoricodeCuentasporCobrar1Click() {
    return openQuery(debtHistory_, HistoricodeCuentasporCobrar1);
}

TfrmGen_RPD* TfrmMen_CPC::DecuentosCuentasporCobrar1Click() {
    if (!mayDo(ReceivablesMenu::Entradas))
        return nullptr;
    auto* generator = new TfrmGen_RPD(*this);
    generator->setOpenedBy(DecuentosCuentasporCobrar1);
    showChild(generator);
    // The window is shown before inicio() runs. When that returns false the caller gets nullptr,
    // the same answer as for a missing right, so a pointer means that the discount could be
    // started.
    return generator->inicio() ? generator : nullptr;
}

TfrmMan_RPD* TfrmMen_CPC::DecuentosCuentasporCobrar2Click() {
    if (!mayDo(ReceivablesMenu::Mantenimiento))
        return nullptr;
    if (!discounts_) {
        discounts_ = new TfrmMan_RPD(*this);
        discounts_->requireRights([this] { return mayDo(ReceivablesMenu::Mantenimiento); });
        discounts_->setOpenedBy(DecuentosCuentasporCobrar2);
        showChild(discounts_);
    }
    return discounts_;
}

// Reports the list without opening it or checking rights, so callers must be ready for a null
// pointer.
TfrmMan_RPD* TfrmMen_CPC::discountList() const {
    return discounts_;
}

// Opens the editor on a new check. The row is appended and filled before the editor exists, so its
// controls find an open row with defaults. Account, customer and amount start at zero, which the
// editor's checkRecord() refuses, so the user has to fill them in before saving.
TfrmMan_DVC2* TfrmMen_CPC::ListadoDVC1Click() {
    if (!mayDo(ReceivablesMenu::Entradas))
        return nullptr;
    data::Dataset& dvc = *data().DAT_DVC;
    // A returned check is already open in its list's editor on the shared row.
    if (dvc.isEditing())
        return nullptr;
    // Read before the append, so that an exception here leaves no half-made row open on the shared
    // dataset.
    const ReceivablesParameters pmt = ReceivablesParameters::read(connection());
    dvc.append();
    for (const char* zero :
         {"IDC_DOC", "COD_DRO", "COD_CLT", "COD_BAN", "COD_CBN", "CCMS_DVC", "COD_MND", "COD_EDM"})
        dvc.setValue(QString::fromLatin1(zero), 0);
    dvc.setValue("FCH_DVC", QDate::currentDate());
    for (const char* zero : {"MNT_DVC", "CMS_DVC", "TOT_DVC"})
        dvc.setValue(QString::fromLatin1(zero), data::Money());
    dvc.setValue("TDC_DVC", pmt.TDC_PMT);
    dvc.setValue("TDC2_DVC", pmt.TDC2_PMT);
    dvc.setValue("NOT_DVC", QString());
    auto* editor = new TfrmMan_DVC2(*this);
    editor->setWindowTitle(QStringLiteral("Movimientos - Cheques Devueltos - Creacion"));
    // Asks for Entradas, the right this path was opened with; the list of checks asks for
    // Mantenimiento.
    editor->requireRights([this] { return mayDo(ReceivablesMenu::Entradas); });
    editor->setOpenedBy(ListadoDVC1);
    // The list, when open, waits for the new row; an unsaved one is cancelled.
    editor->setOpener(returnedChecks_, &dvc);
    showChild(editor);
    return editor;
}

// The pointer kept here is also the opener that ListadoDVC1Click() gives to the editor of a new
// check; it is null there while no list is open.
TfrmMan_DVC* TfrmMen_CPC::ListadoDVC2Click() {
    if (!mayDo(ReceivablesMenu::Mantenimiento))
        return nullptr;
    if (!returnedChecks_) {
        returnedChecks_ = new TfrmMan_DVC(*this);
        returnedChecks_->requireRights([this] { return mayDo(ReceivablesMenu::Mantenimiento); });
        returnedChecks_->setOpenedBy(ListadoDVC2);
        showChild(returnedChecks_);
    }
    return returnedChecks_;
}

// The caller owns the engine, but the datasets go in as plain pointers and stay with the data
// module, which must outlive the engine.
std::unique_ptr<report::ReportEngine> TfrmMen_CPC::customerListReport() const {
    return ProgramReport(Wdir, QStringLiteral("rptLCLT"),
                         {{QStringLiteral("DAT_CLT"), data().DAT_CLT.get()}}, data().DAT_CMP.get());
}

void TfrmMen_CPC::Clientes3Click() {
    if (!mayDo(ReceivablesMenu::Reportes))
        return;
    // The engine is a temporary and is destroyed when this statement ends, so preview() has to be
    // done with it by the time it returns.
    customerListReport()->preview(this);
}

} // namespace tallora::receivables
