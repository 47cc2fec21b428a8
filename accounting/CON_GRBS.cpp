#include "accounting/CON_GRBS.h"

#include "accounting/CON_MEN.h"
#include "accounting/CON_MRBS2.h"
#include "accounting/CON_MRGM2.h"
#include "accounting/DAT_CON.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace tallora;

TfrmGen_RBS::TfrmGen_RBS(TfrmMen_Con& main, QWidget* parent) : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmGen_RBS"));
    setWindowTitle(QStringLiteral("Generacion - Opciones"));
    setFixedClientSize(330, 120);
    cmdPeriodo = new QPushButton(QStringLiteral("En Base a un &Periodo"));
    cmdBlanco = new QPushButton(QStringLiteral("En &Blanco"));
    auto* rows = new QVBoxLayout(body());
    auto* question = new QLabel(
        QStringLiteral("Como desea generar el Registro de\nCompras de Bienes y Servicios?"));
    question->setAlignment(Qt::AlignCenter);
    rows->addWidget(question);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPeriodo);
    buttons->addWidget(cmdBlanco);
    rows->addLayout(buttons);
    connect(cmdPeriodo, &QPushButton::clicked, this, [this] { cmdPeriodoClick(); });
    connect(cmdBlanco, &QPushButton::clicked, this, [this] { cmdBlancoClick(); });
}

void TfrmGen_RBS::appendRegister() {
    data::Dataset& rbs = *main_.data().DAT_RBS;
    const QDate today = QDate::currentDate();
    rbs.append();
    rbs.setValue("FCH_RBS", today);
    rbs.setValue("PAN_RBS", QString::number(today.year()));
    rbs.setValue("COD_MES", today.month());
    rbs.setValue("PRD_RBS", QString());
    rbs.setValue("TMFC_RBS", data::Money());
    rbs.setValue("TIMP1_RBS", data::Money());
    rbs.setValue("TIMP2_RBS", data::Money());
    close();
}

TfrmGen_RBS2* TfrmGen_RBS::cmdPeriodoClick() {
    TfrmMen_Con& main = main_;
    appendRegister();
    auto* period = new TfrmGen_RBS2(main);
    period->setOpenedBy(main.ComprasdeBienesyServicios1);
    main.showChild(period);
    return period;
}

TfrmMan_RBS2* TfrmGen_RBS::cmdBlancoClick() {
    TfrmMen_Con& main = main_;
    appendRegister();
    return OpenNewPurchaseRegister(main);
}

TfrmGen_RBS2::TfrmGen_RBS2(TfrmMen_Con& main, QWidget* parent) : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmGen_RBS2"));
    setWindowTitle(QStringLiteral("Seleccionar Periodo"));
    setFixedClientSize(360, 130);
    const RegisterPeriodGroup period =
        MakeRegisterPeriodGroup(main, *main.data().DAT_RBS, QStringLiteral("PAN_RBS"));
    txtAno = period.txtAno;
    cbxMes = period.cbxMes;
    txtPeriodo = period.txtPeriodo;
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSeleccionar);
    buttons->addWidget(cmdCancelar);
    auto* rows = new QVBoxLayout(body());
    rows->addWidget(period.group);
    rows->addLayout(buttons);

    connect(cbxMes, &ui::LookupCombo::keyChosen, this, &TfrmGen_RBS2::showPeriod);
    connect(txtAno, &QLineEdit::editingFinished, this, &TfrmGen_RBS2::showPeriod);
    connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { cmdSeleccionarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelarClick(); });
    showPeriod();
}

void TfrmGen_RBS2::showPeriod() {
    data::Dataset& rbs = *main_.data().DAT_RBS;
    if (rbs.isEditing())
        txtPeriodo->setText(
            UpdateRegisterPeriod(rbs, QStringLiteral("PAN_RBS"), QStringLiteral("PRD_RBS")));
}

TfrmMan_RBS2* TfrmGen_RBS2::cmdSeleccionarClick() {
    showPeriod();
    selected_ = true;
    TfrmMan_RBS2* editor = OpenNewPurchaseRegister(main_);
    editor->cmdRegenerarClick();
    close();
    return editor;
}

TfrmGen_RBS* TfrmGen_RBS2::cmdCancelarClick() {
    TfrmMen_Con& main = main_;
    close();
    auto* options = new TfrmGen_RBS(main);
    options->setOpenedBy(main.ComprasdeBienesyServicios1);
    main.showChild(options);
    return options;
}

void TfrmGen_RBS2::closeEvent(QCloseEvent* event) {
    ChildWindow::closeEvent(event);
    data::Dataset& rbs = *main_.data().DAT_RBS;
    if (event->isAccepted() && !selected_ && rbs.isEditing())
        rbs.cancel();
}
