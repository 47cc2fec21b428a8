/*
 * The editor, line dialog and list shared by the special stock documents, with a SpecialKind
 * supplying tables, columns, captions, rights and the removal. The list opens an editor on its own
 * header dataset; the editor puts a line into insert or edit state and then shows the line dialog
 * on that same lines dataset. The dialog posts the line, and checkDocument() later judges the
 * whole document. Since the windows share datasets and not copies, the editing state of a dataset
 * decides what each button may do.
 */
#include "inventory/StockAdjustments.h"

#include "inventory/DAT_INV.h"
#include "inventory/FormControls.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora::inventory {

using namespace tallora;

// Shows the refusal itself, so a caller just returns on false without a message of its own.
bool MayDoNow(InventoryContext main, InventoryAction action, QWidget* parent) {
    // The rights are read again: one taken away after the menus were set still refuses.
    if (main.mayDo(action))
        return true;
    ui::error(QStringLiteral("No tiene los privilegios necesarios para realizar esta accion"),
              parent);
    return false;
}

// The header dataset is shared and holds one pending row at a time, so a document already being
// typed is left untouched and false is returned.
bool StartSpecialDocument(data::Dataset& header, const SpecialKind& kind) {
    if (header.isEditing())
        return false;
    header.append();
    header.setValue(QStringLiteral("IDC_DOC"), 0);
    header.setValue(kind.date, QDate::currentDate());
    header.setValue(kind.notes, QString());
    header.setValue(QStringLiteral("COD_EDM"), 0);
    return true;
}

SpecialDocumentEditor::SpecialDocumentEditor(InventoryContext main, const SpecialKind& kind,
                                             data::Dataset& header, data::Dataset& lines,
                                             QWidget* parent)
    : DocumentEditor(header, kind.key, parent), main_(main), kind_(kind), lines_(lines) {
    // Dropping the first four characters removes the table prefix: a header named DAT_SEPT gives
    // frmMan_SEPT2 here and frmMan_SEPT for the list.
    setObjectName(QStringLiteral("frmMan_") + kind.header.mid(4) + QStringLiteral("2"));
    setClientSize(740, 440);
    txtCodigo = FieldBox(header, qPrintable(kind.key));
    txtCodigo->setReadOnly(true);
    txtFecha = FieldBox(header, qPrintable(kind.date));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtNotas = FieldBox(header, qPrintable(kind.notes));
    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Notas:"), txtNotas);

    grdProductos = new ui::Grid;
    grdProductos->setObjectName(QStringLiteral("grdProductos"));
    const LineButtons lineButtons = addLineButtons(
        grdProductos, {grdProductos}, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    cmdAnadir = lineButtons.add;
    cmdRemover = lineButtons.remove;
    cmdModificar = lineButtons.modify;
    fields()->addRow(lineButtons.row);
}

// To be called before lines are worked on. The lookup fields go in first, then the document is
// opened, and the grid is attached last, when the fields its columns may name exist.
void SpecialDocumentEditor::openLines(const QList<data::GridColumn>& columns) {
    TInv_Dat& data = main_.data();
    // The article's code and name beside each line.
    for (const QString& column : {QStringLiteral("IDN_ATR"), QStringLiteral("NOM_ATR")})
        if (!lines_.hasField(column))
            lines_.addLookupField(column, {QStringLiteral("COD_ATR")}, *data.DAT_ATR,
                                  {QStringLiteral("ID_ATR")}, column);
    addLineSet(lines_, kind_.lineTable, kind_.lineKey);
    openDocument();
    DTA_COD = temporaryKey();
    grdProductos->setDataset(lines_, columns);
}

// The line exists in the dataset before the dialog appears. Its quantity starts at 0, which the
// dialog refuses, so an untouched line cannot be accepted.
void SpecialDocumentEditor::cmdAnadirClick() {
    if (!dataset().isEditing())
        return;
    startNewLine(lines_);
    lines_.setValue(QStringLiteral("COD_ATR"), 0);
    lines_.setValue(QStringLiteral("CNT_ATR"), 0);
    lines_.setValue(kind_.reason, QString());
    lines_.setValue(QStringLiteral("COD_EDM"), 0);
    showLineDialog(newLineDialog(QStringLiteral("Productos - Añadir")), lines_);
}

void SpecialDocumentEditor::cmdModificarClick() {
    // The header is tested first, so no line enters edit state while the document itself is closed
    // to changes.
    if (!dataset().isEditing() ||
        !startLineEdit(lines_, QStringLiteral("No hay Productos para MODIFICAR")))
        return;
    showLineDialog(newLineDialog(QStringLiteral("Productos - Modificar")), lines_);
}

void SpecialDocumentEditor::cmdRemoverClick() {
    if (dataset().isEditing())
        removeLine(lines_, QStringLiteral("No hay Productos para REMOVER"));
}

// The rights come first, then the presence of lines, then their content; the first failure ends
// the check.
bool SpecialDocumentEditor::checkDocument() {
    // The header's state picks the right: a user who may create but not maintain can register a
    // new document yet not save changes to an existing one.
    const InventoryAction action =
        dataset().state() == data::DatasetState::Insert ? kind_.create : kind_.maintain;
    if (!MayDoNow(main_, action, this))
        return false;
    totales();
    if (lineSet().count() == 0) {
        ui::error(QStringLiteral("No se han Detallado Productos para Registrar"), this);
        return false;
    }
    return checkLines();
}

// The product list, the code search and the final check all use the same article condition, so
// what can be typed is what can be chosen.
SpecialLineDialog::SpecialLineDialog(const SpecialKind& kind, data::Dataset& lines,
                                     Articles articles, QWidget* parent)
    : EditWindow(lines, parent), lines_(lines), articles_(std::move(articles)) {
    setObjectName(QStringLiteral("frmMan_P") + kind.header.mid(4) + QStringLiteral("2"));
    setWindowTitle(QStringLiteral("Productos"));
    setFixedClientSize(480, 180);
    list_ = std::make_unique<data::Dataset>(lines.connection());
    // The condition is pasted into the SQL while its values travel as parameters, so its
    // placeholders must match articles_.params in number and order.
    list_->openQuery(QStringLiteral("SELECT ID_ATR, IDN_ATR, NOM_ATR FROM DAT_ATR WHERE %1 ORDER "
                                    "BY NOM_ATR")
                         .arg(articles_.condition),
                     {.params = articles_.params});

    // This box is bound to no field. The combo writes COD_ATR straight into the line, and
    // productRefresh() has to bring the code back in step after each change.
    txtCodigo = new QLineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    // As wide as the article's code.
    txtCodigo->setMaxLength(20);
    cmdBuscar = NamedButton(QStringLiteral("Buscar"), "cmdBuscar");
    cbxProducto = new ui::LookupCombo;
    cbxProducto->setObjectName(QStringLiteral("cbxProducto"));
    cbxProducto->setList(*list_, QStringLiteral("ID_ATR"), QStringLiteral("NOM_ATR"));
    cbxProducto->bind(lines, QStringLiteral("COD_ATR"));
    txtCantidad = FieldBox(lines, "CNT_ATR");
    txtRazon = FieldBox(lines, qPrintable(kind.reason));
    auto* code = new QHBoxLayout;
    code->addWidget(txtCodigo);
    code->addWidget(cmdBuscar);
    fields()->addRow(QStringLiteral("Codigo:"), code);
    fields()->addRow(QStringLiteral("Producto:"), cbxProducto);
    fields()->addRow(QStringLiteral("Cantidad:"), txtCantidad);
    fields()->addRow(QStringLiteral("Razon:"), txtRazon);

    // Enter, "Buscar", or leaving the box after typing a code, looks it up.
    auto* lookup = new ui::CodeLookup(txtCodigo, [this] { return cmdBuscarClick(); });
    connect(cmdBuscar, &QToolButton::clicked, lookup, &ui::CodeLookup::lookUp);
    connect(cbxProducto, &ui::LookupCombo::keyChosen, this, [this] { productRefresh(); });
}

void SpecialLineDialog::finish() {
    productRefresh();
}

// Gives the code of the line's article if the dialog offers it, otherwise nothing; an article that
// does not exist and one the condition excludes look the same to the caller.
std::optional<QString> SpecialLineDialog::offeredCode() const {
    // The article key goes first because its placeholder stands before the condition's.
    QVariantList params{lines_.value(QStringLiteral("COD_ATR"))};
    params += articles_.params;
    const QVariant code = lines_.connection().scalar(
        QStringLiteral("SELECT IDN_ATR FROM DAT_ATR WHERE ID_ATR = ? AND (%1)")
            .arg(articles_.condition),
        params);
    if (code.isNull())
        return std::nullopt;
    return code.toString();
}

// Empties the box when the line's article is not on offer, as on a new line whose article is still
// 0.
void SpecialLineDialog::productRefresh() {
    txtCodigo->setText(offeredCode().value_or(QString()));
}

// False means a typed code was not found. With an empty box or a line not in edit there is nothing
// to look up, and that counts as success.
bool SpecialLineDialog::cmdBuscarClick() {
    const QString typed = txtCodigo->text().trimmed();
    if (!lines_.isEditing() || typed.isEmpty())
        return true;
    QVariantList params{typed};
    params += articles_.params;
    // If several offered articles carry the same code, the one with the lowest key is taken.
    const QVariant found = lines_.connection().scalar(
        QStringLiteral("SELECT ID_ATR FROM DAT_ATR WHERE IDN_ATR = ? AND (%1) ORDER BY ID_ATR "
                       "LIMIT 1")
            .arg(articles_.condition),
        params);
    if (found.isNull()) {
        txtCodigo->clear();
        txtCodigo->setFocus();
        ui::error(QStringLiteral("No se encontro el Producto"), this);
    } else {
        lines_.setValue(QStringLiteral("COD_ATR"), found.toInt());
        // The value was set from code, so the combo is told to show it.
        cbxProducto->link().refresh();
    }
    // After a failed search the line keeps its article, so the box returns to that article's code:
    // with A10 on the line, typing ZZZ ends in the message and A10 again.
    productRefresh();
    return !found.isNull();
}

void SpecialLineDialog::cmdAceptarClick() {
    if (!lines_.isEditing())
        return;
    // A code typed but never looked up is replaced by that of the chosen article, so the box
    // agrees with what is about to be posted.
    productRefresh();
    // Only an article the dialog offers may be taken.
    if (!offeredCode()) {
        ui::error(QStringLiteral("Tiene que especificar el Producto"), this);
        return;
    }
    // Written as "not above zero" so that zero and negative quantities are refused together, and a
    // value that is no number with them.
    if (!(lines_.value(QStringLiteral("CNT_ATR")).toDouble() > 0)) {
        ui::error(QStringLiteral("Tiene que especificar la Cantidad"), this);
        return;
    }
    // Posting ends the edit of this line only; the document is still open and is checked on its
    // own save.
    lines_.post();
    close();
}

SpecialDocumentList::SpecialDocumentList(InventoryContext main, const SpecialKind& kind,
                                         data::Dataset& header, QWidget* parent)
    : ListWindow(QStringLiteral("Mantenimiento - ") + kind.plural, header,
                 {{kind.key, QStringLiteral("Codigo"), 70},
                  {kind.date, QStringLiteral("Fecha"), 80, data::DisplayFormat::Date},
                  {kind.notes, QStringLiteral("Notas"), 360}},
                 parent),
      main_(main), kind_(kind) {
    setObjectName(QStringLiteral("frmMan_") + kind.header.mid(4));
    setClientSize(600, 360);
    cmdEditar = addButton(QStringLiteral("&Editar"), [this] { cmdEditarClick(); });
    cmdEliminar = addButton(QStringLiteral("E&liminar"), [this] { cmdEliminarClick(); });
    addPopupItem(QStringLiteral("Buscar"), [this] { BuscarClick(); });
    useBottomButtonsRule();
}

// Null tells the caller that no editor was opened. An empty list and a missing right are explained
// to the user; a header already in edit is refused silently.
SpecialDocumentEditor* SpecialDocumentList::cmdEditarClick() {
    data::Dataset& header = dataset();
    if (header.isEmpty()) {
        ui::info(QStringLiteral("No hay %1 para EDITAR").arg(kind_.plural), this);
        return nullptr;
    }
    // One being created or edited keeps the row.
    if (header.isEditing() || !MayDoNow(main_, kind_.maintain, this))
        return nullptr;
    // The editor is passed as a function, so no form has been built when one of the refusals above
    // returns.
    return editCurrentRow(kind_.plural + QStringLiteral(" - Edicion"), [&] { return newEditor(); });
}

void SpecialDocumentList::cmdEliminarClick() {
    data::Dataset& header = dataset();
    if (header.isEmpty()) {
        ui::info(QStringLiteral("No hay %1 para ELIMINAR").arg(kind_.plural), this);
        return;
    }
    if (header.isEditing() || !MayDoNow(main_, kind_.maintain, this))
        return;
    // The key is read before the question and captured by value, so the removal works on the row
    // the user was asked about even if the dataset moves meanwhile.
    const int id = header.value(kind_.key).toInt();
    deleteCurrentRow(
        QStringLiteral("Esta seguro que quiere eleminar esta %1?").arg(kind_.singular),
        [&, id](data::Connection& db) { kind_.remove(db, id); }, RowRemoval::ByRemovals);
}

// Asks for no right, since a search changes no document. It is opened even during an edit; the
// busy message set below is there for that case.
CodeSearchWindow* SpecialDocumentList::BuscarClick() {
    auto* search = new CodeSearchWindow(kind_.searchCaption, kind_.searchLabel, dataset(),
                                        kind_.key, CodeSearchWindow::Kind::Int32);
    search->setObjectName(QStringLiteral("frmBus_") + kind_.header.mid(4));
    search->setBusyMessage(QStringLiteral("En este momento no se puede realizar la Busqueda"));
    openChild(search);
    return search;
}

} // namespace tallora::inventory
