#include "payables/CPP_MEN.h"

#include "data/Dataset.h"
#include "payables/CPP_MBIP.h"
#include "payables/CPP_MFDC.h"
#include "payables/CPP_MFDC2.h"
#include "payables/CPP_MPVD.h"
#include "payables/DAT_CPP.h"
#include "report/ReportEngine.h"

#include <QMenu>
#include <QMenuBar>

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

    FormCreate();
}

TfrmMen_CPP::~TfrmMen_CPP() = default;

TCPP_Dat& TfrmMen_CPP::data() const {
    return static_cast<TCPP_Dat&>(*dataModule());
}

void TfrmMen_CPP::applyRights(const UserRights& user) {
    const bool maintenance = user.right(QStringLiteral("CPMT_EST"));
    Entradas1->menuAction()->setEnabled(maintenance);
    Mantenimiento1->menuAction()->setEnabled(maintenance);
    Consultas1->menuAction()->setEnabled(user.right(QStringLiteral("CPCN_EST")));
    Reportes1->menuAction()->setEnabled(user.right(QStringLiteral("CPRT_EST")));
}

void TfrmMen_CPP::Proveedores1Click() {
    supplierList();
}

TfrmMan_FDC2* TfrmMen_CPP::FacturasdeCompras1Click() {
    if (!newInvoice_) {
        TfrmMan_FDC2::StartNewInvoice(data());
        newInvoice_ = new TfrmMan_FDC2(*this);
        newInvoice_->setOpenedBy(FacturasdeCompras1);
        showChild(newInvoice_);
    }
    return newInvoice_;
}

TfrmMan_FDC* TfrmMen_CPP::FacturasdeCompras2Click() {
    if (!invoices_) {
        invoices_ = new TfrmMan_FDC(*this);
        invoices_->setOpenedBy(FacturasdeCompras2);
        showChild(invoices_);
    }
    return invoices_;
}

TfrmMan_BIP* TfrmMen_CPP::BalancesIniciales1Click() {
    if (!balances_) {
        balances_ = new TfrmMan_BIP(*this);
        balances_->setOpenedBy(BalancesIniciales1);
        showChild(balances_);
    }
    return balances_;
}

std::unique_ptr<tallora::report::ReportEngine> TfrmMen_CPP::invoiceReport(int invoice) {
    if (!DAT_FDC_)
        DAT_FDC_ = std::make_unique<tallora::data::Dataset>(connection());
    DAT_FDC_->openQuery(
        QStringLiteral("SELECT DAT_FDC.*, DAT_PVD.NOM_PVD, DAT_CND.DSC_CND FROM DAT_FDC LEFT JOIN "
                       "DAT_PVD ON DAT_PVD.ID_PVD = DAT_FDC.COD_PVD LEFT JOIN DAT_CND ON "
                       "DAT_CND.ID_CND = DAT_FDC.COD_CND WHERE DAT_FDC.ID_FDC = ?"),
        {.params = {invoice}});
    return report(QStringLiteral("rptFDC"), {{QStringLiteral("DAT_FDC"), DAT_FDC_.get()}});
}

void TfrmMen_CPP::printInvoice(int invoice) {
    invoiceReport(invoice)->preview(this);
}

TfrmMan_PVD* TfrmMen_CPP::supplierList() {
    if (!suppliers_) {
        suppliers_ = new TfrmMan_PVD(*this);
        suppliers_->setOpenedBy(Proveedores1);
        showChild(suppliers_);
    }
    return suppliers_;
}

TfrmMan_PVD2* TfrmMen_CPP::newSupplier() {
    return supplierList()->cmdAgregarClick();
}

std::unique_ptr<tallora::report::ReportEngine>
TfrmMen_CPP::report(const QString& project,
                    const QList<QPair<QString, tallora::data::Dataset*>>& datasets) const {
    auto engine = std::make_unique<tallora::report::ReportEngine>(Wdir);
    engine->open(project);
    engine->bind(QStringLiteral("d_rpt_DAT_CMP"), *data().DAT_CMP);
    for (const auto& [name, dataset] : datasets)
        engine->bind(QStringLiteral("d_rpt_") + name, *dataset);
    return engine;
}

std::unique_ptr<tallora::report::ReportEngine> TfrmMen_CPP::supplierListReport() const {
    return report(QStringLiteral("rptLPVD"), {{QStringLiteral("DAT_PVD"), data().DAT_PVD.get()}});
}

void TfrmMen_CPP::ProveedoresLista1Click() {
    supplierListReport()->preview(this);
}
