/*
 * Edits one stock entry and saves it with its product lines and account lines, which sit in data
 * sets shared with the main window. The origin and payment choices fill in the account lines and
 * the paying account, and the totals are worked out again after each of these changes. At save
 * checkDocument rebuilds those figures and tests them, then routeSave either saves directly or
 * opens a check window that saves the entry from its own accept button. Either way postEntries
 * does the posting: mirror or own copy key, then stock, then the supplier's invoice when the entry
 * carries one. Entry 1, the opening stock, and entries in state PR skip the invoice, and afterSave
 * brings the shown row up to date.
 */
#include "inventory/INV_MEPT2.h"

#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/Money.h"
#include "inventory/DAT_INV.h"
#include "inventory/EntryDelete.h"
#include "inventory/FormControls.h"
#include "inventory/INV_BEPT2.h"
#include "inventory/INV_MCEPT2.h"
#include "inventory/INV_MEN.h"
#include "inventory/INV_MPEPT2.h"
#include "posting/InterDatCom.h"
#include "posting/SettingAccounts.h"
#include "report/ReportEngine.h"
#include "services/payments/CPP_MCHQC.h"
#include "services/payments/PurchaseInvoice.h"
#include "services/stock/EntryStock.h"
#include "ui/Dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora::inventory {

using namespace tallora;
using data::Money;

// Lists the opening entry's table, its line tables and the reference columns in each, every one
// with the table and key it points to. Only postEntries uses it here, and only for entry 1. A new
// reference column in these tables needs its own item here if the twin is to carry it.
const DocumentMirror OpeningEntryMirror{
    QStringLiteral("DAT_EPT"),
    QStringLiteral("ID_EPT"),
    {{QStringLiteral("COD_PVD"), QStringLiteral("DAT_PVD"), QString(), QStringLiteral("ID_PVD")}},
    {{QStringLiteral("EPT_CTA"),
      QStringLiteral("COD_EPT"),
      {{QStringLiteral("COD_CTC"), QStringLiteral("DAT_CTC"), QString(), QStringLiteral("ID_CTC")}},
      MirrorMode::LinesUnderTwin},
     {QStringLiteral("EPT_DTA"),
      QStringLiteral("COD_EPT"),
      {{QStringLiteral("COD_ATR"), QStringLiteral("DAT_ATR"), QString(), QStringLiteral("ID_ATR")},
       {QStringLiteral("COD_EVS"), QStringLiteral("DAT_EVS"), QString(), QStringLiteral("ID_EVS")}},
      MirrorMode::LinesUnderTwin}},
};

namespace {

// A null column counts as a zero amount. Anything else is parsed from its text form.
Money MoneyOf(const QVariant& v) {
    return v.isNull() ? Money() : Money::parse(v.toString());
}

} // namespace

// The order matters: controls are built and bound first, then the line sets are added, then the
// document is opened, and only then are the signals connected. The two handler calls at the end
// bring the account controls into line with the entry just opened.
TfrmMan_EPT2::TfrmMan_EPT2(TfrmMen_Inv& main, QWidget* parent)
    : DocumentEditor(*main.data().DAT_EPT, QStringLiteral("ID_EPT"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_EPT2"));
    setWindowTitle(QStringLiteral("Entradas"));
    setFixedClientSize(860, 600);
    TInv_Dat& data = main.data();
    data::Dataset& ept = dataset();

    // The accounts a cash invoice may be paid from.
    CNS_CTC = std::make_unique<data::Dataset>(connection());
    // This first list holds every account with a key above zero. The cbxTipodePagoClick call at
    // the end of the constructor replaces it with a narrower one when the entry is being edited.
    CNS_CTC->openQuery(QStringLiteral("SELECT ID_CTC, IDN_CTC, NOM_CTC FROM DAT_CTC WHERE "
                                      "ID_CTC > 0 ORDER BY IDO_CTC"));
    // Left unopened here: rgpVistaClick runs its query each time the summary view is chosen.
    summary_ = std::make_unique<data::Dataset>(connection());

    // Builds a combo bound to one column of the entry. The column name is also the object name, so
    // the combo is found as COD_PVD and not as cbxProveedor.
    auto combo = [&](const char* field, data::Dataset& list, const char* key, const char* shown) {
        auto* c = new ui::LookupCombo;
        c->setObjectName(QString::fromLatin1(field));
        c->setList(list, QString::fromLatin1(key), QString::fromLatin1(shown));
        c->bind(ept, QString::fromLatin1(field));
        return c;
    };
    cbxProveedor = combo("COD_PVD", *data.DAT_PVD, "ID_PVD", "NOM_PVD");
    cbxCondiciones = combo("COD_CND", *data.DAT_CND, "ID_CND", "DSC_CND");
    cbxClasificacion = combo("COD_CLF", *data.FDC_CLF, "ID_CLF", "DSC_CLF");
    cbxOrigen = combo("COD_ORG", *data.FDC_ORG, "ID_ORG", "DSC_ORG");
    cbxTipodePago = combo("COD_TPG", *data.DAT_TPG, "ID_TPG", "DSC_TPG");
    cbxCuenta = combo("COD_CTC", *CNS_CTC, "ID_CTC", "NOM_CTC");
    cbxMoneda = combo("COD_MND", *data.DAT_MND, "ID_MND", "DSC_MND");
    cbxRetencion = combo("COD_TIMP", *data.IMP_TIP, "ID_TIP", "DSC_TIP");
    txtFecha = FieldBox(ept, "FCH_EPT");
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtNumFactura = FieldBox(ept, "NFAC_EPT");
    txtNCF = FieldBox(ept, "NCF_EPT");
    txtNCF->setEditMask(QStringLiteral("L>999999999999999999;1;_"));
    txtNCF2 = FieldBox(ept, "NCF2_EPT");
    txtNCF2->setEditMask(QStringLiteral("L>999999999999999999;1;_"));
    txtSubTotal = FieldBox(ept, "STOT_EPT", data::DisplayFormat::Money);
    txtITBIS = FieldBox(ept, "IMP_EPT", data::DisplayFormat::Money);
    txtTotal = FieldBox(ept, "TOT_EPT", data::DisplayFormat::Money);
    // Sub-total plus ITBIS, worked out on every change: shown, not typed.
    txtTotal->setReadOnly(true);
    txtITBISRetenido = FieldBox(ept, "IMP2_EPT", data::DisplayFormat::Money);
    txtTasa = FieldBox(ept, "TDC_EPT", data::DisplayFormat::Rate);
    txtTasa2 = FieldBox(ept, "TDC2_EPT", data::DisplayFormat::Rate);
    txtTotalInventario = FieldBox(ept, "TINV_EPT", data::DisplayFormat::Money);
    // Filled by totales from the product lines, so it is never typed.
    txtTotalInventario->setReadOnly(true);
    txtNotas = FieldBox(ept, "NOT_EPT");
    txtNotas2 = FieldBox(ept, "NOT2_EPT");
    // Not bound to the entry: it shows the IDN_CTC code of the account whose key is in COD_CTC.
    // cbxCuentaClick fills it, cmdBuscarCTCClick reads it, and 0 stands for no account.
    speCodigo = new QSpinBox;
    speCodigo->setObjectName(QStringLiteral("speCodigo"));
    speCodigo->setRange(0, 999999999);
    cmdBuscarPVD = NamedButton(QStringLiteral("Buscar"), "cmdBuscarPVD");
    cmdBuscarCTC = NamedButton(QStringLiteral("Buscar"), "cmdBuscarCTC");

    grdCuentas = new ui::Grid;
    grdCuentas->setObjectName(QStringLiteral("grdCuentas"));
    // The data set belongs to the main window's data and outlives this editor, so a second opening
    // finds the lookup fields already there. The test keeps them from being added twice.
    if (!data.EPT_CTA->hasField(QStringLiteral("CTA_EPT")))
        data.EPT_CTA->addLookupField(QStringLiteral("CTA_EPT"), {QStringLiteral("COD_CTC")},
                                     *data.CNS2_CTC, {QStringLiteral("ID_CTC")},
                                     QStringLiteral("NOM_CTC"));
    if (!data.EPT_CTA->hasField(QStringLiteral("IDN_CTA")))
        data.EPT_CTA->addLookupField(QStringLiteral("IDN_CTA"), {QStringLiteral("COD_CTC")},
                                     *data.CNS2_CTC, {QStringLiteral("ID_CTC")},
                                     QStringLiteral("IDN_CTC"));
    grdCuentas->setDataset(
        *data.EPT_CTA,
        {{QStringLiteral("IDN_CTA"), QStringLiteral("Codigo"), 110},
         {QStringLiteral("CTA_EPT"), QStringLiteral("Cuenta"), 300},
         {QStringLiteral("VAL_CTC"), QStringLiteral("Valor"), 120, data::DisplayFormat::Money}});
    // The account lines follow from the origin, so their buttons stay off.
    const LineButtons accountLines = MakeLineButtons(
        this, nullptr, [this] { cmdAnadirCTAClick(); }, [] {}, [this] { cmdModificarCTAClick(); },
        "CTA");
    cmdAnadirCTA = accountLines.add;
    cmdRemoverCTA = accountLines.remove;
    cmdModificarCTA = accountLines.modify;
    for (QToolButton* b : {cmdAnadirCTA, cmdRemoverCTA, cmdModificarCTA})
        b->setEnabled(false);

    grdProductos = new ui::Grid;
    grdProductos->setObjectName(QStringLiteral("grdProductos"));
    const LineButtons productButtons = addLineButtons(
        grdProductos, {}, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    cmdAnadir = productButtons.add;
    cmdRemover = productButtons.remove;
    cmdModificar = productButtons.modify;
    rbResumen = new QRadioButton(QStringLiteral("Resumen"));
    rbResumen->setObjectName(QStringLiteral("rbResumen"));
    rbEdicion = new QRadioButton(QStringLiteral("Edicion"));
    rbEdicion->setObjectName(QStringLiteral("rbEdicion"));
    // Set before the toggled signal is connected, so it does not fill the grid. The first fill
    // comes from setSummaryView further down.
    rbEdicion->setChecked(true);

    // General page: the supplier's invoice.
    tabGenerales = new QWidget;
    auto* g = new QGridLayout(tabGenerales);
    int r = 0;
    // Adds a caption and its control to the current grid row: column 0 is the left pair, column 2
    // the right one. The row number is captured by reference, so the increments between calls move
    // the following pairs down.
    auto row = [&](const QString& caption, QWidget* w, int column = 0, int span = 1) {
        g->addWidget(new QLabel(caption), r, column);
        g->addWidget(w, r, column + 1, 1, span);
    };
    auto* supplier = new QHBoxLayout;
    supplier->addWidget(cbxProveedor, 1);
    supplier->addWidget(cmdBuscarPVD);
    g->addWidget(new QLabel(QStringLiteral("Proveedor:")), r, 0);
    g->addLayout(supplier, r, 1, 1, 3);
    ++r;
    row(QStringLiteral("Num. Factura:"), txtNumFactura);
    row(QStringLiteral("Condiciones:"), cbxCondiciones, 2);
    ++r;
    row(QStringLiteral("Num. de Comp. Fiscal:"), txtNCF);
    row(QStringLiteral("Num. de Comp. Fiscal Modificado:"), txtNCF2, 2);
    ++r;
    row(QStringLiteral("Clasificacion:"), cbxClasificacion);
    row(QStringLiteral("Origen:"), cbxOrigen, 2);
    ++r;
    row(QStringLiteral("Tipo de Pago:"), cbxTipodePago);
    row(QStringLiteral("Moneda:"), cbxMoneda, 2);
    ++r;
    auto* account = new QHBoxLayout;
    account->addWidget(cbxCuenta, 1);
    account->addWidget(new QLabel(QStringLiteral("Codigo:")));
    account->addWidget(speCodigo);
    account->addWidget(cmdBuscarCTC);
    g->addWidget(new QLabel(QStringLiteral("Cuenta:")), r, 0);
    g->addLayout(account, r, 1, 1, 3);
    ++r;
    row(QStringLiteral("Tasa de Cambio:"), txtTasa);
    row(QStringLiteral("Tasa de Cambio 2:"), txtTasa2, 2);
    ++r;
    row(QStringLiteral("Sub-Total:"), txtSubTotal);
    row(QStringLiteral("ITBIS:"), txtITBIS, 2);
    ++r;
    row(QStringLiteral("Tipo de Retencion:"), cbxRetencion);
    row(QStringLiteral("ITBIS Retenido:"), txtITBISRetenido, 2);
    ++r;
    row(QStringLiteral("Total:"), txtTotal);
    row(QStringLiteral("Tot. Inventario:"), txtTotalInventario, 2);
    ++r;
    row(QStringLiteral("Notas:"), txtNotas, 0, 3);
    ++r;
    g->addWidget(grdCuentas, r, 0, 1, 4);
    auto* accountButtons = new QVBoxLayout;
    for (QToolButton* b : {cmdAnadirCTA, cmdRemoverCTA, cmdModificarCTA})
        accountButtons->addWidget(b);
    accountButtons->addStretch();
    g->addLayout(accountButtons, r, 4);

    // Products page.
    tabProductos = new QWidget;
    auto* p = new QVBoxLayout(tabProductos);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Fecha:")));
    top->addWidget(txtFecha);
    top->addStretch();
    auto* vista = new QGroupBox(QStringLiteral("Vista"));
    auto* vistaLayout = new QHBoxLayout(vista);
    vistaLayout->addWidget(rbResumen);
    vistaLayout->addWidget(rbEdicion);
    top->addWidget(vista);
    p->addLayout(top);
    p->addLayout(productButtons.row);
    auto* notes = new QHBoxLayout;
    notes->addWidget(new QLabel(QStringLiteral("Notas:")));
    notes->addWidget(txtNotas2);
    p->addLayout(notes);

    pgcDatos = new QTabWidget;
    pgcDatos->setObjectName(QStringLiteral("pgcDatos"));
    // This page must stay the first tab, because showPagesFor hides it by index 0.
    pgcDatos->addTab(tabGenerales, QStringLiteral("&Datos Generales"));
    pgcDatos->addTab(tabProductos, QStringLiteral("&Productos"));
    fields()->addRow(pgcDatos);

    // The order gives the indexes used later: lineSet(0) is the products and lineSet(1) the
    // accounts. Swapping the two calls would make totales and checkDocument read the wrong lines.
    addLineSet(*data.EPT_DTA, QStringLiteral("EPT_DTA"), QStringLiteral("COD_EPT"));
    addLineSet(*data.EPT_CTA, QStringLiteral("EPT_CTA"), QStringLiteral("COD_EPT"));
    openDocument();
    // The line queries run while editing use this temporary key. After the save, the posting code
    // reads the same tables by the entry's real id instead.
    DTA_COD = temporaryKey();
    setSummaryView(false);

    connect(cbxOrigen, &ui::LookupCombo::keyChosen, this, [this] { cbxOrigenClick(); });
    connect(cbxTipodePago, &ui::LookupCombo::keyChosen, this, [this] { cbxTipodePagoClick(); });
    // Terms and payment type share one handler, since the paying account depends on both.
    connect(cbxCondiciones, &ui::LookupCombo::keyChosen, this, [this] { cbxTipodePagoClick(); });
    connect(cbxCuenta, &ui::LookupCombo::keyChosen, this, [this] { cbxCuentaClick(); });
    connect(cmdBuscarCTC, &QToolButton::clicked, this, &TfrmMan_EPT2::cmdBuscarCTCClick);
    connect(cmdBuscarPVD, &QToolButton::clicked, this, &TfrmMan_EPT2::cmdBuscarPVDClick);
    auto* supplierSearch = new QShortcut(QKeySequence(QStringLiteral("Ctrl+B")), cbxProveedor);
    // Limits Ctrl+B to the moments when the supplier combo or a part of it has the focus.
    supplierSearch->setContext(Qt::WidgetWithChildrenShortcut);
    connect(supplierSearch, &QShortcut::activated, this, &TfrmMan_EPT2::cmdBuscarPVDClick);
    // One button of the pair is enough: it toggles whichever way the view changes, and watching
    // both would fill the grid twice.
    connect(rbResumen, &QRadioButton::toggled, this, [this] { rgpVistaClick(); });
    // Leaving an amount updates the total only. The account lines are not rebuilt until an origin
    // is chosen or checkDocument runs.
    for (ui::LineEdit* amount : {txtSubTotal, txtITBIS, txtTotal, txtITBISRetenido})
        connect(amount, &QLineEdit::editingFinished, this, [this] { totales(); });

    // Verification is not opened while an entry is.
    disableWhileOpen(main.EntradasVerificacion1);
    cbxTipodePagoClick();
    // cbxTipodePagoClick already ends with this call, but it returns early when the entry is not
    // being edited. The code box is then filled here.
    cbxCuentaClick();
}

// Entry 1 is the opening stock. It has no supplier's invoice, so the invoice checks are skipped
// for it, and it is the one entry that goes through MirrorSave.
bool TfrmMan_EPT2::isOpening() const {
    return dataset().value(QStringLiteral("ID_EPT")).toInt() == 1;
}

// Decides which of the two kinds of save applies. State PR marks an entry with products only; any
// other state, such as the FC that saveInvoiceSide writes, saves the invoice along with it. The
// state is read from the data set, so the answer follows the row as loaded or edited here.
bool TfrmMan_EPT2::savesInvoice() const {
    return !isOpening() && dataset().value(QStringLiteral("EST_EPT")).toString() != "PR";
}

// Builds a new ParameterRow for each call, which suits a single account. Code that needs several,
// such as cbxOrigenClick, keeps one row and asks it repeatedly.
int TfrmMan_EPT2::parameter(const char* column) const {
    return ParameterRow(connection()).account(column);
}

// Groups numbered above LastInvoiceGroup see the products page alone. This governs only what is
// shown: checkDocument tests the user's group again before an invoice is saved.
void TfrmMan_EPT2::showPagesFor(int group) {
    const bool invoice = group <= LastInvoiceGroup;
    pgcDatos->setTabVisible(0, invoice);
    pgcDatos->setCurrentWidget(invoice ? tabGenerales : tabProductos);
}

// Sets the view from code. The signal is blocked and the handler called by hand, so the grid is
// filled exactly once, even when the buttons already stand as asked.
void TfrmMan_EPT2::setSummaryView(bool summary) {
    QSignalBlocker block(rbResumen);
    rbResumen->setChecked(summary);
    // Both buttons are set because the checked one of an exclusive pair cannot be unchecked
    // directly: with summary false, it is checking rbEdicion that clears rbResumen.
    rbEdicion->setChecked(!summary);
    rgpVistaClick();
}

// Switches the grid between the live product lines and a grouped query over them. A summary row
// may stand for several lines, so the three line buttons work only in the edit view.
void TfrmMan_EPT2::rgpVistaClick() {
    TInv_Dat& data = main_.data();
    const bool summary = rbResumen->isChecked();
    for (QToolButton* b : {cmdAnadir, cmdRemover, cmdModificar})
        b->setEnabled(!summary);
    // ATR_EPT stands for all three lookup fields, which are added together. As with the account
    // lines, the shared data set may already have them from an earlier editor.
    if (!data.EPT_DTA->hasField(QStringLiteral("ATR_EPT"))) {
        data.EPT_DTA->addLookupField(QStringLiteral("IDN_ATR"), {QStringLiteral("COD_ATR")},
                                     *data.DAT_ATR, {QStringLiteral("ID_ATR")},
                                     QStringLiteral("IDN_ATR"));
        data.EPT_DTA->addLookupField(QStringLiteral("ATR_EPT"), {QStringLiteral("COD_ATR")},
                                     *data.DAT_ATR, {QStringLiteral("ID_ATR")},
                                     QStringLiteral("NOM_ATR"));
        data.EPT_DTA->addLookupField(QStringLiteral("EVS_EPT"), {QStringLiteral("COD_EVS")},
                                     *data.DAT_EVS, {QStringLiteral("ID_EVS")},
                                     QStringLiteral("NOM_EVS"));
    }
    // One column list serves both views, so the summary query must name its results exactly as the
    // lines and their lookup fields are named. A column added here needs a match in both places.
    const QList<data::GridColumn> columns{
        {QStringLiteral("IDN_ATR"), QStringLiteral("Codigo"), 90},
        {QStringLiteral("ATR_EPT"), QStringLiteral("Producto"), 220},
        {QStringLiteral("EVS_EPT"), QStringLiteral("Envase"), 100},
        {QStringLiteral("CNT_ATR"), QStringLiteral("Cantidad"), 80, data::DisplayFormat::Plain},
        {QStringLiteral("PUS_ATR"), QStringLiteral("Precio Unitario"), 90,
         data::DisplayFormat::Money},
        {QStringLiteral("VAL_ATR"), QStringLiteral("Valor"), 90, data::DisplayFormat::Money},
        {QStringLiteral("CNT2_ATR"), QStringLiteral("Cantidad 2"), 80, data::DisplayFormat::Plain},
        {QStringLiteral("PRU_ATR"), QStringLiteral("Costo Unitario"), 90,
         data::DisplayFormat::Money}};
    if (!summary) {
        grdProductos->setDataset(*data.EPT_DTA, columns);
        return;
    }
    // The lines as they stand, one row per article and packaging.
    summary_->openQuery(
        QStringLiteral("SELECT EPT_DTA.COD_ATR, EPT_DTA.COD_EVS, DAT_ATR.IDN_ATR, "
                       "DAT_ATR.NOM_ATR AS ATR_EPT, DAT_EVS.NOM_EVS AS EVS_EPT, "
                       "SUM(EPT_DTA.CNT_ATR) AS CNT_ATR, AVG(EPT_DTA.PRU_ATR) AS PRU_ATR, "
                       "AVG(EPT_DTA.PUS_ATR) AS PUS_ATR, SUM(EPT_DTA.VAL_ATR) AS VAL_ATR, "
                       "SUM(EPT_DTA.CNT2_ATR) AS CNT2_ATR FROM EPT_DTA LEFT JOIN DAT_ATR ON "
                       "DAT_ATR.ID_ATR = EPT_DTA.COD_ATR LEFT JOIN DAT_EVS ON DAT_EVS.ID_EVS = "
                       "EPT_DTA.COD_EVS WHERE EPT_DTA.COD_EPT = ? GROUP BY EPT_DTA.COD_ATR, "
                       "EPT_DTA.COD_EVS, DAT_ATR.IDN_ATR, DAT_ATR.NOM_ATR, DAT_EVS.NOM_EVS"),
        {.params = {DTA_COD}});
    // Two lines of one article and packaging, with quantities 2 and 3 and values 20.00 and 60.00,
    // show as a single row with quantity 5 and value 80.00. Unit price and unit cost are averages
    // over the lines. The result is a picture taken at this moment, and choosing the view again
    // renews it.
    grdProductos->setDataset(*summary_, columns);
}

// Works out the inventory value, the invoice total and the 606 class, and keeps both line counts
// for checkDocument. Without an edit in progress it does nothing, so the counts then stay as they
// were.
void TfrmMan_EPT2::totales() {
    data::Dataset& ept = dataset();
    if (!ept.isEditing())
        return;
    const DocumentLines::Totals products = lineSet(0).totals({QStringLiteral("VAL_ATR")});
    productLines_ = products.count;
    // Rounded once, after adding: 10.333 and 20.664 make 30.997, stored as 31.00. checkDocument
    // compares this figure with the sub-total for exact equality, so stray fractions would make it
    // refuse the entry.
    ept.setValue(QStringLiteral("TINV_EPT"), products.sums[0].roundedToCents());
    const Money sub = ept.field(QStringLiteral("STOT_EPT")).asMoney();
    const Money tax = ept.field(QStringLiteral("IMP_EPT")).asMoney();
    // A sub-total of 100.00 and a tax of 18.00 give 118.00. When neither is above zero the total
    // is zero, not a negative sum.
    ept.setValue(QStringLiteral("TOT_EPT"), sub > Money() || tax > Money() ? sub + tax : Money());
    accountLines_ = lineSet(1).count();
    // Without account lines there is nothing to derive the class from, so an earlier one is
    // cleared.
    if (accountLines_ == 0) {
        ept.setValue(QStringLiteral("COD_CGC"), 0);
        return;
    }
    // The 606 class follows the accounts: one class, that one; else the first.
    data::Command classes(connection(),
                          QStringLiteral("SELECT DISTINCT CGC_DTA.COD_CGC FROM EPT_CTA JOIN "
                                         "CGC_DTA ON CGC_DTA.COD_CTC = EPT_CTA.COD_CTC WHERE "
                                         "EPT_CTA.COD_EPT = ? AND CGC_DTA.COD_CGC > 0"));
    classes.bind(DTA_COD).exec();
    QList<int> found;
    while (classes.next())
        found << classes.value(0).toInt();
    // A single class found replaces whatever was set. With several, a class already set is kept:
    // classes 3 and 4 found leave a 5 alone, but turn a 0 into the first one read.
    if (found.size() == 1)
        ept.setValue(QStringLiteral("COD_CGC"), found.front());
    else if (ept.value(QStringLiteral("COD_CGC")).toInt() == 0)
        ept.setValue(QStringLiteral("COD_CGC"), found.isEmpty() ? 0 : found.front());
}

// Rebuilds the account lines from the origin and the invoice amounts. It runs when an origin is
// chosen and again from checkDocument, so the lines that get saved match the final amounts.
void TfrmMan_EPT2::cbxOrigenClick() {
    data::Dataset& ept = dataset();
    if (!ept.isEditing())
        return;
    // Must come first, because the lines below are computed from TOT_EPT, which may not yet
    // reflect the latest amounts.
    totales();
    auto& db = connection();
    const int origin = ept.value(QStringLiteral("COD_ORG")).toInt();
    const ParameterRow parameters(db);
    // Hides the member of the same name on purpose of reuse: all lookups in this method share the
    // one parameter row read above.
    const auto parameter = [&parameters](const char* column) { return parameters.account(column); };
    // With no origin, only lines on account 0 or on the two tax accounts are removed. Lines on
    // other accounts stay.
    if (origin < 1) {
        // No line removed: the lines and totals shown stand.
        if (db.exec(QStringLiteral("DELETE FROM EPT_CTA WHERE COD_EPT = ? AND COD_CTC IN (0, ?, "
                                   "?)"),
                    {DTA_COD, parameter("IMP2_CTC"), parameter("IMP3_CTC")}) == 0)
            return;
    } else {
        // Purchases of the origin, the ITBIS paid and the ITBIS retained: the
        // lines add up to the total.
        const Money total = ept.field(QStringLiteral("TOT_EPT")).asMoney();
        // Worked example: a total of 118.00 with tax 18.00 and 5.40 retained gives 100.00 on the
        // purchases account, 12.60 on IMP2_CTC and 5.40 on IMP3_CTC, which add up to 118.00 again.
        const Money tax = ept.field(QStringLiteral("IMP_EPT")).asMoney();
        const Money retained = ept.field(QStringLiteral("IMP2_EPT")).asMoney();
        // Clears the whole set, including lines entered through the account dialog, so running the
        // rule twice does not double them.
        db.exec(QStringLiteral("DELETE FROM EPT_CTA WHERE COD_EPT = ?"), {DTA_COD});
        const QString insert =
            QStringLiteral("INSERT INTO EPT_CTA (COD_EPT, COD_CTC, VAL_CTC, COD_EDM) VALUES (?, "
                           "?, ?, 0)");
        db.exec(insert, {DTA_COD, parameter(origin == 1 ? "CPP1_CTC" : "CPP2_CTC"),
                         QVariant::fromValue(total - tax)});
        // Lines of zero are not written: when the whole 18.00 is retained, the difference is zero
        // and only the retained line follows.
        if (tax - retained > Money())
            db.exec(insert, {DTA_COD, parameter("IMP2_CTC"), QVariant::fromValue(tax - retained)});
        if (retained > Money())
            db.exec(insert, {DTA_COD, parameter("IMP3_CTC"), QVariant::fromValue(retained)});
    }
    // The lines were written straight to the table, so the data set behind the grid has to be read
    // again before the totals are.
    main_.data().EPT_CTA->requery();
    totales();
}

// Picks the paying account. Terms 1, cash, go by payment type; terms above 1, credit, go by
// origin. It then rebuilds the account list to suit and refreshes the code box.
void TfrmMan_EPT2::cbxTipodePagoClick() {
    data::Dataset& ept = dataset();
    if (!ept.isEditing())
        return;
    // Off by default; only cash with payment type 3 turns the account controls back on.
    for (QWidget* w : std::initializer_list<QWidget*>{cbxCuenta, speCodigo, cmdBuscarCTC})
        w->setEnabled(false);
    const int terms = ept.value(QStringLiteral("COD_CND")).toInt();
    const int type = ept.value(QStringLiteral("COD_TPG")).toInt();
    bool chosen = false;
    if (terms == 1) {
        switch (type) {
        case 1:
            ept.setValue(QStringLiteral("COD_CTC"), parameter("CCC_CTC"));
            break;
        case 2:
            ept.setValue(QStringLiteral("COD_CTC"), parameter("CCG_CTC"));
            break;
        case 3:
            chosen = true;
            for (QWidget* w : std::initializer_list<QWidget*>{cbxCuenta, speCodigo, cmdBuscarCTC})
                w->setEnabled(true);
            // An account already on the entry is kept, and the parameter's account is only the
            // starting choice.
            if (ept.value(QStringLiteral("COD_CTC")).toInt() == 0)
                ept.setValue(QStringLiteral("COD_CTC"), parameter("CPE_CTC"));
            break;
        case 4: {
            // For payment by check, DOC_TPG holds the key of the bank account, and its ledger
            // account becomes the paying one. Until a bank account is chosen the key is 0, and so
            // is the account.
            const int bank = ept.value(QStringLiteral("DOC_TPG")).toInt();
            ept.setValue(QStringLiteral("COD_CTC"),
                         bank > 0 ? connection()
                                        .scalar(QStringLiteral("SELECT COD_CTC FROM DAT_CBN "
                                                               "WHERE ID_CBN = ?"),
                                                {bank})
                                        .toInt()
                                  : 0);
            break;
        }
        default:
            break;
        }
    } else if (terms > 1) {
        const int origin = ept.value(QStringLiteral("COD_ORG")).toInt();
        // An origin other than 1 or 2 leaves the account as it was.
        if (origin == 1 || origin == 2)
            ept.setValue(QStringLiteral("COD_CTC"),
                         parameter(origin == 1 ? "CXP1_CTC" : "CXP2_CTC"));
    }
    // The current account and the accounts one may choose from.
    const int current = ept.value(QStringLiteral("COD_CTC")).toInt();
    // The current account is always let into the list, even if it is inactive or of another class.
    // Otherwise the combo would have no row to show for an older entry.
    CNS_CTC->openQuery(
        chosen ? QStringLiteral("SELECT ID_CTC, IDN_CTC, NOM_CTC FROM DAT_CTC WHERE ID_CTC = ? OR "
                                "(CSE_CTC = 2 AND EST_CTC = 'AC') ORDER BY IDO_CTC")
               : QStringLiteral("SELECT ID_CTC, IDN_CTC, NOM_CTC FROM DAT_CTC WHERE ID_CTC = ? OR "
                                "EST_CTC = 'AC' ORDER BY IDO_CTC"),
        {.params = {current}});
    cbxCuenta->setList(*CNS_CTC, QStringLiteral("ID_CTC"), QStringLiteral("NOM_CTC"));
    cbxCuentaClick();
}

// Turns the account key into the code people know it by. No account, or a key that finds no row,
// shows as 0.
void TfrmMan_EPT2::cbxCuentaClick() {
    const int account = dataset().value(QStringLiteral("COD_CTC")).toInt();
    speCodigo->setValue(
        account > 0
            ? connection()
                  .scalar(QStringLiteral("SELECT IDN_CTC FROM DAT_CTC WHERE ID_CTC = ?"), {account})
                  .toInt()
            : 0);
}

// Finds an account by the typed code, accepting the same active class 2 accounts that the combo
// offers for payment type 3.
void TfrmMan_EPT2::cmdBuscarCTCClick() {
    data::Dataset& ept = dataset();
    if (!ept.isEditing())
        return;
    const QVariant found = connection().scalar(
        QStringLiteral("SELECT ID_CTC FROM DAT_CTC WHERE IDN_CTC = ? AND CSE_CTC = 2 AND "
                       "EST_CTC = 'AC'"),
        {speCodigo->value()});
    // A failed search also clears the account, so the earlier one does not remain under a code
    // that was not found.
    ept.setValue(QStringLiteral("COD_CTC"), found.isNull() ? 0 : found.toInt());
    if (found.isNull())
        ui::error(QStringLiteral("No se encontro la Cuenta en el Catalogo y/o la cuenta no esta"
                                 "\r\nclasificada dentro de la Clasificacion 606."),
                  this);
}

// The search works on this entry's data set, and the callback makes the supplier combo read its
// value again. The window is returned so that a caller can drive it.
PickSearchWindow* TfrmMan_EPT2::cmdBuscarPVDClick() {
    auto* search = new PickSearchWindow(TfrmBus_PVEPT2, connection(), dataset(),
                                        [this] { cbxProveedor->link().refresh(); });
    search->setOpener(this);
    showBeside(this, search);
    return search;
}

// Starts a line with its codes at 0 and hands the row, still being edited, to the line dialog.
void TfrmMan_EPT2::cmdAnadirClick() {
    data::Dataset& lines = *main_.data().EPT_DTA;
    startNewLine(lines);
    for (const char* column : {"COD_ATR", "COD_EVS", "COD_EDM"})
        lines.setValue(QString::fromLatin1(column), 0);
    auto* dialog = new TfrmMan_PEPT2(main_, lines);
    dialog->setWindowTitle(QStringLiteral("Productos - Añadir"));
    showLineDialog(dialog, lines);
}

void TfrmMan_EPT2::cmdModificarClick() {
    data::Dataset& lines = *main_.data().EPT_DTA;
    // With no line to edit, startLineEdit gives false and no dialog is built.
    if (!startLineEdit(lines, QStringLiteral("No hay Productos para MODIFICAR")))
        return;
    auto* dialog = new TfrmMan_PEPT2(main_, lines);
    dialog->setWindowTitle(QStringLiteral("Productos - Modificar"));
    showLineDialog(dialog, lines);
}

void TfrmMan_EPT2::cmdRemoverClick() {
    removeLine(*main_.data().EPT_DTA, QStringLiteral("No hay Productos para REMOVER"));
}

// The new line starts with account 0 and a zero amount. Unlike the product dialog, this one also
// receives the entry's own data set.
TfrmMan_CEPT2* TfrmMan_EPT2::cmdAnadirCTAClick() {
    data::Dataset& lines = *main_.data().EPT_CTA;
    startNewLine(lines);
    lines.setValue(QStringLiteral("COD_CTC"), 0);
    lines.setValue(QStringLiteral("VAL_CTC"), Money());
    lines.setValue(QStringLiteral("COD_EDM"), 0);
    auto* dialog = new TfrmMan_CEPT2(main_, dataset(), lines);
    dialog->setWindowTitle(QStringLiteral("Cuentas - Añadir"));
    showLineDialog(dialog, lines);
    return dialog;
}

// With no lines it returns a null pointer and shows no message, so a caller has to test the
// result.
TfrmMan_CEPT2* TfrmMan_EPT2::cmdModificarCTAClick() {
    data::Dataset& lines = *main_.data().EPT_CTA;
    if (lines.isEmpty())
        return nullptr;
    lines.edit();
    auto* dialog = new TfrmMan_CEPT2(main_, dataset(), lines);
    dialog->setWindowTitle(QStringLiteral("Cuentas - Modificar"));
    showLineDialog(dialog, lines);
    return dialog;
}

// Refreshes lines and totals first, then tests them, stopping at the first failure with one
// message. An entry in state PR and the opening entry need only product lines; an entry with an
// invoice must also pass the group, field and balance tests.
bool TfrmMan_EPT2::checkDocument() {
    {
        // The origin rule works the totals out before and after it; the
        // controls show them once, before any message.
        const ui::FieldLink::Hold hold(dataset());
        cbxOrigenClick();
    }
    data::Dataset& ept = dataset();
    const QString noLines = QStringLiteral("No se han Detallado Productos para Registrar");
    // True for entries in state PR alone, since the opening entry also answers false to
    // savesInvoice.
    if (!savesInvoice() && !isOpening()) {
        if (productLines_ == 0) {
            ui::error(noLines, this);
            return false;
        }
        return true;
    }
    // The invoice is written only by users of the first groups, whatever
    // the menus let through.
    if (!isOpening() && main_.USG_Act > LastInvoiceGroup) {
        ui::error(QStringLiteral("No tiene los privilegios necesarios para realizar esta accion"),
                  this);
        return false;
    }
    const bool opening = isOpening();
    // Shows the message and gives false, so each test below can refuse in a single statement.
    auto refuse = [this](const QString& text) {
        ui::error(text, this);
        return false;
    };
    if (!opening) {
        if (ept.value(QStringLiteral("COD_PVD")).toInt() <= 0)
            return refuse(QStringLiteral("Tiene que especificar el Nombre del Proveedor"));
        // Text that does not read as a whole number converts to 0, so an empty box is refused as
        // well as a typed 0.
        if (ept.value(QStringLiteral("NFAC_EPT")).toInt() <= 0)
            return refuse(QStringLiteral("Tiene que especificar el Numero de Factura"));
        if (ept.value(QStringLiteral("NCF_EPT")).toString().trimmed().isEmpty())
            return refuse(QStringLiteral("Tiene que introducir el Numero de Comprobante Fiscal"));
        if (ept.value(QStringLiteral("COD_CND")).toInt() <= 0)
            return refuse(QStringLiteral("Tiene que especificar las Condiciones"));
        if (!(ept.field(QStringLiteral("STOT_EPT")).asMoney() > Money()))
            return refuse(QStringLiteral("Tiene que introducir el Sub-Total"));
        // Zero tax passes and only a negative amount is refused, whereas the sub-total above must
        // be greater than zero.
        if (ept.field(QStringLiteral("IMP_EPT")).asMoney() < Money())
            return refuse(QStringLiteral("Tiene que introducir el ITBIS"));
        if (ept.value(QStringLiteral("COD_ORG")).toInt() <= 0)
            return refuse(QStringLiteral("Tiene que especificar el Origen"));
        // Tests for null instead of zero, so a currency whose key is 0 is accepted. The index test
        // catches a key that has no row in the list.
        if (ept.value(QStringLiteral("COD_MND")).isNull() || cbxMoneda->currentIndex() < 0)
            return refuse(QStringLiteral("Tiene que especificar la Moneda"));
        if (accountLines_ == 0)
            return refuse(QStringLiteral("Tiene que especificar las Cuentas a Registrar"));
    }
    if (productLines_ == 0)
        return refuse(noLines);
    if (!opening) {
        // Only origin 1 ties the invoice to the stock lines: products worth 99.00 against a
        // sub-total of 100.00 are refused. For other origins the two may differ.
        if (ept.value(QStringLiteral("COD_ORG")).toInt() == 1 &&
            ept.field(QStringLiteral("TINV_EPT")).asMoney() !=
                ept.field(QStringLiteral("STOT_EPT")).asMoney())
            return refuse(QStringLiteral("El valor del Inventario Introducido debe\n\rser igual al "
                                         "Sub-Total de la Factura."));
        // Catches a retention larger than the tax: with total 118.00, tax 18.00 and 20.00
        // retained, the lines are 100.00 and 20.00, and their 120.00 does not match.
        if (lineSet(1).sumOf(QStringLiteral("VAL_CTC")) !=
            ept.field(QStringLiteral("TOT_EPT")).asMoney())
            return refuse(QStringLiteral("El total a acreditar y debitar es diferente al total,"
                                         "\n\rde la Factura de Gastos"));
        // What another document paid on a credit invoice stays on credit.
        if (ept.value(QStringLiteral("COD_CND")).toInt() == 1 &&
            HasPayments(connection(), ept.value(QStringLiteral("ID_EPT")).toInt()))
            return refuse(QStringLiteral("Esta Entrada tiene Pagos registrados,\r\nsu Factura no "
                                         "puede ser de Contado."));
    }
    return true;
}

// Chooses who carries out the save. Only an invoice on cash terms with payment type 4 goes through
// the check window; everything else takes the base class's route.
void TfrmMan_EPT2::routeSave() {
    // Paid by check: the check's "&Aceptar" saves the entry with it.
    data::Dataset& ept = dataset();
    if (savesInvoice() && ept.value(QStringLiteral("COD_CND")).toInt() == 1 &&
        ept.value(QStringLiteral("COD_TPG")).toInt() == 4)
        openCheck();
    else
        DocumentEditor::routeSave();
}

// Nothing is saved when this opens the window. The entry is written when the check is accepted,
// through the callbacks given below. They hold a pointer to this editor, so it has to stay alive
// as long as the check may call them.
void TfrmMan_EPT2::openCheck() {
    data::Dataset& ept = dataset();
    // Opened for the first check and kept for later ones from the same editor.
    if (!DAT_CBN) {
        DAT_CBN = std::make_unique<data::Dataset>(connection());
        DAT_CBN->openTable(QStringLiteral("DAT_CBN"), {.orderBy = QStringLiteral("NOM_CBN")});
    }
    // The check is made out for the total less the retained tax: 118.00 with 5.40 retained gives
    // 112.60.
    const Money total = ept.field(QStringLiteral("TOT_EPT")).asMoney();
    const Money retained = ept.field(QStringLiteral("IMP2_EPT")).asMoney();
    auto* dialog = new TfrmMan_CHQC(connection(), *DAT_CBN);
    dialog->prepare(ept.value(QStringLiteral("COD_DRO")).toInt(),
                    {.date = ept.value(QStringLiteral("FCH_EPT")).toDate(),
                     .source = ept.value(QStringLiteral("DOC_TPG")).toInt(),
                     .beneficiary = cbxProveedor->currentText(),
                     .amount = total - retained,
                     .conceptText = QStringLiteral("Pago de Factura"),
                     .rate = ept.value(QStringLiteral("TDC_EPT")).toDouble(),
                     .rate2 = ept.value(QStringLiteral("TDC2_EPT")).toDouble()});
    PaymentPartner partner;
    // The chosen bank account goes into DOC_TPG before the save, so it is stored with the entry
    // and copied to the invoice. The save runs postEntries, which sets invoiceEntry_, and that
    // journal entry is what the check gets back.
    partner.save = [this](int bankAccount) {
        dataset().setValue(QStringLiteral("DOC_TPG"), bankAccount);
        lockedSave();
        return invoiceEntry_;
    };
    partner.saved = [this] { finishSave(savedId_); };
    // The check pays what the supplier is owed: the invoice's lines but the
    // ITBIS it keeps back.
    partner.lines = [this] {
        std::vector<CheckLine> lines;
        data::Command rows(connection(), QStringLiteral("SELECT COD_CTC, VAL_CTC FROM EPT_CTA "
                                                        "WHERE COD_EPT = ? AND COD_CTC <> ?"));
        // Reads by savedId_, so it is valid only after the save callback has run. Leaving out the
        // retained line turns 100.00, 12.60 and 5.40 into 112.60, the amount of the check.
        rows.bindAll({savedId_, parameter("IMP3_CTC")}).exec();
        while (rows.next())
            lines.push_back({rows.value(0).toInt(), MoneyOf(rows.value(1))});
        return lines;
    };
    dialog->setPartner(std::move(partner));
    dialog->setOpener(this);
    check_ = dialog;
    showBeside(this, dialog);
}

// Creates or updates the supplier's invoice from the saved entry, then writes the result back to
// the entry. It reads the account lines under the entry's real id, so they must already be stored
// there.
void TfrmMan_EPT2::saveInvoiceSide(int id) {
    auto& db = connection();
    data::Dataset& ept = dataset();
    if (!DAT_FDC)
        DAT_FDC = std::make_unique<data::Dataset>(db);
    // The entry's invoice, found by its journal entry; none yet: a new one.
    const int invoice = InvoiceOfEntry(db, id);
    // Opens only this entry's invoices. If the one found by journal entry is not among them, the
    // code below appends a new row.
    DAT_FDC->openTable(QStringLiteral("DAT_FDC"),
                       {.filter = QStringLiteral("COD_EPT = ? AND COD_EPT > 0"), .params = {id}});
    if (invoice > 0 && DAT_FDC->locate(QStringLiteral("ID_FDC"), invoice)) {
        DAT_FDC->edit();
        // The earlier terms and payment type have to be taken now, because the copying loop
        // overwrites both columns. They are passed on to SavePurchaseInvoice; a new invoice passes
        // 0 for each.
        CND_ANT = DAT_FDC->value(QStringLiteral("COD_CND")).toInt();
        TPG_ANT = DAT_FDC->value(QStringLiteral("COD_TPG")).toInt();
    } else {
        DAT_FDC->append();
        for (const char* column :
             {"IDC_DOC", "CCE_FDC", "COD_PNM", "COD_EMP", "COD_CTC2", "COD_DRO"})
            DAT_FDC->setValue(QString::fromLatin1(column), 0);
        DAT_FDC->setValue(QStringLiteral("EST_FDC"), QStringLiteral("PR"));
        DAT_FDC->setValue(QStringLiteral("SIS_FDC"), 1);
        CND_ANT = TPG_ANT = 0;
    }
    const struct {
        const char* invoice;
        const char* entry;
    } copied[] = {{"FCH_FDC", "FCH_EPT"},   {"COD_CGC", "COD_CGC"},   {"COD_PVD", "COD_PVD"},
                  {"NFAC_FDC", "NFAC_EPT"}, {"NCF_FDC", "NCF_EPT"},   {"NCF2_FDC", "NCF2_EPT"},
                  {"COD_CND", "COD_CND"},   {"COD_CLF", "COD_CLF"},   {"COD_ORG", "COD_ORG"},
                  {"COD_TPG", "COD_TPG"},   {"DOC_TPG", "DOC_TPG"},   {"COD_CTC", "COD_CTC"},
                  {"COD_MND", "COD_MND"},   {"STOT_FDC", "STOT_EPT"}, {"IMP_FDC", "IMP_EPT"},
                  {"COD_TIMP", "COD_TIMP"}, {"IMP2_FDC", "IMP2_EPT"}, {"TDC_FDC", "TDC_EPT"},
                  {"TDC2_FDC", "TDC2_EPT"}, {"TOT_FDC", "TOT_EPT"},   {"NOT_FDC", "NOT_EPT"}};
    // The first name of each pair is the invoice column written, the second the entry column read.
    // A field meant to reach the invoice has to be listed above.
    for (const auto& c : copied)
        DAT_FDC->setValue(QString::fromLatin1(c.invoice), ept.value(QString::fromLatin1(c.entry)));
    // This link is what the filter above looks for when the entry is saved again.
    DAT_FDC->setValue(QStringLiteral("COD_EPT"), id);
    // The account lines are those cbxOrigenClick made from the parameters: a
    // parameter left unset is named, not posted as a line without its account.
    const int origin = ept.value(QStringLiteral("COD_ORG")).toInt();
    const Money tax = ept.field(QStringLiteral("IMP_EPT")).asMoney();
    const Money retained = ept.field(QStringLiteral("IMP2_EPT")).asMoney();
    const char* purchases = origin == 1 ? "CPP1_CTC" : "CPP2_CTC";
    const ParameterRow parameters =
        ParameterRow::only(db, {"CPP1_CTC", "CPP2_CTC", "IMP2_CTC", "IMP3_CTC"});
    RequireAccount(ParameterAccount(purchases, parameters.account(purchases)));
    // The conditions repeat those of cbxOrigenClick, so an account is demanded only when a line
    // uses it. An invoice with nothing retained can be saved while IMP3_CTC is unset.
    if (tax - retained > Money())
        RequireAccount(ParameterAccount("IMP2_CTC", parameters.account("IMP2_CTC")));
    if (retained > Money())
        RequireAccount(ParameterAccount("IMP3_CTC", parameters.account("IMP3_CTC")));
    PurchaseInvoiceSave save;
    save.openingTerms = CND_ANT;
    save.openingPaymentType = TPG_ANT;
    save.supplierName = cbxProveedor->currentText();
    // Replaces the invoice's account lines with a copy of the entry's. Old lines are deleted first
    // unless the invoice is new, so saving again does not pile them up. It holds the connection by
    // reference and the id by value.
    save.saveLines = [&db, id](int invoice, bool isNew) {
        if (!isNew)
            db.exec(QStringLiteral("DELETE FROM FDC_CTA WHERE COD_FDC = ?"), {invoice});
        db.exec(QStringLiteral("INSERT INTO FDC_CTA (COD_FDC, COD_CTC, VAL_CTC, COD_EDM) SELECT "
                               "?, COD_CTC, VAL_CTC, 0 FROM EPT_CTA WHERE COD_EPT = ?"),
                {invoice, id});
    };
    const int saved = SavePurchaseInvoice(db, *DAT_FDC, save);
    // The entry takes the invoice's journal entry, paying document and account as stored.
    db.exec(QStringLiteral("UPDATE DAT_EPT JOIN DAT_FDC ON DAT_FDC.ID_FDC = ? SET DAT_EPT.COD_DRO "
                           "= DAT_FDC.COD_DRO, DAT_EPT.DOC_TPG = DAT_FDC.DOC_TPG, DAT_EPT.COD_CTC "
                           "= DAT_FDC.COD_CTC, DAT_EPT.EST_EPT = 'FC' WHERE DAT_EPT.ID_EPT = ?"),
            {saved, id});
    // Read from the stored invoice, after SavePurchaseInvoice has finished with it. The check
    // window receives this number through the save callback.
    invoiceEntry_ =
        db.scalar(QStringLiteral("SELECT COD_DRO FROM DAT_FDC WHERE ID_FDC = ?"), {saved}).toInt();
}

// Runs once the entry has its key. Stock comes before the invoice, and the flags set in between
// tell afterSave what to refresh and whether to offer printing.
void TfrmMan_EPT2::postEntries(int id, data::DatasetState state) {
    auto& db = connection();
    int mirrorKey = id;
    if (id == 1) {
        // The opening entry goes to the mirror on every save, as its twin
        // there (never over the mirror's own opening entry, see EntryStock.h).
        mirrorKey = MirrorSave(db, OpeningEntryMirror, id, state, true);
    } else {
        // An ordinary entry is its own copy: IDC_DOC takes its own id, and the same number serves
        // as the mirror key for the stock.
        db.exec(QStringLiteral("UPDATE DAT_EPT SET IDC_DOC = ID_EPT WHERE ID_EPT = ?"), {id});
    }
    // Product lines changed while an entry is verified reach the stock too.
    // The opening entry's twin may be an older one, with rows of its own.
    data::Dataset& ept = dataset();
    // The fourth argument is true only for a newly inserted ordinary entry. The opening entry
    // passes false even when inserted.
    stock::SaveEntryStock(db, id, mirrorKey, state == data::DatasetState::Insert && id != 1,
                          {ept.field(QStringLiteral("FCH_EPT")).asDate(),
                           ept.field(QStringLiteral("COD_MND")).asInt(),
                           ept.field(QStringLiteral("TDC2_EPT")).asDouble()});
    // Kept for the check's callbacks, which run after this method and need the id to read the
    // lines and finish the save.
    savedId_ = id;
    printOffer_ = !savesInvoice();
    // The two flags give three cases: the opening entry offers printing but needs a full refresh,
    // an entry in state PR offers printing and changed only its copy key, and an invoice entry has
    // neither.
    ownCopyOnly_ = id != 1 && printOffer_;
    if (savesInvoice())
        saveInvoiceSide(id);
}

// Brings the shared data sets up to date after the save, then offers to print. The row is
// refreshed first, before the question can hold things up.
void TfrmMan_EPT2::afterSave(int id) {
    TInv_Dat& data = main_.data();
    // The save wrote into the entry's row after its post. Its copy's key
    // alone, the entry's own, is set in place; the opening entry's twin, or
    // the invoice's journal entry and state, are read again.
    if (!ownCopyOnly_ || !data.DAT_EPT->setStoredValue(QStringLiteral("IDC_DOC"), id))
        data.DAT_EPT->refreshRow();
    // Skipped while an article is being edited, so that reading the list again does not disturb
    // that edit.
    if (!data.DAT_ATR->isEditing())
        data.DAT_ATR->requery();
    if (printOffer_ &&
        ui::confirm(QStringLiteral("Desea imprimir esta Entrada de Inventario?"), this))
        main_.entryReport(id)->preview(&main_);
}

// Gives access to the check window that openCheck last stored, since routeSave itself returns
// nothing.
TfrmMan_CHQC* TfrmMan_EPT2::checkDialog() const {
    return check_;
}

} // namespace tallora::inventory
