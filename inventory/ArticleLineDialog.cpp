/*
 * Builds and runs the dialog for one document line made of an article and a quantity. A typed code
 * and a choice from the list both end up in COD_ATR of the shared lines dataset, and
 * cbxProductoClick then brings the code box, the unit label and the derived form's values into
 * step with it. Accepting checks the line, posts it, and either closes or begins another. The
 * caller must have put the dataset in insert or edit state first, since the handlers do nothing
 * otherwise.
 */
#include "inventory/ArticleLineDialog.h"

#include "data/Command.h"
#include "inventory/FormControls.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace tallora::inventory {

using namespace tallora;

ArticleLineDialog::ArticleLineDialog(data::Dataset& lines, const ArticleChoice& choice,
                                     QWidget* parent)
    : EditWindow(lines, parent), lines_(lines), choice_(choice) {
    setFixedClientSize(460, 200);
    articles_ = std::make_unique<data::Dataset>(lines.connection());
    // The kind condition goes into the SQL as text, so it has to be a constant of the program,
    // such as COD_CSA = 4, and not something typed.
    articles_->openQuery(QStringLiteral("SELECT ID_ATR, IDN_ATR, NOM_ATR FROM DAT_ATR WHERE %1 "
                                        "ORDER BY NOM_ATR")
                             .arg(choice_.kindCondition));
    txtCodigo = new QLineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->setMaxLength(50);
    cmdBuscar = NamedButton(QStringLiteral("Buscar"), "cmdBuscar");
    cbxProducto = new ui::LookupCombo;
    cbxProducto->setObjectName(QStringLiteral("cbxProducto"));
    cbxProducto->setList(*articles_, QStringLiteral("ID_ATR"), QStringLiteral("NOM_ATR"));
    cbxProducto->bind(lines, QStringLiteral("COD_ATR"));
    lblUnidad = new QLabel;
    lblUnidad->setObjectName(QStringLiteral("lblUnidad"));
    txtCantidad = FieldBox(lines, "CNT_ATR");
    cmdPedirPeso = new QPushButton(QStringLiteral("Pedir Peso"));
    cmdPedirPeso->setObjectName(QStringLiteral("cmdPedirPeso"));
    cmdPedirPeso->setToolTip(QStringLiteral("Pedir Peso"));

    auto* code = new QHBoxLayout;
    code->addWidget(txtCodigo, 1);
    code->addWidget(cmdBuscar);
    fields()->addRow(QStringLiteral("Codigo:"), code);
    // Kept as a member so that a derived form can add its own buttons beside the list.
    productRow_ = new QHBoxLayout;
    productRow_->addWidget(cbxProducto, 1);
    fields()->addRow(QStringLiteral("Producto:"), productRow_);
    fields()->addRow(lblUnidad);
    auto* quantity = new QHBoxLayout;
    quantity->addWidget(txtCantidad, 1);
    quantity->addWidget(cmdPedirPeso);
    fields()->addRow(QStringLiteral("Cantidad:"), quantity);

    // Enter, "Buscar", or leaving the box after typing a code, looks it up.
    auto* lookup = new ui::CodeLookup(txtCodigo, [this] { return cmdBuscarClick(); });
    connect(cmdBuscar, &QToolButton::clicked, lookup, &ui::CodeLookup::lookUp);
    connect(cbxProducto, &ui::LookupCombo::keyChosen, this, &ArticleLineDialog::cbxProductoClick);
    // Enter in the quantity moves to the accept button and does not post the line by itself.
    connect(txtCantidad, &QLineEdit::returnPressed, this, [this] { cmdAceptar->setFocus(); });
}

ArticleLineDialog::~ArticleLineDialog() = default;

void ArticleLineDialog::cbxProductoClick() {
    if (!lines_.isEditing())
        return;
    // A line without an article gives key 0 here.
    const ExitArticle a =
        ReadExitArticle(lines_.connection(), lines_.value(QStringLiteral("COD_ATR")).toInt());
    txtCodigo->setText(a.code);
    lblUnidad->setText(a.unitText);
    // Called last, so that the derived form works with the code box and label already filled.
    refreshed(a);
}

// Returns true when there is nothing to look up, because an empty box is not a failed search;
// false means only that a typed code was not found.
bool ArticleLineDialog::cmdBuscarClick() {
    const QString code = txtCodigo->text().trimmed();
    if (!lines_.isEditing() || code.isEmpty())
        return true;
    const QString match = choice_.byBarCode ? QStringLiteral("(IDN_ATR = ? OR COD_BARRA = ?)")
                                            : QStringLiteral("IDN_ATR = ?");
    QVariantList params{code};
    // The bar code condition has a second placeholder, so the same code is bound twice.
    if (choice_.byBarCode)
        params << code;
    // Uses the same kind condition as the list, so a code cannot bring in an article the list
    // leaves out. If several articles match, the lowest ID_ATR wins.
    const QVariant found = lines_.connection().scalar(
        QStringLiteral("SELECT ID_ATR FROM DAT_ATR WHERE %1 AND %2 ORDER BY ID_ATR LIMIT 1")
            .arg(match, choice_.kindCondition),
        params);
    if (!found.isValid() || found.isNull()) {
        txtCodigo->clear();
        txtCodigo->setFocus();
        // COD_ATR has not changed, so this puts back the code of the article the line still holds,
        // in place of the unknown one.
        cbxProductoClick();
        ui::error(QStringLiteral("No se encontro el Producto"), this);
        return false;
    }
    lines_.setValue(QStringLiteral("COD_ATR"), found.toInt());
    // The key was set in the dataset directly, so the combo is told to show it.
    cbxProducto->link().refresh();
    txtCantidad->setFocus();
    cbxProductoClick();
    return true;
}

void ArticleLineDialog::cmdAceptarClick() {
    if (!lines_.isEditing())
        return;
    // Refreshes once more, so that the form's values belong to the article now in the line before
    // it is checked and posted.
    cbxProductoClick();
    if (lines_.value(QStringLiteral("COD_ATR")).toInt() <= 0) {
        ui::error(QStringLiteral("Tiene que especificar el Producto"), this);
        return;
    }
    // Written as a negation so that anything not greater than zero is refused; an empty quantity
    // reads as 0.
    if (!(lines_.value(QStringLiteral("CNT_ATR")).toDouble() > 0)) {
        ui::error(QStringLiteral("Tiene que especificar la Cantidad"), this);
        return;
    }
    // Read before the post, which ends the insert state.
    const bool isNew = lines_.state() == data::DatasetState::Insert;
    // The last chance for the form to fill in the line, after both checks have passed.
    beforeLinePost(isNew);
    lines_.post();
    // Without a nextLine function the dialog closes after one line, whatever staysOpen says.
    if (!nextLine || !staysOpen(isNew)) {
        close();
        return;
    }
    // nextLine has to leave the dataset in insert state; otherwise the refresh below returns early
    // and the old code stays in the box.
    nextLine();
    cbxProducto->link().refresh();
    cbxProductoClick();
    txtCodigo->setFocus();
}

} // namespace tallora::inventory
