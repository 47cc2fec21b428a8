/*
 * Edits a material exit and its product lines. The form starts a line in the shared line dataset
 * and opens TfrmMan_PSPT2 on it; the dialog fills in article, quantity, cost and value, and after
 * a new line calls back so that the form totals again and starts the next one. Form and dialog
 * work on the same dataset, so a line must be in edit before the dialog opens. Quantities are
 * typed or come from the scale, whose reply arrives later through a signal.
 */
#include "inventory/INV_MSPT2.h"

#include "data/Command.h"
#include "data/Money.h"
#include "inventory/DAT_INV.h"
#include "inventory/FormControls.h"
#include "inventory/Weighing.h"
#include "serial/ScaleRequest.h"
#include "ui/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora::inventory {

using namespace tallora;
using data::Money;

// The filter on COD_CSA is the same one the line dialog gives its product list; both must change
// together, or the search could pick an article the list does not offer. The order of the criteria
// matters as well, since cmdBuscarAvanClick selects one by index.
const PickSearch TfrmBus_PSPT2{
    QStringLiteral("Buscar - Producto"),
    QStringLiteral("frmBus_PSPT2"),
    QStringLiteral("SELECT ID_ATR, IDN_ATR, NOM_ATR FROM DAT_ATR WHERE COD_CSA <> 2"),
    QStringLiteral("NOM_ATR, ID_ATR"),
    {{QStringLiteral("ID. Producto:"), QStringLiteral("ID_ATR = ?"), false,
      QStringLiteral("ID. Producto")},
     {QStringLiteral("Cod. Producto:"), QStringLiteral("IDN_ATR LIKE ? ESCAPE '!'"), true,
      QStringLiteral("Cod. Producto")},
     {QStringLiteral("Nomb. Producto:"), QStringLiteral("NOM_ATR LIKE ? ESCAPE '!'"), true,
      QStringLiteral("Nombre")}},
    {{"ID_ATR", "ID#", 50}, {"IDN_ATR", "Codigo", 110}, {"NOM_ATR", "Nombre", 260}},
    QStringLiteral("ID_ATR"),
    QStringLiteral("COD_ATR"),
    2};

namespace {

// The caption goes on the button with its mnemonic; the title is the tooltip and is also passed to
// takeWorkerAt.
struct Position {
    const char* caption;
    const char* title;
};
// The order carries meaning: index + 1 is the position number compared with COD_PSC, so "Pi&ntor"
// at index 3 is position 4. Moving an entry would change how stored exits are read.
const Position Positions[6] = {{"A&rma.", "Armador"},      {"&Desab.", "Desabollador"},
                               {"&Prepa.", "Preparador"},  {"Pi&ntor", "Pintor"},
                               {"&Brillad.", "Brillador"}, {"&Lavad.", "Lavador"}};

} // namespace

TfrmMan_SPT2::TfrmMan_SPT2(InventoryContext main, QWidget* parent)
    : ExitEditor(main, *main.data().DAT_SPT, *main.data().SPT_DTA, parent) {
    setObjectName(QStringLiteral("frmMan_SPT2"));
    setWindowTitle(QStringLiteral("Materia Prima - Salidas"));
    setFixedClientSize(640, 520);
    TInv_Dat& data = main.data();
    data::Dataset& lines = *data.SPT_DTA;
    // The lines' dataset is shared and outlives the form, so the lookup is added only the first
    // time.
    if (!lines.hasField(QStringLiteral("ATR_SPT")))
        lines.addLookupField(QStringLiteral("ATR_SPT"), {QStringLiteral("COD_ATR")}, *data.DAT_ATR,
                             {QStringLiteral("ID_ATR")}, QStringLiteral("NOM_ATR"));
    grdDatos->setDataset(lines, {{QStringLiteral("ATR_SPT"), QStringLiteral("Producto"), 380},
                                 {QStringLiteral("CNT_ATR"), QStringLiteral("Cantidad"), 100}});

    auto* g = new QGridLayout;
    addHeaderRows(g);
    fields()->addRow(g);
    auto* positions = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        cmdPosicion[i] = new QPushButton(QString::fromUtf8(Positions[i].caption));
        cmdPosicion[i]->setObjectName(QStringLiteral("cmdPosicion%1").arg(i + 1));
        cmdPosicion[i]->setToolTip(QString::fromUtf8(Positions[i].title));
        positions->addWidget(cmdPosicion[i]);
        // The index is captured by value, as the loop variable is gone when the button is clicked.
        connect(cmdPosicion[i], &QPushButton::clicked, this, [this, i] { cmdPosicionClick(i); });
    }
    fields()->addRow(positions);
    // The line buttons, "Añadir con Retorno" (F8) under "Añadir"; the keys work from any field.
    const LineButtons lineButtons = addLineButtons(
        grdDatos, {}, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    AddFormLineKeys(lineButtons, this);
    cmdAnadir = lineButtons.add;
    cmdRemover = lineButtons.remove;
    cmdModificar = lineButtons.modify;
    cmdAnadirRetorno = LineButton("cmdAnadirRetorno", QStringLiteral("Añadir con Retorno"));
    lineButtons.column->insertWidget(1, cmdAnadirRetorno);
    fields()->addRow(lineButtons.row);
    fields()->addRow(QStringLiteral("Notas:"), txtNotas);

    connect(cmdAnadirRetorno, &QToolButton::clicked, this, &TfrmMan_SPT2::cmdAnadirRetornoClick);
    FormKeys(this, {{Qt::Key_F8, [this] { cmdAnadirRetornoClick(); }}});
    grdDatos->setTabTargets(cbxAjustero, cmdAceptar);

    // DTA_COD stays 0 while the document opens and takes the temporary key only afterwards. The
    // order and the totals are refreshed last, when document and key are both in place.
    DTA_COD = 0;
    openDocument();
    DTA_COD = temporaryKey();
    refreshOrder();
    totales();
    if (!workers().isEmpty())
        cbxAjustero->setFocus();
}

// Disables the button of the position the exit already has and enables the others: COD_PSC 4
// disables index 3. An empty position reads as 0, which matches no button, so all six stay
// enabled.
void TfrmMan_SPT2::totales() {
    ExitEditor::totales();
    const int position = dataset().value(QStringLiteral("COD_PSC")).toInt();
    for (int i = 0; i < 6; ++i)
        cmdPosicion[i]->setEnabled(position != i + 1);
}

void TfrmMan_SPT2::cmdPosicionClick(int index) {
    takeWorkerAt(index + 1, QString::fromUtf8(Positions[index].title));
}

void TfrmMan_SPT2::chooseOrder(const QString& plate, bool open) {
    // One chooser at a time: an earlier one is closed first. The QPointer turns null when its
    // window is destroyed, so a chooser already gone is not touched.
    if (chooser_)
        chooser_->close();
    chooser_ = new OrderChooser(QStringLiteral("Materia Prima - Salidas"), connection(),
                                OrderChooser::AllStates(), [this](int order) { takeOrder(order); });
    showBeside(this, chooser_);
    chooser_->start(plate, open ? 0 : 1);
}

// Starts the line before building the dialog, whose constructor already refreshes the article on
// it. Returns null when the form is not working.
TfrmMan_PSPT2* TfrmMan_SPT2::addLine(bool withReturn) {
    if (!isWorking())
        return nullptr;
    // Captures only the form and is copied into the dialog's callback, so it stays usable after
    // this method has returned.
    auto start = [this](bool pending) { startExitLine(pending); };
    start(withReturn);
    // After a new line the dialog goes on with a fresh one, never pending.
    auto* dialog = new TfrmMan_PSPT2(main(), lines(), [this, start] {
        // Totals are brought up to date before the fresh line is started.
        totales();
        start(false);
    });
    dialog->setWindowTitle(QStringLiteral("Productos - Añadir"));
    showLineDialog(dialog, lines());
    dialog->txtCodigo->setFocus();
    return dialog;
}

TfrmMan_PSPT2* TfrmMan_SPT2::cmdAnadirClick() {
    return addLine(false);
}

TfrmMan_PSPT2* TfrmMan_SPT2::cmdAnadirRetornoClick() {
    return addLine(true);
}

// The working test comes first, so no line is put in edit on a form that is not. The callback can
// be empty because staysOpen is false for a line that was not new, and the dialog does not go on
// to another.
TfrmMan_PSPT2* TfrmMan_SPT2::cmdModificarClick() {
    if (!isWorking() || !startLineEdit(lines(), QStringLiteral("No hay Productos para MODIFICAR")))
        return nullptr;
    auto* dialog = new TfrmMan_PSPT2(main(), lines(), {});
    dialog->setWindowTitle(QStringLiteral("Productos - Modificar"));
    showLineDialog(dialog, lines());
    return dialog;
}

void TfrmMan_SPT2::cmdRemoverClick() {
    if (isWorking())
        removeLine(lines(), QStringLiteral("No hay Productos para REMOVER"));
}

// The product line.

TfrmMan_PSPT2::TfrmMan_PSPT2(InventoryContext main, data::Dataset& lines,
                             std::function<void()> nextLine, QWidget* parent)
    : ArticleLineDialog(lines, {QStringLiteral("COD_CSA <> 2"), false}, parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_PSPT2"));
    setFixedClientSize(500, 220);
    // `this->` is needed: the parameter of the same name hides the member.
    this->nextLine = std::move(nextLine);
    cmdBuscarAvan = NamedButton(QStringLiteral("..."), "cmdBuscarAvan");
    productRow()->addWidget(cmdBuscarAvan);

    scale = new serial::ScaleRequest(cmdPedirPeso, ProductWeighingTick, this);
    // The reply comes some time after the request, so the weight is written only if it could be
    // read and the line is still in edit. `this->lines()` is spelled out because `lines` alone
    // would name the constructor's parameter.
    connect(scale, &serial::ScaleRequest::replied, this, [this](const QString& reply) {
        if (const auto w = serial::ScaleRequest::weightOf(reply, this);
            w && this->lines().isEditing())
            this->lines().setValue(QStringLiteral("CNT_ATR"), *w);
    });
    // Refreshes the article once the request ends, so that the line's value follows the new
    // weight.
    connect(scale, &serial::ScaleRequest::finished, this, [this] { cbxProductoClick(); });
    connect(cmdBuscarAvan, &QToolButton::clicked, this, &TfrmMan_PSPT2::cmdBuscarAvanClick);
    auto* search = new QShortcut(QKeySequence(QStringLiteral("Ctrl+B")), cbxProducto);
    // Ctrl+B works only while the product list itself has the focus.
    search->setContext(Qt::WidgetShortcut);
    connect(search, &QShortcut::activated, this, &TfrmMan_PSPT2::cmdBuscarAvanClick);
    connect(txtCantidad, &QLineEdit::editingFinished, this, &TfrmMan_PSPT2::cbxProductoClick);
    connect(cmdPedirPeso, &QPushButton::clicked, this, &TfrmMan_PSPT2::cmdPedirPesoClick);
    // Created before the refresh that ends the constructor, so that this first refresh already
    // sets up the quantity for the article. The callback leads back to cmdPedirPesoClick, which
    // makes its own test of the button.
    quantity_ =
        new WeighedQuantity(txtCantidad, cmdPedirPeso, scale, [this] { cmdPedirPesoClick(); });
    cbxProductoClick();
}

TfrmMan_PSPT2::~TfrmMan_PSPT2() = default;

// Takes the article's cost again at each refresh, so changing an older line also reprices it. The
// value is cost times quantity: 3 at 12.50 give 37.50. quantity_ is tested because it is null
// until the constructor has created it.
void TfrmMan_PSPT2::refreshed(const ExitArticle& a) {
    data::Dataset& l = lines();
    if (quantity_)
        quantity_->apply(a, main_.data().DAT_LPM.value(QStringLiteral("MPS_PMT")).toBool());
    l.setValue(QStringLiteral("PRU_ATR"), a.cost);
    l.setValue(QStringLiteral("VAL_SPT"),
               a.cost.multipliedBy(l.value(QStringLiteral("CNT_ATR")).toDouble()));
}

// When an article is picked, the product list is refreshed from the line first, and then the cost
// and value are worked out for it.
PickSearchWindow* TfrmMan_PSPT2::cmdBuscarAvanClick() {
    auto* search = new PickSearchWindow(TfrmBus_PSPT2, lines().connection(), lines(), [this] {
        cbxProducto->link().refresh();
        cbxProductoClick();
    });
    // "Nombre" first.
    search->cbxBuscarPor->setCurrentIndex(2);
    search->setOpener(this);
    showBeside(this, search);
    return search;
}

// Also called through quantity_, not only by the button, so the enabled state has to be tested
// here. The focus moves to the quantity only when the request was accepted.
void TfrmMan_PSPT2::cmdPedirPesoClick() {
    if (!cmdPedirPeso->isEnabled())
        return;
    if (scale->request(WeighingSettingsOf(main_.data().DAT_LPM)))
        txtCantidad->setFocus();
}

// For example, a line entered with 10 and changed to 12 while PDR2_SPT is 0 gets 12 in CNT2_ATR
// too. Once PDR2_SPT is not 0, a later change of CNT_ATR leaves CNT2_ATR alone.
void TfrmMan_PSPT2::beforeLinePost(bool isNew) {
    // The quantity a return is measured against follows every change of a
    // line not yet returned, not only its first one.
    if (isNew || lines().value(QStringLiteral("PDR2_SPT")).toInt() == 0)
        lines().setValue(QStringLiteral("CNT2_ATR"), lines().value(QStringLiteral("CNT_ATR")));
}

} // namespace tallora::inventory
