#include "invoicing/FCT_BNTC.h"

#include "data/Dataset.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::invoicing {

using namespace tallora;

namespace {

const QString ResultsSql = QStringLiteral(
    "SELECT DAT_NTC.ID_NTC, DAT_NTC.FCH_NTC, DAT_CLT.NOM_CLT AS CLT_NTC, DAT_NTC.TOT_NTC FROM "
    "DAT_NTC LEFT JOIN DAT_CLT ON DAT_CLT.ID_CLT = DAT_NTC.COD_CLT WHERE ");

} // namespace

TfrmBus_NTC::TfrmBus_NTC(InvoicingContext main, data::Dataset& notes, QWidget* parent)
    : ChildWindow(parent), notes_(&notes),
      customers_(std::make_unique<data::Dataset>(main.connection())),
      salesmen_(std::make_unique<data::Dataset>(main.connection())),
      results_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(QStringLiteral("frmBus_NTC"));
    setWindowTitle(QStringLiteral("Buscar - Nota de Credito"));
    setFixedClientSize(520, 440);

    cbxBuscarpor = new QComboBox;
    cbxBuscarpor->addItems(
        {QStringLiteral("ID. Factura"), QStringLiteral("Cliente"), QStringLiteral("Vendedor")});
    speIDNotadeCredito = new ui::SpinEdit;
    speIDNotadeCredito->setRange(1, 999999999);
    customers_->openQuery(QStringLiteral("SELECT ID_CLT, NOM_CLT FROM DAT_CLT ORDER BY NOM_CLT"));
    salesmen_->openQuery(QStringLiteral("SELECT ID_VND, NOM_VND FROM DAT_VND ORDER BY NOM_VND"));
    grdClientes = new ui::Grid(*customers_, {{"ID_CLT", "ID#", 60}, {"NOM_CLT", "Nombre", 300}});
    grdVendedores = new ui::Grid(*salesmen_, {{"ID_VND", "ID#", 60}, {"NOM_VND", "Nombre", 300}});
    results_->openQuery(ResultsSql + QStringLiteral("1 = 0"));
    grdDatos = new ui::Grid(*results_, {{"ID_NTC", "ID#", 70},
                                        {"FCH_NTC", "Fecha", 80, data::DisplayFormat::Date},
                                        {"CLT_NTC", "Cliente", 180},
                                        {"TOT_NTC", "Total", 90, data::DisplayFormat::Money}});
    cmdBuscar = new QPushButton(QStringLiteral("&Buscar"));
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    connect(cbxBuscarpor, &QComboBox::currentIndexChanged, this, [this] { cbxBuscarporChange(); });
    connect(speIDNotadeCredito, &ui::SpinEdit::enterPressed, this, [this] { cmdBuscarClick(); });
    connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscarClick(); });
    connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { cmdSeleccionarClick(); });

    auto* criteria = new QHBoxLayout;
    criteria->addWidget(new QLabel(QStringLiteral("Buscar por:")));
    criteria->addWidget(cbxBuscarpor);
    criteria->addWidget(new QLabel(QStringLiteral("ID. Nota de Credito:")));
    criteria->addWidget(speIDNotadeCredito);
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

TfrmBus_NTC::~TfrmBus_NTC() = default;

void TfrmBus_NTC::cbxBuscarporChange() {
    const int mode = cbxBuscarpor->currentIndex();
    speIDNotadeCredito->setEnabled(mode == ByNumber);
    grpRelacionate->setEnabled(mode != ByNumber);
    grdClientes->setVisible(mode != BySalesman);
    grdVendedores->setVisible(mode == BySalesman);
    if (mode == ByCustomer)
        grpResultados->setTitle(QStringLiteral("Cliente:"));
    else if (mode == BySalesman)
        grpResultados->setTitle(QStringLiteral("Vendedor:"));
    else
        grpResultados->setTitle(QStringLiteral("Resultados"));
}

void TfrmBus_NTC::cmdBuscarClick() {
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
        column = QStringLiteral("ID_NTC");
        value = speIDNotadeCredito->value();
    }
    results_->openQuery(ResultsSql + QStringLiteral("DAT_NTC.") + column +
                            QStringLiteral(" = ? ORDER BY DAT_NTC.ID_NTC"),
                        {.params = {value}});
}

void TfrmBus_NTC::cmdSeleccionarClick() {
    if (results_->isEmpty()) {
        ui::info(QStringLiteral("No hay resultados para seleccionar"), this);
        return;
    }
    if (!notes_ || notes_->isEditing()) {
        ui::info(QStringLiteral("En este momento no se puede realizar la Busqueda"), this);
        return;
    }
    notes_->locate(QStringLiteral("ID_NTC"), results_->field("ID_NTC").asInt());
}

} // namespace tallora::invoicing
