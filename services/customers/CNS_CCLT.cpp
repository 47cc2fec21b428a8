/*
 * Searches the customers by id, by name or without a filter and lists them in a grid, from which
 * one customer opens in a detail view. Each search builds one WHERE condition and reopens the same
 * dataset, which the grid is bound to once, in the constructor. The detail view is filled from
 * that dataset's current row, so it depends on the last search run. Closing the window closes the
 * detail view first and then the query.
 */
#include "services/customers/CNS_CCLT.h"

#include "common/MaintenanceWindows.h"
#include "common/SearchPattern.h"
#include "data/Dataset.h"
#include "services/customers/CNS_CCLT2.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::customers {

using namespace tallora;

namespace {

// The customers with their fiscal type (a customer type, 1 to 5), price
// level, salesman and terms by name; a code that names nothing shows empty.
const QString CustomersSql = QStringLiteral(
    "SELECT DAT_CLT.*, NCF_TIP.DSC_TNCF AS TIP_CLT, CLT_PRC.DSC_PRC AS PRC_CLT, "
    "DAT_VND.NOM_VND AS VND_CLT, DAT_CND.DSC_CND AS CND_CLT FROM DAT_CLT "
    "LEFT JOIN NCF_TIP ON NCF_TIP.ID_TNCF = DAT_CLT.NCTP_CLT AND NCF_TIP.ID_TNCF <= 5 "
    "LEFT JOIN CLT_PRC ON CLT_PRC.ID_PRC = DAT_CLT.COD_PRC "
    "LEFT JOIN DAT_VND ON DAT_VND.ID_VND = DAT_CLT.COD_VND "
    "LEFT JOIN DAT_CND ON DAT_CND.ID_CND = DAT_CLT.COD_CND WHERE ");

} // namespace

TfrmCon_CLT::TfrmCon_CLT(data::Connection& connection, QWidget* parent)
    : ChildWindow(parent), results_(std::make_unique<data::Dataset>(connection)) {
    setObjectName(QStringLiteral("frmCon_CLT"));
    setWindowTitle(QStringLiteral("Consulta - Clientes"));
    setMinimumSize(480, 300);
    setClientSize(760, 420);

    cbxBuscarpor = new QComboBox;
    cbxBuscarpor->setObjectName(QStringLiteral("cbxBuscarpor"));
    cbxBuscarpor->addItems(
        {QStringLiteral("Todos"), QStringLiteral("ID. Cliente"), QStringLiteral("Nombre")});
    lblBuscar = new QLabel;
    lblBuscar->setObjectName(QStringLiteral("lblBuscar"));
    speBuscar = new ui::SpinEdit;
    speBuscar->setObjectName(QStringLiteral("speBuscar"));
    speBuscar->setBounds(1, 999999999);
    txtBuscar = new QLineEdit;
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    txtBuscar->setMaxLength(50);
    cmdBuscar = new QPushButton(QStringLiteral("&Buscar"));
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    cmdVisualizar = new QPushButton(QStringLiteral("&Visualizar Datos"));
    cmdVisualizar->setObjectName(QStringLiteral("cmdVisualizar"));
    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    grdDatos->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Buscar por:")));
    search->addWidget(cbxBuscarpor);
    search->addWidget(lblBuscar);
    search->addWidget(speBuscar);
    search->addWidget(txtBuscar, 1);
    search->addWidget(cmdBuscar);
    search->addStretch();
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(cmdVisualizar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(search);
    layout->addWidget(grdDatos, 1);
    layout->addLayout(actions);

    connect(cbxBuscarpor, &QComboBox::activated, this, &TfrmCon_CLT::cbxBuscarporClick);
    connect(cmdBuscar, &QPushButton::clicked, this, &TfrmCon_CLT::cmdBuscarClick);
    connect(speBuscar, &ui::SpinEdit::enterPressed, this, &TfrmCon_CLT::cmdBuscarClick);
    connect(txtBuscar, &QLineEdit::returnPressed, this, &TfrmCon_CLT::cmdBuscarClick);
    connect(cmdVisualizar, &QPushButton::clicked, this, [this] { cmdVisualizarClick(); });
    connect(grdDatos, &ui::Grid::rowChosen, this, [this] { cmdVisualizarClick(); });

    // Nothing is listed until "&Buscar".
    list(QStringLiteral("1 = 0"), {});
    // The grid is bound after the empty query has been opened: 1 = 0 returns no rows but still
    // gives the result its columns, the joined names such as TIP_CLT included.
    grdDatos->setDataset(*results_,
                         {{"ID_CLT", "ID#", 50},
                          {"NOM_CLT", "Nombre", 200},
                          {"DCL_CLT", "RNC o Cedula", 95},
                          {"TIP_CLT", "Tipo", 120},
                          {"PRC_CLT", "Pre. Cliente", 70},
                          {"LDC_CLT", "Limite de Credito", 100, data::DisplayFormat::Money},
                          {"VND_CLT", "Vendedor", 150},
                          {"CND_CLT", "Condiciones", 100},
                          {"DIR_CLT", "Direccion", 200},
                          {"TL1_CLT", "Telefono1", 100},
                          {"TL2_CLT", "Telefono2", 100},
                          {"FAX_CLT", "Fax", 100},
                          {"EML_CLT", "E-Mail", 150},
                          {"OBS_CLT", "Observaciones", 200}});
    cbxBuscarpor->setCurrentIndex(Todos);
    cbxBuscarporClick();
}

// Defined here, where Dataset is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
TfrmCon_CLT::~TfrmCon_CLT() = default;

void TfrmCon_CLT::cbxBuscarporClick() {
    const int mode = cbxBuscarpor->currentIndex();
    lblBuscar->setVisible(mode != Todos);
    speBuscar->setVisible(mode == PorID);
    txtBuscar->setVisible(mode == PorNombre);
    if (mode == PorID)
        lblBuscar->setText(QStringLiteral("ID. Cliente:"));
    else if (mode == PorNombre)
        lblBuscar->setText(QStringLiteral("Nomb. Cliente:"));
}

// The condition is pasted into the SQL after WHERE, so it must be a complete expression written in
// code; what the user typed goes in params, one value for each ?. Searching for id 25 runs
// "DAT_CLT.ID_CLT = ?" with {25}.
void TfrmCon_CLT::list(const QString& condition, const QVariantList& params) {
    results_->openQuery(CustomersSql + condition + QStringLiteral(" ORDER BY DAT_CLT.ID_CLT"),
                        {.params = params});
}

void TfrmCon_CLT::cmdBuscarClick() {
    switch (cbxBuscarpor->currentIndex()) {
    case PorID:
        list(QStringLiteral("DAT_CLT.ID_CLT = ?"), {speBuscar->value()});
        break;
    case PorNombre:
        // The escape character named here has to match the one ContainsPattern uses, or a typed %
        // or _ would act as a wildcard.
        list(QStringLiteral("DAT_CLT.NOM_CLT LIKE ? ESCAPE '!'"),
             {ContainsPattern(txtBuscar->text())});
        break;
    default:
        list(QStringLiteral("1 = 1"), {});
        break;
    }
}

TfrmCon_CLT2* TfrmCon_CLT::cmdVisualizarClick() {
    if (results_->isEmpty()) {
        ui::error(QStringLiteral("No hay Resultados para VISUALIZAR"), this);
        return nullptr;
    }
    // The view copies the current row in its constructor, so the empty check has to come first.
    detail_ = new TfrmCon_CLT2(*results_);
    detail_->setOpener(this);
    showBeside(this, detail_);
    return detail_;
}

void TfrmCon_CLT::closeEvent(QCloseEvent* event) {
    // detail_ is a QPointer: it is null when no view was opened or once the view has been deleted,
    // so this never touches a dead window.
    if (detail_)
        detail_->close();
    results_->close();
    ChildWindow::closeEvent(event);
}

} // namespace tallora::customers
