/*
 * Turns the chosen filter and sort into one SQL statement and opens it in DAT_ORD21, a dataset the
 * main window owns. The constructor creates that dataset if needed and ends with a first
 * unfiltered search, so the other handlers can count on it. The index of cboVer steers three
 * places that must agree: which inputs are visible, which condition is added and where Enter moves
 * the focus. From a row the user goes on to the registration, by way of the main window's order
 * list, or to a view of the order's lines.
 */
#include "workshop/ADT_CORD12.h"

#include "common/SearchPattern.h"
#include "data/Dataset.h"
#include "services/vehicles/VehicleReference.h"
#include "ui/DataControls.h"
#include "ui/Dialogs.h"
#include "workshop/ADT_MEN.h"
#include "workshop/ADT_MORD2221.h"
#include "workshop/ADT_MORD2222.h"
#include "workshop/DAT_ADT.h"
#include "workshop/OrderLinesView.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora::workshop {

using namespace tallora;
using data::DisplayFormat;

namespace {

// Puts caption and input into one box, so that hiding the box hides both. The box has no parent
// yet; it gets one from the layout it is added to.
QWidget* labelled(const QString& caption, QWidget* input) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(caption));
    row->addWidget(input, 1);
    return box;
}

} // namespace

// The order of the steps matters: inputs_ must be filled before cboVerChange() indexes it, and
// both the dataset and the grid must exist before cmdFiltrarClick() binds one to the other.
TfrmCon_ORD12::TfrmCon_ORD12(TfrmMen_ADT& main, QWidget* parent)
    : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmCon_ORD12"));
    setWindowTitle(QStringLiteral("Consulta - Ordenes"));
    setClientSize(900, 420);
    setMinimumSize(633, 350);

    cboVer = new QComboBox;
    // The positions must follow the enum Ver, because the code switches on currentIndex().
    cboVer->addItems({QStringLiteral("Todos"), QStringLiteral("Abiertas"),
                      QStringLiteral("Por Placa"), QStringLiteral("Por Codigo"),
                      QStringLiteral("Por Vendedor"), QStringLiteral("Por Dia"),
                      QStringLiteral("Desde - Hasta")});
    cboOrganizar = new QComboBox;
    // The positions must follow the orders array in cmdFiltrarClick(), which maps each one to a
    // column.
    cboOrganizar->addItems({QStringLiteral("Por Codigo"), QStringLiteral("Por Fecha"),
                            QStringLiteral("Por Cliente"), QStringLiteral("Por Vendedor"),
                            QStringLiteral("Por Numero de C.F.")});
    txtPlaca = new QLineEdit;
    txtPlaca->setMaxLength(8);
    spnCodigo = new ui::SpinEdit;
    spnVendedor = new ui::SpinEdit;
    for (ui::SpinEdit* spin : {spnCodigo, spnVendedor}) {
        // The lower bound of 1 keeps zero and negative keys out of the searches by order and by
        // seller.
        spin->setBounds(1, 999999999);
        spin->setValue(1);
        connect(spin, &ui::SpinEdit::enterPressed, this, [this] { filterAndGo(); });
    }
    dtpDia = new ui::DateEdit;
    dtpDesde = new ui::DateEdit;
    dtpHasta = new ui::DateEdit;
    connect(txtPlaca, &QLineEdit::returnPressed, this, [this] { filterAndGo(); });
    cmdFiltrar = new QPushButton(QStringLiteral("&Filtrar"));
    cmdAbrirMantenimiento = new QPushButton(QStringLiteral("&Abrir Mantenimiento"));
    cmdDetalles = new QPushButton(QStringLiteral("&Detalles"));
    connect(cmdFiltrar, &QPushButton::clicked, this, [this] { cmdFiltrarClick(); });
    connect(cmdAbrirMantenimiento, &QPushButton::clicked, this,
            [this] { cmdAbrirMantenimientoClick(); });
    connect(cmdDetalles, &QPushButton::clicked, this, [this] { cmdDetallesClick(); });
    // activated is emitted for a choice by the user and not for setCurrentIndex(), so the
    // constructor and startOnPlate() call cboVerChange() themselves.
    connect(cboVer, &QComboBox::activated, this, [this] { cboVerChange(); });

    // An earlier query window may have left the dataset behind, closed; it is then used again.
    if (!main_.DAT_ORD21)
        main_.DAT_ORD21 = std::make_unique<data::Dataset>(main_.connection());
    grdDatos = new ui::Grid;
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    connect(grdDatos, &QAbstractItemView::doubleClicked, this,
            [this] { cmdAbrirMantenimientoClick(); });
    grdDatos->setTabTargets(cboVer, cboVer);

    auto* filters = new QHBoxLayout;
    filters->addWidget(labelled(QStringLiteral("Ver:"), cboVer));
    filters->addWidget(labelled(QStringLiteral("Organizar:"), cboOrganizar));
    // cboVerChange() reaches these boxes by number: 0 for the plate, 1 for the order, 2 for the
    // seller, 3 for the day, 4 and 5 for the range. A new input in the middle would shift the
    // others.
    inputs_ = {labelled(QStringLiteral("Placa:"), txtPlaca),
               labelled(QStringLiteral("Cod. Orden:"), spnCodigo),
               labelled(QStringLiteral("ID# Vendedor:"), spnVendedor),
               labelled(QStringLiteral("Dia:"), dtpDia),
               labelled(QStringLiteral("Desde:"), dtpDesde),
               labelled(QStringLiteral("Hasta:"), dtpHasta)};
    for (QWidget* input : inputs_)
        filters->addWidget(input);
    filters->addStretch();
    filters->addWidget(cmdFiltrar);
    filters->addWidget(cmdAbrirMantenimiento);
    filters->addWidget(cmdDetalles);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(filters);
    layout->addWidget(grdDatos, 1);

    // These widgets get their Enter key from eventFilter(). The plate box and the two number boxes
    // are left out because they report Enter through signals connected above; with both ways
    // active, one key press could search twice.
    for (QWidget* w : std::initializer_list<QWidget*>{cboVer, cboOrganizar, dtpDia, dtpDesde,
                                                      dtpHasta, grdDatos})
        w->installEventFilter(this);

    cboVer->setCurrentIndex(Todos);
    cboVerChange();
    cmdFiltrarClick();
}

void TfrmCon_ORD12::cboVerChange() {
    for (QWidget* input : inputs_)
        input->hide();
    switch (cboVer->currentIndex()) {
    case PorPlaca:
        txtPlaca->clear();
        inputs_[0]->show();
        break;
    case PorCodigo:
        inputs_[1]->show();
        break;
    case PorVendedor:
        inputs_[2]->show();
        break;
    case PorDia:
        dtpDia->setValue(QDate::currentDate());
        inputs_[3]->show();
        break;
    case DesdeHasta:
        dtpDesde->setValue(QDate::currentDate());
        // The search includes both ends, so the range offered on the 10th runs from the 10th to
        // the 17th, eight dates in all.
        dtpHasta->setValue(QDate::currentDate().addDays(7));
        inputs_[4]->show();
        inputs_[5]->show();
        break;
    default:
        break;
    }
}

void TfrmCon_ORD12::cmdFiltrarClick() {
    // IDN_ORD is IDC_DOC or, while that is 0, the order's own key made negative: order 57 then
    // shows as -57. The left joins keep orders that have no client, vehicle or currency row. The
    // aliases v, m and d go to both vehicle helpers and must stay the same in each. The closing
    // COD_USR1 condition holds for each filter and lets the cases below simply append " AND ...".
    QString sql =
        QStringLiteral("SELECT DAT_ORD.*, If(DAT_ORD.IDC_DOC = 0, (DAT_ORD.ID_ORD * -1), "
                       "DAT_ORD.IDC_DOC) AS IDN_ORD, (DAT_ORD.STOT1_ORD + DAT_ORD.STOT2_ORD) AS "
                       "STOT3_ORD, c2.NOM_CLT AS CLT_ORD, c.NOM_CLT AS FCT_ORD, ") +
        vehicles::VehicleReferenceSql("v", "m", "d") +
        QStringLiteral(" AS REF_VHC, v.ANO_VHC, v.KLM_VHC, v.CHS_VHC, mn.SBL_MND, ") +
        OrderInvoiceSql("DAT_ORD") +
        QStringLiteral(
            " AS EST_FAC FROM DAT_ORD LEFT JOIN DAT_CLT AS c ON c.ID_CLT = DAT_ORD.COD_CLT "
            "LEFT JOIN DAT_CLT AS c2 ON c2.ID_CLT = DAT_ORD.COD_CLT2 LEFT JOIN DAT_VHC AS v ON "
            "v.ID_VHC = DAT_ORD.COD_VHC") +
        vehicles::VehicleJoinsSql("v", "m", "d") +
        QStringLiteral(" LEFT JOIN DAT_MND AS mn ON mn.ID_MND = DAT_ORD.COD_MND WHERE "
                       "DAT_ORD.COD_USR1 >= 0");
    QVariantList params;
    switch (cboVer->currentIndex()) {
    case Abiertas:
        sql += QStringLiteral(" AND DAT_ORD.EST_ORD = 'PR'");
        break;
    case PorPlaca:
        // Orders without a vehicle row drop out here whatever the plate box holds.
        sql += QStringLiteral(" AND v.ID_VHC IS NOT NULL AND v.PLC_VHC LIKE ? ESCAPE '!'");
        params << ContainsPattern(txtPlaca->text());
        break;
    case PorCodigo:
        sql += QStringLiteral(" AND DAT_ORD.ID_ORD = ?");
        params << spnCodigo->value();
        break;
    case PorVendedor:
        sql += QStringLiteral(" AND DAT_ORD.COD_VND = ?");
        params << spnVendedor->value();
        break;
    case PorDia:
        sql += QStringLiteral(" AND DAT_ORD.TPE_ORD = ?");
        params << dtpDia->value();
        break;
    case DesdeHasta: {
        const QDate a = dtpDesde->value();
        const QDate b = dtpHasta->value();
        sql += QStringLiteral(" AND DAT_ORD.TPE_ORD BETWEEN ? AND ?");
        // The dates may be entered in either order: from the 20th to the 5th is searched as the
        // 5th to the 20th. BETWEEN with the larger bound first would match nothing.
        params << std::min(a, b) << std::max(a, b);
        break;
    }
    default:
        break;
    }
    static const char* const orders[] = {"ID_ORD", "TPE_ORD", "COD_CLT", "COD_VND", "COD_NCCL"};
    // A column name cannot be a query parameter, so it is taken from the fixed array and not from
    // input. The clamp turns -1, a combo with no selection, into 0. ID_ORD comes last to give
    // orders with the same date, client or seller a settled sequence.
    sql += QStringLiteral(" ORDER BY DAT_ORD.") +
           QLatin1String(orders[std::clamp(cboOrganizar->currentIndex(), 0, 4)]) +
           QStringLiteral(", DAT_ORD.ID_ORD");
    data::Dataset& list = *main_.DAT_ORD21;
    // True for the first search of each window, because closeEvent() closes the dataset; that is
    // when the new grid needs its columns. Later searches close and reopen the dataset under a
    // grid already bound.
    const bool first = !list.isOpen();
    if (!first)
        list.close();
    list.openQuery(sql, {.params = params});
    // The "Codigo" column shows IDN_ORD, which can be negative or differ from the key. The
    // handlers and the "Por Codigo" filter work with ID_ORD instead.
    if (first)
        grdDatos->setDataset(list,
                             {{"IDN_ORD", "Codigo", 60},
                              {"FCH_ORD", "Fecha", 80, DisplayFormat::Date},
                              {"CLT_ORD", "Cliente", 170},
                              {"REF_VHC", "Vehiculo", 200},
                              {"ANO_VHC", "Año", 45},
                              {"KLM_VHC", "Kilometraje", 80},
                              {"CHS_VHC", "Chassis", 110},
                              {"FCT_ORD", "Facturado a", 170},
                              {"TPE_ORD", "Tiempo de Entrega", 115, DisplayFormat::Date},
                              {"TPA_ORD", "Total de Piezas a Trabajar", 160, DisplayFormat::Rate},
                              {"STOT1_ORD", "Sub-Total 1", 90, DisplayFormat::Money},
                              {"STOT2_ORD", "Sub-Total 2", 90, DisplayFormat::Money},
                              {"STOT3_ORD", "Sub-Total 3", 90, DisplayFormat::Money},
                              {"DES_ORD", "Desc. %", 55, DisplayFormat::Rate},
                              {"DES2_ORD", "Descuento", 85, DisplayFormat::Money},
                              {"DES21_ORD", "Desc. %", 55, DisplayFormat::Rate},
                              {"DES22_ORD", "Descuento", 85, DisplayFormat::Money},
                              {"IMP_ORD", "ITBIS %", 55},
                              {"IMP2_ORD", "ITBIS", 85, DisplayFormat::Money},
                              {"SBL_MND", "Simbolo", 50},
                              {"TDC_ORD", "Tasa de Cambio", 70, DisplayFormat::Rate},
                              {"TOT_ORD", "Total", 100, DisplayFormat::Money},
                              {"EST_FAC", "Factura", 85},
                              {"NOT_ORD", "Notas", 200},
                              {"EST_ORD", "Estado", 50},
                              {"COD_EDM", "Estado de Modificado", 80}});
}

// With no match the focus stays in the input, ready for another value. A single match goes through
// cmdAbrirMantenimientoClick() and so is still subject to the maintenance right.
void TfrmCon_ORD12::filterAndGo() {
    cmdFiltrarClick();
    data::Dataset& list = *main_.DAT_ORD21;
    if (list.recordCount() == 1)
        cmdAbrirMantenimientoClick();
    else if (!list.isEmpty())
        grdDatos->setFocus();
}

void TfrmCon_ORD12::startOnPlate() {
    cboVer->setCurrentIndex(PorPlaca);
    // Has to come before the search, since it empties the plate box that the search reads.
    cboVerChange();
    dtpDesde->setValue(QDate::currentDate());
    dtpHasta->setValue(QDate::currentDate().addDays(7));
    cmdFiltrarClick();
    txtPlaca->setFocus();
}

// The registration is not opened directly: the order is first made current in the main window's
// order list, and that list's own update action then opens it.
TfrmMan_ORD2222* TfrmCon_ORD12::cmdAbrirMantenimientoClick() {
    // Registrations are maintenance: the query alone does not open them.
    if (!main_.hasRight(QStringLiteral("ADMT_EST")))
        return nullptr;
    data::Dataset& list = *main_.DAT_ORD21;
    if (list.isEmpty()) {
        ui::info(QStringLiteral("No hay Ordenes para ACTUALIZAR"), this);
        return nullptr;
    }
    const int orderId = list.field("ID_ORD").asInt();
    // Opens the order list or returns the one already open, so an order may be in progress there;
    // the next test looks for that.
    TfrmMan_ORD2221* orders = main_.OrdenesAjusteros1Click();
    // DAT_ORD2 belongs to the data module and is shared, so moving to another order would disturb
    // the one being edited. After this refusal the order list stays open.
    if (main_.data().DAT_ORD2->isEditing()) {
        ui::error(QStringLiteral("No puede Abrir en modo de EDICION una Orden con otra Orden "
                                 "siendo Trabajada"),
                  this);
        return nullptr;
    }
    // The list's choice is set and applied first and the order located afterwards, because a
    // reload after locate() could leave another row current when cmdActualizarClick() runs.
    orders->rgpOrdenes->setItemIndex(0);
    orders->rgpOrdenesClick();
    orders->dataset().locate(QStringLiteral("ID_ORD"), orderId);
    return orders->cmdActualizarClick();
}

OrderLinesView* TfrmCon_ORD12::cmdDetallesClick() {
    data::Dataset& list = *main_.DAT_ORD21;
    if (list.isEmpty())
        return nullptr;
    auto* view = new OrderLinesView(main_.connection(), list.field("ID_ORD").asInt(), true,
                                    QStringLiteral("Ordenes de Pedido - Todos los Detalles"));
    ui::disableWhileOpen(view, this);
    main_.showChild(view);
    return view;
}

// Leads the Enter key from "Ver:" to "Organizar:", then to the input of the chosen filter and
// finally to the search. Returning true consumes the key; returning false leaves it to the widget,
// so typing and arrow keys work as usual.
bool TfrmCon_ORD12::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return ChildWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter opens the registration of the current row, as a double click does. Other keys go to
    // the grid.
    if (watched == grdDatos) {
        if (enter) {
            cmdAbrirMantenimientoClick();
            return true;
        }
        return false;
    }
    if (!enter)
        return false;
    if (watched == cboVer) {
        cboOrganizar->setFocus();
        return true;
    }
    if (watched == cboOrganizar) {
        switch (cboVer->currentIndex()) {
        // These two filters have no input to visit, so Enter searches at once and moves to the
        // result.
        case Todos:
        case Abiertas:
            cmdFiltrarClick();
            grdDatos->setFocus();
            break;
        case PorPlaca:
            txtPlaca->setFocus();
            break;
        case PorCodigo:
            spnCodigo->setFocus();
            break;
        case PorVendedor:
            spnVendedor->setFocus();
            break;
        case PorDia:
            dtpDia->setFocus();
            break;
        default:
            dtpDesde->setFocus();
            break;
        }
        return true;
    }
    // Both are the last input of their filter, so Enter here completes it and may open a single
    // match.
    if (watched == dtpDia || watched == dtpHasta) {
        filterAndGo();
        return true;
    }
    // Enter in the first date already searches with the end date as it stands, then moves on to
    // that end date. A single match is not opened yet, as the range may still change.
    if (watched == dtpDesde) {
        cmdFiltrarClick();
        dtpHasta->setFocus();
        return true;
    }
    return false;
}

// The dataset is closed but not deleted. Closing it also matters to the next query window:
// cmdFiltrarClick() gives a grid its columns only when it finds the dataset closed.
void TfrmCon_ORD12::closeEvent(QCloseEvent* event) {
    // The list lives in the main window and goes with the query.
    if (main_.DAT_ORD21 && main_.DAT_ORD21->isOpen())
        main_.DAT_ORD21->close();
    ChildWindow::closeEvent(event);
}

} // namespace tallora::workshop
