/*
 * Edits one return to a supplier with its product and account lines, and takes it through the
 * checks, the save and the printing. The header fields are bound to the DAT_DVP row the list also
 * uses, while the lines sit in DVP_DTA and DVP_CTA under a temporary key until the save. Amount
 * changes go through totales, which works out the total and the class; the account lines are
 * rebuilt from the header by cbxOrigenClick, on a newly chosen origin and again in checkDocument.
 * That check runs totales first, since the rebuild reads the total it writes.
 */
#include "payables/CPP_MDVP2.h"

#include "data/Command.h"
#include "data/Formats.h"
#include "data/Transaction.h"
#include "payables/CPP_BPVDVP2.h"
#include "payables/CPP_MCDVP2.h"
#include "payables/CPP_MDVP.h"
#include "payables/CPP_MEN.h"
#include "payables/CPP_MPDVP2.h"
#include "payables/DAT_CPP.h"
#include "payables/SupplierPayments.h"
#include "payables/returns/SupplierReturn.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>

namespace tallora::payables {

using namespace tallora;
using data::Money;

namespace {

QToolButton* button(const QString& text, const char* name) {
    auto* b = new QToolButton;
    b->setText(text);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

ui::LineEdit* edit(data::Dataset& row, const char* field, const char* name,
                   std::optional<data::DisplayFormat> format = {}) {
    auto* e = new ui::LineEdit;
    e->setObjectName(QString::fromLatin1(name));
    if (format) {
        e->setDisplayFormat(*format);
        e->setAlignment(Qt::AlignRight);
    }
    e->bind(row, QString::fromLatin1(field));
    return e;
}

// `key` and `display` are columns of the list, `field` a column of the return: the user picks by
// the display text and the row stores the key. The supplier combo, for instance, shows NOM_PVD and
// keeps the chosen ID_PVD in COD_PVD.
ui::LookupCombo* lookup(data::Dataset& list, const char* key, const char* display,
                        data::Dataset& row, const char* field, const char* name) {
    auto* combo = new ui::LookupCombo;
    combo->setObjectName(QString::fromLatin1(name));
    combo->setList(list, QString::fromLatin1(key), QString::fromLatin1(display));
    combo->bind(row, QString::fromLatin1(field));
    return combo;
}

// A grid with its line buttons, as one widget for the page's layout.
QWidget* LinesBox(const LineButtons& buttons) {
    auto* box = new QWidget;
    // setLayout makes the box the parent of the layout and of the widgets in it, so the page only
    // has to place the box.
    box->setLayout(buttons.row);
    buttons.row->setContentsMargins(0, 0, 0, 0);
    return box;
}

} // namespace

TfrmMan_DVP2::TfrmMan_DVP2(TfrmMen_CPP& main, QWidget* parent)
    : DocumentEditor(*main.data().DAT_DVP, QStringLiteral("ID_DVP"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_DVP2"));
    setWindowTitle(QStringLiteral("Devoluciones"));
    TCPP_Dat& data = main.data();
    data::Dataset& dvp = dataset();

    txtCodigo = new QLineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->setReadOnly(true);
    txtCodigo->setFocusPolicy(Qt::NoFocus);
    txtFecha = edit(dvp, "FCH_DVP", "txtFecha");
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    cbxProveedor = lookup(*data.DAT_PVD, "ID_PVD", "NOM_PVD", dvp, "COD_PVD", "cbxProveedor");
    cmdBuscarPVD = button(QStringLiteral("Buscar"), "cmdBuscarPVD");
    txtNumFactura = edit(dvp, "NFAC_DVP", "txtNumFactura");
    txtNumerodeCF = new ui::LineEdit;
    txtNumerodeCF->setObjectName(QStringLiteral("txtNumerodeCF"));
    txtNumerodeCF->setEditMask(QStringLiteral("L>999999999999999999;1;_"));
    txtNumerodeCF->bind(dvp, "NCF_DVP");
    txtNumerodeCF2 = new ui::LineEdit;
    txtNumerodeCF2->setObjectName(QStringLiteral("txtNumerodeCF2"));
    txtNumerodeCF2->setEditMask(QStringLiteral("L>999999999999999999;1;_"));
    txtNumerodeCF2->bind(dvp, "NCF2_DVP");
    cbxClasificacion =
        lookup(*data.FDC_CLF, "ID_CLF", "DSC_CLF", dvp, "COD_CLF", "cbxClasificacion");
    cbxTipodePago = lookup(*data.DVP_TPG, "ID_TPG", "DSC_TPG", dvp, "COD_TPG", "cbxTipodePago");
    cbxOrigen = lookup(*data.FDC_ORG, "ID_ORG", "DSC_ORG", dvp, "COD_ORG", "cbxOrigen");
    cbxMoneda = lookup(*data.DAT_MND, "ID_MND", "DSC_MND", dvp, "COD_MND", "cbxMoneda");
    txtSubTotal = edit(dvp, "STOT_DVP", "txtSubTotal", data::DisplayFormat::Money);
    txtITBIS = edit(dvp, "IMP_DVP", "txtITBIS", data::DisplayFormat::Money);
    txtITBISRetenido = edit(dvp, "IMP2_DVP", "txtITBISRetenido", data::DisplayFormat::Money);
    txtTotal = edit(dvp, "TOT_DVP", "txtTotal", data::DisplayFormat::Money);
    // Read-only because totales writes it from the sub-total and the tax.
    txtTotal->setReadOnly(true);
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(dvp, "NOT_DVP");
    memNotas->setFixedHeight(44);
    grdCuentas =
        new ui::Grid(*data.DVP_CTA, {{"IDN_CTA", "Codigo", 90},
                                     {"CTA_DVP", "Cuenta", 260},
                                     {"VAL_CTC", "Valor", 110, data::DisplayFormat::Money}});
    grdCuentas->setObjectName(QStringLiteral("grdCuentas"));
    const LineButtons accountButtons = MakeLineButtons(
        this, grdCuentas, [this] { cmdAnadirCTCClick(); }, [this] { cmdRemoverCTCClick(); },
        [this] { cmdModificarCTCClick(); }, "CTC");
    cmdAnadirCTC = accountButtons.add;
    cmdRemoverCTC = accountButtons.remove;
    cmdModificarCTC = accountButtons.modify;
    grdProductos =
        new ui::Grid(*data.DVP_DTA, {{"CNT_ATR", "Cantidad", 80},
                                     {"ATR_DVP", "Producto", 260},
                                     {"PRU_ATR", "Prc. Unitario", 100, data::DisplayFormat::Money},
                                     {"VAL_ATR", "Valor", 110, data::DisplayFormat::Money}});
    grdProductos->setObjectName(QStringLiteral("grdProductos"));
    const LineButtons productButtons = addLineButtons(
        grdProductos, {}, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    cmdAnadir = productButtons.add;
    cmdRemover = productButtons.remove;
    cmdModificar = productButtons.modify;
    txtInventario = edit(dvp, "TINV_DVP", "txtInventario", data::DisplayFormat::Money);
    txtInventario->setReadOnly(true);

    // "&Datos Generales": the header in two columns, then the account lines.
    auto* general = new QWidget;
    auto* grid = new QGridLayout(general);
    // Turns a form column into a pair of grid columns, label then field: form column 0 takes grid
    // columns 0 and 1, form column 1 takes 2 and 3. Hence the grid is four columns wide, and a
    // full-width row spans 3 after its label or 4 without one.
    auto place = [grid](int row, int column, const QString& label, QWidget* w) {
        grid->addWidget(new QLabel(label), row, column * 2);
        grid->addWidget(w, row, column * 2 + 1);
    };
    auto* supplierRow = new QHBoxLayout;
    supplierRow->addWidget(cbxProveedor, 1);
    supplierRow->addWidget(cmdBuscarPVD);
    place(0, 0, QStringLiteral("Codigo:"), txtCodigo);
    place(0, 1, QStringLiteral("Fecha:"), txtFecha);
    grid->addWidget(new QLabel(QStringLiteral("Proveedor:")), 1, 0);
    grid->addLayout(supplierRow, 1, 1, 1, 3);
    place(2, 0, QStringLiteral("Num. Factura:"), txtNumFactura);
    place(2, 1, QStringLiteral("Clasificacion:"), cbxClasificacion);
    place(3, 0, QStringLiteral("Numero de C.F.:"), txtNumerodeCF);
    place(3, 1, QStringLiteral("Numero de C.F. Modificado:"), txtNumerodeCF2);
    place(4, 0, QStringLiteral("Tipo de Pago:"), cbxTipodePago);
    place(4, 1, QStringLiteral("Origen:"), cbxOrigen);
    place(5, 0, QStringLiteral("Moneda:"), cbxMoneda);
    place(5, 1, QStringLiteral("Sub-Total:"), txtSubTotal);
    place(6, 0, QStringLiteral("ITBIS Retenido:"), txtITBISRetenido);
    place(6, 1, QStringLiteral("ITBIS:"), txtITBIS);
    place(7, 1, QStringLiteral("Total:"), txtTotal);
    grid->addWidget(new QLabel(QStringLiteral("Notas:")), 8, 0);
    grid->addWidget(memNotas, 8, 1, 1, 3);
    grid->addWidget(LinesBox(accountButtons), 9, 0, 1, 4);
    grid->setRowStretch(9, 1);
    // "&Productos": the goods given back and their value.
    auto* products = new QWidget;
    auto* productRows = new QVBoxLayout(products);
    productRows->addWidget(LinesBox(productButtons), 1);
    auto* inventory = new QHBoxLayout;
    inventory->addStretch();
    inventory->addWidget(new QLabel(QStringLiteral("Inventario:")));
    inventory->addWidget(txtInventario);
    productRows->addLayout(inventory);
    pgcDatos = new QTabWidget;
    pgcDatos->setObjectName(QStringLiteral("pgcDatos"));
    pgcDatos->addTab(general, QStringLiteral("&Datos Generales"));
    pgcDatos->addTab(products, QStringLiteral("&Productos"));
    fields()->addRow(pgcDatos);
    setClientSize(720, 560);

    connect(cbxOrigen, &ui::LookupCombo::keyChosen, this, &TfrmMan_DVP2::cbxOrigenClick);
    connect(cmdBuscarPVD, &QToolButton::clicked, this, &TfrmMan_DVP2::cmdBuscarPVDClick);
    // The totals follow when an amount is finished with Enter or by leaving the field, not at each
    // keystroke.
    for (ui::LineEdit* amount : {txtSubTotal, txtITBIS, txtITBISRetenido, txtTotal})
        connect(amount, &QLineEdit::editingFinished, this, [this] { totales(); });
    auto* search = new QShortcut(QKeySequence(QStringLiteral("Ctrl+B")), cbxProveedor);
    // Ctrl+B works only while the focus is in the supplier combo or one of its children; the
    // default context would take it from the whole window.
    search->setContext(Qt::WidgetWithChildrenShortcut);
    connect(search, &QShortcut::activated, this, &TfrmMan_DVP2::cmdBuscarPVDClick);

    // FormCreate: both line tables under one working key.
    addLineSet(*data.DVP_DTA, QStringLiteral("DVP_DTA"), QStringLiteral("COD_DVP"));
    // The order of the two addLineSet calls fixes the indexes used below: lineSet(0) is the
    // products, lineSet(1) the accounts. Swapped, totales would look for the product values among
    // the account lines.
    addLineSet(*data.DVP_CTA, QStringLiteral("DVP_CTA"), QStringLiteral("COD_DVP"));
    // Comes after both addLineSet calls, so that the two line tables are registered when the
    // document opens; the working key is read after it.
    openDocument();
    DTA_COD = temporaryKey();
    // A return in edit shows its number; one in insert state shows an empty box.
    txtCodigo->setText(dvp.state() == data::DatasetState::Edit
                           ? QString::number(dvp.field("ID_DVP").asInt())
                           : QString());
    // While a return is open, no other is started.
    disableWhileOpen(main.Devoluciones1);
}

TfrmMan_DVP2::~TfrmMan_DVP2() = default;

// Terms of the invoice the return is made against, read from DAT_FDC at the time of the call.
// cbxOrigenClick passes them on to the rebuild of the account lines.
int TfrmMan_DVP2::invoiceTerms() const {
    return connection()
        .scalar(QStringLiteral("SELECT COD_CND FROM DAT_FDC WHERE ID_FDC = ?"),
                {dataset().field("COD_FDC").asInt()})
        .toInt();
}

void TfrmMan_DVP2::totales() {
    data::Dataset& dvp = dataset();
    // A row that is not being edited is left alone, as the values worked out here are written into
    // that row.
    if (!dvp.isEditing())
        return;
    dvp.setValue("TINV_DVP", lineSet(0).sumOf(QStringLiteral("VAL_ATR")).roundedToCents());
    const Money subtotal = dvp.field("STOT_DVP").asMoney();
    const Money tax = dvp.field("IMP_DVP").asMoney();
    // IMP2_DVP, the withheld tax, stays out of the total. A sub-total of 1,000.00 with a tax of
    // 180.00 gives 1,180.00; when neither is above zero the total is zero, so a sub-total of -5.00
    // without tax does not give a negative total.
    dvp.setValue("TOT_DVP", subtotal > Money() || tax > Money() ? subtotal + tax : Money());
    // The 606 class: none without account lines; else the lines' class when
    // they give exactly one, or when the return has none yet.
    const DocumentLines& accounts = lineSet(1);
    if (accounts.count() == 0) {
        dvp.setValue("COD_CGC", 0);
        return;
    }
    // Reads the lines from the database under the working key, where they are kept while the
    // return is open, and not from the grid's dataset. Accounts without a positive class are left
    // out, and the order by class puts the lowest first.
    data::Command classes(connection(),
                          QStringLiteral("SELECT CGC_DTA.COD_CGC FROM DVP_CTA INNER JOIN CGC_DTA "
                                         "ON CGC_DTA.COD_CTC = DVP_CTA.COD_CTC WHERE "
                                         "DVP_CTA.COD_DVP = ? AND CGC_DTA.COD_CGC > 0 ORDER BY "
                                         "CGC_DTA.COD_CGC"));
    classes.bind(accounts.temporaryKey()).exec();
    QList<int> found;
    while (classes.next())
        found << classes.value(0).toInt();
    // With classes 2 and 5 found, a return without class takes 2, the first in order, and one that
    // already has 5 keeps it. With nothing found, value(0) yields 0, so a return without class
    // stays at 0.
    if (found.size() == 1 || dvp.field("COD_CGC").asInt() == 0)
        dvp.setValue("COD_CGC", found.value(0));
}

void TfrmMan_DVP2::cbxOrigenClick() {
    data::Dataset& dvp = dataset();
    if (!dvp.isEditing())
        return;
    // The amounts are copied out before the transaction, so that a repeated try works from the
    // same figures.
    const ReturnAmounts amounts{.paymentType = dvp.field("COD_TPG").asInt(),
                                .origin = dvp.field("COD_ORG").asInt(),
                                .terms = invoiceTerms(),
                                .total = dvp.field("TOT_DVP").asMoney(),
                                .tax = dvp.field("IMP_DVP").asMoney()};
    data::Connection& db = connection();
    data::Transaction::retrying(db, [&] { RebuildReturnAccountLines(db, DTA_COD, amounts); });
    // The rebuild writes to the table through the connection, so the dataset behind the grid shows
    // the new lines only after this reread.
    main_.data().DVP_CTA->requery();
}

void TfrmMan_DVP2::openProduct(const QString& caption) {
    auto* dialog = new TfrmMan_PDVP2(main_);
    dialog->setWindowTitle(caption);
    showLineDialog(dialog, *main_.data().DVP_DTA);
}

void TfrmMan_DVP2::openAccount(const QString& caption) {
    auto* dialog = new TfrmMan_CDVP2(main_);
    dialog->setWindowTitle(caption);
    // The first classified account of a return without class gives it its class.
    dialog->giveClassTo(dataset());
    showLineDialog(dialog, *main_.data().DVP_CTA);
}

void TfrmMan_DVP2::cmdAnadirClick() {
    data::Dataset& lines = *main_.data().DVP_DTA;
    // The line is started before its values are set, and the zeros are set before the dialog
    // opens, so the user begins from 0 and not from empty fields.
    startNewLine(lines);
    lines.setValue("COD_ATR", 0);
    for (const char* zero : {"CNT_ATR", "PRU_ATR", "PUS_ATR", "VAL_ATR"})
        lines.setValue(QString::fromLatin1(zero), Money());
    lines.setValue("COD_EDM", 0);
    openProduct(QStringLiteral("Productos - Añadir"));
}

void TfrmMan_DVP2::cmdModificarClick() {
    if (startLineEdit(*main_.data().DVP_DTA, QStringLiteral("No hay Productos para MODIFICAR")))
        openProduct(QStringLiteral("Productos - Modificar"));
}

void TfrmMan_DVP2::cmdRemoverClick() {
    removeLine(*main_.data().DVP_DTA, QStringLiteral("No hay Productos para REMOVER"));
}

void TfrmMan_DVP2::cmdAnadirCTCClick() {
    data::Dataset& lines = *main_.data().DVP_CTA;
    startNewLine(lines);
    lines.setValue("COD_CTC", 0);
    lines.setValue("VAL_CTC", Money());
    lines.setValue("COD_EDM", 0);
    openAccount(QStringLiteral("Cuentas - Añadir"));
}

void TfrmMan_DVP2::cmdModificarCTCClick() {
    if (startLineEdit(*main_.data().DVP_CTA, QStringLiteral("No hay cuentas para MODIFICAR")))
        openAccount(QStringLiteral("Cuentas - Modificar"));
}

void TfrmMan_DVP2::cmdRemoverCTCClick() {
    removeLine(*main_.data().DVP_CTA, QStringLiteral("No hay cuentaa para REMOVER"));
}

void TfrmMan_DVP2::cmdBuscarPVDClick() {
    auto* search = new TfrmBus_PVDVP2(connection());
    search->selected = [this](data::Dataset& row) {
        // The search is shown beside this window, so the return may have left its edit state by
        // the time a supplier is chosen; the choice is then dropped.
        if (dataset().isEditing())
            dataset().setValue("COD_PVD", row.field("ID_PVD").asInt());
        return true;
    };
    search->setOpener(this);
    showBeside(this, search);
    search->txtValor->setFocus();
}

bool TfrmMan_DVP2::checkDocument() {
    // The saved account lines are always the generated ones.
    totales();
    // Needs the total just written by totales, and has to come before the refusal test below,
    // which counts and sums the account lines rebuilt here.
    cbxOrigenClick();
    // An empty refusal means the checks have passed. The texts shown in the combos are passed
    // beside the row, as the row itself holds their keys.
    const QString refusal =
        ReturnRefusal(dataset(), {.supplierName = cbxProveedor->currentText(),
                                  .paymentTypeText = cbxTipodePago->currentText(),
                                  .originText = cbxOrigen->currentText(),
                                  .currencyText = cbxMoneda->currentText(),
                                  .accountLines = lineSet(1).count(),
                                  .accountsTotal = lineSet(1).sumOf(QStringLiteral("VAL_CTC"))});
    if (refusal.isEmpty())
        return true;
    ui::error(refusal, this);
    return false;
}

void TfrmMan_DVP2::routeSave() {
    // A total above what the invoice still owes is refused with nothing written.
    try {
        // Only PaymentRefused is turned into a message; any other exception goes on to the caller.
        DocumentEditor::routeSave();
    } catch (const PaymentRefused& refused) {
        ui::error(refused.message(), this);
    }
}

int TfrmMan_DVP2::saveDocument() {
    // saveLines is passed as a callback because it needs the id, which SaveSupplierReturn supplies
    // together with whether the return is new. accountsKey is the temporary key under which the
    // account lines are stored until then.
    return SaveSupplierReturn(connection(), dataset(),
                              {.supplierName = cbxProveedor->currentText(),
                               .saveLines = [this](int id, bool isNew) { saveLines(id, isNew); },
                               .accountsKey = lineSet(1).temporaryKey()});
}

void TfrmMan_DVP2::afterSave(int id) {
    // The saved row again, as stored (its entry and twin), the list around it
    // at its next read; looked for only when reading it again left it.
    data::Dataset& dvp = dataset();
    dvp.refreshRow();
    if (dvp.field("ID_DVP").asInt() != id)
        dvp.locate("ID_DVP", id);
    if (ui::confirm(QStringLiteral("Desea imprimir esta Devolucion?"), this))
        main_.printReturn(id);
}

void TfrmMan_DVP2::closeEvent(QCloseEvent* event) {
    DocumentEditor::closeEvent(event);
    // Opened from the credit-note query: the list it went through goes too.
    if (main_.FLAG_MANT_NDC == 1) {
        // The flag is cleared before the list is closed, so it does not carry over to the next
        // return. returnList gives null when there is no list, and then nothing more is closed.
        main_.FLAG_MANT_NDC = 0;
        if (TfrmMan_DVP* list = main_.returnList())
            list->close();
    }
}

} // namespace tallora::payables
