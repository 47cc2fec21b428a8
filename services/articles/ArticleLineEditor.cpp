/*
 * Runs the dialog for one product line, whose boxes are bound to the line's dataset except the
 * code box, which is filled and read by hand. An article arrives either through a code lookup or
 * through the product list; both ways leave its key in COD_ATR and then call articleChosen(),
 * where the derived window fills in the rest. Accepting checks the line's fields, not the boxes,
 * and posts only when every check passes.
 */
#include "services/articles/ArticleLineEditor.h"

#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace tallora::articles {

using namespace tallora;

ArticleLineEditor::ArticleLineEditor(data::Dataset& lines, data::Dataset& articles,
                                     const Settings& settings, QWidget* parent)
    : EditWindow(lines, parent), settings_(settings) {
    setObjectName(settings.objectName);
    setWindowTitle(QStringLiteral("Productos"));
    setFixedClientSize(480, 190);
    data::Dataset& line = dataset();
    articles.requery();

    txtCantidad = new ui::LineEdit;
    txtCantidad->setObjectName(QStringLiteral("txtCantidad"));
    txtCantidad->setAlignment(Qt::AlignRight);
    txtCantidad->bind(line, settings.quantity);
    txtCodigo = new QLineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->setMaxLength(10);
    cmdBuscar = new QToolButton;
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    cmdBuscar->setText(QStringLiteral("Buscar"));
    cmdBuscar->setToolTip(QStringLiteral("Buscar"));
    cbxProducto = new ui::LookupCombo;
    cbxProducto->setObjectName(QStringLiteral("cbxProducto"));
    cbxProducto->setList(articles, QStringLiteral("ID_ATR"), QStringLiteral("NOM_ATR"));
    cbxProducto->bind(line, QStringLiteral("COD_ATR"));
    txtDescripcion = new ui::LineEdit;
    txtDescripcion->setObjectName(QStringLiteral("txtDescripcion"));
    txtDescripcion->bind(line, QStringLiteral("DSC_ATR"));
    txtPrecio = new ui::LineEdit;
    txtPrecio->setObjectName(QStringLiteral("txtPrecio"));
    txtPrecio->setAlignment(Qt::AlignRight);
    txtPrecio->setDisplayFormat(data::DisplayFormat::Money);
    txtPrecio->bind(line, settings.price);

    auto* code = new QHBoxLayout;
    code->addWidget(txtCodigo, 1);
    code->addWidget(cmdBuscar);
    fields()->addRow(QStringLiteral("Cantidad:"), txtCantidad);
    fields()->addRow(QStringLiteral("Codigo:"), code);
    fields()->addRow(QStringLiteral("Producto:"), cbxProducto);
    fields()->addRow(QStringLiteral("Descripcion:"), txtDescripcion);
    fields()->addRow(QStringLiteral("Precio:"), txtPrecio);

    // Enter, "Buscar", or leaving the box after typing a code, looks it up.
    auto* lookup = new ui::CodeLookup(txtCodigo, [this] { return cmdBuscarClick(); });
    connect(cmdBuscar, &QToolButton::clicked, lookup, &ui::CodeLookup::lookUp);
    connect(cbxProducto, &ui::LookupCombo::keyChosen, this, &ArticleLineEditor::cbxProductoClick);

    // Read before any lookup can run, since a failed lookup puts this key back on the line.
    ATR_Ant = line.field("COD_ATR").asInt();
    showCode();
}

// Goes by the line's COD_ATR, so set that field first; a key with no article row empties the box.
void ArticleLineEditor::showCode() {
    txtCodigo->setText(connection()
                           .scalar(QStringLiteral("SELECT IDN_ATR FROM DAT_ATR WHERE ID_ATR = ?"),
                                   {dataset().field("COD_ATR").asInt()})
                           .toString());
}

bool ArticleLineEditor::cmdBuscarClick() {
    data::Dataset& line = dataset();
    const QString code = txtCodigo->text();
    // An empty code, or a line not being edited, counts as success: no message, and the line stays
    // as it is.
    if (code.isEmpty() || !line.isEditing())
        return true;
    // Where several articles share a code, the lowest ID_ATR wins.
    const QVariant found = connection().scalar(
        QStringLiteral("SELECT ID_ATR FROM DAT_ATR WHERE IDN_ATR = ? ORDER BY ID_ATR LIMIT 1"),
        {code});
    if (!found.isValid()) {
        // With ATR_Ant 7 and an unknown code typed, COD_ATR becomes 7 again; the typed text stays
        // in the box unless codeRestored is set.
        line.setValue("COD_ATR", ATR_Ant);
        if (settings_.codeRestored)
            showCode();
        ui::error(QStringLiteral("No se encontro el Producto"), this);
        return false;
    }
    ATR_Ant = found.toInt();
    // Set before articleChosen(), so that the derived window finds the new article already on the
    // line.
    line.setValue("COD_ATR", ATR_Ant);
    articleChosen(ATR_Ant);
    return true;
}

// Takes the key from the line, so the bound list must have written it there before its signal
// arrives.
void ArticleLineEditor::cbxProductoClick() {
    articleChosen(dataset().field("COD_ATR").asInt());
}

void ArticleLineEditor::cmdAceptarClick() {
    data::Dataset& line = dataset();
    if (!line.isEditing())
        return;
    const double quantity = line.field(settings_.quantity).asDouble();
    // A quantity of -2 passes only with negativeQuantity; 0 is refused either way.
    if (settings_.negativeQuantity ? quantity == 0 : !(quantity > 0)) {
        ui::error(QStringLiteral("Tiene que especificar una Cantidad"), this);
        return;
    }
    // Only a zero price is refused here; a negative one goes on to the next checks.
    if (line.field(settings_.price).asMoney().isZero()) {
        ui::error(QStringLiteral("Tiene que especificar un Precio"), this);
        return;
    }
    if (line.field("COD_ATR").asInt() == 0) {
        ui::error(QStringLiteral("Tiene que seleccionar un Producto"), this);
        return;
    }
    if (const std::optional<QString> refusal = lineRefusal()) {
        ui::error(*refusal, this);
        return;
    }
    // Runs after the last check, so a refused line never gets these final values.
    beforeLinePost();
    line.post();
    close();
}

} // namespace tallora::articles
