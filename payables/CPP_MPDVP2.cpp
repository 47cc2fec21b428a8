/*
 * Edits one product line through boxes bound straight to the current row, so typed amounts go to
 * the row and not to copies held here. The product can come from the combo, a typed code or the
 * search window; each way ends in COD_ATR on the row and then runs valor(), which refreshes the
 * value and the code box from it. The row must already be in insert or edit state, because writes
 * made here are skipped otherwise. Accepting recalculates, checks product, quantity and price in
 * turn, stamps the row, posts it and closes.
 */
#include "payables/CPP_MPDVP2.h"

#include "data/ChangeStamp.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "payables/CPP_BPDVP2.h"
#include "payables/DAT_CPP.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QShortcut>

namespace tallora::payables {

using namespace tallora;
using data::Money;

namespace {

// Builds a right-aligned box tied to one field of the line. It has no parent until the form layout
// takes it, so each result must be added to the form.
ui::LineEdit* amount(data::Dataset& line, const char* field, const char* name) {
    auto* edit = new ui::LineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignRight);
    edit->bind(line, QString::fromLatin1(field));
    return edit;
}

} // namespace

TfrmMan_PDVP2::TfrmMan_PDVP2(PayablesContext main, QWidget* parent)
    : EditWindow(*main.data().DVP_DTA, parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_PDVP2"));
    setWindowTitle(QStringLiteral("Productos"));
    setFixedClientSize(500, 230);
    data::Dataset& line = dataset();

    txtCodigo = new QLineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    cmdBuscar = new QToolButton;
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    cmdBuscar->setText(QStringLiteral("Buscar"));
    cmdBuscarAvan = new QToolButton;
    cmdBuscarAvan->setObjectName(QStringLiteral("cmdBuscarAvan"));
    cmdBuscarAvan->setText(QStringLiteral("..."));
    cbxProducto = new ui::LookupCombo;
    cbxProducto->setObjectName(QStringLiteral("cbxProducto"));
    cbxProducto->setList(*main.data().DAT_ATR, QStringLiteral("ID_ATR"), QStringLiteral("NOM_ATR"));
    cbxProducto->bind(line, QStringLiteral("COD_ATR"));
    txtCantidad = amount(line, "CNT_ATR", "txtCantidad");
    txtPrcUnitario = amount(line, "PRU_ATR", "txtPrcUnitario");
    txtPrcUnitario->setDisplayFormat(data::DisplayFormat::Money);
    txtPrcDolares = amount(line, "PUS_ATR", "txtPrcDolares");
    txtPrcDolares->setDisplayFormat(data::DisplayFormat::Money);
    txtValor = amount(line, "VAL_ATR", "txtValor");
    txtValor->setDisplayFormat(data::DisplayFormat::Money);
    // Price times quantity, worked out whenever a box is left: shown, not typed.
    txtValor->setReadOnly(true);

    auto* code = new QHBoxLayout;
    code->addWidget(txtCodigo, 1);
    code->addWidget(cmdBuscar);
    code->addWidget(cmdBuscarAvan);
    fields()->addRow(QStringLiteral("Codigo:"), code);
    fields()->addRow(QStringLiteral("Producto:"), cbxProducto);
    fields()->addRow(QStringLiteral("Cantidad:"), txtCantidad);
    fields()->addRow(QStringLiteral("Prc. Unitario:"), txtPrcUnitario);
    fields()->addRow(QStringLiteral("Prc. Dolares:"), txtPrcDolares);
    fields()->addRow(QStringLiteral("Valor:"), txtValor);

    // Enter, "Buscar", or leaving the box after typing a code, looks it up.
    auto* lookup = new ui::CodeLookup(txtCodigo, [this] { return cmdBuscarClick(); });
    connect(cmdBuscar, &QToolButton::clicked, lookup, &ui::CodeLookup::lookUp);
    connect(cmdBuscarAvan, &QToolButton::clicked, this, &TfrmMan_PDVP2::cmdBuscarAvanClick);
    // A product picked by name changes only the key, so valor() has to run for the code box to
    // follow.
    connect(cbxProducto, &ui::LookupCombo::keyChosen, this, &TfrmMan_PDVP2::valor);
    // Leaving any amount box: the value follows price × quantity again.
    for (ui::LineEdit* box : {txtCantidad, txtPrcUnitario, txtPrcDolares, txtValor})
        connect(box, &QLineEdit::editingFinished, this, &TfrmMan_PDVP2::valor);
    // Ctrl+B works only while the focus is in one of these two boxes or a child of theirs, such as
    // the combo's inner editor; the amount boxes don't react to it.
    for (QWidget* box : {static_cast<QWidget*>(txtCodigo), static_cast<QWidget*>(cbxProducto)}) {
        auto* search = new QShortcut(QKeySequence(QStringLiteral("Ctrl+B")), box);
        search->setContext(Qt::WidgetWithChildrenShortcut);
        connect(search, &QShortcut::activated, this, &TfrmMan_PDVP2::cmdBuscarAvanClick);
    }
    // The code box isn't bound to the row, so this first call fills it when an existing line is
    // opened.
    valor();
}

// The value is written only in edit state, while the code box is refreshed either way. A unit
// price of 12.50 and a quantity of 4 give 50.00; the dollar price takes no part.
void TfrmMan_PDVP2::valor() {
    data::Dataset& line = dataset();
    if (line.isEditing())
        line.setValue("VAL_ATR", line.field("PRU_ATR").asMoney().multipliedBy(
                                     line.field("CNT_ATR").asMoney()));
    // The row holds the key ID_ATR, while users type IDN_ATR, so the code is read back by key.
    // Text typed but not yet looked up is replaced here.
    txtCodigo->setText(main_.connection()
                           .scalar(QStringLiteral("SELECT IDN_ATR FROM DAT_ATR WHERE ID_ATR = ?"),
                                   {line.field("COD_ATR").asInt()})
                           .toString());
}

// Returns false only when a typed code matches no article. An empty box counts as success and
// leaves the chosen product as it was.
bool TfrmMan_PDVP2::cmdBuscarClick() {
    const QString code = txtCodigo->text().trimmed();
    if (code.isEmpty())
        return true;
    // Codes may repeat: if articles 7 and 12 share one, the lowest key, 7, is taken every time.
    const QVariant found = main_.connection().scalar(
        QStringLiteral("SELECT ID_ATR FROM DAT_ATR WHERE IDN_ATR = ? ORDER BY ID_ATR LIMIT 1"),
        {code});
    if (!found.isValid()) {
        ui::error(QStringLiteral("No se encontro el Producto"), this);
        return false;
    }
    if (dataset().isEditing())
        dataset().setValue("COD_ATR", found.toInt());
    valor();
    return true;
}

void TfrmMan_PDVP2::cmdBuscarAvanClick() {
    auto* search = new TfrmBus_PDVP2(main_.connection());
    // Runs when the search hands over an article: false means the line was not in edit state and
    // nothing was taken, true that the key was stored and the boxes refreshed.
    search->selected = [this](data::Dataset& row) {
        if (!dataset().isEditing())
            return false;
        dataset().setValue("COD_ATR", row.field("ID_ATR").asInt());
        valor();
        return true;
    };
    search->setOpener(this);
    showBeside(this, search);
    search->txtValor->setFocus();
}

void TfrmMan_PDVP2::cmdAceptarClick() {
    data::Dataset& line = dataset();
    if (!line.isEditing())
        return;
    // Recalculates before the checks, so the posted value matches the price and quantity now on
    // the row.
    valor();
    // Both the visible name and the key must be present, since either can be missing without the
    // other.
    if (cbxProducto->currentText().trimmed().isEmpty() || line.field("COD_ATR").asInt() == 0) {
        ui::error(QStringLiteral("Tiene que especificar el Producto"), this);
        return;
    }
    // Written as "not greater than zero", so a negative quantity is refused along with zero; the
    // price test below works alike.
    if (!(line.field("CNT_ATR").asMoney() > Money())) {
        ui::error(QStringLiteral("Tiene que especificar la Cantidad"), this);
        return;
    }
    if (!(line.field("PRU_ATR").asMoney() > Money())) {
        ui::error(QStringLiteral("Tiene que especificar un Precio Unitario"), this);
        return;
    }
    // The new stamp is derived from the row's old one and set before the post, so it is stored
    // together with the line's other changes.
    line.setValue("COD_EDM", data::NewChangeStamp(line.field("COD_EDM").asInt()));
    line.post();
    close();
}

} // namespace tallora::payables
