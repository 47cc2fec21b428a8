/*
 * Builds the accounting program's menu bar, connects its items to click handlers and opens a
 * window for each. The handlers share one path: mayDo() reads the right of the item's top menu,
 * the window is built on the heap, it is given its rights check and the item that opened it where
 * these apply, and showChild() comes last. Handlers that start a new document first append a row
 * with default values to a dataset of the shared data module, because the editor works on that
 * pending row. If building such an editor fails, the handler has to leave no row pending in that
 * shared dataset.
 */
#include "accounting/CON_MEN.h"

#include "accounting/CON_CBCOM.h"
#include "accounting/CON_CDRO.h"
#include "accounting/CON_CDRO2.h"
#include "accounting/CON_CEFN.h"
#include "accounting/CON_CMAY.h"
#include "accounting/CON_MBDT.h"
#include "accounting/CON_MCGC.h"
#include "accounting/CON_MCRE.h"
#include "accounting/CON_MCTC.h"
#include "accounting/CON_MDRO.h"
#include "accounting/CON_MDRO2.h"
#include "accounting/CON_MPMT.h"
#include "accounting/DAT_CON.h"
#include "ui/Dialogs.h"
// Fiscal numbers and petty cash.
#include "accounting/CON_CCFE.h"
#include "accounting/CON_CMCJ.h"
#include "accounting/CON_MCJS.h"
#include "accounting/CON_MDCJ.h"
#include "accounting/CON_MDCJ2.h"
#include "accounting/CON_MNCF.h"
#include "accounting/CON_MRCJ.h"
#include "accounting/CON_MRCJ2.h"
#include "data/Command.h"
// The registers.
#include "accounting/CON_GRBS.h"
#include "accounting/CON_GRGM.h"
#include "accounting/CON_MRBS.h"
#include "accounting/CON_MRGM.h"
#include "accounting/CON_MRPI.h"
#include "accounting/CON_MRPI2.h"
// The IT-1 return and the ITBIS query.
#include "accounting/CON_CIMP.h"
#include "accounting/CON_MIT1.h"
#include "accounting/CON_MIT12.h"
// The sales register 607.
#include "accounting/CON_GRBS21.h"
#include "accounting/CON_MRBS21.h"
#include "common/ParameterRow.h"

#include <QMenu>
#include <QMenuBar>

namespace tallora::accounting {

// The order matters: the menus and actions are created first, then two items are hidden, then
// signals are connected. A connect() or setVisible() placed above the addAction() that fills its
// pointer would use an uninitialised member.
TfrmMen_Con::TfrmMen_Con() : TfrmMen(ProgramId::Contabilidad, QStringLiteral("Contabilidad")) {
    setObjectName(QStringLiteral("frmMen_Con"));
    menuBar()->setObjectName(QStringLiteral("menContabilidad"));

    // The menu bar owns the menus added to it and each menu owns its actions, so the members are
    // plain pointers that nobody deletes.
    Entradas1 = menuBar()->addMenu(QStringLiteral("&Entradas"));
    // The same caption appears under three menus, and the number at the end of the member tells
    // them apart: Diario1 starts a new entry, Diario2 lists the stored ones and Diario3 opens a
    // query.
    Diario1 = Entradas1->addAction(QStringLiteral("&Diario"));
    // The submenus are kept only in local variables, since nothing outside the constructor needs
    // them. Their actions are members because the handlers pass them to setOpenedBy().
    QMenu* CajasChica1 = Entradas1->addMenu(QStringLiteral("&Cajas Chica"));
    DesembolsosCJS1 = CajasChica1->addAction(QStringLiteral("&Desembolsos"));
    ReposicionesCJS1 = CajasChica1->addAction(QStringLiteral("&Reposiciones"));
    QMenu* Registros1 = Entradas1->addMenu(QStringLiteral("&Registros"));
    GastosMenores1 = Registros1->addAction(QStringLiteral("&Gastos Menores"));
    ProveedoresInformales1 = Registros1->addAction(QStringLiteral("&Proveedores Informales"));
    ComprasdeBienesyServicios1 =
        Registros1->addAction(QStringLiteral("&Compras de Bienes y Servicios"));
    VentasdeBienesyServicios1 =
        Registros1->addAction(QStringLiteral("&Ventas de Bienes y Servicios"));
    FormulariodeIT11 = Entradas1->addAction(QStringLiteral("&Formulario de IT-1"));

    Mantenimiento1 = menuBar()->addMenu(QStringLiteral("&Mantenimiento"));
    CatalogodeCuentas1 = Mantenimiento1->addAction(QStringLiteral("&Catalogo de Cuentas"));
    Clasificacion6061 = Mantenimiento1->addAction(QStringLiteral("&Clasificacion (606)"));
    Diario2 = Mantenimiento1->addAction(QStringLiteral("&Diario"));
    Parametros1 = Mantenimiento1->addAction(QStringLiteral("&Parametros"));
    QMenu* CajasChica2 = Mantenimiento1->addMenu(QStringLiteral("&Cajas Chica"));
    ListadoCJS = CajasChica2->addAction(QStringLiteral("&Listado"));
    DesembolsosCJS2 = CajasChica2->addAction(QStringLiteral("&Desembolsos"));
    ReposicionesCJS2 = CajasChica2->addAction(QStringLiteral("&Reposiciones"));
    QMenu* Registros2 = Mantenimiento1->addMenu(QStringLiteral("&Registros"));
    GastosMenores2 = Registros2->addAction(QStringLiteral("&Gastos Menores"));
    ProveedoresInformales2 = Registros2->addAction(QStringLiteral("&Proveedores Informales"));
    ComprasdeBienesyServicios2 =
        Registros2->addAction(QStringLiteral("&Compras de Bienes y Servicios"));
    VentasdeBienesyServicios2 =
        Registros2->addAction(QStringLiteral("&Ventas de Bienes y Servicios"));
    FormulariodeIT12 = Mantenimiento1->addAction(QStringLiteral("&Formulario de IT-1"));
    NumerodeComprobanteFiscal1 =
        Mantenimiento1->addAction(QStringLiteral("N&umero de Comprobante Fiscal"));
    CierreContable1 = Mantenimiento1->addAction(QStringLiteral("C&ierre Contable"));
    BloqueosdeTransacciones1 =
        Mantenimiento1->addAction(QStringLiteral("&Bloqueos de Transacciones"));

    Consultas1 = menuBar()->addMenu(QStringLiteral("&Consultas"));
    Diario3 = Consultas1->addAction(QStringLiteral("&Diario"));
    DiarioEntradasAutomaticas1 =
        Consultas1->addAction(QStringLiteral("D&iario (Entradas Automaticas)"));
    BalancedeComprobacion1 = Consultas1->addAction(QStringLiteral("&Balance de Comprobacion"));
    Mayor1 = Consultas1->addAction(QStringLiteral("&Mayor"));
    EstadoFinanciero1 = Consultas1->addAction(QStringLiteral("&Estado Financiero"));
    ITBIS1 = Consultas1->addAction(QStringLiteral("&ITBIS"));
    ComprobantesFiscalesExistencia1 =
        Consultas1->addAction(QStringLiteral("C&omprobantes Fiscales (Existencia)"));
    QMenu* CajasChica3 = Consultas1->addMenu(QStringLiteral("&Cajas Chica"));
    MovimientosCJS = CajasChica3->addAction(QStringLiteral("&Movimientos"));

    Reportes1 = menuBar()->addMenu(QStringLiteral("&Reportes"));

    // Hidden and disabled for good: nothing shows them.
    for (QAction* hidden : {BalancedeComprobacion1, ITBIS1}) {
        hidden->setVisible(false);
        hidden->setEnabled(false);
    }

    connect(CatalogodeCuentas1, &QAction::triggered, this, &TfrmMen_Con::CatalogodeCuentas1Click);
    connect(Clasificacion6061, &QAction::triggered, this, &TfrmMen_Con::Clasificacion6061Click);
    connect(Diario1, &QAction::triggered, this, &TfrmMen_Con::Diario1Click);
    connect(Diario2, &QAction::triggered, this, &TfrmMen_Con::Diario2Click);
    connect(Parametros1, &QAction::triggered, this, &TfrmMen_Con::Parametros1Click);
    connect(NumerodeComprobanteFiscal1, &QAction::triggered, this,
            &TfrmMen_Con::NumerodeComprobanteFiscal1Click);
    // The connect helpers only split up a long list of connections. Each must run once per window:
    // Qt does not merge repeated connections by default, so a second call would make one click run
    // its handler twice.
    connectFiscalAndPettyCash();

    // The journal queries and the transaction locks.
    connect(Diario3, &QAction::triggered, this, &TfrmMen_Con::Diario3Click);
    connect(DiarioEntradasAutomaticas1, &QAction::triggered, this,
            &TfrmMen_Con::DiarioEntradasAutomaticas1Click);
    connect(BloqueosdeTransacciones1, &QAction::triggered, this,
            &TfrmMen_Con::BloqueosdeTransacciones1Click);
    connectBooksMenu();
    connectRegisters();
    connectTaxReturns();

    // Stays at the end, when every menu and action exists. applyRights() dereferences
    // Mantenimiento1 and Consultas1, so it must not be reached before they are created.
    FormCreate();
}

// The cast is unchecked and the pointer is dereferenced at once: the program's data module must
// exist and be a TCon_Dat before any handler asks for a dataset.
TCon_Dat& TfrmMen_Con::data() const {
    return static_cast<TCon_Dat&>(*dataModule());
}

// Maps each top menu to the name of the right that governs it. The table is a function-local
// static, built on the first call and kept until the program ends, so the returned reference stays
// valid. A new AccountingMenu value needs its row here too, as both applyRights() and mayDo() look
// rights up in this table.
const ActionRights<AccountingMenu>& AccountingRights() {
    using M = AccountingMenu;
    static const ActionRights<AccountingMenu> table{
        {M::Entradas, {QStringLiteral("CDAC_EST")}},
        {M::Mantenimiento, {QStringLiteral("CDMT_EST")}},
        {M::Consultas, {QStringLiteral("CDCN_EST")}},
    };
    return table;
}

// Greys out whole top menus for the given user. Entradas is left alone because it has no right of
// its own beyond access to the program. This is only what the user sees: each handler asks mayDo()
// again, so a right withdrawn after the menus were set still stops the click.
void TfrmMen_Con::applyRights(const UserRights& user) {
    const ActionRights<AccountingMenu>& rights = AccountingRights();
    // menuAction() is the menu's entry in the menu bar. Disabling it closes the whole drop-down
    // and leaves the enabled state of the single items untouched, which matters because windows
    // change that state through setOpenedBy().
    Mantenimiento1->menuAction()->setEnabled(rights.allows(user, AccountingMenu::Mantenimiento));
    Consultas1->menuAction()->setEnabled(rights.allows(user, AccountingMenu::Consultas));
}

// Passes this program's table to the base overload that takes one. The qualified call makes plain
// that the work is done in TfrmMen and not in this overload.
bool TfrmMen_Con::mayDo(AccountingMenu menu) const {
    return TfrmMen::mayDo(AccountingRights(), menu);
}

// True only when USG_Act is 1. With 2, for example, the error box appears and the result is false,
// so the caller just returns without a message of its own.
bool TfrmMen_Con::administratorsOnly() {
    if (USG_Act == 1)
        return true;
    tallora::ui::error(
        QStringLiteral("No tiene los privilegios necesarios para realizar esta accion"), this);
    return false;
}

// The model for the handlers that open a list of stored records: check, build, hand over the
// rights check and the opener, show. Nothing is appended here, so a constructor that throws leaves
// no pending row to undo.
void TfrmMen_Con::CatalogodeCuentas1Click() {
    if (!mayDo(AccountingMenu::Mantenimiento))
        return;
    auto* list = new TfrmMan_CTC(*this);
    // The window gets a function and not a result, so each call reads the right as it stands at
    // that moment. The lambda captures this, so the main window must outlive the child.
    list->requireRights([this] { return mayDo(AccountingMenu::Mantenimiento); });
    // Ties the item to the window, which enables the item again on closing. Pass only items that
    // may become enabled, not those the constructor disables for good.
    list->setOpenedBy(CatalogodeCuentas1);
    showChild(list);
}

void TfrmMen_Con::Clasificacion6061Click() {
    if (!mayDo(AccountingMenu::Mantenimiento))
        return;
    auto* list = new TfrmMan_CGC(*this);
    list->requireRights([this] { return mayDo(AccountingMenu::Mantenimiento); });
    list->setOpenedBy(Clasificacion6061);
    showChild(list);
}

// Starts a new journal entry. The row is appended and given its defaults before the editor is
// built, because TfrmMan_DRO2 expects DAT_DRO to be in insert or edit state already.
void TfrmMen_Con::Diario1Click() {
    if (!mayDo(AccountingMenu::Entradas))
        return;
    tallora::data::Dataset& dro = *data().DAT_DRO;
    dro.append();
    dro.setValue("FCH_DRO", QDate::currentDate());
    dro.setValue("SIS_DRO", 0);
    TfrmMan_DRO2* editor = nullptr;
    try {
        editor = new TfrmMan_DRO2(*this);
    } catch (...) {
        // The append has already put the shared dataset in insert state, and without an editor
        // nobody would end it. Cancelling drops the new row before the error goes on to the
        // caller. There is no editor to delete: when a constructor throws, new frees the memory
        // itself.
        dro.cancel();
        throw;
    }
    editor->setWindowTitle(QStringLiteral("Entrada - Diario"));
    editor->requireRights([this] { return mayDo(AccountingMenu::Entradas); });
    editor->setOpenedBy(Diario1);
    showChild(editor);
}

// Opens the list without touching DAT_DRO. Putting a stored entry in edit state is left to the
// list's own edit command.
void TfrmMen_Con::Diario2Click() {
    if (!mayDo(AccountingMenu::Mantenimiento))
        return;
    auto* list = new TfrmMan_DRO(*this);
    list->requireRights([this] { return mayDo(AccountingMenu::Mantenimiento); });
    list->setOpenedBy(Diario2);
    showChild(list);
}

void TfrmMen_Con::Parametros1Click() {
    if (!mayDo(AccountingMenu::Mantenimiento))
        return;
    // The second gate comes after the menu right, so a user without the Mantenimiento right is
    // turned away before the group is looked at.
    if (!administratorsOnly())
        return;
    auto* parameters = new TfrmMan_PMT(*this);
    parameters->requireRights([this] { return mayDo(AccountingMenu::Mantenimiento); });
    parameters->setOpenedBy(Parametros1);
    showChild(parameters);
}

void TfrmMen_Con::NumerodeComprobanteFiscal1Click() {
    if (!mayDo(AccountingMenu::Mantenimiento))
        return;
    // As with the parameters, both tests must pass: the Mantenimiento right and then group 1.
    if (!administratorsOnly())
        return;
    auto* list = new TfrmMan_NCF(*this);
    list->requireRights([this] { return mayDo(AccountingMenu::Mantenimiento); });
    list->setOpenedBy(NumerodeComprobanteFiscal1);
    showChild(list);
}

// --- Fiscal numbers and petty cash ------------------------------------------

namespace {

// The buy and sell rates of the parameter row, as a new document takes them.
std::pair<double, double> parameterRates(tallora::data::Connection& db) {
    const ParameterRow pmt(db);
    return {pmt.rate(), pmt.rate2()};
}

} // namespace

void TfrmMen_Con::connectFiscalAndPettyCash() {
    connect(ComprobantesFiscalesExistencia1, &QAction::triggered, this,
            &TfrmMen_Con::ComprobantesFiscalesExistencia1Click);
    connect(ListadoCJS, &QAction::triggered, this, &TfrmMen_Con::ListadoCJSClick);
    connect(MovimientosCJS, &QAction::triggered, this, &TfrmMen_Con::MovimientosCJSClick);
    connect(DesembolsosCJS1, &QAction::triggered, this, &TfrmMen_Con::DesembolsosCJS1Click);
    connect(DesembolsosCJS2, &QAction::triggered, this, &TfrmMen_Con::DesembolsosCJS2Click);
    connect(ReposicionesCJS1, &QAction::triggered, this, &TfrmMen_Con::ReposicionesCJS1Click);
    connect(ReposicionesCJS2, &QAction::triggered, this, &TfrmMen_Con::ReposicionesCJS2Click);
}

// The model for the query windows: the Consultas right is checked on opening and, unlike the
// lists, no rights function is handed over. No dataset is put in insert state.
void TfrmMen_Con::ComprobantesFiscalesExistencia1Click() {
    if (!mayDo(AccountingMenu::Consultas))
        return;
    auto* query = new TfrmCon_CFE(*this);
    query->setOpenedBy(ComprobantesFiscalesExistencia1);
    showChild(query);
}

void TfrmMen_Con::ListadoCJSClick() {
    if (!mayDo(AccountingMenu::Mantenimiento))
        return;
    auto* list = new TfrmMan_CJS(*this);
    list->requireRights([this] { return mayDo(AccountingMenu::Mantenimiento); });
    list->setOpenedBy(ListadoCJS);
    showChild(list);
}

void TfrmMen_Con::MovimientosCJSClick() {
    if (!mayDo(AccountingMenu::Consultas))
        return;
    auto* query = new TfrmCon_MCJ(*this);
    query->setOpenedBy(MovimientosCJS);
    showChild(query);
}

// Starts a new petty cash disbursement as a pending row in DAT_DCJ, filled with defaults before
// its editor is built.
void TfrmMen_Con::DesembolsosCJS1Click() {
    if (!mayDo(AccountingMenu::Entradas))
        return;
    tallora::data::Dataset& dcj = *data().DAT_DCJ;
    // Read before append() on purpose or not, this order has to stay: if reading the rates throws,
    // the dataset is not yet in insert state and there is nothing to cancel.
    const auto [buy, sell] = parameterRates(connection());
    dcj.append();
    dcj.setValue("IDC_DOC", 0);
    dcj.setValue("COD_DRO", 0);
    dcj.setValue("FCH_DCJ", QDate::currentDate());
    dcj.setValue("MNT_DCJ", tallora::data::Money());
    dcj.setValue("CCT_DCJ", QString());
    // The rates are copied into the row, so the document starts with those in force when it was
    // opened. With rates of 58.50 and 59.20, TDC_DCJ gets 58.50 and TDC2_DCJ gets 59.20; a later
    // change to the parameters does not reach this row through here.
    dcj.setValue("TDC_DCJ", buy);
    dcj.setValue("TDC2_DCJ", sell);
    dcj.setValue("SIS_DCJ", 0);
    TfrmMan_DCJ2* editor = nullptr;
    try {
        editor = new TfrmMan_DCJ2(*this);
    } catch (...) {
        // Only the constructor is inside the try block, so on failure the sole thing to undo is
        // the pending row.
        dcj.cancel();
        throw;
    }
    editor->setWindowTitle(QStringLiteral("Movimientos - Desembolsos - Creacion"));
    editor->requireRights([this] { return mayDo(AccountingMenu::Entradas); });
    editor->setOpenedBy(DesembolsosCJS1);
    showChild(editor);
}

void TfrmMen_Con::DesembolsosCJS2Click() {
    if (!mayDo(AccountingMenu::Mantenimiento))
        return;
    auto* list = new TfrmMan_DCJ(*this);
    list->requireRights([this] { return mayDo(AccountingMenu::Mantenimiento); });
    list->setOpenedBy(DesembolsosCJS2);
    showChild(list);
}

// Starts a new replenishment. It differs from a disbursement in having a second step that can fail
// after the editor exists, appendCheck(), so its clean-up has to cover both cases.
void TfrmMen_Con::ReposicionesCJS1Click() {
    if (!mayDo(AccountingMenu::Entradas))
        return;
    tallora::data::Dataset& rcj = *data().DAT_RCJ;
    const auto [buy, sell] = parameterRates(connection());
    rcj.append();
    rcj.setValue("IDC_DOC", 0);
    rcj.setValue("COD_DRO", 0);
    rcj.setValue("FCH_RCJ", QDate::currentDate());
    rcj.setValue("MNT_RCJ", tallora::data::Money());
    rcj.setValue("CCT_RCJ", QString());
    rcj.setValue("TDC_RCJ", buy);
    rcj.setValue("TDC2_RCJ", sell);
    TfrmMan_RCJ2* editor = nullptr;
    try {
        editor = new TfrmMan_RCJ2(*this);
        // Receives the same two rates as the header row, read once above, so both start from the
        // same figures even if the parameters change meanwhile.
        editor->appendCheck(buy, sell);
    } catch (...) {
        // If the constructor threw, editor is still null and delete does nothing. If appendCheck()
        // threw, the editor exists but has not been passed to showChild(), so it must be freed
        // here.
        delete editor;
        // The state is tested after the delete because the row may no longer be pending by then;
        // cancel() is called only if it still is.
        if (rcj.isEditing())
            rcj.cancel();
        throw;
    }
    editor->setWindowTitle(QStringLiteral("Movimientos - Reposicones - Creacion"));
    editor->requireRights([this] { return mayDo(AccountingMenu::Entradas); });
    editor->setOpenedBy(ReposicionesCJS1);
    showChild(editor);
}

void TfrmMen_Con::ReposicionesCJS2Click() {
    if (!mayDo(AccountingMenu::Mantenimiento))
        return;
    auto* list = new TfrmMan_RCJ(*this);
    list->requireRights([this] { return mayDo(AccountingMenu::Mantenimiento); });
    list->setOpenedBy(ReposicionesCJS2);
    showChild(list);
}

// --- The journal queries and the transaction locks ---

void TfrmMen_Con::Diario3Click() {
    if (!mayDo(AccountingMenu::Consultas))
        return;
    auto* query = new TfrmCon_DRO(*this);
    query->setOpenedBy(Diario3);
    showChild(query);
}

void TfrmMen_Con::DiarioEntradasAutomaticas1Click() {
    if (!mayDo(AccountingMenu::Consultas))
        return;
    auto* query = new TfrmCon_DRO2(*this);
    query->setOpenedBy(DiarioEntradasAutomaticas1);
    showChild(query);
}

// A plain list under the Mantenimiento right; group 1 is not required here, unlike for the
// parameters and the fiscal numbers.
void TfrmMen_Con::BloqueosdeTransacciones1Click() {
    if (!mayDo(AccountingMenu::Mantenimiento))
        return;
    auto* list = new TfrmMan_BDT(*this);
    list->requireRights([this] { return mayDo(AccountingMenu::Mantenimiento); });
    list->setOpenedBy(BloqueosdeTransacciones1);
    showChild(list);
}

// The books.

void TfrmMen_Con::connectBooksMenu() {
    connect(Mayor1, &QAction::triggered, this, &TfrmMen_Con::Mayor1Click);
    // Connected although the item is hidden and disabled, so no click on the menu reaches the
    // handler while it stays that way.
    connect(BalancedeComprobacion1, &QAction::triggered, this,
            &TfrmMen_Con::BalancedeComprobacion1Click);
    connect(EstadoFinanciero1, &QAction::triggered, this, &TfrmMen_Con::EstadoFinanciero1Click);
    connect(CierreContable1, &QAction::triggered, this, &TfrmMen_Con::CierreContable1Click);
}

void TfrmMen_Con::Mayor1Click() {
    if (!mayDo(AccountingMenu::Consultas))
        return;
    auto* ledger = new TfrmCon_MAY(*this);
    ledger->setOpenedBy(Mayor1);
    showChild(ledger);
}

void TfrmMen_Con::BalancedeComprobacion1Click() {
    if (!mayDo(AccountingMenu::Consultas))
        return;
    // Its item stays hidden and disabled for good: the window does not take
    // the item as its opener, which would enable it again on closing.
    auto* trial = new TfrmCon_BCom(*this);
    showChild(trial);
}

void TfrmMen_Con::EstadoFinanciero1Click() {
    if (!mayDo(AccountingMenu::Consultas))
        return;
    auto* statements = new TfrmCon_EFN(*this);
    statements->setOpenedBy(EstadoFinanciero1);
    showChild(statements);
}

// Opening the list starts no close by itself; the handler only checks the right and shows the
// window.
void TfrmMen_Con::CierreContable1Click() {
    if (!mayDo(AccountingMenu::Mantenimiento))
        return;
    auto* list = new TfrmMan_CRE(*this);
    list->requireRights([this] { return mayDo(AccountingMenu::Mantenimiento); });
    list->setOpenedBy(CierreContable1);
    showChild(list);
}

// --- The registers -----------------------------------------------------------

void TfrmMen_Con::connectRegisters() {
    // Covers the purchase, minor-expense and informal-supplier items. The sales items in the same
    // submenus are connected in connectTaxReturns().
    connect(GastosMenores1, &QAction::triggered, this, &TfrmMen_Con::GastosMenores1Click);
    connect(GastosMenores2, &QAction::triggered, this, &TfrmMen_Con::GastosMenores2Click);
    connect(ProveedoresInformales1, &QAction::triggered, this,
            &TfrmMen_Con::ProveedoresInformales1Click);
    connect(ProveedoresInformales2, &QAction::triggered, this,
            &TfrmMen_Con::ProveedoresInformales2Click);
    connect(ComprasdeBienesyServicios1, &QAction::triggered, this,
            &TfrmMen_Con::ComprasdeBienesyServicios1Click);
    connect(ComprasdeBienesyServicios2, &QAction::triggered, this,
            &TfrmMen_Con::ComprasdeBienesyServicios2Click);
}

// Opens an options window and not an editor, so no row is appended at this point and closing the
// window leaves nothing here to cancel.
void TfrmMen_Con::ComprasdeBienesyServicios1Click() {
    if (!mayDo(AccountingMenu::Entradas))
        return;
    auto* options = new TfrmGen_RBS(*this);
    options->setOpenedBy(ComprasdeBienesyServicios1);
    showChild(options);
}

void TfrmMen_Con::ComprasdeBienesyServicios2Click() {
    if (!mayDo(AccountingMenu::Mantenimiento))
        return;
    auto* list = new TfrmMan_RBS(*this);
    list->requireRights([this] { return mayDo(AccountingMenu::Mantenimiento); });
    list->setOpenedBy(ComprasdeBienesyServicios2);
    showChild(list);
}

void TfrmMen_Con::GastosMenores1Click() {
    if (!mayDo(AccountingMenu::Entradas))
        return;
    auto* options = new TfrmGen_RGM(*this);
    options->setOpenedBy(GastosMenores1);
    showChild(options);
}

void TfrmMen_Con::GastosMenores2Click() {
    if (!mayDo(AccountingMenu::Mantenimiento))
        return;
    auto* list = new TfrmMan_RGM(*this);
    list->requireRights([this] { return mayDo(AccountingMenu::Mantenimiento); });
    list->setOpenedBy(GastosMenores2);
    showChild(list);
}

// Unlike the other two entries of its submenu that open options first, this one goes straight to
// an editor on a new DAT_RPI row.
void TfrmMen_Con::ProveedoresInformales1Click() {
    if (!mayDo(AccountingMenu::Entradas))
        return;
    tallora::data::Dataset& rpi = *data().DAT_RPI;
    rpi.append();
    rpi.setValue("FCH_RPI", QDate::currentDate());
    rpi.setValue("TOT_RPI", tallora::data::Money());
    TfrmMan_RPI2* editor = nullptr;
    try {
        editor = new TfrmMan_RPI2(*this);
    } catch (...) {
        // The constructor may already have ended the insert before it threw, so the row is
        // cancelled only if it is still pending.
        if (rpi.isEditing())
            rpi.cancel();
        throw;
    }
    // The constructor can also finish normally with the editor not open. It is then closed without
    // being shown, and the handler returns before setting a title, rights or opener. The row is
    // not cancelled on this path; that is left to the editor.
    if (!editor->isOpen()) {
        editor->close();
        return;
    }
    editor->setWindowTitle(QStringLiteral("Registro Proveedores Informales - Generar"));
    editor->requireRights([this] { return mayDo(AccountingMenu::Entradas); });
    editor->setOpenedBy(ProveedoresInformales1);
    showChild(editor);
}

void TfrmMen_Con::ProveedoresInformales2Click() {
    if (!mayDo(AccountingMenu::Mantenimiento))
        return;
    auto* list = new TfrmMan_RPI(*this);
    list->requireRights([this] { return mayDo(AccountingMenu::Mantenimiento); });
    list->setOpenedBy(ProveedoresInformales2);
    showChild(list);
}

// --- The IT-1 return and the ITBIS query ------------------------------------

void TfrmMen_Con::connectTaxReturns() {
    connect(FormulariodeIT11, &QAction::triggered, this, &TfrmMen_Con::FormulariodeIT11Click);
    connect(FormulariodeIT12, &QAction::triggered, this, &TfrmMen_Con::FormulariodeIT12Click);
    connect(ITBIS1, &QAction::triggered, this, &TfrmMen_Con::ITBIS1Click);
    // The sales register items belong to the Registros submenus but are connected here, so look in
    // this helper when changing them.
    connect(VentasdeBienesyServicios1, &QAction::triggered, this,
            &TfrmMen_Con::VentasdeBienesyServicios1Click);
    connect(VentasdeBienesyServicios2, &QAction::triggered, this,
            &TfrmMen_Con::VentasdeBienesyServicios2Click);
}

void TfrmMen_Con::FormulariodeIT11Click() {
    if (!mayDo(AccountingMenu::Entradas))
        return;
    // OpenNewIt1Return() appends the row, sets the opener and shows the form itself, so the rights
    // function can only be added afterwards. The condition skips that step if no form comes back.
    if (TfrmMan_IT12* form = OpenNewIt1Return(*this))
        form->requireRights([this] { return mayDo(AccountingMenu::Entradas); });
}

void TfrmMen_Con::FormulariodeIT12Click() {
    if (!mayDo(AccountingMenu::Mantenimiento))
        return;
    auto* list = new TfrmMan_IT1(*this);
    list->requireRights([this] { return mayDo(AccountingMenu::Mantenimiento); });
    list->setOpenedBy(FormulariodeIT12);
    showChild(list);
}

void TfrmMen_Con::ITBIS1Click() {
    if (!mayDo(AccountingMenu::Consultas))
        return;
    // Its item stays hidden and disabled for good: the window does not take
    // the item as its opener, which would enable it again on closing.
    showChild(new TfrmCon_IMP(*this));
}

// Follows the purchase register: options first under the Entradas right, with no row appended
// here.
void TfrmMen_Con::VentasdeBienesyServicios1Click() {
    if (!mayDo(AccountingMenu::Entradas))
        return;
    auto* options = new TfrmGen_RBS21(*this);
    options->setOpenedBy(VentasdeBienesyServicios1);
    showChild(options);
}

void TfrmMen_Con::VentasdeBienesyServicios2Click() {
    if (!mayDo(AccountingMenu::Mantenimiento))
        return;
    auto* list = new TfrmMan_RBS21(*this);
    list->requireRights([this] { return mayDo(AccountingMenu::Mantenimiento); });
    list->setOpenedBy(VentasdeBienesyServicios2);
    showChild(list);
}

} // namespace tallora::accounting
