/*
 * Edits one product line of a stock entry, directly in the row of the dataset it is given.
 * Whatever changes the line, be it a code, an article, a quantity, a price or a scale reading,
 * leads to computeLine(), which reads the article again and writes the derived amounts back into
 * the row. Price and value pass through applyValue() first, as they determine the unit cost.
 * Accepting runs both steps once more in that order, checks the results and posts the row.
 */
#include "inventory/INV_MPEPT2.h"

#include "data/Command.h"
#include "data/Money.h"
#include "inventory/DAT_INV.h"
#include "inventory/FormControls.h"
#include "inventory/INV_BEPT2.h"
#include "inventory/Weighing.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QToolButton>

namespace tallora::inventory {

using namespace tallora;
using data::Money;

TfrmMan_PEPT2::TfrmMan_PEPT2(InventoryContext main, data::Dataset& lines, QWidget* parent)
    : EditWindow(lines, parent), main_(main), lines_(lines) {
    setObjectName(QStringLiteral("frmMan_PEPT2"));
    setWindowTitle(QStringLiteral("Productos"));
    setFixedClientSize(520, 330);
    auto& db = lines.connection();
    // Only materials and paints are bought through entries.
    articles_ = std::make_unique<data::Dataset>(db);
    articles_->openQuery(QStringLiteral("SELECT ID_ATR, IDN_ATR, NOM_ATR FROM DAT_ATR WHERE "
                                        "COD_CSA > 2 ORDER BY NOM_ATR"));
    // Left unopened here: the packagings depend on the article, so computeLine() queries them once
    // a weighed article is known.
    packagings_ = std::make_unique<data::Dataset>(db);

    cbxProducto = new ui::LookupCombo;
    cbxProducto->setObjectName(QStringLiteral("cbxProducto"));
    cbxProducto->setList(*articles_, QStringLiteral("ID_ATR"), QStringLiteral("NOM_ATR"));
    cbxProducto->bind(lines, QStringLiteral("COD_ATR"));
    cbxEnvase = new ui::LookupCombo;
    cbxEnvase->setObjectName(QStringLiteral("cbxEnvase"));
    txtCodigo = new QLineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    cmdBuscar = NamedButton(QStringLiteral("Buscar"), "cmdBuscar");
    cmdBuscarAvan = NamedButton(QStringLiteral("..."), "cmdBuscarAvan");
    txtCantidad = FieldBox(lines, "CNT_ATR");
    txtPrecio = FieldBox(lines, "PUS_ATR", data::DisplayFormat::Money);
    txtValor = FieldBox(lines, "VAL_ATR", data::DisplayFormat::Money);
    txtCantidad2 = FieldBox(lines, "CNT2_ATR");
    txtCosto = FieldBox(lines, "PRU_ATR", data::DisplayFormat::Money);
    // The unit cost is an outcome of applyValue() and computeLine(), not an input.
    txtCosto->setReadOnly(true);
    cmdPedirPeso = new QPushButton(QStringLiteral("Pedir Peso"));
    cmdPedirPeso->setObjectName(QStringLiteral("cmdPedirPeso"));
    cmdPedirPeso->setToolTip(QStringLiteral("Pedir Peso"));
    lblUnidad = new QLabel;
    lblUltimoPrecio = new QLabel;

    auto* code = new QHBoxLayout;
    code->addWidget(txtCodigo);
    code->addWidget(cmdBuscar);
    code->addWidget(cmdBuscarAvan);
    fields()->addRow(QStringLiteral("Codigo:"), code);
    fields()->addRow(QStringLiteral("Producto:"), cbxProducto);
    fields()->addRow(QStringLiteral("Envase:"), cbxEnvase);
    fields()->addRow(QStringLiteral("Cantidad:"), txtCantidad);
    fields()->addRow(QStringLiteral("Precio Unitario:"), txtPrecio);
    fields()->addRow(QStringLiteral("Valor:"), txtValor);
    auto* weight = new QHBoxLayout;
    weight->addWidget(txtCantidad2);
    weight->addWidget(cmdPedirPeso);
    fields()->addRow(QStringLiteral("Cantidad 2:"), weight);
    fields()->addRow(QStringLiteral("Costo Unitario:"), txtCosto);
    fields()->addRow(lblUnidad);
    fields()->addRow(lblUltimoPrecio);

    scale = new serial::ScaleRequest(cmdPedirPeso, ProductWeighingTick, this);
    connect(scale, &serial::ScaleRequest::replied, this, [this](const QString& reply) {
        // A reply that holds no usable weight yields no value, and the line is then left as it
        // was.
        if (const auto w = serial::ScaleRequest::weightOf(reply, this))
            weighed(*w);
    });
    // computeLine() keeps the weighing button disabled while a reply is awaited, so it has to run
    // again at the end of the request to enable it.
    connect(scale, &serial::ScaleRequest::finished, this, [this] { computeLine(); });
    // Enter, "Buscar", or leaving the box after typing a code, looks it up.
    auto* lookup = new ui::CodeLookup(txtCodigo, [this] { return cmdBuscarClick(); });
    connect(cmdBuscar, &QToolButton::clicked, lookup, &ui::CodeLookup::lookUp);
    connect(cmdBuscarAvan, &QToolButton::clicked, this, &TfrmMan_PEPT2::cmdBuscarAvanClick);
    for (QWidget* box : {static_cast<QWidget*>(txtCodigo), static_cast<QWidget*>(cbxProducto)}) {
        auto* search = new QShortcut(QKeySequence(QStringLiteral("Ctrl+B")), box);
        // With widget context each shortcut answers only while its own box has the focus. Under
        // the default window context the two identical Ctrl+B keys would be ambiguous and neither
        // would activate.
        search->setContext(Qt::WidgetShortcut);
        connect(search, &QShortcut::activated, this, &TfrmMan_PEPT2::cmdBuscarAvanClick);
    }
    connect(cbxProducto, &ui::LookupCombo::keyChosen, this, &TfrmMan_PEPT2::cbxProductoClick);
    // Leaving the quantity recomputes the line without applyValue(), unlike leaving the price or
    // the value, which settle the unit cost first.
    connect(txtCantidad, &QLineEdit::editingFinished, this, &TfrmMan_PEPT2::cbxProductoClick);
    connect(txtValor, &QLineEdit::editingFinished, this, &TfrmMan_PEPT2::txtValorExit);
    connect(txtPrecio, &QLineEdit::editingFinished, this, &TfrmMan_PEPT2::txtValorExit);
    connect(cmdPedirPeso, &QPushButton::clicked, this, &TfrmMan_PEPT2::cmdPedirPesoClick);
    for (QWidget* quantity :
         {static_cast<QWidget*>(txtCantidad), static_cast<QWidget*>(txtCantidad2)})
        quantity->installEventFilter(this);
    // A line opened for changing shows its code, unit and last price from the start.
    computeLine();
}

TfrmMan_PEPT2::~TfrmMan_PEPT2() = default;

// Installed on the two quantity boxes alone, so P can still be typed in the code box. The key code
// is the same for small and capital letters, so both ask for a weight.
bool TfrmMan_PEPT2::eventFilter(QObject* watched, QEvent* event) {
    // P in a quantity asks the scale, when the article is weighed; it is never typed.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_P) {
        if (cmdPedirPeso->isEnabled())
            cmdPedirPesoClick();
        return true;
    }
    return EditWindow::eventFilter(watched, event);
}

// Reads the line's article. When there is none, found stays false and the three output texts are
// not touched, so the caller's starting values, such as a last price of 0.00, remain. The left
// join keeps an article that has no unit; its unit text is then empty.
EntryArticle TfrmMan_PEPT2::article(QString* unit, QString* lastPrice, QString* code) {
    data::Command row(lines_.connection(),
                      QStringLiteral("SELECT DAT_ATR.IDN_ATR, DAT_ATR.PPS_ATR, DAT_ATR.CTE_ATR, "
                                     "DAT_ATR.CTS_ATR, DAT_ATR.PRU_ATR, DAT_UND.NOM_UND FROM "
                                     "DAT_ATR LEFT JOIN DAT_UND ON DAT_UND.ID_UND = "
                                     "DAT_ATR.COD_UND WHERE DAT_ATR.ID_ATR = ?"));
    row.bind(lines_.value(QStringLiteral("COD_ATR")).toInt()).exec();
    EntryArticle a;
    if (!row.next())
        return a;
    a.found = true;
    *code = row.value(0).toString();
    a.weighed = row.value(1).toInt() == 1;
    a.CTE_ATR = row.value(2).toDouble();
    a.CTS_ATR = row.value(3).toDouble();
    *lastPrice = Money::parse(row.value(4).toString()).rounded(2).format();
    *unit = row.value(5).toString();
    return a;
}

// Recomputes the row and tells whether it is acceptable. The weight controls are locked first and
// released only for a weighed article, so that an early return leaves them locked. When
// ComputeEntryLine refuses, its message is shown and none of the amounts is written back.
bool TfrmMan_PEPT2::computeLine() {
    const QString unknown = QStringLiteral("La unidad de medida es: Desconocida.");
    cmdPedirPeso->setEnabled(false);
    txtCantidad2->setReadOnly(true);
    if (!lines_.isEditing()) {
        lblUnidad->setText(unknown);
        return false;
    }
    QString unit, lastPrice = QStringLiteral("0.00"), code;
    const EntryArticle a = article(&unit, &lastPrice, &code);
    txtCodigo->setText(code);
    if (a.weighed) {
        cmdPedirPeso->setEnabled(!scale->isWaiting());
        // The weight of a weighed article can be typed by hand only where the MPS_PMT setting
        // allows it; otherwise it has to come from the scale.
        txtCantidad2->setReadOnly(!main_.data().DAT_LPM.value(QStringLiteral("MPS_PMT")).toBool());
        packagings_->openQuery(QStringLiteral("SELECT DAT_EVS.ID_EVS, DAT_EVS.NOM_EVS FROM DAT_EVS "
                                              "JOIN ATR_EVS ON ATR_EVS.COD_EVS = DAT_EVS.ID_EVS "
                                              "WHERE ATR_EVS.COD_ATR = ?"),
                               {.params = {lines_.value(QStringLiteral("COD_ATR"))}});
        cbxEnvase->setList(*packagings_, QStringLiteral("ID_EVS"), QStringLiteral("NOM_EVS"));
        // This code runs at every change of the line, but the combo must be bound just once. Until
        // a first weighed article turns up it has neither list nor binding.
        if (!cbxEnvase->link().isBound())
            cbxEnvase->bind(lines_, QStringLiteral("COD_EVS"));
    }
    EntryLine line{lines_.value(QStringLiteral("CNT_ATR")).toDouble(),
                   lines_.field(QStringLiteral("PUS_ATR")).asMoney(),
                   lines_.field(QStringLiteral("PRU_ATR")).asMoney(),
                   lines_.field(QStringLiteral("VAL_ATR")).asMoney(),
                   lines_.value(QStringLiteral("CNT2_ATR")).toDouble()};
    if (const auto refused = ComputeEntryLine(line, a)) {
        ui::error(*refused, this);
        return false;
    }
    // Only the derived fields are written back; the quantity CNT_ATR and the price PUS_ATR stay as
    // entered.
    lines_.setValue(QStringLiteral("CNT2_ATR"), line.CNT2_ATR);
    lines_.setValue(QStringLiteral("PRU_ATR"), line.PRU_ATR);
    lines_.setValue(QStringLiteral("VAL_ATR"), line.VAL_ATR);
    lblUltimoPrecio->setText(QStringLiteral("El Ultimo precio de Compra es: %1.").arg(lastPrice));
    lblUnidad->setText(a.found && !unit.isEmpty()
                           ? QStringLiteral("La unidad de medida es: %1.").arg(unit)
                           : unknown);
    return true;
}

// Looks the article up by its exact code, trimmed and in capitals, so " ab12 " finds AB12. The
// class limit matches the one on the article list, so a code found here is also in the combo. The
// result tells the lookup whether the code was good.
bool TfrmMan_PEPT2::cmdBuscarClick() {
    if (!lines_.isEditing())
        return true;
    const QVariant found = lines_.connection().scalar(
        QStringLiteral("SELECT ID_ATR FROM DAT_ATR WHERE IDN_ATR = ? AND COD_CSA > 2"),
        {txtCodigo->text().trimmed().toUpper()});
    if (found.isNull()) {
        // The line keeps its previous article after a miss, and computeLine() below puts that
        // article's code back into the box.
        txtCodigo->clear();
        ui::error(QStringLiteral("No se encontro el Producto"), this);
    } else {
        lines_.setValue(QStringLiteral("COD_ATR"), found.toInt());
    }
    computeLine();
    return !found.isNull();
}

PickSearchWindow* TfrmMan_PEPT2::cmdBuscarAvanClick() {
    // Runs after a pick: the article was set in the row without the combo, which must be
    // refreshed, and the amounts belong to the old article until recomputed.
    auto* search = new PickSearchWindow(TfrmBus_PEPT2, lines_.connection(), lines_, [this] {
        cbxProducto->link().refresh();
        computeLine();
    });
    search->setOpener(this);
    showBeside(this, search);
    return search;
}

void TfrmMan_PEPT2::cbxProductoClick() {
    computeLine();
}

void TfrmMan_PEPT2::txtValorExit() {
    // After a refusal the line is not recomputed, so the entered figures stay in place to be
    // corrected.
    if (applyValue())
        computeLine();
}

// Works out the unit cost from quantity, price and value, and writes back nothing else. The second
// quantity is not filled into the EntryLine here, so the rule in ApplyLineValue must not come to
// depend on it.
bool TfrmMan_PEPT2::applyValue() {
    if (!lines_.isEditing())
        return false;
    EntryLine line{lines_.value(QStringLiteral("CNT_ATR")).toDouble(),
                   lines_.field(QStringLiteral("PUS_ATR")).asMoney(),
                   lines_.field(QStringLiteral("PRU_ATR")).asMoney(),
                   lines_.field(QStringLiteral("VAL_ATR")).asMoney()};
    if (const auto refused = ApplyLineValue(line)) {
        ui::error(*refused, this);
        return false;
    }
    lines_.setValue(QStringLiteral("PRU_ATR"), line.PRU_ATR);
    return true;
}

void TfrmMan_PEPT2::cmdPedirPesoClick() {
    if (!cmdPedirPeso->isEnabled())
        return;
    // The focus moves to the weight only if the request was started.
    if (scale->request(WeighingSettingsOf(main_.data().DAT_LPM)))
        txtCantidad2->setFocus();
}

void TfrmMan_PEPT2::weighed(double gross) {
    if (!lines_.isEditing())
        return;
    // The raw reading is stored first and stands as the weight if one of the returns below is
    // taken; with a known packaging the net weight replaces it.
    lines_.setValue(QStringLiteral("CNT2_ATR"), gross);
    const int packaging = lines_.value(QStringLiteral("COD_EVS")).toInt();
    // A line without packaging has nothing to weigh the reading against.
    if (gross <= 0 || packaging <= 0)
        return;
    data::Command weights(
        lines_.connection(),
        QStringLiteral("SELECT DAT_EVS.PSO_EVS, DAT_EVS.PSO2_EVS, DAT_EVS.PTA_EVS, "
                       "ATR_EVS.PSO_EVS, ATR_EVS.PTA_EVS FROM DAT_EVS LEFT JOIN ATR_EVS ON "
                       "ATR_EVS.COD_EVS = DAT_EVS.ID_EVS AND ATR_EVS.COD_ATR = ? WHERE "
                       "DAT_EVS.ID_EVS = ? LIMIT 1"));
    // The article belongs to the join and the packaging to the WHERE, in that order. A packaging
    // with no row for this article still comes back, its last two columns being null and so read
    // as 0.
    weights.bindAll({lines_.value(QStringLiteral("COD_ATR")), packaging}).exec();
    if (!weights.next())
        return;
    PackagingWeights p{weights.value(0).toDouble(), weights.value(1).toDouble(),
                       weights.value(2).toDouble()};
    // The article's own weights count where they were given: a packaging line
    // added and left at its weights of 0 keeps the packaging's.
    if (weights.value(3).toDouble() > 0)
        p.full = weights.value(3).toDouble();
    if (weights.value(4).toDouble() > 0)
        p.tolerance = weights.value(4).toDouble();
    const WeightCheck check =
        CheckWeight(gross, lines_.value(QStringLiteral("CNT_ATR")).toDouble(), p);
    // The net weight is written whether or not the check accepts it; a refusal only adds the
    // message.
    lines_.setValue(QStringLiteral("CNT2_ATR"), check.net);
    if (!check.accepted)
        ui::error(QStringLiteral("El Peso no es el Peso Esperado"), this);
}

void TfrmMan_PEPT2::cmdAceptarClick() {
    if (!lines_.isEditing())
        return;
    // The cost has to be settled before the line is computed from it. Whichever step refuses has
    // already shown its reason, and the dialog stays open.
    if (!applyValue() || !computeLine())
        return;
    if (lines_.value(QStringLiteral("COD_ATR")).toInt() <= 0) {
        ui::error(QStringLiteral("Tiene que especificar el Producto"), this);
        return;
    }
    // The quantity required is the second one, which computeLine() or the scale has filled in.
    // Written as a negated comparison, the test turns down zero, negative numbers and NaN alike.
    if (!(lines_.value(QStringLiteral("CNT2_ATR")).toDouble() > 0)) {
        ui::error(QStringLiteral("Tiene que especificar la Cantidad"), this);
        return;
    }
    if (!(lines_.field(QStringLiteral("PRU_ATR")).asMoney() > Money())) {
        ui::error(QStringLiteral("Tiene que especificar el Costo"), this);
        return;
    }
    lines_.post();
    close();
}

} // namespace tallora::inventory
