/*
 * Builds the main window of the bank program and opens its windows from the menu. An item of the
 * Generar menu usually checks the right, puts a new row with its starting values in the data
 * module's table and opens an editor over that row; items of the other two menus open lists and
 * queries. A member pointer for each such window keeps it from being opened twice, while the
 * simple masters go through masters_. The editors and the lists share the data module's datasets,
 * so a row left in insert state by one would be met by the other.
 */
#include "bank/BAN_MEN.h"

#include "bank/BAN_CBAL.h"
#include "bank/BAN_CBCXP.h"
#include "bank/BAN_CCHQ.h"
#include "bank/BAN_CDPO.h"
#include "bank/BAN_CLBN.h"
#include "bank/BAN_CNCB.h"
#include "bank/BAN_CPBC.h"
#include "bank/BAN_CTCE.h"
#include "bank/BAN_MBIB.h"
#include "bank/BAN_MCHQ.h"
#include "bank/BAN_MCHQ2.h"
#include "bank/BAN_MDPO.h"
#include "bank/BAN_MDPO2.h"
#include "bank/BAN_MDPT2.h"
#include "bank/BAN_MNCB.h"
#include "bank/BAN_MNCB2.h"
#include "bank/BAN_MPBC.h"
#include "bank/BAN_MPBC2.h"
#include "bank/BAN_MPDP.h"
#include "bank/BAN_MPDP2.h"
#include "bank/BAN_MTCE.h"
#include "bank/BAN_MTCE2.h"
#include "bank/BankMasters.h"
#include "bank/DAT_BAN.h"
#include "common/Masters.h"
#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/Dataset.h"
#include "data/Money.h"
#include "posting/MasterMirror.h"
#include "ui/Dialogs.h"

#include <QMenu>
#include <QMenuBar>

namespace tallora::bank {

using namespace tallora;

// Makes the menus first, then the connections, then calls FormCreate. The object names are set by
// hand, as Qt gives none by itself.
TfrmMen_Ban::TfrmMen_Ban() : TfrmMen(ProgramId::Banco, QStringLiteral("Banco")) {
    setObjectName(QStringLiteral("frmMen_Ban"));
    menuBar()->setObjectName(QStringLiteral("menBanco"));
    setMinimumSize(500, 395);
    tmrBanco2.setInterval(10000);
    // Opens the bank, account and concept masters for the click methods below, with the mirrored
    // ones named by MirroredMasters.
    masters_ = std::make_unique<MasterLists>(*this, MirroredMasters());

    // For deposits, cheques and transfers the ending tells the menu: 1 creates, 2 maintains, 3
    // queries. It is no general rule: HistoricoPBC1 and EstadodeCuenta1 stand under Consultas.
    // Check the menu an action is added to before wiring it.
    Generar1 = menuBar()->addMenu(QStringLiteral("&Generar"));
    QMenu* movimientos1 = Generar1->addMenu(QStringLiteral("&Movimientos"));
    Depositos1 = movimientos1->addAction(QStringLiteral("&Depositos"));
    DepositoTarjetasCr1 = movimientos1->addAction(QStringLiteral("Deposito &Tarjetas Cr"));
    Cheques1 = movimientos1->addAction(QStringLiteral("C&heques"));
    Transferencias1 = movimientos1->addAction(QStringLiteral("&Transferencias"));
    NotasdeCredito1 = Generar1->addAction(QStringLiteral("Notas de &Credito"));
    QMenu* comisiones1 = Generar1->addMenu(QStringLiteral("&Comisiones"));
    NotasdeDebito1 = comisiones1->addAction(QStringLiteral("Notas de &Debito"));
    QMenu* prestamos1 = Generar1->addMenu(QStringLiteral("&Prestamos"));
    ListadoPBC1 = prestamos1->addAction(QStringLiteral("&Listado"));
    PagosPDP1 = prestamos1->addAction(QStringLiteral("&Pagos"));

    Mantenimiento1 = menuBar()->addMenu(QStringLiteral("&Mantenimiento"));
    Bancos1 = Mantenimiento1->addAction(QStringLiteral("&Bancos"));
    CuentasdeBanco1 = Mantenimiento1->addAction(QStringLiteral("&Cuentas de Banco"));
    BalancesIniciales1 = Mantenimiento1->addAction(QStringLiteral("B&alances Iniciales"));
    QMenu* movimientos2 = Mantenimiento1->addMenu(QStringLiteral("&Movimientos"));
    Depositos2 = movimientos2->addAction(QStringLiteral("&Depositos"));
    DepositoTarjetasCr2 = movimientos2->addAction(QStringLiteral("Deposito &Tarjetas Cr"));
    Cheques2 = movimientos2->addAction(QStringLiteral("C&heques"));
    Transferencias2 = movimientos2->addAction(QStringLiteral("&Transferencias"));
    QMenu* notasCredito2 = Mantenimiento1->addMenu(QStringLiteral("Notas de &Credito"));
    NCBCuentas = notasCredito2->addAction(QStringLiteral("&Cuentas"));
    NCBLista = notasCredito2->addAction(QStringLiteral("&Lista"));
    QMenu* comisiones2 = Mantenimiento1->addMenu(QStringLiteral("&Comisiones"));
    QMenu* notasDebito2 = comisiones2->addMenu(QStringLiteral("Notas de &Debito"));
    NDBCuentas = notasDebito2->addAction(QStringLiteral("&Cuentas"));
    NDBLista = notasDebito2->addAction(QStringLiteral("&Lista"));
    QMenu* prestamos2 = Mantenimiento1->addMenu(QStringLiteral("&Prestamos"));
    ListadoPBC2 = prestamos2->addAction(QStringLiteral("&Listado"));
    PagosPDP2 = prestamos2->addAction(QStringLiteral("&Pagos"));

    Consultas1 = menuBar()->addMenu(QStringLiteral("&Consultas"));
    Balance1 = Consultas1->addAction(QStringLiteral("&Balance"));
    LibrodeBanco1 = Consultas1->addAction(QStringLiteral("&Libro de Banco"));
    QMenu* movimientos3 = Consultas1->addMenu(QStringLiteral("&Movimientos"));
    Depositos3 = movimientos3->addAction(QStringLiteral("&Depositos"));
    Cheques3 = movimientos3->addAction(QStringLiteral("C&heques"));
    Transferencias3 = movimientos3->addAction(QStringLiteral("&Transferencias"));
    NotasdeCredito3 = Consultas1->addAction(QStringLiteral("Notas de &Credito"));
    QMenu* comisiones3 = Consultas1->addMenu(QStringLiteral("&Comisiones"));
    NotasdeDebito3 = comisiones3->addAction(QStringLiteral("Notas de &Debito"));
    QMenu* prestamos3 = Consultas1->addMenu(QStringLiteral("&Prestamos"));
    HistoricoPBC1 = prestamos3->addAction(QStringLiteral("&Historico"));
    PagosPDP3 = prestamos3->addAction(QStringLiteral("&Pagos"));
    EstadodeCuenta1 = prestamos3->addAction(QStringLiteral("&Estado de Cuenta"));

    // The lambdas drop the signal's checked flag and the window the method returns; the return
    // value serves callers that open a window from code.
    connect(Cheques1, &QAction::triggered, this, [this] { Cheques1Click(); });
    connect(Bancos1, &QAction::triggered, this, [this] { Bancos1Click(); });
    connect(CuentasdeBanco1, &QAction::triggered, this, [this] { CuentasdeBanco1Click(); });
    connect(BalancesIniciales1, &QAction::triggered, this, [this] { BalancesIniciales1Click(); });
    connect(Cheques2, &QAction::triggered, this, [this] { Cheques2Click(); });
    connect(Cheques3, &QAction::triggered, this, [this] { Cheques3Click(); });
    connect(ListadoPBC1, &QAction::triggered, this, [this] { ListadoPBC1Click(); });
    connect(ListadoPBC2, &QAction::triggered, this, [this] { ListadoPBC2Click(); });
    connect(PagosPDP1, &QAction::triggered, this, [this] { PagosPDP1Click(); });
    connect(PagosPDP2, &QAction::triggered, this, [this] { PagosPDP2Click(); });
    connect(HistoricoPBC1, &QAction::triggered, this, [this] { HistoricoPBC1Click(); });
    connect(PagosPDP3, &QAction::triggered, this, [this] { PagosPDP3Click(); });
    connect(EstadodeCuenta1, &QAction::triggered, this, [this] { EstadodeCuenta1Click(); });
    connect(Balance1, &QAction::triggered, this, [this] { Balance1Click(); });
    connect(LibrodeBanco1, &QAction::triggered, this, [this] { LibrodeBanco1Click(); });
    connect(Depositos1, &QAction::triggered, this, [this] { Depositos1Click(); });
    connect(Depositos2, &QAction::triggered, this, [this] { Depositos2Click(); });
    connect(Depositos3, &QAction::triggered, this, [this] { Depositos3Click(); });
    connect(NCBCuentas, &QAction::triggered, this, [this] { NCBCuentasClick(); });
    connect(NDBCuentas, &QAction::triggered, this, [this] { NDBCuentasClick(); });
    connect(NotasdeCredito1, &QAction::triggered, this, [this] { NotasdeCredito1Click(); });
    connect(NotasdeDebito1, &QAction::triggered, this, [this] { NotasdeDebito1Click(); });
    connect(NCBLista, &QAction::triggered, this, [this] { NCBListaClick(); });
    connect(NDBLista, &QAction::triggered, this, [this] { NDBListaClick(); });
    connect(NotasdeCredito3, &QAction::triggered, this, [this] { NotasdeCredito3Click(); });
    connect(NotasdeDebito3, &QAction::triggered, this, [this] { NotasdeDebito3Click(); });
    connect(Transferencias1, &QAction::triggered, this, [this] { Transferencias1Click(); });
    connect(Transferencias2, &QAction::triggered, this, [this] { Transferencias2Click(); });
    connect(Transferencias3, &QAction::triggered, this, [this] { Transferencias3Click(); });
    connect(DepositoTarjetasCr1, &QAction::triggered, this, [this] { DepositoTarjetasCr1Click(); });
    connect(DepositoTarjetasCr2, &QAction::triggered, this, [this] { DepositoTarjetasCr2Click(); });

    // Comes last because applyRights uses the menu pointers set above and must not run before they
    // exist.
    FormCreate();
}

TfrmMen_Ban::~TfrmMen_Ban() = default;

// The cast is not checked at run time: dataModule() must already exist and be a TBan_Dat when this
// is called.
TBan_Dat& TfrmMen_Ban::data() const {
    return static_cast<TBan_Dat&>(*dataModule());
}

// The right each top menu needs. Generar and Mantenimiento share one, so a user has both or
// neither, and Consultas has its own. The table is built at the first call and then reused by
// applyRights and mayDo, which keeps the greyed menus and the click checks in agreement.
const ActionRights<BankMenu>& BankRights() {
    const QString maintenance = QStringLiteral("BCMT_EST");
    static const ActionRights<BankMenu> table{
        {BankMenu::Generar, {maintenance}},
        {BankMenu::Mantenimiento, {maintenance}},
        {BankMenu::Consultas, {QStringLiteral("BCCN_EST")}},
    };
    return table;
}

// Enables or greys the three top menus as a whole. The items below them are left alone, and the
// click methods ask mayDo again, since they can also be called from code.
void TfrmMen_Ban::applyRights(const UserRights& user) {
    const ActionRights<BankMenu>& rights = BankRights();
    Generar1->menuAction()->setEnabled(rights.allows(user, BankMenu::Generar));
    Mantenimiento1->menuAction()->setEnabled(rights.allows(user, BankMenu::Mantenimiento));
    Consultas1->menuAction()->setEnabled(rights.allows(user, BankMenu::Consultas));
}

// Puts the question to the base class with this program's table, so callers name just the menu.
bool TfrmMen_Ban::mayDo(BankMenu menu) const {
    return TfrmMen::mayDo(BankRights(), menu);
}

// Appends a row of the given type and fills in its starting values, leaving it in insert state for
// the editor. The caller must open an editor over it or cancel it, and must not call this while an
// editor of the same type holds an unsaved row.
void TfrmMen_Ban::startNewDocument(BankDocument document) {
    // What differs between the document types; the code after the switch is the same for all of
    // them.
    struct Start {
        data::Dataset* table;
        const char* suffix; // the columns' <name>_<suffix>
        QStringList zeros;  // columns that start at 0
        QStringList empty;  // texts that start empty
        const char* date;
    };
    TBan_Dat& d = data();
    // Columns that start at 0 in every type, so no bank account and no journal entry is set yet.
    const QStringList common{"IDC_DOC", "COD_CBN", "COD_DRO", "COD_EDM"};
    // Nothing is set here yet: table, suffix and date come from the switch, so a new document type
    // needs its own case.
    Start start;
    switch (document) {
    case BankDocument::Cheque:
        start = {d.DAT_CHQ.get(),
                 "CHQ",
                 common + QStringList{"NUM_CHQ", "MNT_CHQ", "SIS_CHQ"},
                 {"CCT_CHQ"},
                 "FCH_CHQ"};
        break;
    // COD_TIP 0 means that neither deposit type, 1 or 2, is chosen yet.
    case BankDocument::Deposito:
        start = {d.DAT_DPO.get(),
                 "DPO",
                 common + QStringList{"COD_TIP", "COD_CTC", "NUM_DPO", "MNT_DPO"},
                 {"CCT_DPO"},
                 "FCH_DPO"};
        break;
    // The zeros in COD_PVD, NFAC_DPT and COD_CBN and the empty NCF_DPT are values the editor's
    // checkRecord refuses, so the user has to fill them in. The three amounts may stay at 0.
    case BankDocument::DepositoTarjeta:
        start = {d.DAT_DPT.get(),
                 "DPT",
                 common +
                     QStringList{"COD_PVD", "NFAC_DPT", "MNT_DPT", "DYC_DPT", "IMP_DPT", "COD_MND"},
                 {"NCF_DPT", "NOT_DPT"},
                 "FCH_DPT"};
        break;
    case BankDocument::Transferencia:
        start = {d.DAT_TCE.get(),
                 "TCE",
                 common + QStringList{"NUM_TCE", "MNT_TCE", "SIS_TCE"},
                 {"CCT_TCE"},
                 "FCH_TCE"};
        break;
    // Has no text column to clear, unlike the debit note, which also carries a fiscal number.
    case BankDocument::NotaCredito:
        start = {d.DAT_NCB.get(), "NCB", common + QStringList{"TOT_NCB"}, {}, "FCH_NCB"};
        break;
    case BankDocument::NotaDebito:
        start = {d.DAT_NDB.get(),
                 "NDB",
                 common + QStringList{"TOT_NDB", "ENC_NDB"},
                 {"NCF_NDB"},
                 "FCH_NDB"};
        break;
    // The loan has a bank and a type of its own besides the common account column.
    case BankDocument::Prestamo:
        start = {d.DAT_PBC.get(),
                 "PBC",
                 common + QStringList{"COD_BAN", "COD_TIP", "MNT_PBC"},
                 {"NUM_PBC", "NTS_PBC"},
                 "FCH_PBC"};
        break;
    }
    // The rates as they are when the item is chosen, not when the document is saved.
    const ParameterRow pmt(connection());
    // The first rate goes to the TDC_ column and the second to TDC2_. Swapping them would post
    // foreign-currency documents at the wrong rate.
    const double buy = pmt.rate();
    const double sell = pmt.rate2();

    data::Dataset& row = *start.table;
    // Must come before the setValue calls, which would otherwise write to whatever row is current.
    row.append();
    for (const QString& column : start.zeros)
        row.setValue(column, 0);
    for (const QString& column : start.empty)
        row.setValue(column, QString());
    row.setValue(QString::fromLatin1(start.date), QDate::currentDate());
    const QString suffix = QString::fromLatin1(start.suffix);
    // The suffix completes the column name: for a cheque, "CHQ" gives TDC_CHQ and TDC2_CHQ.
    row.setValue(QStringLiteral("TDC_") + suffix, buy);
    row.setValue(QStringLiteral("TDC2_") + suffix, sell);
    // Of the types handled here, the loan alone gets a starting value in an EST_ column.
    if (document == BankDocument::Prestamo)
        row.setValue("EST_PBC", QStringLiteral("PP"));
}

// Opens the editor for a new cheque, or returns the one already open; null means the user lacks
// the right. The other methods that create a document follow the same steps. The right is asked
// first, so a user who has lost it does not get the open editor back either.
TfrmMan_CHQ2* TfrmMen_Ban::Cheques1Click() {
    if (!mayDo(BankMenu::Generar))
        return nullptr;
    if (newCheck_)
        return newCheck_;
    // Placed after the test for an open editor: that editor's unsaved row is in this same table,
    // and a second append would disturb it.
    startNewDocument(BankDocument::Cheque);
    // If the editor cannot be made, no window is left to cancel the row, so it is cancelled here
    // before the error goes on. Otherwise DAT_CHQ would stay in insert state.
    try {
        newCheck_ = new TfrmMan_CHQ2(*this);
    } catch (...) {
        data().DAT_CHQ->cancel();
        throw;
    }
    newCheck_->setWindowTitle(QStringLiteral("Movimientos - Cheques - Creacion"));
    // Passes a question and not an answer, so the window can ask again later with the rights as
    // they are then.
    newCheck_->requireRights([this] { return mayDo(BankMenu::Generar); });
    newCheck_->setOpenedBy(Cheques1);
    showChild(newCheck_);
    return newCheck_;
}

// MasterList handles the banks, so no editor is made here. masters_ gets the master's description,
// its table, the right to ask and the menu item it was opened by.
MasterList* TfrmMen_Ban::Bancos1Click() {
    return masters_->open(
        Banks, *data().DAT_BAN, [this] { return mayDo(BankMenu::Mantenimiento); }, Bancos1);
}

// Same path as the banks, over the bank accounts in DAT_CBN, the table the deposit editors pick
// from.
MasterList* TfrmMen_Ban::CuentasdeBanco1Click() {
    return masters_->open(
        BankAccounts, *data().DAT_CBN, [this] { return mayDo(BankMenu::Mantenimiento); },
        CuentasdeBanco1);
}

// A window already open is returned before the right is asked; the right counts here for opening a
// new one, and requireRights carries the question on into the window.
TfrmMan_BIB* TfrmMen_Ban::BalancesIniciales1Click() {
    if (balances_)
        return balances_;
    if (!mayDo(BankMenu::Mantenimiento))
        return nullptr;
    balances_ = new TfrmMan_BIB(*this);
    balances_->requireRights([this] { return mayDo(BankMenu::Mantenimiento); });
    balances_->setOpenedBy(BalancesIniciales1);
    showChild(balances_);
    return balances_;
}

// The cheque list takes no new row, so there is nothing to cancel if making it fails: the error
// just passes through and checks_ stays unset.
TfrmMan_CHQ* TfrmMen_Ban::Cheques2Click() {
    if (checks_)
        return checks_;
    if (!mayDo(BankMenu::Mantenimiento))
        return nullptr;
    checks_ = new TfrmMan_CHQ(*this);
    checks_->requireRights([this] { return mayDo(BankMenu::Mantenimiento); });
    checks_->setOpenedBy(Cheques2);
    showChild(checks_);
    return checks_;
}

// Query windows are given no requireRights: the Consultas right is tested once, when the window is
// opened.
TfrmCon_CHQ* TfrmMen_Ban::Cheques3Click() {
    if (checkQuery_)
        return checkQuery_;
    if (!mayDo(BankMenu::Consultas))
        return nullptr;
    checkQuery_ = new TfrmCon_CHQ(*this);
    checkQuery_->setOpenedBy(Cheques3);
    showChild(checkQuery_);
    return checkQuery_;
}

// Creates a loan in the same steps as a cheque, and adds setOpener with the loan table, which the
// cheque editor is not given here.
TfrmMan_PBC2* TfrmMen_Ban::ListadoPBC1Click() {
    if (!mayDo(BankMenu::Generar))
        return nullptr;
    if (newLoan_)
        return newLoan_;
    startNewDocument(BankDocument::Prestamo);
    // The loan row is already appended, so a failure in making the editor has to cancel it in
    // DAT_PBC.
    try {
        newLoan_ = new TfrmMan_PBC2(*this);
    } catch (...) {
        data().DAT_PBC->cancel();
        throw;
    }
    newLoan_->setWindowTitle(QStringLiteral("Prestamos - Creacion"));
    newLoan_->requireRights([this] { return mayDo(BankMenu::Generar); });
    newLoan_->setOpenedBy(ListadoPBC1);
    // Closed without a save, the new loan is dropped, so the item opens it again.
    newLoan_->setOpener(nullptr, data().DAT_PBC.get());
    showChild(newLoan_);
    return newLoan_;
}

// The list of loans, over what ListadoPBC1Click creates; it asks the maintenance right and not the
// one for creating.
TfrmMan_PBC* TfrmMen_Ban::ListadoPBC2Click() {
    if (loans_)
        return loans_;
    if (!mayDo(BankMenu::Mantenimiento))
        return nullptr;
    loans_ = new TfrmMan_PBC(*this);
    loans_->requireRights([this] { return mayDo(BankMenu::Mantenimiento); });
    loans_->setOpenedBy(ListadoPBC2);
    showChild(loans_);
    return loans_;
}

// Paying a loan takes two windows: first the choice of a loan, then the payment editor, which the
// choice opens through the lambda. Unlike the other creating methods it does not call
// startNewDocument. Returns the choice window, or null when there is none to show.
TfrmGen_PDP* TfrmMen_Ban::PagosPDP1Click() {
    if (!mayDo(BankMenu::Generar))
        return nullptr;
    if (loanChoice_)
        return loanChoice_;
    // A payment is already being entered, so no second choice is offered. The result is null
    // because the open window is of another type; newPayment() gives it.
    if (newPayment_)
        return nullptr;
    // Runs later, when the choice window calls it, and not here. It captures this main window,
    // which therefore has to outlive the choice window.
    auto* choice = new TfrmGen_PDP(*this, [this] {
        newPayment_ = new TfrmMan_PDP2(*this);
        newPayment_->setWindowTitle(QStringLiteral("Pagos de Prestamos - Creacion"));
        newPayment_->requireRights([this] { return mayDo(BankMenu::Generar); });
        newPayment_->setOpenedBy(PagosPDP1);
        showChild(newPayment_);
    });
    // Asked before the window is shown or kept in loanChoice_, so with nothing to pay it can be
    // deleted at once and no member is left pointing to it.
    if (choice->loans().isEmpty()) {
        delete choice;
        ui::info(QStringLiteral("No hay Prestamos por Pagar"), this);
        return nullptr;
    }
    loanChoice_ = choice;
    loanChoice_->setOpenedBy(PagosPDP1);
    showChild(loanChoice_);
    return loanChoice_;
}

// The way to reach the payment editor from code, since it is opened by the lambda and
// PagosPDP1Click cannot return it. Null while none is open.
TfrmMan_PDP2* TfrmMen_Ban::newPayment() const {
    return newPayment_;
}

// Lists the payments made. It may be open beside the payment editor, as each has its own pointer.
TfrmMan_PDP* TfrmMen_Ban::PagosPDP2Click() {
    if (payments_)
        return payments_;
    if (!mayDo(BankMenu::Mantenimiento))
        return nullptr;
    payments_ = new TfrmMan_PDP(*this);
    payments_->requireRights([this] { return mayDo(BankMenu::Mantenimiento); });
    payments_->setOpenedBy(PagosPDP2);
    showChild(payments_);
    return payments_;
}

// Follows the query pattern of Cheques3Click: the open window if there is one, otherwise a new one
// if the user has the Consultas right.
TfrmCon_BalCNB* TfrmMen_Ban::Balance1Click() {
    if (balanceQuery_)
        return balanceQuery_;
    if (!mayDo(BankMenu::Consultas))
        return nullptr;
    balanceQuery_ = new TfrmCon_BalCNB(*this);
    balanceQuery_->setOpenedBy(Balance1);
    showChild(balanceQuery_);
    return balanceQuery_;
}

// The bank ledger, where the rows written by deposits and other movements can be followed by
// account.
TfrmCon_LBN* TfrmMen_Ban::LibrodeBanco1Click() {
    if (ledgerQuery_)
        return ledgerQuery_;
    if (!mayDo(BankMenu::Consultas))
        return nullptr;
    ledgerQuery_ = new TfrmCon_LBN(*this);
    ledgerQuery_->setOpenedBy(LibrodeBanco1);
    showChild(ledgerQuery_);
    return ledgerQuery_;
}

// The loan history has a pointer of its own, so it can stay open next to the loan list of
// ListadoPBC2Click.
TfrmCon_PBC* TfrmMen_Ban::HistoricoPBC1Click() {
    if (loanQuery_)
        return loanQuery_;
    if (!mayDo(BankMenu::Consultas))
        return nullptr;
    loanQuery_ = new TfrmCon_PBC(*this);
    loanQuery_->setOpenedBy(HistoricoPBC1);
    showChild(loanQuery_);
    return loanQuery_;
}

// Queries the loan payments and changes none, hence the Consultas right instead of the maintenance
// one.
TfrmCon_PDP* TfrmMen_Ban::PagosPDP3Click() {
    if (paymentQuery_)
        return paymentQuery_;
    if (!mayDo(BankMenu::Consultas))
        return nullptr;
    paymentQuery_ = new TfrmCon_PDP(*this);
    paymentQuery_->setOpenedBy(PagosPDP3);
    showChild(paymentQuery_);
    return paymentQuery_;
}

// The loan statement, opened and kept like the other queries, with statement_ as its pointer.
TfrmCon_BCXP* TfrmMen_Ban::EstadodeCuenta1Click() {
    if (statement_)
        return statement_;
    if (!mayDo(BankMenu::Consultas))
        return nullptr;
    statement_ = new TfrmCon_BCXP(*this);
    statement_->setOpenedBy(EstadodeCuenta1);
    showChild(statement_);
    return statement_;
}

// The concepts for credit notes are in DAT_CCT and those for debit notes in DAT_DCT. The
// description and the table passed to masters_ have to be of the same kind.
MasterList* TfrmMen_Ban::NCBCuentasClick() {
    return masters_->open(
        CreditConcepts, *data().DAT_CCT, [this] { return mayDo(BankMenu::Mantenimiento); },
        NCBCuentas);
}

// The debit side of NCBCuentasClick, with DAT_DCT as its table.
MasterList* TfrmMen_Ban::NDBCuentasClick() {
    return masters_->open(
        DebitConcepts, *data().DAT_DCT, [this] { return mayDo(BankMenu::Mantenimiento); },
        NDBCuentas);
}

namespace {

// A new note of `kind` in its editor, opened once.
TfrmMan_NCB2* OpenNewNote(TfrmMen_Ban& main, QPointer<TfrmMan_NCB2>& open, const BankNoteKind& kind,
                          QAction* item) {
    // `open` refers to the caller's own member, so credit and debit notes each have their slot and
    // one of each can be open together. The window is stored through it.
    if (!main.mayDo(BankMenu::Generar))
        return nullptr;
    if (open)
        return open;
    // fiscalNumber tells the kinds apart: true means a debit note in DAT_NDB, false a credit note
    // in DAT_NCB. The cancel below must make the same choice, or it would cancel the wrong table
    // and leave the new row behind.
    main.startNewDocument(kind.fiscalNumber ? BankDocument::NotaDebito : BankDocument::NotaCredito);
    try {
        open = new TfrmMan_NCB2(main, kind);
    } catch (...) {
        (kind.fiscalNumber ? main.data().DAT_NDB : main.data().DAT_NCB)->cancel();
        throw;
    }
    open->setWindowTitle(QStringLiteral("Generar - Notas de ") + kind.name);
    // Holds the main window by reference, so that window must outlive the editor.
    open->requireRights([&main] { return main.mayDo(BankMenu::Generar); });
    open->setOpenedBy(item);
    main.showChild(open);
    return open;
}

// The list for either kind of note. As in the other lists, a window already open is returned
// without asking the right again.
TfrmMan_NCB* OpenNoteList(TfrmMen_Ban& main, QPointer<TfrmMan_NCB>& open, const BankNoteKind& kind,
                          QAction* item) {
    if (open)
        return open;
    if (!main.mayDo(BankMenu::Mantenimiento))
        return nullptr;
    open = new TfrmMan_NCB(main, kind);
    open->requireRights([&main] { return main.mayDo(BankMenu::Mantenimiento); });
    open->setOpenedBy(item);
    main.showChild(open);
    return open;
}

// The query for either kind of note, under the Consultas right and, like the other queries,
// without requireRights.
TfrmCon_NCB* OpenNoteQuery(TfrmMen_Ban& main, QPointer<TfrmCon_NCB>& open, const BankNoteKind& kind,
                           QAction* item) {
    if (open)
        return open;
    if (!main.mayDo(BankMenu::Consultas))
        return nullptr;
    open = new TfrmCon_NCB(main, kind);
    open->setOpenedBy(item);
    main.showChild(open);
    return open;
}

} // namespace

// The member and the kind have to match in these pairs of methods: with a debit kind in the credit
// pointer, the two menu items would bring up each other's windows.
TfrmMan_NCB2* TfrmMen_Ban::NotasdeCredito1Click() {
    return OpenNewNote(*this, newCreditNote_, CreditNote, NotasdeCredito1);
}

TfrmMan_NCB2* TfrmMen_Ban::NotasdeDebito1Click() {
    return OpenNewNote(*this, newDebitNote_, DebitNote, NotasdeDebito1);
}

TfrmMan_NCB* TfrmMen_Ban::NCBListaClick() {
    return OpenNoteList(*this, creditNotes_, CreditNote, NCBLista);
}

TfrmMan_NCB* TfrmMen_Ban::NDBListaClick() {
    return OpenNoteList(*this, debitNotes_, DebitNote, NDBLista);
}

TfrmCon_NCB* TfrmMen_Ban::NotasdeCredito3Click() {
    return OpenNoteQuery(*this, creditNoteQuery_, CreditNote, NotasdeCredito3);
}

TfrmCon_NCB* TfrmMen_Ban::NotasdeDebito3Click() {
    return OpenNoteQuery(*this, debitNoteQuery_, DebitNote, NotasdeDebito3);
}

// Creates a transfer in the same steps as Cheques1Click, with DAT_TCE as the table to cancel.
TfrmMan_TCE2* TfrmMen_Ban::Transferencias1Click() {
    if (!mayDo(BankMenu::Generar))
        return nullptr;
    if (newTransfer_)
        return newTransfer_;
    startNewDocument(BankDocument::Transferencia);
    // Covers the constructor alone. Once the window exists, its unsaved row is no longer cancelled
    // from here.
    try {
        newTransfer_ = new TfrmMan_TCE2(*this);
    } catch (...) {
        data().DAT_TCE->cancel();
        throw;
    }
    newTransfer_->setWindowTitle(QStringLiteral("Movimientos - Transferencias - Creacion"));
    newTransfer_->requireRights([this] { return mayDo(BankMenu::Generar); });
    newTransfer_->setOpenedBy(Transferencias1);
    showChild(newTransfer_);
    return newTransfer_;
}

// Transfers to maintain. The list and the editor for a new one have separate pointers and may both
// be open.
TfrmMan_TCE* TfrmMen_Ban::Transferencias2Click() {
    if (transfers_)
        return transfers_;
    if (!mayDo(BankMenu::Mantenimiento))
        return nullptr;
    transfers_ = new TfrmMan_TCE(*this);
    transfers_->requireRights([this] { return mayDo(BankMenu::Mantenimiento); });
    transfers_->setOpenedBy(Transferencias2);
    showChild(transfers_);
    return transfers_;
}

// Transfers to consult, opened once and kept in transferQuery_.
TfrmCon_TCE* TfrmMen_Ban::Transferencias3Click() {
    if (transferQuery_)
        return transferQuery_;
    if (!mayDo(BankMenu::Consultas))
        return nullptr;
    transferQuery_ = new TfrmCon_TCE(*this);
    transferQuery_->setOpenedBy(Transferencias3);
    showChild(transferQuery_);
    return transferQuery_;
}

// Creates a card deposit. The editor is the one the card deposit list uses for stored rows; here
// it finds the row just appended, in insert state.
TfrmMan_DPT2* TfrmMen_Ban::DepositoTarjetasCr1Click() {
    if (!mayDo(BankMenu::Generar))
        return nullptr;
    if (newCardDeposit_)
        return newCardDeposit_;
    // Appends to the same DAT_DPT that the list of DepositoTarjetasCr2Click shows, so both windows
    // work on one dataset and one current row.
    startNewDocument(BankDocument::DepositoTarjeta);
    try {
        newCardDeposit_ = new TfrmMan_DPT2(*this);
    } catch (...) {
        data().DAT_DPT->cancel();
        throw;
    }
    newCardDeposit_->setWindowTitle(QStringLiteral("Movimientos - Depositos - Creacion"));
    newCardDeposit_->requireRights([this] { return mayDo(BankMenu::Generar); });
    newCardDeposit_->setOpenedBy(DepositoTarjetasCr1);
    showChild(newCardDeposit_);
    return newCardDeposit_;
}

// The card deposit list, where a stored deposit is edited or removed.
TfrmMan_DPT* TfrmMen_Ban::DepositoTarjetasCr2Click() {
    if (cardDeposits_)
        return cardDeposits_;
    if (!mayDo(BankMenu::Mantenimiento))
        return nullptr;
    cardDeposits_ = new TfrmMan_DPT(*this);
    cardDeposits_->requireRights([this] { return mayDo(BankMenu::Mantenimiento); });
    cardDeposits_->setOpenedBy(DepositoTarjetasCr2);
    showChild(cardDeposits_);
    return cardDeposits_;
}

// Creates a plain deposit. The editor expects the current row of DAT_DPO to be in insert state
// already, so startNewDocument has to come before it is made.
TfrmMan_DPO2* TfrmMen_Ban::Depositos1Click() {
    if (!mayDo(BankMenu::Generar))
        return nullptr;
    if (newDeposit_)
        return newDeposit_;
    startNewDocument(BankDocument::Deposito);
    // On failure the new deposit row is cancelled and the error still reaches the caller.
    try {
        newDeposit_ = new TfrmMan_DPO2(*this);
    } catch (...) {
        data().DAT_DPO->cancel();
        throw;
    }
    newDeposit_->setWindowTitle(QStringLiteral("Movimientos - Depositos - Creacion"));
    newDeposit_->requireRights([this] { return mayDo(BankMenu::Generar); });
    newDeposit_->setOpenedBy(Depositos1);
    showChild(newDeposit_);
    return newDeposit_;
}

// The list of plain deposits, kept apart from the card deposits of DepositoTarjetasCr2Click, which
// have their own table and pointer.
TfrmMan_DPO* TfrmMen_Ban::Depositos2Click() {
    if (deposits_)
        return deposits_;
    if (!mayDo(BankMenu::Mantenimiento))
        return nullptr;
    deposits_ = new TfrmMan_DPO(*this);
    deposits_->requireRights([this] { return mayDo(BankMenu::Mantenimiento); });
    deposits_->setOpenedBy(Depositos2);
    showChild(deposits_);
    return deposits_;
}

// Queries the deposits under the Consultas right and keeps the window in depositQuery_.
TfrmCon_DPO* TfrmMen_Ban::Depositos3Click() {
    if (depositQuery_)
        return depositQuery_;
    if (!mayDo(BankMenu::Consultas))
        return nullptr;
    depositQuery_ = new TfrmCon_DPO(*this);
    depositQuery_->setOpenedBy(Depositos3);
    showChild(depositQuery_);
    return depositQuery_;
}

// Gives one dataset per name, made on this program's connection at the first request and kept for
// the next ones. Two callers with the same name therefore share a dataset, and a query opened by
// one replaces what the other sees. The map holds pointers, so a reference already given out stays
// good when more names are added.
data::Dataset& TfrmMen_Ban::reportData(const QString& name) {
    std::shared_ptr<data::Dataset>& ds = reportData_[name];
    if (!ds)
        ds = std::make_shared<data::Dataset>(connection());
    return *ds;
}

} // namespace tallora::bank
