#include "receivables/CPC_GREC.h"

#include "receivables/CPC_GREC2.h"
#include "receivables/CPC_GREC3.h"
#include "receivables/CPC_MEN.h"

#include <QVBoxLayout>

namespace tallora::receivables {

using namespace tallora;

TfrmGen_Rec::TfrmGen_Rec(TfrmMen_CPC& main, QWidget* parent) : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmGen_Rec"));
    setWindowTitle(QStringLiteral("Generar - Recibo de Ingreso"));
    setFixedClientSize(280, 110);
    cmdAdelanto = new QPushButton(QStringLiteral("&Adelanto a Orden de Pedido"));
    cmdPago = new QPushButton(QStringLiteral("&Pago de Factura"));
    connect(cmdAdelanto, &QPushButton::clicked, this, [this] { cmdAdelantoClick(); });
    connect(cmdPago, &QPushButton::clicked, this, [this] { cmdPagoClick(); });
    auto* layout = new QVBoxLayout(body());
    layout->addWidget(cmdAdelanto);
    layout->addWidget(cmdPago);
}

TfrmGen_Rec2* TfrmGen_Rec::cmdAdelantoClick() {
    GEN_REC = true;
    close();
    auto* picker = new TfrmGen_Rec2(main_);
    picker->setOpenedBy(main_.RecibodeIngreso1);
    main_.showChild(picker);
    return picker;
}

TfrmGen_Rec3* TfrmGen_Rec::cmdPagoClick() {
    GEN_REC = true;
    close();
    auto* picker = new TfrmGen_Rec3(main_);
    picker->setOpenedBy(main_.RecibodeIngreso1);
    main_.showChild(picker);
    return picker;
}

} // namespace tallora::receivables
