/*
 * Edits one formula: a header row supplied by the caller and its paint lines, staged in FPT_DTA
 * under the temporary key. Each change to the lines has to be followed by totales(), which carries
 * their sum into the header. On saving, the overridden steps check the formula, rescale its parts
 * before the header is posted, write the log and the mirror copy, and bring the list up to date.
 */
#include "inventory/INV_MFPT2.h"

#include "common/SIS_SMOD.h"
#include "common/SearchPattern.h"
#include "data/Command.h"
#include "inventory/DAT_INV.h"
#include "inventory/FormControls.h"
#include "inventory/Formulas.h"
#include "inventory/INV_MPFPT2.h"
#include "ui/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora::inventory {

using namespace tallora;

TfrmMan_FPT2::TfrmMan_FPT2(InventoryContext main, data::Dataset& formula, QWidget* parent)
    : DocumentEditor(formula, QStringLiteral("ID_FPT"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_FPT2"));
    setWindowTitle(QStringLiteral("Formulas"));
    setFixedClientSize(620, 470);
    TInv_Dat& data = main.data();

    // Each formula form keeps its lines apart: a paint exit may open a new
    // formula while another is being edited.
    FPT_DTA = std::make_unique<data::Dataset>(connection());
    FPT_DTA->openTable(QStringLiteral("FPT_DTA"),
                       {.filter = QStringLiteral("COD_FPT = ?"), .params = {0}});
    // A line stores the article's key alone; the name shown in the grid is looked up from DAT_ATR.
    FPT_DTA->addLookupField(QStringLiteral("NOM_ATR"), {QStringLiteral("COD_ATR")}, *data.DAT_ATR,
                            {QStringLiteral("ID_ATR")}, QStringLiteral("NOM_ATR"));

    txtCodigo = FieldBox(formula, "IDN_FPT");
    txtNombre = FieldBox(formula, "NOM_FPT");
    txtDescripcion = FieldBox(formula, "DSC_FPT");
    txtTotal = FieldBox(formula, "TOT_FPT", data::DisplayFormat::Rate);
    // The total is derived from the lines by totales(), so a typed figure would be overwritten at
    // the next recount.
    txtTotal->setReadOnly(true);
    txtPlaca = new QLineEdit;
    txtPlaca->setObjectName(QStringLiteral("txtPlaca"));
    txtPlaca->setMaxLength(8);
    txtOnzas = new QLineEdit;
    txtOnzas->setObjectName(QStringLiteral("txtOnzas"));
    cmdBuscar = NamedButton(QStringLiteral("Buscar"), "cmdBuscar");
    cbxVehiculo = new ui::LookupCombo;
    cbxVehiculo->setObjectName(QStringLiteral("cbxVehiculo"));
    cbxVehiculo->setList(*data.DAT_VHC2, QStringLiteral("ID_VHC"), QStringLiteral("REF_VHC"));
    cbxVehiculo->bind(formula, QStringLiteral("COD_VHC"));

    grdProductos = new ui::Grid;
    grdProductos->setObjectName(QStringLiteral("grdProductos"));
    grdProductos->setDataset(
        *FPT_DTA,
        {{QStringLiteral("NOM_ATR"), QStringLiteral("Producto"), 380},
         {QStringLiteral("CNT_ATR"), QStringLiteral("Partes"), 100, data::DisplayFormat::Rate}});
    const LineButtons lineButtons = addLineButtons(
        grdProductos, {}, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    SignLineButtons(lineButtons, this);
    cmdAnadir = lineButtons.add;
    cmdRemover = lineButtons.remove;
    cmdModificar = lineButtons.modify;

    auto* plate = new QHBoxLayout;
    plate->addWidget(txtPlaca, 1);
    plate->addWidget(cmdBuscar);
    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Nombre:"), txtNombre);
    fields()->addRow(QStringLiteral("Placa:"), plate);
    fields()->addRow(QStringLiteral("Vehiculo:"), cbxVehiculo);
    fields()->addRow(QStringLiteral("Descripcion:"), txtDescripcion);
    fields()->addRow(QStringLiteral("Total Peso en Unidad Partes:"), txtTotal);
    fields()->addRow(QStringLiteral("Cantidad de Onzas a Preparar:"), txtOnzas);
    fields()->addRow(lineButtons.row);

    // Enter, the search button, or leaving the box after typing a plate, searches it.
    auto* lookup = new ui::CodeLookup(txtPlaca, [this] {
        txtPlacaSearch();
        return true;
    });
    connect(cmdBuscar, &QToolButton::clicked, lookup, &ui::CodeLookup::lookUp);
    // Plate and vehicle follow each other: a plate search sets the vehicle, and choosing a vehicle
    // fills in its plate.
    connect(cbxVehiculo, &ui::LookupCombo::keyChosen, this, &TfrmMan_FPT2::cbxVehiculoClick);
    grdProductos->setTabTargets(txtNombre, cmdAceptar);

    // The lines are registered before the document is opened, as totales() and checkDocument()
    // reach them through lineSet().
    addLineSet(*FPT_DTA, QStringLiteral("FPT_DTA"), QStringLiteral("COD_FPT"));
    openDocument();
    // The plate is not a field of the formula, so for a stored formula it has to be fetched from
    // its vehicle once the header is open.
    cbxVehiculoClick();
}

TfrmMan_FPT2::~TfrmMan_FPT2() = default;

// Sums CNT_ATR over the staged lines: parts of 10 and 20.5 give a TOT_FPT of 30.5. Outside insert
// or edit state the header cannot take the value, so nothing happens.
void TfrmMan_FPT2::totales() {
    data::Dataset& fpt = dataset();
    if (!fpt.isEditing())
        return;
    fpt.setValue(QStringLiteral("TOT_FPT"), lineSet().sumOf(QStringLiteral("CNT_ATR")));
}

// Finds a vehicle by the typed plate. The pattern may fit several plates, and the lowest ID_VHC
// wins: of vehicles 7 and 12, 7 is taken. With a blank box or no match the formula keeps the
// vehicle it had.
void TfrmMan_FPT2::txtPlacaSearch() {
    const QString plate = txtPlaca->text().trimmed();
    if (!dataset().isEditing() || plate.isEmpty())
        return;
    const QVariant vehicle = connection().scalar(
        QStringLiteral("SELECT ID_VHC FROM DAT_VHC WHERE PLC_VHC LIKE ? ESCAPE '!' ORDER BY "
                       "ID_VHC LIMIT 1"),
        {ContainsPattern(plate)});
    if (!vehicle.isValid() || vehicle.isNull())
        return;
    dataset().setValue(QStringLiteral("COD_VHC"), vehicle.toInt());
    // The key was written straight into the dataset, so the combo is told to show it.
    cbxVehiculo->link().refresh();
}

// Fills the plate box from the header's vehicle. A key with no vehicle behind it, such as the 0 of
// a new formula, gives an empty text and so clears the box.
void TfrmMan_FPT2::cbxVehiculoClick() {
    if (!dataset().isEditing())
        return;
    txtPlaca->setText(connection()
                          .scalar(QStringLiteral("SELECT PLC_VHC FROM DAT_VHC WHERE ID_VHC = ?"),
                                  {dataset().value(QStringLiteral("COD_VHC")).toInt()})
                          .toString());
}

void TfrmMan_FPT2::openLine(const QString& caption) {
    auto* dialog = new TfrmMan_PFPT2(*FPT_DTA);
    dialog->setWindowTitle(caption);
    // The total takes in the lines so far before a further blank line is started in the same
    // dialog.
    dialog->nextLine = [this] {
        totales();
        startLine();
    };
    showLineDialog(dialog, *FPT_DTA);
}

void TfrmMan_FPT2::startLine() {
    startNewLine(*FPT_DTA);
    FPT_DTA->setValue(QStringLiteral("COD_ATR"), 0);
    FPT_DTA->setValue(QStringLiteral("CNT_ATR"), 0.0);
}

void TfrmMan_FPT2::cmdAnadirClick() {
    if (!dataset().isEditing())
        return;
    // The dialog works on the current row of FPT_DTA, so the new line must exist before it opens.
    startLine();
    openLine(QStringLiteral("Productos - Añadir"));
}

void TfrmMan_FPT2::cmdModificarClick() {
    // The header is tested first: startLineEdit has effects of its own and must not run while the
    // formula is not being edited.
    if (!dataset().isEditing() ||
        !startLineEdit(*FPT_DTA, QStringLiteral("No hay Productos para MODIFICAR")))
        return;
    openLine(QStringLiteral("Productos - Modificar"));
}

void TfrmMan_FPT2::cmdRemoverClick() {
    if (!dataset().isEditing())
        return;
    // The whole formula goes at once; "&Cancelar" still brings a stored one back.
    if (FPT_DTA->isEmpty()) {
        ui::error(QStringLiteral("No hay Productos para REMOVER"), this);
        return;
    }
    // The delete goes straight to the table and touches only rows under the temporary key. The
    // dataset does not see it, hence the requery, and the total is recounted after that.
    connection().exec(QStringLiteral("DELETE FROM FPT_DTA WHERE COD_FPT = ?"), {temporaryKey()});
    FPT_DTA->requery();
    totales();
}

// Needs a header in insert or edit state, as it sets the vehicle directly. The exit's lines are
// added in the database under the temporary key, so FPT_DTA must be read again before totales()
// can count them. Lines already staged stay.
void TfrmMan_FPT2::takeExit(int vehicle, int exit) {
    dataset().setValue(QStringLiteral("COD_VHC"), vehicle);
    cbxVehiculo->link().refresh();
    cbxVehiculoClick();
    CopyExitLinesToFormula(connection(), exit, temporaryKey());
    FPT_DTA->requery();
    totales();
}

bool TfrmMan_FPT2::checkDocument() {
    totales();
    if (lineSet().count() == 0) {
        ui::error(QStringLiteral("No se han Detallado Productos para Registrar"), this);
        return false;
    }
    const QString code = dataset().value(QStringLiteral("IDN_FPT")).toString();
    // The formula's own key goes along, so that saving it again under an unchanged code is not
    // taken for a clash.
    if (const auto owner = FormulaCodeOwner(connection(), code,
                                            dataset().value(QStringLiteral("ID_FPT")).toInt())) {
        ui::error(QStringLiteral("El Codigo: ") + code +
                      QStringLiteral(" pertenece,\n\ral Producto: ") + *owner,
                  this);
        return false;
    }
    return true;
}

void TfrmMan_FPT2::beforeHeaderPost(data::DatasetState state) {
    Q_UNUSED(state);
    // The parts are kept as shares of one total, whatever was typed.
    dataset().setValue(QStringLiteral("TOT_FPT"),
                       data::Money::fromDouble(RescaleFormulaLines(connection(), temporaryKey())));
}

// The state passed in tells a creation from a change; it is the state the header was saved from,
// and picks the wording of the log line.
void TfrmMan_FPT2::postEntries(int id, data::DatasetState state) {
    WriteUserLog(connection(), main_.userId(),
                 (state == data::DatasetState::Insert
                      ? QStringLiteral("Creacion de la Formula de Materiales, con el ID: ")
                      : QStringLiteral("Modificacion de la Formula de Materiales, con el ID: ")) +
                     QString::number(id) + QStringLiteral("."));
}

void TfrmMan_FPT2::mirrorCopy(int id, data::DatasetState state) {
    MirrorSave(connection(), FormulaMirror, id, state, true);
}

void TfrmMan_FPT2::afterSave(int id) {
    data::Dataset& list = *main_.data().DAT_FPT;
    // A formula saved from a paint exit while the list's own formula is open
    // in another form: that form's row is left as it is being typed.
    if (&dataset() != &list && list.isEditing())
        return;
    // Reading the list again brings in the saved formula, and the locate then puts the cursor on
    // it. This also serves a form with a header of its own, when the list is idle.
    list.requery();
    list.locate(QStringLiteral("ID_FPT"), id);
}

} // namespace tallora::inventory
