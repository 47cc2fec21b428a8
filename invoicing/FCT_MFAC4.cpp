/*
 * Builds the vehicle queries of a search window and writes the vehicle picked there into COD_VHC
 * of the shared DAT_FAC row. Both windows run the same SELECT, one WHERE condition per criterion,
 * and differ in the `selected` callback they install. One then runs a rule handed in by its
 * opener; the other is a wizard step that moves back or on, with DAT_FAC carrying the choices
 * between steps. In that step the `Gen` flag tells a move between steps from an abandoned invoice,
 * whose row is cancelled on close.
 */
#include "invoicing/FCT_MFAC4.h"

#include "data/Dataset.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_GFAC.h"
#include "invoicing/FCT_GFAC3.h"
#include "invoicing/FCT_MEN.h"
#include "services/vehicles/VehicleReference.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::invoicing {

using namespace tallora;

namespace {

// Ends in WHERE, so a condition must always follow. The LEFT JOINs keep vehicles that lack a make,
// model, type, interior or customer. DAT_CLT is joined twice: `c` is the customer in COD_CLT, `s`
// the insurer in COD_CLT2.
const QString Vehicles = QStringLiteral(
    "SELECT v.ID_VHC, v.PLC_VHC, mc.NOM_MCV AS MCV_VHC, md.NOM_MDL AS MDL_VHC, v.CLR_VHC, "
    "v.ANO_VHC, c.NOM_CLT AS CLT_VHC, t.NOM_TVH AS TVH_VHC, v.KLM_VHC, v.CHS_VHC, v.MPD_VHC, "
    "v.APD_VHC, i.DSC_TIN AS TIN_VHC, s.NOM_CLT AS SEG_VHC, v.PLZ_VHC, v.NDR_VHC, v.VNC_VHC, "
    "v.ASG_VHC, v.DSC_VHC, v.COD_CLT, v.COD_CLT2 FROM DAT_VHC v "
    "LEFT JOIN DAT_MCV mc ON mc.ID_MCV = v.COD_MCV LEFT JOIN DAT_MDL md ON md.ID_MDL = v.COD_MDL "
    "LEFT JOIN DAT_CLT c ON c.ID_CLT = v.COD_CLT LEFT JOIN DAT_TVH t ON t.ID_TVH = v.COD_TVH "
    "LEFT JOIN VHC_TIN i ON i.ID_TIN = v.COD_TIN LEFT JOIN DAT_CLT s ON s.ID_CLT = v.COD_CLT2 "
    "WHERE ");

// Each call adds one `?` to bind. With '!' as the escape character, a % or _ preceded by it
// matches literally.
QString like(const char* column) {
    return QString::fromLatin1(column) + QStringLiteral(" LIKE ? ESCAPE '!'");
}

// The parentheses are needed because AND binds tighter than OR: without them the owner filter
// appended later would apply to the last column only.
QString anyOf(std::initializer_list<const char*> columns) {
    QStringList parts;
    for (const char* column : columns)
        parts << like(column);
    return QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")");
}

// These all use alias `c`, so a search by owner data doesn't look at the insurer's name or
// address.
const auto OwnerColumns = {"c.NOM_CLT", "c.DCL_CLT", "c.DIR_CLT", "c.TL1_CLT",
                           "c.TL2_CLT", "c.EML_CLT", "c.OBS_CLT"};

QList<ChoiceSearchWindow::Way> Ways(int owner) {
    const QString mine = owner > 0
                             ? QStringLiteral(" AND (v.COD_CLT = %1 OR v.COD_CLT2 = %1)").arg(owner)
                             : QString();
    const auto way = [&](const char* caption, const QString& condition) {
        return ChoiceSearchWindow::Way{
            QString::fromLatin1(caption), QStringLiteral("Valor:"), false,
            Vehicles + condition + mine + QStringLiteral(" ORDER BY v.PLC_VHC, v.ID_VHC")};
    };
    return {
        way("Todo", QStringLiteral("(") +
                        anyOf({"v.PLC_VHC", "v.CHS_VHC", "v.NIV_VHC", "mc.NOM_MCV", "v.CLR_VHC",
                               "v.CCLR_VHC"}) +
                        QStringLiteral(" OR ") + anyOf(OwnerColumns) + QStringLiteral(")")),
        way("Placa", like("v.PLC_VHC")),
        way("Chassis", like("v.CHS_VHC")),
        way("NIV", like("v.NIV_VHC")),
        way("Marca", like("mc.NOM_MCV")),
        way("Color", anyOf({"v.CLR_VHC", "v.CCLR_VHC"})),
        way("Datos del Propietario", anyOf(OwnerColumns)),
    };
}

} // namespace

VehicleSearch::VehicleSearch(const QString& caption, TfrmMen_FCT& main, int owner, QWidget* parent)
    : ChoiceSearchWindow(caption, main.connection(), Ways(owner),
                         {{"ID_VHC", "ID#", 50},
                          {"PLC_VHC", "Placa", 70},
                          {"MCV_VHC", "Marca", 90},
                          {"MDL_VHC", "Modelo", 90},
                          {"CLR_VHC", "Color", 80},
                          {"ANO_VHC", "Año", 45},
                          {"CLT_VHC", "Cliente", 160},
                          {"TVH_VHC", "Tipo", 80},
                          {"KLM_VHC", "Kilometraje", 70},
                          {"CHS_VHC", "Chassis", 120},
                          {"MPD_VHC", "Mes Prod.", 50},
                          {"APD_VHC", "Año Prod.", 50},
                          {"TIN_VHC", "Interior", 60},
                          {"SEG_VHC", "Aseguradora", 160},
                          {"PLZ_VHC", "Poliza", 100},
                          {"NDR_VHC", "No. Reclamo", 100},
                          {"VNC_VHC", "Venc. Poliza", 80, data::DisplayFormat::Date},
                          {"ASG_VHC", "Asegurado", 160},
                          {"DSC_VHC", "Descripcion", 200}},
                         Todo, parent),
      main_(main) {
    setFixedClientSize(640, 380);
}

TfrmMan_FAC4::TfrmMan_FAC4(TfrmMen_FCT& main, std::function<void()> vehicleRule, QWidget* parent)
    : VehicleSearch(QStringLiteral("Buscar - Vehiculo"), main, 0, parent),
      vehicleRule_(std::move(vehicleRule)) {
    setObjectName(QStringLiteral("frmMan_FAC4"));
    cmdCancelar->setText(QStringLiteral("&Cerrar"));
    selected = [this](data::Dataset& row) {
        data::Dataset& fac = *main_.data().DAT_FAC;
        // The window stays open after a choice, so the invoice may have left insert or edit state
        // by the next one; the choice is then ignored.
        if (!fac.isEditing())
            return false;
        fac.setValue("COD_VHC", row.field("ID_VHC").asInt());
        // Runs after COD_VHC is set, so the rule sees the new vehicle. An empty function is
        // allowed.
        if (vehicleRule_)
            vehicleRule_();
        return false;
    };
    cmdBuscarClick();
}

// The owner is read from COD_CLT2 of the invoice row once, during construction, so that field must
// be filled before this window is created. With 0 there the search isn't limited to one customer.
TfrmGen_FAC4::TfrmGen_FAC4(TfrmMen_FCT& main, QWidget* parent)
    : VehicleSearch(QStringLiteral("Generar - Facturas - Vehiculo"), main,
                    main.data().DAT_FAC->field("COD_CLT2").asInt(), parent) {
    setObjectName(QStringLiteral("frmGen_FAC4"));
    lblVehiculo = new QLabel;
    lblVehiculo->setObjectName(QStringLiteral("lblVehiculo"));
    cmdAnterior = new QPushButton(QStringLiteral("&Anterior"));
    cmdSiguiente = new QPushButton(QStringLiteral("&Siguiente"));
    connect(cmdAnterior, &QPushButton::clicked, this, [this] { cmdAnteriorClick(); });
    connect(cmdSiguiente, &QPushButton::clicked, this, [this] { cmdSiguienteClick(); });
    auto* vehicle = new QHBoxLayout;
    vehicle->addWidget(new QLabel(QStringLiteral("Vehiculo:")));
    vehicle->addWidget(lblVehiculo, 1);
    rows()->addLayout(vehicle);
    auto* steps = new QHBoxLayout;
    steps->addWidget(cmdAnterior);
    steps->addStretch();
    steps->addWidget(cmdSiguiente);
    rows()->addLayout(steps);
    setFixedClientSize(640, 420);
    selected = [this](data::Dataset& row) {
        main_.data().DAT_FAC->setValue("COD_VHC", row.field("ID_VHC").asInt());
        showVehicle();
        cmdSiguiente->setFocus();
        return false;
    };
    cmdBuscarClick();
    // The row may already hold a vehicle when this step opens, so the label is filled before any
    // choice is made.
    showVehicle();
}

// Reads the vehicle back from the invoice row rather than from the search results, so the label
// shows what will be billed. COD_VHC 0 means none chosen and leaves it blank.
void TfrmGen_FAC4::showVehicle() {
    const int vehicle = main_.data().DAT_FAC->field("COD_VHC").asInt();
    lblVehiculo->setText(vehicle == 0 ? QString()
                                      : vehicles::VehicleReference(main_.connection(), vehicle));
}

TfrmGen_FAC3* TfrmGen_FAC4::cmdAnteriorClick() {
    // Must be set before `close()`, or `closeEvent` would cancel the row that the owner step goes
    // on using.
    Gen = true;
    close();
    auto* owner = new TfrmGen_FAC3(main_);
    owner->setOpenedBy(main_.Facturas1);
    main_.showChild(owner);
    return owner;
}

TfrmMan_FAC2* TfrmGen_FAC4::cmdSiguienteClick() {
    data::Dataset& fac = *main_.data().DAT_FAC;
    const int vehicle = fac.field("COD_VHC").asInt();
    if (vehicle == 0) {
        ui::error(QStringLiteral("No ha Seleccionado el Vehiculo"), this);
        return nullptr;
    }
    // COD_CLT2 differs by table: in DAT_VHC it is the insurer, in DAT_FAC the owner. With owner 12
    // and insurer 40 the invoice bills 40; with insurer 0 or null, `toInt()` gives 0 and it bills
    // 12. COD_CLT is set before the editor opens on the row.
    const int insurer =
        main_.connection()
            .scalar(QStringLiteral("SELECT COD_CLT2 FROM DAT_VHC WHERE ID_VHC = ?"), {vehicle})
            .toInt();
    fac.setValue("COD_CLT", insurer > 0 ? insurer : fac.field("COD_CLT2").asInt());
    Gen = true;
    close();
    return OpenStartedInvoice(main_, QStringLiteral("Generar - Facturas"), std::nullopt);
}

void TfrmGen_FAC4::closeEvent(QCloseEvent* event) {
    // The base class goes first because it may refuse the close; the new invoice is dropped only
    // once the close is accepted and no step button caused it.
    ChoiceSearchWindow::closeEvent(event);
    if (event->isAccepted() && !Gen)
        main_.data().DAT_FAC->cancel();
}

} // namespace tallora::invoicing
