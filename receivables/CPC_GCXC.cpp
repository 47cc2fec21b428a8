#include "receivables/CPC_GCXC.h"

#include "receivables/CPC_MEN.h"
#include "receivables/CollectionPosting.h"
#include "receivables/DAT_CPC.h"
#include "receivables/ReceiptPosting.h"
#include "receivables/ReceiptReports.h"
#include "report/ReportEngine.h"
#include "services/debts/CustomerDebt.h"
#include "services/words/VAL_A_LET.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::receivables {

using namespace tallora;
using data::Money;

TfrmGen_CXC::TfrmGen_CXC(TfrmMen_CPC& main, QWidget* parent) : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmGen_CXC"));
    setWindowTitle(QStringLiteral("Cuentas por Cobrar"));
    setFixedClientSize(260, 150);
    cmdPago = new QPushButton(QStringLiteral("&Pago de Factura"));
    cmdAbono = new QPushButton(QStringLiteral("&Abono a Cuenta"));
    cmdAbnBalanceIni = new QPushButton(QStringLiteral("&Abono a Balance Inicial"));
    connect(cmdPago, &QPushButton::clicked, this, [this] { cmdPagoClick(); });
    connect(cmdAbono, &QPushButton::clicked, this, [this] { cmdAbonoClick(); });
    connect(cmdAbnBalanceIni, &QPushButton::clicked, this, [this] { cmdAbnBalanceIniClick(); });
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(cmdPago);
    layout->addWidget(cmdAbono);
    layout->addWidget(cmdAbnBalanceIni);
}

CollectionChoice* TfrmGen_CXC::choose(CollectionChoice* choice) {
    GEN_CXC = true;
    close();
    choice->setOpenedBy(main_.CuentasporCobrar1);
    main_.showChild(choice);
    return choice->inicio() ? choice : nullptr;
}

CollectionChoice* TfrmGen_CXC::cmdPagoClick() {
    return choose(new TfrmMan_CXC1(main_));
}

CollectionChoice* TfrmGen_CXC::cmdAbonoClick() {
    return choose(new TfrmMan_CXC2(main_));
}

CollectionChoice* TfrmGen_CXC::cmdAbnBalanceIniClick() {
    return choose(new TfrmMan_CXC3(main_));
}

CollectionChoice::CollectionChoice(TfrmMen_CPC& main, int kind, const QString& caption,
                                   const QString& listLabel, const QString& emptyMessage,
                                   const QList<data::GridColumn>& columns, QWidget* parent)
    : ChildWindow(parent), main_(main), kind_(kind), emptyMessage_(emptyMessage), columns_(columns),
      list_(std::make_unique<data::Dataset>(main.connection())),
      scratch_(std::make_unique<data::Dataset>(main.connection())) {
    setWindowTitle(caption);
    setClientSize(600, 380);
    CCondicion = ReceivablesParameters::read(main.connection()).CCondicion();
    scratch_->openTable(QStringLiteral("CXC_ABN"), {.filter = QStringLiteral("1 = 0")});
    scratch_->append();
    scratch_->setValue("FCH_ABN", QDate::currentDate());
    scratch_->setValue("MNT_ABN", Money());

    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    txtMonto = new ui::LineEdit;
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->bind(*scratch_, "MNT_ABN");
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(*scratch_, "FCH_ABN");
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    ui::ConnectAccept(cmdAceptar, *this, [this] { cmdAceptarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { close(); });
    auto* boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("Monto:"), txtMonto);
    boxes->addRow(QStringLiteral("Fecha:"), txtFecha);
    auto* buttons = new QHBoxLayout;
    buttons->addLayout(boxes);
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(new QLabel(listLabel));
    layout->addWidget(grdDatos);
    layout->addLayout(buttons);

    list_->onAfterScroll([this](data::Dataset& rows) {
        if (rows.isEmpty() || !scratch_->isEditing())
            return;
        scratch_->setValue("MNT_ABN", owed());
    });
}

CollectionChoice::~CollectionChoice() = default;

Money CollectionChoice::owed() const {
    return list_->field("BAL_FAC").asMoney().roundedToCents();
}

bool CollectionChoice::inicio() {
    list_->openQuery(listSql());
    grdDatos->setDataset(*list_, columns_);
    if (list_->isEmpty()) {
        ui::info(emptyMessage_, this);
        close();
        return false;
    }
    list_->first();
    scratch_->setValue("MNT_ABN", owed());
    return true;
}

TfrmGen_CRec* CollectionChoice::cmdAceptarClick() {
    const Money amount = scratch_->field("MNT_ABN").asMoney();
    if (!(amount > Money())) {
        ui::error(QStringLiteral("El Monto especificado no puede ser menor o igual a 0.00"), this);
        return nullptr;
    }
    if (list_->isEmpty() || amount > owed()) {
        ui::error(QStringLiteral("El Monto especificado es mayor a la Deuda"), this);
        return nullptr;
    }
    const ReceivablesParameters pmt = ReceivablesParameters::read(main_.connection());
    const int currency = list_->field("COD_MND").asInt();
    data::Dataset& rec = *main_.data().DAT_REC;
    rec.append();
    rec.setValue("TIP_REC", kind_);
    rec.setValue("COD_DOC", document());
    rec.setValue("FCH_REC", scratch_->field("FCH_ABN").asDate());
    rec.setValue("COD_CLT", list_->field("COD_CLT").asInt());
    rec.setValue("COD_MND", currency);
    rec.setValue("TDC_REC", pmt.TDC_PMT);
    rec.setValue("TDC2_REC", pmt.TDC2_PMT);
    rec.setValue("MNT_REC", amount);
    rec.setValue("MNT_RPD", Money());
    rec.setValue("CCLT_REC", Money());
    rec.setValue("CCT_REC", conceptText());
    for (const char* zero : {"COD_VND", "COD_TIMP", "PEFE_REC", "PCHQ_REC", "PTAR_REC", "PACH_REC",
                             "PCCLT_REC", "COD_EDM", "COD_DRO", "IDC_DOC"})
        rec.setValue(QString::fromLatin1(zero), 0);
    rec.setValue("SIS_REC", 1);
    auto* receipt = new TfrmGen_CRec(main_, rec, currency, Money());
    receipt->choice = this;
    receipt->requireRights([&main = main_] { return main.mayDo(ReceivablesMenu::Entradas); });
    receipt->setOpenedBy(main_.CuentasporCobrar1);
    main_.showChild(receipt);
    setEnabled(false);
    connect(receipt, &ui::ChildWindow::closed, this, [this] {
        if (Guar)
            close();
        else
            setEnabled(true);
    });
    return receipt;
}

void CollectionChoice::closeEvent(QCloseEvent* event) {
    ChildWindow::closeEvent(event);
    if (event->isAccepted() && !Guar)
        main_.CuentasporCobrar1Click();
}

namespace {

QString WithSymbol(const QString& sql) {
    return QStringLiteral("SELECT L.*, DAT_MND.SBL_MND FROM (") + sql +
           QStringLiteral(") AS L LEFT JOIN DAT_MND ON DAT_MND.ID_MND = L.COD_MND");
}

} // namespace

TfrmMan_CXC1::TfrmMan_CXC1(TfrmMen_CPC& main, QWidget* parent)
    : CollectionChoice(main, 3, QStringLiteral("Cuentas por Cobrar - Pago de Factura"),
                       QStringLiteral("Facturas:"), QStringLiteral("No hay Facturas por Cobrar"),
                       {{"ID_FAC", "ID. Factura", 70},
                        {"COD_CLT", "ID. Cliente", 70},
                        {"NOM_CLT", "Cliente", 180},
                        {"FCH_FAC", "Fecha", 80, data::DisplayFormat::Date},
                        {"FCHV_FAC", "Fecha Venc.", 80, data::DisplayFormat::Date},
                        {"SBL_MND", "Simbolo", 50},
                        {"BAL_FAC", "Balance", 100, data::DisplayFormat::Money}},
                       parent) {
    setObjectName(QStringLiteral("frmMan_CXC1"));
}

QString TfrmMan_CXC1::listSql() const {
    return WithSymbol(QStringLiteral("SELECT DAT_FAC.ID_FAC, DAT_FAC.COD_CLT, DAT_CLT.NOM_CLT, "
                                     "DAT_FAC.FCH_FAC, DAT_FAC.FCHV_FAC, DAT_FAC.COD_MND, "
                                     "FAC_CXC.ID_CXC, ") +
                      ReceivableBalance().sql +
                      QStringLiteral(" AS BAL_FAC FROM DAT_FAC INNER JOIN FAC_CXC ON "
                                     "FAC_CXC.COD_FAC = DAT_FAC.ID_FAC LEFT JOIN DAT_CLT ON "
                                     "DAT_CLT.ID_CLT = DAT_FAC.COD_CLT WHERE DAT_FAC.EST_FAC = "
                                     "'PC' AND DAT_FAC.IDC_DOC") +
                      CCondicion) +
           QStringLiteral(" ORDER BY L.NOM_CLT, L.FCH_FAC, L.ID_FAC");
}

int TfrmMan_CXC1::document() const {
    return list().field("ID_FAC").asInt();
}

QString TfrmMan_CXC1::conceptText() const {
    return QStringLiteral("Abono a Factura No.: ") + QString::number(document());
}

TfrmMan_CXC2::TfrmMan_CXC2(TfrmMen_CPC& main, QWidget* parent)
    : CollectionChoice(main, 4, QStringLiteral("Cuentas por Cobrar - Abono a Cuenta"),
                       QStringLiteral("Clientes:"), QStringLiteral("No hay Clientes con Deudas"),
                       {{"COD_CLT", "ID. Cliente", 70},
                        {"NOM_CLT", "Nombre", 220},
                        {"SBL_MND", "Simbolo", 50},
                        {"BAL_FAC", "Deuda", 100, data::DisplayFormat::Money}},
                       parent) {
    setObjectName(QStringLiteral("frmMan_CXC2"));
}

QString TfrmMan_CXC2::listSql() const {
    // Only 'PC' invoices count here: a paid one owes nothing.
    return WithSymbol(QStringLiteral("SELECT DAT_FAC.COD_CLT, DAT_CLT.NOM_CLT, DAT_FAC.COD_MND, "
                                     "SUM(") +
                      ReceivableBalance().sql +
                      QStringLiteral(") AS BAL_FAC FROM DAT_FAC INNER JOIN FAC_CXC ON "
                                     "FAC_CXC.COD_FAC = DAT_FAC.ID_FAC LEFT JOIN DAT_CLT ON "
                                     "DAT_CLT.ID_CLT = DAT_FAC.COD_CLT WHERE DAT_FAC.COD_CND > 1 "
                                     "AND DAT_FAC.EST_FAC = 'PC' AND DAT_FAC.IDC_DOC") +
                      CCondicion +
                      QStringLiteral(" GROUP BY DAT_FAC.COD_CLT, DAT_CLT.NOM_CLT, "
                                     "DAT_FAC.COD_MND HAVING BAL_FAC > 0")) +
           QStringLiteral(" ORDER BY L.NOM_CLT, L.COD_MND");
}

int TfrmMan_CXC2::document() const {
    return list().field("COD_CLT").asInt();
}

Money TfrmMan_CXC2::owed() const {
    const int currency = list().field("COD_MND").asInt();
    return CollectionBound(main_.connection(), 4, document(), currency, 0, currency);
}

QString TfrmMan_CXC2::conceptText() const {
    return QStringLiteral("Abono a Cuenta del Cliente No.: ") + QString::number(document());
}

TfrmMan_CXC3::TfrmMan_CXC3(TfrmMen_CPC& main, QWidget* parent)
    : CollectionChoice(main, 5, QStringLiteral("Cuentas por Cobrar - Abono a Balance Inicial"),
                       QStringLiteral("Clientes:"), QStringLiteral("No hay Clientes con Deudas"),
                       {{"ID_BIC", "ID. Balance", 70},
                        {"NOM_CLT", "Nombre", 220},
                        {"SBL_MND", "Simbolo", 50},
                        {"BAL_FAC", "Deuda", 100, data::DisplayFormat::Money}},
                       parent) {
    setObjectName(QStringLiteral("frmMan_CXC3"));
}

QString TfrmMan_CXC3::listSql() const {
    // One row per opening balance still owed: its receipts of kind 5 name it.
    return WithSymbol(QStringLiteral("SELECT CLT_BIC.ID_BIC, CLT_BIC.COD_CLT, DAT_CLT.NOM_CLT, "
                                     "CLT_BIC.COD_MND, ") +
                      OpeningBalanceOwed().sql +
                      QStringLiteral(" AS BAL_FAC FROM CLT_BIC LEFT JOIN DAT_CLT ON "
                                     "DAT_CLT.ID_CLT = CLT_BIC.COD_CLT WHERE CLT_BIC.IDC_DOC") +
                      CCondicion) +
           QStringLiteral(" WHERE L.BAL_FAC > 0 ORDER BY L.NOM_CLT, L.ID_BIC");
}

int TfrmMan_CXC3::document() const {
    return list().field("ID_BIC").asInt();
}

QString TfrmMan_CXC3::conceptText() const {
    return QStringLiteral("Abono a Balance Inicial del Cliente No.: ") +
           QString::number(list().field("COD_CLT").asInt());
}

TfrmGen_CRec::TfrmGen_CRec(ReceivablesContext main, data::Dataset& receipts, int currency,
                           Money maximum, QWidget* parent)
    : TfrmMan_Rec2(main, receipts, maximum, parent), debtCurrency(currency) {
    setObjectName(QStringLiteral("frmGen_CRec"));
}

bool TfrmGen_CRec::amountRefused(Money amount, Money) const {
    return !(amount > Money());
}

QString TfrmGen_CRec::amountMessage() const {
    return QStringLiteral("Tiene que especificar el monto");
}

QString TfrmGen_CRec::conceptMessage() const {
    return QStringLiteral("Tiene que especificar el CCPcepto");
}

void TfrmGen_CRec::beforeHeaderPost(data::DatasetState) {
    CheckCollection(connection(), dataset(), debtCurrency);
}

void TfrmGen_CRec::postEntries(int id, data::DatasetState) {
    PostCollection(connection(), dataset(), id, debtCurrency);
}

void TfrmGen_CRec::mirrorCopy(int id, data::DatasetState state) {
    MirrorCollection(connection(), dataset(), id, state);
}

void TfrmGen_CRec::afterSave(int id) {
    if (choice)
        choice->Guar = true;
    if (ui::confirm(QStringLiteral("Desea imprimir este Recibo de Ingreso?"), this)) {
        const bool discounted =
            Money::parse(
                connection()
                    .scalar(QStringLiteral("SELECT MNT_RPD FROM DAT_REC WHERE ID_REC = ?"), {id})
                    .toString()) > Money();
        ReceiptReport(main_, id, discounted).engine->preview(this);
    }
    main_.data().DAT_REC->requery();
}

bool TfrmMan_RecC::amountRefused(Money amount, Money received) const {
    return !(amount > Money()) || received > MNT_MAX;
}

QString TfrmMan_RecC::amountMessage() const {
    return CollectionAmountMessage;
}

QString TfrmMan_RecC::conceptMessage() const {
    return QStringLiteral("Tiene que especificar el Concepto");
}

} // namespace tallora::receivables
