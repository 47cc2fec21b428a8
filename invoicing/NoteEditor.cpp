/*
 * Base editor for notes whose tables and columns share one layout and differ by a suffix, which
 * column() and the SQL put into the names. The constructor creates the widgets and binds them to
 * the header dataset; layOut() then places them, registers the lines and opens the document. Line
 * buttons start an insert or edit on the lines dataset and show the dialog makeLineEditor()
 * supplies. The totals are computed from the lines stored under the temporary key and written to
 * the header fields, both on request and at the check before saving.
 */
#include "invoicing/NoteEditor.h"

#include "data/Command.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/InvoiceTotals.h"
#include "invoicing/NoteLines.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::invoicing {

using namespace tallora;
using data::Money;

namespace {

// The amount boxes are read-only because totalLines() computes their values; they show the bound
// field and take no typing.
ui::LineEdit* Amount(const char* name, data::Dataset& on, const QString& column) {
    auto* edit = new ui::LineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(data::DisplayFormat::Money);
    edit->setAlignment(Qt::AlignRight);
    edit->bind(on, column);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

// The widgets are created without a parent and get one when layOut() puts them in the form, so
// layOut() has to follow construction.
NoteEditor::NoteEditor(InvoicingContext main, data::Dataset& header, data::Dataset& lines,
                       const QString& suffix, QWidget* parent)
    : DocumentEditor(header, QStringLiteral("ID_") + suffix, parent), main_(main), lines_(lines),
      suffix_(suffix) {
    TFCT_Dat& data = main.data();
    data::Dataset& note = dataset();
    txtCodigo = new ui::LineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->bind(note, column("ID_"));
    txtCodigo->setReadOnly(true);
    txtCodigo->setFixedWidth(90);
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(note, column("FCH_"));
    txtFecha->setFixedWidth(90);
    cbxCliente = new ui::LookupCombo;
    cbxCliente->setObjectName(QStringLiteral("cbxCliente"));
    cbxCliente->setList(*data.DAT_CLT, QStringLiteral("ID_CLT"), QStringLiteral("NOM_CLT"));
    cbxCliente->bind(note, QStringLiteral("COD_CLT"));
    txtIDCliente = new ui::LineEdit;
    txtIDCliente->setObjectName(QStringLiteral("txtIDCliente"));
    // Bound to the same column as cbxCliente, so it shows the key of the client chosen there.
    txtIDCliente->bind(note, QStringLiteral("COD_CLT"));
    txtIDCliente->setReadOnly(true);
    txtIDCliente->setFixedWidth(90);
    cbxVendedor = new ui::LookupCombo;
    cbxVendedor->setObjectName(QStringLiteral("cbxVendedor"));
    cbxVendedor->setList(*data.DAT_VND, QStringLiteral("ID_VND"), QStringLiteral("NOM_VND"));
    cbxVendedor->bind(note, QStringLiteral("COD_VND"));
    txtEntregadoa = new ui::LineEdit;
    txtEntregadoa->setObjectName(QStringLiteral("txtEntregadoa"));
    txtEntregadoa->setMaxLength(50);
    txtEntregadoa->bind(note, column("ENA_"));
    cbxMoneda = new ui::LookupCombo;
    cbxMoneda->setObjectName(QStringLiteral("cbxMoneda"));
    cbxMoneda->setList(*data.DAT_MND, QStringLiteral("ID_MND"), QStringLiteral("DSC_MND"));
    cbxMoneda->bind(note, QStringLiteral("COD_MND"));
    grdProductos = new ui::Grid(lines, {{column("CTD_"), "Cantidad", 60},
                                        {column("PRO_"), "Producto", 180},
                                        {column("PRE_"), "Precio", 90, data::DisplayFormat::Money},
                                        {column("VAL_"), "Valor", 90, data::DisplayFormat::Money},
                                        {"DSC_ATR", "Descripcion", 180}});
    grdProductos->setObjectName(QStringLiteral("grdProductos"));
    // The lambdas drop the dialog pointers that the add and modify handlers return; those are for
    // callers that invoke the handlers directly.
    lineButtons_ = addLineButtons(
        grdProductos, {grdProductos}, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    cmdAnadir = lineButtons_.add;
    cmdRemover = lineButtons_.remove;
    cmdModificar = lineButtons_.modify;
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->setMaxLength(255);
    memNotas->bind(note, column("NOT_"));
    memNotas->setFixedHeight(48);
    txtSubTotal = Amount("txtSubTotal", note, column("STOT_"));
    // The two percentages are set up by hand and not with Amount(), which would show them in money
    // format.
    txtDescP = new ui::LineEdit;
    txtDescP->setObjectName(QStringLiteral("txtDescP"));
    txtDescP->bind(note, column("DES_"));
    txtDescP->setReadOnly(true);
    txtDescuento = Amount("txtDescuento", note, column("DES2_"));
    txtITBISP = new ui::LineEdit;
    txtITBISP->setObjectName(QStringLiteral("txtITBISP"));
    txtITBISP->bind(note, column("IMP_"));
    txtITBISP->setReadOnly(true);
    txtITBIS = Amount("txtITBIS", note, column("IMP2_"));
    txtTotal = Amount("txtTotal", note, column("TOT_"));

    // Giving this as the context ends the connection together with the editor.
    connect(cbxCliente, &ui::LookupCombo::keyChosen, this, [this] { cbxClienteClick(); });
}

NoteEditor::~NoteEditor() = default;

// The extra rows go between the salesman and the delivery name, and the extra buttons below the
// standard ones, so each kind of note can add its own without repeating the common form.
void NoteEditor::layOut(const QList<QPair<QString, QWidget*>>& afterHeader,
                        const QList<QToolButton*>& buttons) {
    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Cliente:"), cbxCliente);
    fields()->addRow(QStringLiteral("ID. Cliente:"), txtIDCliente);
    fields()->addRow(QStringLiteral("Vendedor:"), cbxVendedor);
    for (const auto& [label, widget] : afterHeader)
        fields()->addRow(label, widget);
    fields()->addRow(QStringLiteral("Entregado a:"), txtEntregadoa);
    fields()->addRow(QStringLiteral("Moneda:"), cbxMoneda);
    // Inserting at count() - 1 puts each button just ahead of the last item. In a column of four
    // items the first goes to index 3 and the next to index 4, so they keep the order of the list.
    for (QToolButton* b : buttons) // before the stretch
        lineButtons_.column->insertWidget(lineButtons_.column->count() - 1, b);
    fields()->addRow(lineButtons_.row);
    fields()->addRow(QStringLiteral("Notas:"), memNotas);
    auto* totals = new QHBoxLayout;
    const QList<QPair<QString, QWidget*>> shown{
        {QStringLiteral("Sub-Total:"), txtSubTotal},  {QStringLiteral("Desc. %:"), txtDescP},
        {QStringLiteral("Descuento:"), txtDescuento}, {QStringLiteral("ITBIS %:"), txtITBISP},
        {QStringLiteral("ITBIS:"), txtITBIS},         {QStringLiteral("Total:"), txtTotal}};
    for (const auto& [label, widget] : shown) {
        totals->addWidget(new QLabel(label));
        totals->addWidget(widget);
    }
    fields()->addRow(totals);

    // The lines are registered with their table and key column before the document opens.
    // openDocument() comes last, when all the fields and the line set are in place.
    addLineSet(lines_, suffix_ + QStringLiteral("_DTA"), column("COD_"));
    openDocument();
}

// Does nothing unless the header is in insert or edit state, as totalLines() writes to its fields.
void NoteEditor::totales() {
    if (dataset().isEditing())
        totalLines();
}

// Returns the number of lines, not an amount, so that a note whose lines are all worth 0 can be
// told from one without lines. It sums what the database holds under the temporary key, so a line
// still being edited counts only once it is posted. The header must accept changes, which
// totales() checks and checkDocument() takes for granted.
int NoteEditor::totalLines() {
    // The suffix is put into the text because table and column names cannot be bound; only the key
    // is a parameter. The CASE has no ELSE, so lines that are not exempt give NULL, which SUM
    // skips, and COALESCE turns a sum over nothing into 0.
    data::Dataset& note = dataset();
    // The invoice's rule with every line a service: one discount, the exempt
    // articles out of the ITBIS base.
    // Every line's value, and the exempt articles' apart, in one read.
    data::Command sums(connection(),
                       QStringLiteral("SELECT COALESCE(SUM(l.VAL_%1), 0), COALESCE(SUM(CASE WHEN "
                                      "a.PEI_ATR = 1 THEN l.VAL_%1 END), 0), COUNT(*) FROM "
                                      "%1_DTA l LEFT JOIN DAT_ATR a ON a.ID_ATR = l.COD_ATR "
                                      "WHERE l.COD_%1 = ?")
                           .arg(suffix_));
    sums.bind(temporaryKey()).exec();
    // The deductible keeps its default of 0. Lines of 100 and 50, the second exempt, with a 10 %
    // discount and 18 % ITBIS give a discount of 15, a net sale of 135, a base of 85, ITBIS of
    // 15.30 and a total of 150.30.
    InvoiceTotalsInput in;
    int lines = 0;
    if (sums.next()) {
        in.class1 = data::Money::parse(sums.value(0).toString());
        in.exempt = data::Money::parse(sums.value(1).toString());
        lines = sums.value(2).toInt();
    }
    in.DES_FAC = note.field(column("DES_")).asDouble();
    in.IMP_FAC = note.field(column("IMP_")).asInt();
    // Qualified because the member totales() hides the free function of the same name.
    const InvoiceTotals t = tallora::invoicing::totales(in);
    // The note's subtotal is the sum of the lines before discount, STOT1_FAC, and not STOT_FAC,
    // which is the ITBIS base.
    note.setValue(column("STOT_"), t.STOT1_FAC);
    note.setValue(column("DES2_"), t.DES2_FAC);
    note.setValue(column("IMP2_"), t.IMP2_FAC);
    note.setValue(column("TOT_"), t.TOT_FAC);
    return lines;
}

// Gives the new line a value in each of these fields before the dialog shows it. startNewLine()
// has to come first, so that the values land in the new row and not in the current one.
void NoteEditor::startEmptyLine() {
    startNewLine(lines_);
    lines_.setValue("COD_ATR", 0);
    lines_.setValue("DSC_ATR", QStringLiteral(" "));
    lines_.setValue(column("CTD_"), 0);
    lines_.setValue(column("PRE_"), Money());
    lines_.setValue(column("VAL_"), Money());
    lines_.setValue("COD_EDM", 0);
}

// The callers must already have put the lines dataset in insert or edit state, because the dialog
// works on its current row.
NoteLineEditor* NoteEditor::openLine(const QString& caption) {
    NoteLineEditor* dialog = makeLineEditor();
    dialog->setWindowTitle(caption);
    showLineDialog(dialog, lines_);
    return dialog;
}

ui::ChildWindow* NoteEditor::cmdAnadirClick() {
    startEmptyLine();
    return openLine(QStringLiteral("Productos - Añadir"));
}

NoteLineEditor* NoteEditor::cmdModificarClick() {
    // A false result means there is no line to edit, so no dialog opens and the caller gets a null
    // pointer.
    if (!startLineEdit(lines_, QStringLiteral("No hay Productos para MODIFICAR")))
        return nullptr;
    return openLine(QStringLiteral("Productos - Modificar"));
}

void NoteEditor::cmdRemoverClick() {
    removeLine(lines_, QStringLiteral("No hay Productos para REMOVER"));
}

// Stops at the first rule that fails and shows only that message; false means the note is not
// ready to be saved.
bool NoteEditor::checkDocument() {
    data::Dataset& note = dataset();
    auto refuse = [this](const QString& message) {
        ui::error(message, this);
        return false;
    };
    // Comes first so that the header amounts are recomputed from the stored lines on every check,
    // whichever rule refuses afterwards.
    if (totalLines() == 0)
        return refuse(QStringLiteral("No se han Detallado Productos para Registrar"));
    if (note.field("COD_CLT").asInt() == 0)
        return refuse(QStringLiteral("Tiene que seleccionar un Cliente"));
    if (note.field("COD_VND").asInt() == 0)
        return refuse(QStringLiteral("Tiene que seleccionar un Vendedor"));
    // Trimmed, so a name made only of blanks counts as missing.
    if (note.field(column("ENA_")).asString().trimmed().isEmpty())
        return refuse(deliveryMessage_);
    // A note in another currency is converted at its sell rate.
    if (note.field("COD_MND").asInt() != 0 && note.field(column("TDC2_")).asDouble() == 0)
        return refuse(NoRateMessage);
    return true;
}

} // namespace tallora::invoicing
