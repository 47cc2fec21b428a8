/*
 * Edits an order note and adds lines to it, either empty or from the products its customer keeps,
 * and checks the ordered quantities against the stock. Adding a line can pass through two small
 * dialogs: the choice between a new and a kept product, then the list of kept ones. The editor is
 * disabled meanwhile, and each dialog's Gen flag records whether control was handed on or the
 * dialog must enable the editor again when it closes. Stock is checked twice, for the single kept
 * product when it is picked and for the sums of the lines within the save.
 */
#include "invoicing/FCT_MNTP2.h"

#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_MDNTP2.h"
#include "invoicing/NoteLines.h"
#include "invoicing/NoteReports.h"
#include "report/ReportEngine.h"
#include "services/stock/LedgerStock.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>

namespace tallora::invoicing {

using namespace tallora;
using data::Money;

namespace {

// Describes one reference for the mirror copy: the column, the table it points to and that table's
// key. The third member stays empty for the references used here.
TCampos key(const char* column, const char* table, const char* referenced) {
    return {QString::fromLatin1(column), QString::fromLatin1(table), QString(),
            QString::fromLatin1(referenced)};
}

} // namespace

// The references of the header and of the lines are listed apart: customer, salesman and quotation
// table for the header, the article for the lines. A new column that points to another table needs
// its own entry here to be treated as a reference.
const DocumentMirror OrderNoteMirror{
    QStringLiteral("DAT_NTP"),
    QStringLiteral("ID_NTP"),
    {key("COD_CTZ", "DAT_CTZ", "ID_CTZ"), key("COD_CLT", "DAT_CLT", "ID_CLT"),
     key("COD_VND", "DAT_VND", "ID_VND")},
    {{QStringLiteral("NTP_DTA"),
      QStringLiteral("COD_NTP"),
      {key("COD_ATR", "DAT_ATR", "ID_ATR")},
      MirrorMode::LinesUnderTwin}},
};

TfrmMan_NTP2::TfrmMan_NTP2(InvoicingContext main, QWidget* parent)
    : NoteEditor(main, *main.data().DAT_NTP, *main.data().NTP_DTA, QStringLiteral("NTP"), parent) {
    setObjectName(QStringLiteral("frmMan_NTP2"));
    setWindowTitle(QStringLiteral("Nota de Pedido"));
    setFixedClientSize(640, 600);
    deliveryMessage_ = QStringLiteral("Tiene que especificar quien recibe la Nota de Pedido");
    data::Dataset& note = dataset();
    cbxCondiciones = new ui::LookupCombo;
    cbxCondiciones->setObjectName(QStringLiteral("cbxCondiciones"));
    cbxCondiciones->setList(*main.data().DAT_CND, QStringLiteral("ID_CND"),
                            QStringLiteral("DSC_CND"));
    cbxCondiciones->bind(note, QStringLiteral("COD_CND"));
    txtEntregaPrometida = new ui::LineEdit;
    txtEntregaPrometida->setObjectName(QStringLiteral("txtEntregaPrometida"));
    txtEntregaPrometida->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtEntregaPrometida->bind(note, QStringLiteral("EPP_NTP"));
    txtEntregaPrometida->setFixedWidth(90);
    cmdModfDescuento = LineButton("cmdModfDescuento", QStringLiteral("Modf. Descuento"));
    connect(cmdModfDescuento, &QToolButton::clicked, this, [this] {
        auto* form = new TfrmMan_DNTP2(dataset());
        showLineDialog(form, lines_);
    });
    layOut({{QStringLiteral("Condiciones:"), cbxCondiciones},
            {QStringLiteral("Entrega Prometida Para"), txtEntregaPrometida}},
           {cmdModfDescuento});
}

NoteLineEditor* TfrmMan_NTP2::makeLineEditor() {
    return new TfrmMan_PNTP2(main_);
}

// Each choice of a customer overwrites the note's percentage: any IMP_CLT other than 0 takes the
// one in the parameters, and 0 clears it. A note that is not being edited is left alone.
void TfrmMan_NTP2::cbxClienteClick() {
    data::Dataset& note = dataset();
    if (!note.isEditing())
        return;
    data::Connection& db = connection();
    const int pays = db.scalar(QStringLiteral("SELECT IMP_CLT FROM DAT_CLT WHERE ID_CLT = ?"),
                               {note.field("COD_CLT").asInt()})
                         .toInt();
    note.setValue("IMP_NTP", pays != 0 ? ParameterRow(db).itbisPercent() : 0);
}

ui::ChildWindow* TfrmMan_NTP2::cmdAnadirClick() {
    // The query asks only whether a row exists; a valid result is the answer, and its value is not
    // used.
    const bool keeps =
        connection()
            .scalar(QStringLiteral("SELECT 1 FROM CLT_DTA WHERE COD_CLT = ? LIMIT 1"),
                    {dataset().field("COD_CLT").asInt()})
            .isValid();
    if (!keeps)
        return newLine();
    auto* choice = new TfrmMan_PNTP22(*this);
    choice->setWindowTitle(QStringLiteral("Productos - Añadir - Seleccion"));
    // The editor stays disabled until the choice closes without an option taken, or until the step
    // that follows the option enables it.
    setEnabled(false);
    showBeside(this, choice);
    return choice;
}

NoteLineEditor* TfrmMan_NTP2::newLine() {
    startEmptyLine();
    return openLine(QStringLiteral("Productos - Añadir"));
}

// Brings the kept price into the note's currency in two steps: a dollar price is first multiplied
// by TDC_NTP, then a note with COD_MND 1 divides by TDC2_NTP. With rates of 50 and 40, a dollar
// price of 10.00 becomes 500.00, and 12.50 on such a note. The line is started only after the
// checks have passed, so a refusal leaves no line to cancel.
NoteLineEditor* TfrmMan_NTP2::keptProductLine(int article, const QString& description,
                                              double quantity, Money price) {
    data::Connection& db = connection();
    data::Dataset& note = dataset();
    // The picker has set its Gen flag before calling, so its closing will not enable the editor.
    // Each refusal here has to do it, or the editor would stay locked.
    if (const std::optional<QString> refusal =
            TfrmMan_PNTP2::StockRefusal(db, article, quantity, note.field("ID_NTP").asInt())) {
        ui::error(*refusal, this);
        setEnabled(true);
        return nullptr;
    }
    const int dollars =
        db.scalar(QStringLiteral("SELECT PED_ATR FROM DAT_ATR WHERE ID_ATR = ?"), {article})
            .toInt();
    if (dollars == 1)
        price = price.multipliedBy(note.field("TDC_NTP").asDouble());
    const double sell = note.field("TDC2_NTP").asDouble();
    if (note.field("COD_MND").asInt() == 1) {
        if (sell == 0) {
            ui::error(NoRateMessage, this);
            setEnabled(true);
            return nullptr;
        }
        price = price.dividedBy(sell);
    }
    startNewLine(lines_);
    lines_.setValue("COD_ATR", article);
    lines_.setValue("DSC_ATR", description);
    lines_.setValue("CTD_NTP", quantity);
    lines_.setValue("PRE_NTP", price);
    // The amount uses the converted price, so it is in the same currency as PRE_NTP.
    lines_.setValue("VAL_NTP", price.multipliedBy(quantity));
    lines_.setValue("COD_EDM", 0);
    return openLine(QStringLiteral("Productos - Añadir"));
}

void TfrmMan_NTP2::beforeHeaderPost(data::DatasetState) {
    // What the lines order, per article, against the stock less the other
    // saved notes; the articles stay locked to the commit, so two notes
    // saved at once cannot both take the last units.
    data::Connection& db = connection();
    // Grouping counts an article that stands on several lines once, with its total: lines of 3 and
    // 4 units are checked as 7, where each alone might fit. The lines are read under the working
    // key, since the note is not posted yet.
    data::Command sums(db, QStringLiteral("SELECT COD_ATR, SUM(CTD_NTP) FROM NTP_DTA WHERE "
                                          "COD_NTP = ? GROUP BY COD_ATR ORDER BY COD_ATR"));
    sums.bind(temporaryKey()).exec();
    QList<QPair<int, double>> wanted;
    while (sums.next())
        wanted.append({sums.value(0).toInt(), sums.value(1).toDouble()});
    QList<int> articles;
    for (const auto& [article, quantity] : wanted)
        articles << article;
    // The locks come before the checks. Taken afterwards, another save could use the same units
    // between the check and the commit.
    stock::LockArticles(db, articles);
    // The note's own id goes with the check so that the quantities it already has stored are not
    // counted against it.
    const int id = dataset().field("ID_NTP").asInt();
    // A refusal is thrown, not shown as in keptProductLine, because it has to stop the save before
    // the header is posted.
    for (const auto& [article, quantity] : wanted)
        if (const std::optional<QString> refusal =
                TfrmMan_PNTP2::StockRefusal(db, article, quantity, id))
            throw data::DataError(*refusal);
}

void TfrmMan_NTP2::mirrorCopy(int id, data::DatasetState state) {
    MirrorSave(connection(), OrderNoteMirror, id, state);
}

void TfrmMan_NTP2::afterSave(int id) {
    if (ui::confirm(QStringLiteral("Desea imprimir esta Nota de Pedido?"), this))
        NoteReport(main_, NoteKind::Order, id).engine->preview(this);
}

TfrmMan_PNTP22::TfrmMan_PNTP22(TfrmMan_NTP2& editor, QWidget* parent)
    : OptionsWindow({.objectName = QStringLiteral("frmMan_PNTP22"),
                     .caption = QStringLiteral("Productos"),
                     .size = {300, 100},
                     .question = QStringLiteral("Desea Añadir un Producto:"),
                     .sideBySide = true},
                    parent),
      editor_(&editor) {
    cmdNuevo = addOption(QStringLiteral("&Nuevo"), "cmdNuevo", [this] { cmdNuevoClick(); });
    cmdCartera = addOption(QStringLiteral("&De la Cartera del Cliente"), "cmdCartera",
                           [this] { cmdCarteraClick(); });
}

NoteLineEditor* TfrmMan_PNTP22::cmdNuevoClick() {
    if (!editor_)
        return nullptr;
    // Gen is set before close(), because closeEvent reads it and would otherwise enable the editor
    // while the line form is open.
    Gen = true;
    NoteLineEditor* line = editor_->newLine();
    close();
    return line;
}

TfrmMan_PNTP23* TfrmMan_PNTP22::cmdCarteraClick() {
    if (!editor_)
        return nullptr;
    // The duty to enable the editor passes to the picker, which has a Gen flag of its own.
    Gen = true;
    auto* picker = new TfrmMan_PNTP23(*editor_, editor_->main());
    picker->setWindowTitle(QStringLiteral("Productos - Añadir - Seleccion"));
    close();
    showBeside(editor_, picker);
    return picker;
}

void TfrmMan_PNTP22::closeEvent(QCloseEvent* event) {
    OptionsWindow::closeEvent(event);
    // Only a close that was accepted and followed no option enables the editor. The pointer is
    // tested because the editor may have been destroyed while the dialog was open.
    if (event->isAccepted() && !Gen && editor_)
        editor_->setEnabled(true);
}

// The customer is read once, when the window is built. The left join keeps products whose article
// no longer exists; they are listed without code or name, and cmdSeleccionarClick does not take
// them. grdProductos is the base class's grid under a second name, not another widget.
TfrmMan_PNTP23::TfrmMan_PNTP23(TfrmMan_NTP2& editor, InvoicingContext main, QWidget* parent)
    : ListChoice(main.connection(),
                 {.objectName = QStringLiteral("frmMan_PNTP23"),
                  .caption = QStringLiteral("Productos"),
                  .size = {560, 280},
                  .sql = QStringLiteral("SELECT k.*, a.IDN_ATR, a.NOM_ATR FROM CLT_DTA k LEFT JOIN "
                                        "DAT_ATR a ON a.ID_ATR = k.COD_ATR WHERE k.COD_CLT = ?"),
                  .query = {.params = {editor.dataset().field("COD_CLT").asInt()}},
                  .columns = {{"CTD_ATR", "Cantidad", 60},
                              {"IDN_ATR", "Codigo", 80},
                              {"NOM_ATR", "Producto", 160},
                              {"DSC_ATR", "Descripcion", 160},
                              {"PRE_ATR", "Precio", 90, data::DisplayFormat::Money}},
                  .gridName = QStringLiteral("grdProductos"),
                  .chooseOnRow = false},
                 parent),
      grdProductos(grdDatos), editor_(&editor) {}

NoteLineEditor* TfrmMan_PNTP23::cmdSeleccionarClick() {
    data::Dataset& row = products();
    if (!editor_ || row.isEmpty() || row.field("NOM_ATR").isNull())
        return nullptr;
    // Set even though keptProductLine may refuse, since that method then enables the editor
    // itself. The picker closes in both cases.
    Gen = true;
    NoteLineEditor* line =
        editor_->keptProductLine(row.field("COD_ATR").asInt(), row.field("DSC_ATR").asString(),
                                 row.field("CTD_ATR").asDouble(), row.field("PRE_ATR").asMoney());
    close();
    return line;
}

void TfrmMan_PNTP23::closeEvent(QCloseEvent* event) {
    ListChoice::closeEvent(event);
    if (event->isAccepted() && !Gen && editor_)
        editor_->setEnabled(true);
}

} // namespace tallora::invoicing
