#include "receivables/CPC_GCXC.h"

#include "receivables/CPC_MCXC1.h"
#include "receivables/CPC_MCXC2.h"
#include "receivables/CPC_MCXC3.h"
#include "receivables/CPC_MEN.h"

#include <QVBoxLayout>

namespace tallora::receivables {

using namespace tallora;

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

} // namespace tallora::receivables
