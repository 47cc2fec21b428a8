#include "accounting/CON_GRGM.h"

#include "accounting/CON_MEN.h"
#include "accounting/CON_MRGM2.h"
#include "accounting/DAT_CON.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace tallora;

TfrmMan_RGM2* OpenNewMinorExpenseRegister(TfrmMen_Con& main) {
    data::Dataset& rgm = *main.data().DAT_RGM;
    TfrmMan_RGM2* editor = nullptr;
    try {
        editor = new TfrmMan_RGM2(main);
    } catch (...) {
        if (rgm.isEditing())
            rgm.cancel();
        throw;
    }
    if (!editor->isOpen()) {
        editor->close(); // the row goes with it
        return nullptr;
    }
    editor->setWindowTitle(QStringLiteral("Registro de Gastos Menores - Generar"));
    editor->setOpenedBy(main.GastosMenores1);
    main.showChild(editor);
    return editor;
}

TfrmGen_RGM::TfrmGen_RGM(TfrmMen_Con& main, QWidget* parent) : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmGen_RGM"));
    setWindowTitle(QStringLiteral("Generacion - Opciones"));
    setFixedClientSize(330, 120);
    cmdPeriodo = new QPushButton(QStringLiteral("En Base a un &Periodo"));
    cmdBlanco = new QPushButton(QStringLiteral("En &Blanco"));
    auto* rows = new QVBoxLayout(body());
    auto* question = new QLabel(QStringLiteral("Como desea generar el Registro de\nGastos Menores?"));
    question->setAlignment(Qt::AlignCenter);
    rows->addWidget(question);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdPeriodo);
    buttons->addWidget(cmdBlanco);
    rows->addLayout(buttons);
    connect(cmdPeriodo, &QPushButton::clicked, this, [this] { cmdPeriodoClick(); });
    connect(cmdBlanco, &QPushButton::clicked, this, [this] { cmdBlancoClick(); });
}

void TfrmGen_RGM::appendRegister() {
    data::Dataset& rgm = *main_.data().DAT_RGM;
    const QDate today = QDate::currentDate();
    rgm.append();
    rgm.setValue("FCH_RGM", today);
    rgm.setValue("PAN_RGM", QString::number(today.year()));
    rgm.setValue("COD_MES", today.month());
    rgm.setValue("PRD_RGM", QString());
    rgm.setValue("COD_DOC", 0);
    rgm.setValue("TOT_RGM", data::Money());
    GEN_RGM = true;
    close();
}

TfrmGen_RGM2* TfrmGen_RGM::cmdPeriodoClick() {
    TfrmMen_Con& main = main_;
    appendRegister();
    auto* period = new TfrmGen_RGM2(main);
    period->setOpenedBy(main.GastosMenores1);
    main.showChild(period);
    return period;
}

TfrmMan_RGM2* TfrmGen_RGM::cmdBlancoClick() {
    TfrmMen_Con& main = main_;
    appendRegister();
    return OpenNewMinorExpenseRegister(main);
}

TfrmGen_RGM2::TfrmGen_RGM2(TfrmMen_Con& main, QWidget* parent) : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmGen_RGM2"));
    setWindowTitle(QStringLiteral("Seleccionar Periodo"));
    setFixedClientSize(360, 130);
    const RegisterPeriodGroup period = MakeRegisterPeriodGroup(main);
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

    connect(cbxMes, &ui::LookupCombo::keyChosen, this, &TfrmGen_RGM2::showPeriod);
    connect(txtAno, &QLineEdit::editingFinished, this, &TfrmGen_RGM2::showPeriod);
    connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { cmdSeleccionarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelarClick(); });
    showPeriod();
}

void TfrmGen_RGM2::showPeriod() {
    data::Dataset& rgm = *main_.data().DAT_RGM;
    if (!rgm.isEditing())
        return;
    txtPeriodo->setText(UpdateRegisterPeriod(rgm));
}

TfrmMan_RGM2* TfrmGen_RGM2::cmdSeleccionarClick() {
    showPeriod();
    TfrmMan_RGM2* editor = OpenNewMinorExpenseRegister(main_);
    // Without a fiscal number the row is gone already.
    Guard = true;
    if (editor)
        editor->cmdRegenerarClick();
    close();
    return editor;
}

TfrmGen_RGM* TfrmGen_RGM2::cmdCancelarClick() {
    TfrmMen_Con& main = main_;
    close();
    auto* options = new TfrmGen_RGM(main);
    options->setOpenedBy(main.GastosMenores1);
    main.showChild(options);
    return options;
}

void TfrmGen_RGM2::closeEvent(QCloseEvent* event) {
    ChildWindow::closeEvent(event);
    data::Dataset& rgm = *main_.data().DAT_RGM;
    if (event->isAccepted() && !Guard && rgm.isEditing())
        rgm.cancel();
}
