#include "invoicing/FCT_BFAC.h"

#include "data/Dataset.h"
#include "invoicing/FCT_MEN.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QVBoxLayout>

namespace tallora::invoicing {

using namespace tallora;

namespace {

const QString ResultsSql = QStringLiteral(
    "SELECT f.ID_FAC, f.COD_ORD, f.FCH_FAC, CONCAT('[', v.PLC_VHC, '][', IFNULL(mc.NOM_MCV, ''), "
    "'][', IFNULL(md.NOM_MDL, ''), '][', v.CLR_VHC, ']') AS VHC_FAC, own.NOM_CLT AS CLT2_FAC, "
    "f.TOT_FAC FROM DAT_FAC f LEFT JOIN DAT_VHC v ON v.ID_VHC = f.COD_VHC LEFT JOIN DAT_MCV mc "
    "ON mc.ID_MCV = v.COD_MCV LEFT JOIN DAT_MDL md ON md.ID_MDL = v.COD_MDL LEFT JOIN DAT_CLT "
    "own ON own.ID_CLT = f.COD_CLT2 WHERE f.");

} // namespace

TfrmBus_FAC::TfrmBus_FAC(TfrmMen_FCT& main, data::Dataset& invoices, QWidget* parent)
    : ChildWindow(parent), invoices_(&invoices),
      customers_(std::make_unique<data::Dataset>(main.connection())),
      results_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(QStringLiteral("frmBus_FAC"));
    setWindowTitle(QStringLiteral("Buscar - Factura"));
    setClientSize(560, 460);

    cbxBuscarpor = new QComboBox;
    cbxBuscarpor->addItems({QStringLiteral("ID. Factura"), QStringLiteral("ID. Orden"),
                            QStringLiteral("Propietario"), QStringLiteral("Facturado a")});
    lblNumero = new QLabel;
    txtNumero = new QLineEdit;
    txtNumero->setValidator(new QIntValidator(1, 999999999, txtNumero));
    customers_->openQuery(QStringLiteral("SELECT ID_CLT, NOM_CLT FROM DAT_CLT ORDER BY NOM_CLT"));
    grdClientes = new ui::Grid(*customers_, {{"ID_CLT", "ID#", 60}, {"NOM_CLT", "Nombre", 300}});
    results_->openQuery(ResultsSql + QStringLiteral("ID_FAC = 0 AND 1 = 0"));
    grdDatos = new ui::Grid(*results_, {{"ID_FAC", "Codigo", 60},
                                        {"COD_ORD", "Orden de Pedido", 70},
                                        {"FCH_FAC", "Fecha", 80, data::DisplayFormat::Date},
                                        {"VHC_FAC", "Vehiculo", 160},
                                        {"CLT2_FAC", "Propietario", 160},
                                        {"TOT_FAC", "Total", 90, data::DisplayFormat::Money}});
    cmdBuscar = new QPushButton(QStringLiteral("&Buscar"));
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    connect(cbxBuscarpor, &QComboBox::currentIndexChanged, this, [this] { cbxBuscarporChange(); });
    connect(txtNumero, &QLineEdit::returnPressed, this, [this] { cmdBuscarClick(); });
    connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscarClick(); });
    connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { cmdSeleccionarClick(); });
    connect(grdDatos, &ui::Grid::rowChosen, this, [this] { cmdSeleccionarClick(); });

    auto* criteria = new QHBoxLayout;
    criteria->addWidget(new QLabel(QStringLiteral("Buscar por:")));
    criteria->addWidget(cbxBuscarpor);
    criteria->addWidget(lblNumero);
    criteria->addWidget(txtNumero);
    criteria->addWidget(cmdBuscar);
    grpRelacionate = new QGroupBox(QStringLiteral("Relacionate:"));
    auto* related = new QVBoxLayout(grpRelacionate);
    related->addWidget(grdClientes);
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

TfrmBus_FAC::~TfrmBus_FAC() = default;

void TfrmBus_FAC::cbxBuscarporChange() {
    const int mode = cbxBuscarpor->currentIndex();
    const bool byNumber = mode == ByInvoice || mode == ByOrder;
    lblNumero->setText(mode == ByOrder ? QStringLiteral("Cod. Orden:")
                                       : QStringLiteral("Cod. Factura:"));
    txtNumero->setEnabled(byNumber);
    grpRelacionate->setEnabled(!byNumber);
    if (mode == ByOwner)
        grpResultados->setTitle(QStringLiteral("Propietario:"));
    else if (mode == ByBilledParty)
        grpResultados->setTitle(QStringLiteral("Facturado a:"));
    else
        grpResultados->setTitle(QStringLiteral("Resultados"));
}

void TfrmBus_FAC::cmdBuscarClick() {
    QString column;
    QVariant value;
    switch (cbxBuscarpor->currentIndex()) {
    case ByOwner:
    case ByBilledParty:
        if (customers_->isEmpty())
            return;
        column = cbxBuscarpor->currentIndex() == ByOwner ? QStringLiteral("COD_CLT2")
                                                         : QStringLiteral("COD_CLT");
        value = customers_->field("ID_CLT").asInt();
        break;
    default:
        if (txtNumero->text().isEmpty())
            return;
        column = cbxBuscarpor->currentIndex() == ByOrder ? QStringLiteral("COD_ORD")
                                                         : QStringLiteral("ID_FAC");
        value = txtNumero->text().toInt();
    }
    results_->openQuery(ResultsSql + column + QStringLiteral(" = ? ORDER BY f.ID_FAC"),
                        {.params = {value}});
}

void TfrmBus_FAC::cmdSeleccionarClick() {
    if (results_->isEmpty()) {
        ui::info(QStringLiteral("No hay resultados para seleccionar"), this);
        return;
    }
    if (!invoices_ || invoices_->isEditing()) {
        ui::info(QStringLiteral("En este momento no se puede realizar la Busqueda"), this);
        return;
    }
    invoices_->locate(QStringLiteral("ID_FAC"), results_->field("ID_FAC").asInt());
}

} // namespace tallora::invoicing
