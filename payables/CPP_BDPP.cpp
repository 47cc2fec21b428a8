#include "payables/CPP_BDPP.h"

#include "payables/DAT_CPP.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::payables {

using namespace tallora;

namespace {

// The column each way of searching compares, by the index of "Buscar por:".
const char* const SearchColumns[] = {"ID_DPP", "COD_DRO", "COD_PVD", "COD_PVD"};

} // namespace

TfrmBus_DPP::TfrmBus_DPP(PayablesContext main, data::Dataset& discounts, QWidget* parent)
    : ChildWindow(parent), discounts_(&discounts),
      suppliers_(std::make_unique<data::Dataset>(main.connection())),
      results_(std::make_unique<data::Dataset>(main.connection())) {
    setObjectName(QStringLiteral("frmBus_DPP"));
    setWindowTitle(QStringLiteral("Buscar - Decuento"));
    setClientSize(520, 420);

    cbxBuscarpor = new QComboBox;
    cbxBuscarpor->addItems({QStringLiteral("ID. Decuento"), QStringLiteral("Cod. Decuento"),
                            QStringLiteral("Proveedor"), QStringLiteral("Socio")});
    txtIDDecuento = new QLineEdit;
    txtIDDecuento->setValidator(new QIntValidator(1, 999999999, txtIDDecuento));
    suppliers_->openQuery(QStringLiteral(
        "SELECT DAT_PVD.ID_PVD, DAT_PVD.NOM_PVD FROM DAT_PVD ORDER BY DAT_PVD.NOM_PVD"));
    grdRelacionate = new ui::Grid(*suppliers_, {{"ID_PVD", "ID#", 60}, {"NOM_PVD", "Nombre", 300}});
    results_->openQuery(QStringLiteral(
        "SELECT DAT_DPP.ID_DPP, DAT_DPP.COD_DRO, DAT_DPP.FCH_DPP, DAT_DPP.COD_PVD, "
        "DAT_PVD.NOM_PVD FROM DAT_DPP LEFT JOIN DAT_PVD ON DAT_PVD.ID_PVD = DAT_DPP.COD_PVD "
        "WHERE 1 = 0"));
    grdDatos = new ui::Grid(*results_, {{"ID_DPP", "Descuento No.", 80},
                                        {"COD_DRO", "Cod. Decuento", 80},
                                        {"FCH_DPP", "Fecha", 80},
                                        {"NOM_PVD", "Proveedor", 220}});
    cmdBuscar = new QPushButton(QStringLiteral("&Buscar"));
    cmdSeleccionar = new QPushButton(QStringLiteral("&Seleccionar"));
    connect(cbxBuscarpor, &QComboBox::currentIndexChanged, this, [this] { cbxBuscarporChange(); });
    connect(txtIDDecuento, &QLineEdit::returnPressed, this, [this] { cmdBuscarClick(); });
    connect(cmdBuscar, &QPushButton::clicked, this, [this] { cmdBuscarClick(); });
    connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { cmdSeleccionarClick(); });

    auto* criteria = new QHBoxLayout;
    criteria->addWidget(new QLabel(QStringLiteral("Buscar por:")));
    criteria->addWidget(cbxBuscarpor);
    criteria->addWidget(new QLabel(QStringLiteral("ID. Decuento:")));
    criteria->addWidget(txtIDDecuento);
    criteria->addWidget(cmdBuscar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(criteria);
    layout->addWidget(new QLabel(QStringLiteral("Relacionate:")));
    layout->addWidget(grdRelacionate);
    layout->addWidget(grdDatos);
    layout->addWidget(cmdSeleccionar, 0, Qt::AlignRight);
    cbxBuscarporChange();
}

TfrmBus_DPP::~TfrmBus_DPP() = default;

void TfrmBus_DPP::cbxBuscarporChange() {
    const bool byNumber = cbxBuscarpor->currentIndex() < 2;
    txtIDDecuento->setEnabled(byNumber);
    grdRelacionate->setEnabled(!byNumber);
}

bool TfrmBus_DPP::busy() {
    if (discounts_ && !discounts_->isEditing())
        return false;
    ui::info(QStringLiteral("En este momento no se puede realizar la Busqueda"), this);
    return true;
}

void TfrmBus_DPP::cmdBuscarClick() {
    if (busy())
        return;
    const int mode = std::clamp(cbxBuscarpor->currentIndex(), 0, 3);
    QVariant value;
    if (mode < 2) {
        if (txtIDDecuento->text().isEmpty())
            return;
        value = txtIDDecuento->text().toInt();
    } else {
        if (suppliers_->isEmpty())
            return;
        value = suppliers_->field("ID_PVD").asInt();
    }
    results_->openQuery(
        QStringLiteral("SELECT DAT_DPP.ID_DPP, DAT_DPP.COD_DRO, DAT_DPP.FCH_DPP, DAT_DPP.COD_PVD, "
                       "DAT_PVD.NOM_PVD FROM DAT_DPP LEFT JOIN DAT_PVD ON DAT_PVD.ID_PVD = "
                       "DAT_DPP.COD_PVD WHERE DAT_DPP.%1 = ? ORDER BY DAT_DPP.ID_DPP")
            .arg(QString::fromLatin1(SearchColumns[mode])),
        {.params = {value}});
}

void TfrmBus_DPP::cmdSeleccionarClick() {
    if (results_->isEmpty()) {
        ui::info(QStringLiteral("No hay resultados para seleccionar"), this);
        return;
    }
    if (busy())
        return;
    discounts_->locate(QStringLiteral("ID_DPP"), results_->field("ID_DPP").asInt());
}

} // namespace tallora::payables
