/*
 * Builds and runs the editing form of a paint exit on top of ExitEditor, adding the vehicle's
 * colour, a weight total and a formula grid. An order picked in the chooser goes to takeOrder, and
 * orderRefreshed adapts the colour and the worker to it. Lines are edited in a dialog over lines()
 * and totalled from SPT_DTA under temporaryKey(). The formula grid is a view only: showFormula
 * adds nothing to the lines. On saving, checkDocument decides whether the exit may be stored and
 * afterSave offers to turn a new one into a formula.
 */
#include "inventory/INV_MSPT22.h"

#include "data/Command.h"
#include "data/Dataset.h"
#include "inventory/DAT_INV.h"
#include "inventory/Exits.h"
#include "inventory/FormControls.h"
#include "inventory/INV_MEN.h"
#include "inventory/INV_MFPT.h"
#include "inventory/INV_MFPT2.h"
#include "inventory/INV_MPSPT22.h"
#include "inventory/INV_MSPT24.h"
#include "ui/Dialogs.h"

#include <QDoubleValidator>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora::inventory {

using namespace tallora;

// isNew_ is fixed from the header's state at construction, so checkDocument and afterSave judge
// the exit by how it was opened, not by the dataset's state at that later moment.
TfrmMan_SPT22::TfrmMan_SPT22(TfrmMen_Inv& main, data::Dataset& header, QWidget* parent)
    : ExitEditor(main, header, *main.data().SPT_DTA2, parent), program_(main),
      isNew_(header.state() == data::DatasetState::Insert) {
    setObjectName(QStringLiteral("frmMan_SPT22"));
    setWindowTitle(QStringLiteral("Salidas"));
    setFixedClientSize(760, 600);

    auto numbers = [](const char* name) {
        auto* box = new QLineEdit;
        box->setObjectName(QString::fromLatin1(name));
        // Limits typing to 0 up to 1e9 with four decimals. The validator is a child of its box and
        // is deleted with it. Text set from code, as in totales and showFormula, does not pass
        // through it.
        box->setValidator(new QDoubleValidator(0, 1e9, 4, box));
        box->setAlignment(Qt::AlignRight);
        return box;
    };
    txtColor = new QLineEdit;
    txtColor->setObjectName(QStringLiteral("txtColor"));
    txtCodigoColor = new QLineEdit;
    txtCodigoColor->setObjectName(QStringLiteral("txtCodigoColor"));
    txtOnzas = numbers("txtOnzas");
    txtTotalPeso = numbers("txtTotalPeso");
    txtTotalPeso->setReadOnly(true);
    // A line holds only the paint's key, COD_ATR; these two fields look up its code and name in
    // DAT_ATR. They are added before the grid is set up because FormulaViewColumns asks for
    // IDN_ATR and NOM_ATR by name.
    lines().addLookupField(QStringLiteral("IDN_ATR"), {QStringLiteral("COD_ATR")},
                           *main.data().DAT_ATR, {QStringLiteral("ID_ATR")},
                           QStringLiteral("IDN_ATR"));
    lines().addLookupField(QStringLiteral("NOM_ATR"), {QStringLiteral("COD_ATR")},
                           *main.data().DAT_ATR, {QStringLiteral("ID_ATR")},
                           QStringLiteral("NOM_ATR"));
    grdDatos->setDataset(lines(), FormulaViewColumns());
    formulaView_ = std::make_unique<data::Dataset>(connection());
    // Formula 0 with 0 ounces stands for no formula chosen yet; opening it still gives the grid
    // its columns.
    OpenFormulaView(*formulaView_, 0, 0, true);
    grdFormula = new ui::Grid(*formulaView_, FormulaViewColumns());
    grdFormula->setObjectName(QStringLiteral("grdFormula"));
    const LineButtons lineButtons = addLineButtons(
        grdDatos, {}, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    SignLineButtons(lineButtons, this);
    cmdAnadir = lineButtons.add;
    cmdRemover = lineButtons.remove;
    cmdModificar = lineButtons.modify;
    cmdCargarFormulas = new QPushButton(QStringLiteral("&Cargar Formulas"));
    cmdCargarFormulas->setObjectName(QStringLiteral("cmdCargarFormulas"));

    auto* header_ = new QGridLayout;
    addHeaderRows(header_);
    // Read after addHeaderRows, so that the colour row lands below the rows laid out there.
    const int r = header_->rowCount();
    header_->addWidget(new QLabel(QStringLiteral("Color:")), r, 0);
    auto* colour = new QHBoxLayout;
    colour->addWidget(txtColor, 1);
    colour->addWidget(new QLabel(QStringLiteral("Cod. Color:")));
    colour->addWidget(txtCodigoColor, 1);
    header_->addLayout(colour, r, 1, 1, 2);
    fields()->addRow(header_);
    QHBoxLayout* grids = lineButtons.row;
    grids->addWidget(grdFormula, 1);
    fields()->addRow(grids);
    auto* totals = new QHBoxLayout;
    totals->addWidget(new QLabel(QStringLiteral("Total Peso (Partes):")));
    totals->addWidget(txtTotalPeso);
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Cantidad de Onzas a Preparar:")));
    totals->addWidget(txtOnzas);
    totals->addWidget(cmdCargarFormulas);
    fields()->addRow(totals);
    fields()->addRow(QStringLiteral("Notas:"), txtNotas);

    // The colour boxes have no search of their own: Enter in either one runs the plate search.
    for (QLineEdit* box : {txtColor, txtCodigoColor})
        connect(box, &QLineEdit::returnPressed, this, &ExitEditor::txtPlacaSearch);
    connect(cmdCargarFormulas, &QPushButton::clicked, this, &TfrmMan_SPT22::cmdCargarFormulasClick);
    for (ui::Grid* grid : {grdDatos, grdFormula})
        grid->setTabTargets(cbxAjustero, cmdAceptar);

    // Left until the controls exist: the overrides of totales and orderRefreshed write to boxes
    // created above, and virtual calls made during ExitEditor's own constructor would not reach
    // them.
    openDocument();
    // Until an order is chosen the enabled workers are offered, with the
    // exit's own; the order refresh narrows them to the order's painters.
    if (isWorking()) {
        showOrderPlate();
        showColour(dataset().value(QStringLiteral("COD_ORD")).toInt());
        listEnabledWorkers();
    }
}

TfrmMan_SPT22::~TfrmMan_SPT22() = default;

// Follows the order to its vehicle through COD_VHC. With an unknown order, or one without a
// vehicle, the inner join gives no row and both boxes are cleared, so the colour of an earlier
// order cannot linger.
void TfrmMan_SPT22::showColour(int order) {
    data::Command vehicle(connection(),
                          QStringLiteral("SELECT DAT_VHC.CLR_VHC, DAT_VHC.CCLR_VHC FROM DAT_ORD "
                                         "INNER JOIN DAT_VHC ON DAT_ORD.COD_VHC = "
                                         "DAT_VHC.ID_VHC WHERE DAT_ORD.ID_ORD = ?"));
    vehicle.bind(order).exec();
    const bool found = vehicle.next();
    txtColor->setText(found ? vehicle.value(0).toString() : QString());
    txtCodigoColor->setText(found ? vehicle.value(1).toString() : QString());
}

// Relies on workers() already holding the painters of this order. One painter is written to
// COD_AJR at once; with two or more the choice is left to the user, whose focus goes to the combo;
// with none, neither the worker nor the focus changes.
void TfrmMan_SPT22::orderRefreshed(int order) {
    showColour(order);
    // The only painter of the order is the one who takes the paint.
    if (workers().recordCount() == 1) {
        dataset().setValue(QStringLiteral("COD_AJR"), workers().value(QStringLiteral("ID_AJR")));
        // The value went into the dataset and not through the combo, so the combo has to read it
        // again.
        cbxAjustero->link().refresh();
    }
    if (!workers().isEmpty())
        cbxAjustero->setFocus();
}

// Keeps at most one chooser in use by closing the previous one first. chooser_ is a QPointer, so
// it reads as null once that window has been destroyed.
void TfrmMan_SPT22::chooseOrder(const QString& plate, bool open) {
    Q_UNUSED(open);
    // Paint goes to open orders only, whatever the plate found.
    if (chooser_)
        chooser_->close();
    chooser_ = new OrderChooser(QStringLiteral("Salidas"), connection(),
                                {OrderChooser::AllStates().front()},
                                [this](int order) { takeOrder(order); });
    chooser_->setObjectName(QStringLiteral("frmMan_SPT23"));
    showBeside(this, chooser_);
    chooser_->start(plate, 0);
}

// Sums in the database, so a line counts once it is in SPT_DTA, not while it is still being typed.
// COALESCE turns the null sum of an exit without lines into 0. Lines of 1.5 and 2.25 show as
// 3.7500.
void TfrmMan_SPT22::totales() {
    ExitEditor::totales();
    if (!isWorking())
        return;
    txtTotalPeso->setText(QString::number(
        connection()
            .scalar(QStringLiteral("SELECT COALESCE(SUM(CNT_ATR), 0) FROM SPT_DTA WHERE "
                                   "COD_SPT = ?"),
                    {temporaryKey()})
            .toDouble(),
        'f', 4));
}

// Expects lines() to be on a line already in insert or edit state, which both callers see to
// first. nextLine lets one dialog enter several paints: it totals the lines so far, then starts a
// new one.
void TfrmMan_SPT22::openLine(const QString& caption) {
    auto* dialog = new TfrmMan_PSPT22(main(), lines());
    dialog->setWindowTitle(caption);
    dialog->nextLine = [this] {
        totales();
        startExitLine();
    };
    showLineDialog(dialog, lines());
}

void TfrmMan_SPT22::cmdAnadirClick() {
    if (!isWorking())
        return;
    startExitLine();
    openLine(QStringLiteral("Productos - Añadir"));
}

void TfrmMan_SPT22::cmdModificarClick() {
    // The test order matters: startLineEdit is not reached, and so changes nothing, unless the
    // exit is being worked on.
    if (isWorking() && startLineEdit(lines(), QStringLiteral("No hay Productos para MODIFICAR")))
        openLine(QStringLiteral("Productos - Modificar"));
}

void TfrmMan_SPT22::cmdRemoverClick() {
    if (isWorking())
        removeLine(lines(), QStringLiteral("No hay Productos para REMOVER"));
}

// Opens the formula chooser already searched by this exit's plate; an empty plate lists all
// formulas. The plate and the ounces are set before cmdBuscarPlacaClick because that call reads
// both.
TfrmMan_SPT24* TfrmMan_SPT22::cmdCargarFormulasClick() {
    auto* chooser = new TfrmMan_SPT24(connection(), temporaryKey(),
                                      [this](int formula, double ounces, bool summary) {
                                          showFormula(formula, ounces, summary);
                                      });
    showBeside(this, chooser);
    chooser->txtPlaca->setText(txtPlaca->text());
    // Replaces the 0 ounces the chooser starts with, which would show every quantity as zero. The
    // buffer is written directly, so txtOnza is refreshed after it.
    chooser->SPT_FPT().setValue(QStringLiteral("CNT_ATR"), 1.0);
    chooser->txtOnza->link().refresh();
    chooser->cmdBuscarPlacaClick();
    return chooser;
}

void TfrmMan_SPT22::showFormula(int formula, double ounces, bool summary) {
    OpenFormulaView(*formulaView_, formula, ounces, summary);
    grdFormula->setDataset(*formulaView_, FormulaViewColumns());
    txtOnzas->setText(QString::number(ounces));
}

// Stops at the first check that fails: the right, then the order and worker, then the shared
// checks. A null COD_ORD or COD_AJR reaches MissingExitFields as 0.
bool TfrmMan_SPT22::checkDocument() {
    // The right is asked again at the moment of the save.
    if (!main().mayDo(isNew_ ? InventoryAction::GenerarSalidasPinturas
                             : InventoryAction::MantenimientoSalidasPinturas))
        return false;
    totales();
    if (const auto missing =
            MissingExitFields(dataset().value(QStringLiteral("COD_ORD")).toInt(),
                              dataset().value(QStringLiteral("COD_AJR")).toInt())) {
        ui::error(*missing, this);
        return false;
    }
    return ExitEditor::checkDocument();
}

// Each step can end the offer: an edited exit, a refused question, no formula window or no new
// formula. The exit itself is already saved by then, so leaving early loses nothing of it.
void TfrmMan_SPT22::afterSave(int id) {
    main().data().DAT_SPT2->requery();
    if (!isNew_ || !ui::confirm(QStringLiteral("Desea guardar la formula para esta Salida?"), this))
        return;
    TfrmMan_FPT* formulas = main().Formulas1Click();
    if (!formulas)
        return;
    formula_ = formulas->newFormulaForExit();
    if (!formula_)
        return;
    // Read from the saved exit by its id. If the exit has no matching order the query gives no row
    // and the vehicle is passed on as 0.
    const int vehicle =
        connection()
            .scalar(QStringLiteral("SELECT DAT_ORD.COD_VHC FROM DAT_SPT INNER JOIN DAT_ORD ON "
                                   "DAT_ORD.ID_ORD = DAT_SPT.COD_ORD WHERE DAT_SPT.ID_SPT = ?"),
                    {id})
            .toInt();
    formula_->takeExit(vehicle, id);
}

} // namespace tallora::inventory
