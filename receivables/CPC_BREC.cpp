#include "receivables/CPC_BREC.h"

#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::receivables {

using namespace tallora;

namespace {

const QString ResultsSql = QStringLiteral(
    "SELECT DAT_REC.ID_REC, DAT_REC.FCH_REC, DAT_CLT.NOM_CLT AS CLT_REC, DAT_VND.NOM_VND AS "
    "VND_REC FROM DAT_REC LEFT JOIN DAT_CLT ON DAT_CLT.ID_CLT = DAT_REC.COD_CLT LEFT JOIN "
    "DAT_VND ON DAT_VND.ID_VND = DAT_REC.COD_VND WHERE ");

} // namespace

TfrmBus_REC::TfrmBus_REC(ReceivablesContext main, data::Dataset& receipts, QWidget* parent)
    : ChildWindow(parent), receipts_(&receipts),
      customers_(std::make_unique<data::Dataset>(main.connection())),
      salesmen_(std::make_unique<data::Dataset>(main.connection())),
      results_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(QStringLiteral("frmBus_REC"));
    setWindowTitle(QStringLiteral("Buscar - Recibo"));
    setClientSize(520, 440);

    cbxBuscarpor = new QComboBox;
    cbxBuscarpor->addItems(
        {QStringLiteral("ID. Recibo"), QStringLiteral("Cliente"), QStringLiteral("Socio")});
    txtIDRecibo = new QLineEdit;
    txtIDRecibo->setValidator(new QIntValidator(1, 999999999, txtIDRecibo));
    customers_->openQuery(QStringLiteral("SELECT ID_CLT, NOM_CLT FROM DAT_CLT ORDER BY NOM_CLT"));
    salesmen_->openQuery(QStringLiteral("SELECT ID_VND, NOM_VND FROM DAT_VND ORDER BY NOM_VND"));
    grdClientes = new ui::Grid(*customers_, {{"ID_CLT", "ID#", 60}, {"NOM_CLT", "Nombre", 300}});
    grdVendedores = new ui::Grid(*salesmen_, {{"ID_VND", "ID#", 60}, {"NOM_VND", "Nombre", 300}});
    results_->openQuery(ResultsSql + QStringLiteral("1 = 0"));
    grdDatos = new ui::Grid(*results_, {{"ID_REC", "ID#", 70},
                                        {"FCH_REC", "Fecha", 80},
                                        {"CLT_REC", "Cliente", 180},
                                        {"VND_REC", "Socioa", 150}});
    cmdBuscar = new QPushButton(QStringLiteral("&Buscar"));
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    connect(cbxBuscarpor, &QComboBox::currentIndexChanged, this, [this] { cbxBuscarporChange(); });
    connect(txtIDRecibo, &QLineEdit::returnPressed, this, [this] { cmdBuscarClick(); });
    connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscarClick(); });
    connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { cmdSeleccionarClick(); });

    auto* criteria = new QHBoxLayout;
    criteria->addWidget(new QLabel(QStringLiteral("Buscar por:")));
    criteria->addWidget(cbxBuscarpor);
    criteria->addWidget(new QLabel(QStringLiteral("ID. Recibo:")));
    criteria->addWidget(txtIDRecibo);
    criteria->addWidget(cmdBuscar);
    grpRelacionate = new QGroupBox(QStringLiteral("Relacionate:"));
    auto* related = new QVBoxLayout(grpRelacionate);
    related->addWidget(grdClientes);
    related->addWidget(grdVendedores);
    grpResultados = new QGroupBox(QStringLiteral("Resultados"));
    auto* found = new QVBoxLayout(grpResultados);
    found->addWidget(grdDatos);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(criteria);
    layout->addWidget(grpRelacionate);
    layout->addWidget(grpResultados);
    layout->addWidget(cmdSeleccionar, 0, Qt::AlignRight);
    cbxBuscarporChange();
}

TfrmBus_REC::~TfrmBus_REC() = default;

void TfrmBus_REC::cbxBuscarporChange() {
    const int mode = cbxBuscarpor->currentIndex();
    txtIDRecibo->setEnabled(mode == ByNumber);
    grpRelacionate->setEnabled(mode != ByNumber);
    grdClientes->setVisible(mode != BySalesman);
    grdVendedores->setVisible(mode == BySalesman);
    if (mode == ByCustomer)
        grpResultados->setTitle(QStringLiteral("Cliente:"));
    else if (mode == BySalesman)
        grpResultados->setTitle(QStringLiteral("Socio:"));
    else
        grpResultados->setTitle(QStringLiteral("Resultados"));
}

bool TfrmBus_REC::busy() {
    if (receipts_ && !receipts_->isEditing())
        return false;
    ui::info(QStringLiteral("En este momento no se puede realizar la Busqueda"), this);
    return true;
}

void TfrmBus_REC::cmdBuscarClick() {
    QString column;
    QVariant value;
    switch (cbxBuscarpor->currentIndex()) {
    case ByCustomer:
        if (customers_->isEmpty())
            return;
        column = QStringLiteral("COD_CLT");
        value = customers_->field("ID_CLT").asInt();
        break;
    case BySalesman:
        if (salesmen_->isEmpty())
            return;
        column = QStringLiteral("COD_VND");
        value = salesmen_->field("ID_VND").asInt();
        break;
    default:
        if (txtIDRecibo->text().isEmpty())
            return;
        column = QStringLiteral("ID_REC");
        value = txtIDRecibo->text().toInt();
    }
    results_->openQuery(ResultsSql + QStringLiteral("DAT_REC.") + column +
                            QStringLiteral(" = ? ORDER BY DAT_REC.ID_REC"),
                        {.params = {value}});
}

void TfrmBus_REC::cmdSeleccionarClick() {
    if (results_->isEmpty()) {
        ui::info(QStringLiteral("No hay resultados para seleccionar"), this);
        return;
    }
    if (busy())
        return;
    receipts_->locate(QStringLiteral("ID_REC"), results_->field("ID_REC").asInt());
}

} // namespace tallora::receivables
