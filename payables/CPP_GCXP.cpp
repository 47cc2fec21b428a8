#include "payables/CPP_GCXP.h"

#include "common/MaintenanceWindows.h"
#include "payables/CPP_MCXP1.h"
#include "payables/CPP_MCXP2.h"
#include "payables/CPP_MCXP3.h"
#include "payables/CPP_MEN.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace tallora::payables {

TfrmGen_CXP::TfrmGen_CXP(TfrmMen_CPP& main, QWidget* parent) : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmGen_CXP"));
    setWindowTitle(QStringLiteral("Cuentas por Pagar"));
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

PaymentSelection* TfrmGen_CXP::choose(PaymentSelection* selection) {
    GEN_CPP = true;
    close();
    main_.showChild(selection);
    return selection->inicio() ? selection : nullptr;
}

PaymentSelection* TfrmGen_CXP::cmdPagoClick() {
    return choose(new TfrmMan_CXP1(main_));
}

PaymentSelection* TfrmGen_CXP::cmdAbonoClick() {
    return choose(new TfrmMan_CXP2(main_));
}

PaymentSelection* TfrmGen_CXP::cmdAbnBalanceIniClick() {
    return choose(new TfrmMan_CXP3(main_));
}

void TfrmGen_CXP::closeEvent(QCloseEvent* event) {
    ChildWindow::closeEvent(event);
    if (event->isAccepted() && !GEN_CPP)
        main_.CuentasporPagar1->setEnabled(true);
}

} // namespace tallora::payables
