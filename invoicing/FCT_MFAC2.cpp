/*
 * Edits one invoice, new or stored, on the current row of DAT_FAC, while its lines wait in a
 * working set under a temporary key until the save. The constructor binds the fields and connects
 * the handlers before it opens the document. The choice of billed party, vehicle, terms or date
 * writes to the row, and totales() derives the amounts from the lines and the row's percentages.
 * ORD_Ant, CLT_Ant and CND_ANT hold earlier values, against which a change of order, party or
 * terms is judged. After a new invoice is saved, the same window may go on with a second one for
 * the deductible.
 */
#include "invoicing/FCT_MFAC2.h"

#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "invoicing/DAT_FCT.h"
#include "invoicing/FCT_MDFAC2.h"
#include "invoicing/FCT_MFAC3.h"
#include "invoicing/FCT_MPFAC2.h"
#include "invoicing/InvoicePosting.h"
#include "invoicing/InvoiceReports.h"
#include "invoicing/InvoiceTotals.h"
#include "report/ReportEngine.h"
#include "services/fiscal/FiscalNumbers.h"
#include "ui/Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tallora::invoicing {

using namespace tallora;
using data::Money;

namespace {

// The hint serves as text and tooltip; callers that want a short caption replace the text
// afterwards and the tooltip stays. The button has no parent until a layout places it.
QToolButton* SpeedButton(const char* name, const QString& hint) {
    auto* button = new QToolButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setText(hint);
    button->setToolTip(hint);
    return button;
}

} // namespace

// Reads the parameter row afresh at each call, so a parameter changed while the window is open
// counts at the next choice of billed party. Without a row the structure keeps its initial values.
InvoiceStartParameters InvoiceStartParameters::read(data::Connection& db) {
    const ParameterRow q =
        ParameterRow::only(db, {"CON_PMT", "ANC_PMT", "IMP_PMT", "TDC_PMT", "TDC2_PMT"});
    InvoiceStartParameters p;
    if (q.found()) {
        p.CON_PMT = q.book();
        p.ANC_PMT = q.value("ANC_PMT").toInt();
        p.IMP_PMT = q.itbisPercent();
        p.TDC_PMT = q.rate();
        p.TDC2_PMT = q.rate2();
    }
    return p;
}

// The row of DAT_FAC must already be the invoice to edit when this runs, because the opening
// values and the choice of code field are read from it before openDocument().
TfrmMan_FAC2::TfrmMan_FAC2(InvoicingContext main, QWidget* parent)
    : DocumentEditor(*main.data().DAT_FAC, QStringLiteral("ID_FAC"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_FAC2"));
    setWindowTitle(QStringLiteral("Facturas"));
    setFixedClientSize(820, 600);
    TFCT_Dat& data = main.data();
    data::Dataset& fac = dataset();

    // Captures by reference, which is sound only because these helpers are used within the
    // constructor and never stored.
    const auto edit = [&](const char* name, const char* field, bool capitals = false) {
        auto* box = new ui::LineEdit;
        box->setObjectName(QString::fromLatin1(name));
        box->setUpperCase(capitals);
        box->bind(fac, QString::fromLatin1(field));
        return box;
    };
    // For amounts and percentages that are not typed here: totales() or the discount window writes
    // them to the row, and the bound box shows them.
    const auto shown = [&](const char* name, const char* field,
                           data::DisplayFormat format = data::DisplayFormat::Money) {
        ui::LineEdit* box = edit(name, field);
        box->setDisplayFormat(format);
        box->setAlignment(Qt::AlignRight);
        box->setReadOnly(true);
        return box;
    };
    const auto combo = [&](const char* name, data::Dataset& list, const char* key,
                           const char* display, const char* field) {
        auto* box = new ui::LookupCombo;
        box->setObjectName(QString::fromLatin1(name));
        box->setList(list, QString::fromLatin1(key), QString::fromLatin1(display));
        box->bind(fac, QString::fromLatin1(field));
        return box;
    };

    // Taken before any handler can change the row. checkDocument lets the opening order stand, the
    // save receives the opening order and terms, and cbxFacturadoaClick compares the chosen party
    // with CLT_Ant and then moves it on.
    ORD_Ant = fac.field("COD_ORD").asInt();
    CLT_Ant = fac.field("COD_CLT").asInt();
    CND_ANT = fac.field("COD_CND").asInt();

    // "Codigo B" in book 2 for an invoice without a twin; the key otherwise.
    const InvoiceStartParameters pmt = InvoiceStartParameters::read(connection());
    // With CON_PMT 2, an invoice whose IDC_DOC is 0 shows IDN_FAC and one whose IDC_DOC is 57
    // shows ID_FAC; with CON_PMT 1 it is ID_FAC in both cases.
    const bool showsKey = pmt.CON_PMT == 1 || fac.field("IDC_DOC").asInt() > 0;
    txtCodigo = edit("txtCodigo", showsKey ? "ID_FAC" : "IDN_FAC");
    txtCodigo->setReadOnly(true);
    txtOrdenNo = edit("txtOrdenNo", "COD_ORD");
    txtOrdenNo->setReadOnly(main.userGroup() != 1);
    txtFecha = edit("txtFecha", "FCH_FAC");
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFechaVenc = edit("txtFechaVenc", "FCHV_FAC");
    txtFechaVenc->setDisplayFormat(data::DisplayFormat::Date);
    // The due date follows from the invoice date and the terms, so it cannot be typed, and the Tab
    // key passes over it.
    txtFechaVenc->setReadOnly(true);
    txtFechaVenc->setFocusPolicy(Qt::ClickFocus);
    // Both customer combos draw on the same list but write different columns: this one the owner
    // in COD_CLT2, the next one the billed party in COD_CLT. Swapping them would bill the wrong
    // customer.
    cbxCliente = combo("cbxCliente", *data.DAT_CLT, "ID_CLT", "NOM_CLT", "COD_CLT2");
    cbxFacturadoa = combo("cbxFacturadoa", *data.DAT_CLT, "ID_CLT", "NOM_CLT", "COD_CLT");
    cbxVehiculo = combo("cbxVehiculo", *data.DAT_VHC2, "ID_VHC", "REF_VHC", "COD_VHC");
    cmdBuscarVHC = SpeedButton("cmdBuscarVHC", QStringLiteral("Buscar Cliente"));
    cmdBuscarVHC->setText(QStringLiteral("..."));
    cbxCondiciones = combo("cbxCondiciones", *data.DAT_CND, "ID_CND", "DSC_CND", "COD_CND");
    cbxMoneda = combo("cbxMoneda", *data.DAT_MND, "ID_MND", "DSC_MND", "COD_MND");
    txtNumerodeCF = edit("txtNumerodeCF", "NCCL_FAC", true);
    txtNumerodeCF->setReadOnly(true);
    txtTotPiezas = edit("txtTotPiezas", "TPA_FAC", true);
    TXTNUMSINIESTRO = edit("TXTNUMSINIESTRO", "NUM_SIN", true);
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(fac, QStringLiteral("NOT_FAC"));
    memNotas->setFixedHeight(48);
    txtSubTotal1 = shown("txtSubTotal1", "STOT1_FAC");
    txtSubTotal2 = shown("txtSubTotal2", "STOT2_FAC");
    txtDescuento = shown("txtDescuento", "DES_FAC", data::DisplayFormat::Rate);
    txtDescuento21 = shown("txtDescuento21", "DES21_FAC", data::DisplayFormat::Rate);
    txtDescuento2 = shown("txtDescuento2", "DES2_FAC");
    txtDescuento22 = shown("txtDescuento22", "DES22_FAC");
    txtITBIS = shown("txtITBIS", "IMP_FAC", data::DisplayFormat::Plain);
    txtITBIS2 = shown("txtITBIS2", "IMP2_FAC");
    txtTotal = shown("txtTotal", "TOT_FAC");
    txtDeducible = edit("txtDeducible", "DDC_FAC");
    txtDeducible->setDisplayFormat(data::DisplayFormat::Money);
    txtDeducible->setAlignment(Qt::AlignRight);
    cmdModDescuento = SpeedButton("cmdModDescuento", QStringLiteral("Modf. Descuento"));
    cmdModDescuento->setText(QStringLiteral("%"));
    cmdModDescuento2 = SpeedButton("cmdModDescuento2", QStringLiteral("Modf. Descuento"));
    cmdModDescuento2->setText(QStringLiteral("%"));

    // Both grids show this one set. The tabs do not hold separate lines: the filter set on a
    // change of tab decides which rows are there.
    data::Dataset& lines = *data.FAC_DTA;
    grdTrabajos = new ui::Grid(lines, {{"CTD_FAC", "Cantidad", 70},
                                       {"PRO_FAC", "Articulo", 250},
                                       {"CLF_FAC", "Clasificacion", 110},
                                       {"PRE_FAC", "Precio", 100, data::DisplayFormat::Money},
                                       {"VAL_FAC", "Valor", 110, data::DisplayFormat::Money}});
    grdTrabajos->setObjectName(QStringLiteral("grdTrabajos"));
    grdPiezas = new ui::Grid(lines, {{"CTD_FAC", "Cantidad", 70},
                                     {"PRO_FAC", "Articulo", 250},
                                     {"PRE_FAC", "Precio", 100, data::DisplayFormat::Money},
                                     {"VAL_FAC", "Valor", 110, data::DisplayFormat::Money}});
    grdPiezas->setObjectName(QStringLiteral("grdPiezas"));
    pctDetalles = new QTabWidget;
    pctDetalles->setObjectName(QStringLiteral("pctDetalles"));
    pctDetalles->addTab(grdTrabajos, QStringLiteral("Todos los Trabajos"));
    pctDetalles->addTab(grdPiezas, QStringLiteral("Piezas Requeridas"));
    // The line buttons have no keys here.
    const LineButtons buttons = addLineButtons(
        pctDetalles, {}, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    cmdAnadir = buttons.add;
    cmdRemover = buttons.remove;
    cmdModificar = buttons.modify;

    // The header in two columns, the lines with their buttons, the totals.
    auto* header = new QGridLayout;
    // Each logical column takes two grid columns, label and field: put(3, 1, ...) sets its label
    // in column 2 and its field in column 3. An extra widget shares the field's cell.
    const auto put = [&](int row, int column, const QString& label, QWidget* field,
                         QWidget* extra = nullptr) {
        header->addWidget(new QLabel(label), row, column * 2);
        if (extra) {
            auto* pair = new QHBoxLayout;
            pair->addWidget(field, 1);
            pair->addWidget(extra);
            header->addLayout(pair, row, column * 2 + 1);
        } else {
            header->addWidget(field, row, column * 2 + 1);
        }
    };
    put(0, 0, QStringLiteral("Codigo:"), txtCodigo);
    put(0, 1, QStringLiteral("Orden No.:"), txtOrdenNo);
    put(1, 0, QStringLiteral("Fecha:"), txtFecha);
    put(1, 1, QStringLiteral("Fecha Venc:"), txtFechaVenc);
    put(2, 0, QStringLiteral("Propietario:"), cbxCliente);
    put(2, 1, QStringLiteral("Facturado a:"), cbxFacturadoa);
    put(3, 0, QStringLiteral("Vehiculo:"), cbxVehiculo, cmdBuscarVHC);
    put(3, 1, QStringLiteral("Condiciones:"), cbxCondiciones);
    put(4, 0, QStringLiteral("Moneda:"), cbxMoneda);
    put(4, 1, QStringLiteral("Numero de Comprobante Fiscal:"), txtNumerodeCF);
    put(5, 0, QStringLiteral("Total de Piezas a Trabajar:"), txtTotPiezas);
    put(5, 1, QStringLiteral("Numero de Siniestro:"), TXTNUMSINIESTRO);
    fields()->addRow(header);

    fields()->addRow(buttons.row);

    auto* totals = new QGridLayout;
    // Here each logical column takes three grid columns, the third for a button: total(1, 1, ...)
    // uses 3 for the label, 4 for the box and 5 for the percent button.
    const auto total = [&](int row, int column, const QString& label, QWidget* field,
                           QWidget* extra = nullptr) {
        totals->addWidget(new QLabel(label), row, column * 3);
        totals->addWidget(field, row, column * 3 + 1);
        if (extra)
            totals->addWidget(extra, row, column * 3 + 2);
    };
    total(0, 0, QStringLiteral("Sub-Total (Servicios):"), txtSubTotal1);
    total(0, 1, QStringLiteral("Sub-Total (Repuestos):"), txtSubTotal2);
    total(0, 2, QStringLiteral("ITBIS %:"), txtITBIS);
    total(1, 0, QStringLiteral("Desc. S.%:"), txtDescuento, cmdModDescuento);
    total(1, 1, QStringLiteral("Desc. R.%:"), txtDescuento21, cmdModDescuento2);
    total(1, 2, QStringLiteral("ITBIS:"), txtITBIS2);
    total(2, 0, QStringLiteral("Descuento(Servicios):"), txtDescuento2);
    total(2, 1, QStringLiteral("Descuento(Repuestos):"), txtDescuento22);
    total(2, 2, QStringLiteral("Deducible:"), txtDeducible);
    total(3, 2, QStringLiteral("Total:"), txtTotal);
    totals->addWidget(new QLabel(QStringLiteral("Notas:")), 3, 0);
    // The memo spans columns 1 to 5 and so ends just before the label of the total, which stands
    // in column 6 of the same row.
    totals->addWidget(memNotas, 3, 1, 1, 5);
    fields()->addRow(totals);

    connect(cbxFacturadoa, &ui::LookupCombo::keyChosen, this, [this] { cbxFacturadoaClick(); });
    connect(cbxVehiculo, &ui::LookupCombo::keyChosen, this, [this] { cbxVehiculoClick(); });
    connect(cbxCondiciones, &ui::LookupCombo::keyChosen, this, [this] { cbxCondicionesClick(); });
    // The due date is worked out while the date is typed and once more on leaving the box; as long
    // as the row has no valid date the handler does nothing.
    connect(txtFecha, &QLineEdit::textChanged, this, [this] { cbxCondicionesClick(); });
    connect(txtFecha, &QLineEdit::editingFinished, this, [this] { cbxCondicionesClick(); });
    connect(txtDeducible, &QLineEdit::editingFinished, this, [this] { totales(); });
    connect(cmdBuscarVHC, &QToolButton::clicked, this, [this] { cmdBuscarVHCClick(); });
    connect(cmdModDescuento, &QToolButton::clicked, this, [this] { cmdModDescuentoClick(1); });
    connect(cmdModDescuento2, &QToolButton::clicked, this, [this] { cmdModDescuentoClick(2); });
    connect(pctDetalles, &QTabWidget::currentChanged, this, [this] { pctDetallesChange(); });

    // The line set has to be registered before the document is opened, and the tab's filter comes
    // last because pctDetallesChange returns at once while the set is not open.
    addLineSet(lines, QStringLiteral("FAC_DTA"), QStringLiteral("COD_FAC"));
    openDocument();
    pctDetallesChange();
}

TfrmMan_FAC2::~TfrmMan_FAC2() = default;

data::Dataset& TfrmMan_FAC2::saleLines() const {
    return *main_.data().FAC_DTA;
}

// Registers the window with saleWindows_, through which closeEvent finds and closes it.
void TfrmMan_FAC2::showSaleWindow(ui::ChildWindow* window) {
    saleWindows_.show(this, window);
}

void TfrmMan_FAC2::saleLinesChanged() {
    totales();
    pctDetallesChange();
}

// Adds the tab's condition to the filter that ties the lines to this document, and passes on that
// filter's parameters unchanged. Dropping the first part would let in lines of other documents. A
// line with COD_CLF 3 appears under the parts; one with 0, such as the deductible's, under the
// jobs.
void TfrmMan_FAC2::showLines(bool parts) {
    const DocumentLines& set = lineSet();
    saleLines().setFilter(set.filter() + (parts ? QStringLiteral(" AND COD_CLF = 3")
                                                : QStringLiteral(" AND COD_CLF <> 3")),
                          set.filterParams());
}

// The filter is left as it is while a line is being edited, so that the line is not taken away
// under its window.
void TfrmMan_FAC2::pctDetallesChange() {
    if (!lineSet().isOpen() || saleLines().isEditing())
        return;
    showLines(pctDetalles->currentIndex() == 1);
}

void TfrmMan_FAC2::followDeductible(bool locked) {
    txtDeducible->setReadOnly(locked);
}

// Derives every amount of the invoice anew instead of adjusting the old ones, so it can be called
// at any time and any number of times. Outside an edit, or before the lines are open, it changes
// nothing.
void TfrmMan_FAC2::totales() {
    data::Dataset& fac = dataset();
    if (!fac.isEditing() || !lineSet().isOpen())
        return;
    // The sums are read through the connection by the working key, not from the filtered set, so
    // lines hidden by the current tab count too.
    const InvoiceLineSums sums = ReadInvoiceLineSums(connection(), temporaryKey());
    // An invoice that bills the deductible itself carries none.
    followDeductible(sums.carriesDeductibleArticle);
    // Has to come before DDC_FAC is read into the input below, or the totals would still be worked
    // out with the old deductible.
    if (sums.carriesDeductibleArticle)
        fac.setValue("DDC_FAC", Money());
    InvoiceTotalsInput input = sums.input;
    input.DES_FAC = fac.field("DES_FAC").asDouble();
    input.DES21_FAC = fac.field("DES21_FAC").asDouble();
    input.IMP_FAC = fac.field("IMP_FAC").asInt();
    input.DDC_FAC = fac.field("DDC_FAC").asMoney();
    // The namespace is needed: inside the class the plain name finds this method, not the free
    // function that does the arithmetic.
    const InvoiceTotals t = invoicing::totales(input);
    // The count of pieces comes straight from the lines, not from the calculation, and replaces
    // what the box held.
    fac.setValue("TPA_FAC", sums.TPA_FAC);
    fac.setValue("STOT1_FAC", t.STOT1_FAC);
    fac.setValue("STOT2_FAC", t.STOT2_FAC);
    fac.setValue("DES2_FAC", t.DES2_FAC);
    fac.setValue("DES22_FAC", t.DES22_FAC);
    fac.setValue("IMP2_FAC", t.IMP2_FAC);
    fac.setValue("TOT_FAC", t.TOT_FAC);
    fac.setValue("STOT_FAC", t.STOT_FAC);
    fac.setValue("SIMP_FAC", t.SIMP_FAC);
}

// Adds the days of the terms to the invoice date: 20 January with terms of 30 days gives 19
// February. Without a valid invoice date the result is an invalid date; terms that are not found
// count as 0 days, so the invoice falls due on its own date.
QDate TfrmMan_FAC2::dueDate() const {
    data::Dataset& fac = dataset();
    const QDate date = fac.field("FCH_FAC").asDate();
    if (!date.isValid())
        return {};
    const int days = connection()
                         .scalar(QStringLiteral("SELECT TMP_CND FROM DAT_CND WHERE ID_CND = ?"),
                                 {fac.field("COD_CND").asInt()})
                         .toInt();
    return date.addDays(days);
}

// Serves the terms combo and the date box alike, and cbxFacturadoaClick calls it after it has put
// in the customer's terms.
void TfrmMan_FAC2::cbxCondicionesClick() {
    data::Dataset& fac = dataset();
    if (!fac.isEditing() || !fac.field("FCH_FAC").asDate().isValid())
        return;
    // A due date no column holds is left empty; the save refuses it.
    const QDate due = dueDate();
    fac.setValue("FCHV_FAC", data::DateColumnHolds(due) ? QVariant(due) : QVariant());
}

// Brings terms, fiscal number and tax percentage in line with the billed party. It returns false
// only when no fiscal number is left and the window is about to close; a caller must then stop
// working on the invoice. Having nothing to do counts as true.
bool TfrmMan_FAC2::cbxFacturadoaClick() {
    data::Dataset& fac = dataset();
    const int customer = fac.field("COD_CLT").asInt();
    if (!fac.isEditing() || customer == 0)
        return true;
    data::Connection& db = connection();
    const InvoiceStartParameters pmt = InvoiceStartParameters::read(db);
    data::Command clt(db, QStringLiteral("SELECT COD_CND, NCTP_CLT, IMP_CLT FROM DAT_CLT "
                                         "WHERE ID_CLT = ?"));
    clt.bind(customer).exec();
    if (!clt.next())
        return true;
    const int terms = clt.value(0).toInt();
    const int fiscalType = clt.value(1).toInt();
    const bool paysItbis = clt.value(2).toInt() != 0;

    // The customer's own terms are taken when there are none yet or when the party changes.
    // Choosing the same party again keeps terms that were picked by hand.
    if (fac.field("COD_CND").asInt() == 0 || customer != CLT_Ant) {
        fac.setValue("COD_CND", terms);
        cbxCondicionesClick();
    }
    const bool stored = fac.state() == data::DatasetState::Edit;
    const int number = fac.field("COD_NCCL").asInt();
    // The same party with a number already in place ends here, so choosing it again asks for no
    // further number and leaves the tax alone. With number 0 the method goes on, to try for one.
    if (customer == CLT_Ant && number != 0)
        return true;

    if (pmt.ANC_PMT == 1) {
        // A stored invoice keeps the number it was issued: only a new
        // invoice's proposal, or a stored one without a number, follows the
        // billed party.
        const bool mayTake = !stored || number == 0;
        // A new invoice with number 812 loses it when the party changes to one whose type has no
        // number. A stored invoice with 812 keeps it, whoever is chosen.
        if (fiscalType == FiscalType::NoNumber) {
            if (mayTake)
                fac.setValue("COD_NCCL", 0);
        } else if (mayTake) {
            const FiscalNumberProposal p = asignar_ncf(db, fiscalType, this);
            if (p.outcome == FiscalNumberProposal::Outcome::NoneLeft) {
                // Closed once the caller's handler is done with this window.
                QTimer::singleShot(0, this, [this] { close(); });
                // The close runs only when control is back in the event loop; until then the
                // disabled window takes no input.
                setEnabled(false);
                return false;
            }
            // Any other outcome leaves the row's number as it was.
            if (p.outcome == FiscalNumberProposal::Outcome::Proposed)
                fac.setValue("COD_NCCL", p.COD_NCCL);
        }
    }
    // There are three cases. A party that pays the tax gets the percentage of the parameters while
    // ANC_PMT is 1; a party that does not pay gets 0; for one that pays while ANC_PMT has another
    // value, the percentage on the row stays.
    if (paysItbis && pmt.ANC_PMT == 1)
        fac.setValue("IMP_FAC", pmt.IMP_PMT);
    else if (!paysItbis)
        fac.setValue("IMP_FAC", 0);
    // Moved on only now, after the comparisons above, so that the next choice is judged against
    // this party. The totals follow because the tax percentage may have changed.
    CLT_Ant = customer;
    totales();
    return true;
}

// The vehicle decides the owner each time, but the billed party only where none is set, so a party
// chosen earlier is not overwritten. For a vehicle that is not found both stay as they are.
void TfrmMan_FAC2::cbxVehiculoClick() {
    data::Dataset& fac = dataset();
    if (!fac.isEditing())
        return;
    const QVariant owner =
        connection().scalar(QStringLiteral("SELECT COD_CLT FROM DAT_VHC WHERE ID_VHC = ?"),
                            {fac.field("COD_VHC").asInt()});
    if (!owner.isValid())
        return;
    fac.setValue("COD_CLT2", owner.toInt());
    if (fac.field("COD_CLT").asInt() == 0)
        fac.setValue("COD_CLT", owner.toInt());
}

// Stores the line as given: the value is not worked out from quantity and price here, so the
// caller must pass amounts that agree.
void TfrmMan_FAC2::addLine(const InvoiceLine& line) {
    data::Dataset& lines = saleLines();
    startNewLine(lines);
    lines.setValue("CTD_FAC", line.CTD_FAC);
    lines.setValue("COD_TIP", line.COD_TIP);
    lines.setValue("COD_ATR", line.COD_ATR);
    lines.setValue("DSC_ATR", line.DSC_ATR);
    lines.setValue("PRE_FAC", line.PRE_FAC);
    lines.setValue("VAL_FAC", line.VAL_FAC);
    lines.setValue("COD_CLF", line.COD_CLF);
    lines.setValue("COD_EDM", line.COD_EDM);
    // Posted before the totals are taken, since those are read through the connection and would
    // miss a line still in edit.
    lines.post();
    saleLinesChanged();
}

ui::ChildWindow* TfrmMan_FAC2::cmdAnadirClick() {
    if (!dataset().isEditing())
        return nullptr;
    auto* chooser = new TfrmMan_FAC3(main_, *this, InvoiceLines);
    chooser->setWindowTitle(QStringLiteral("Productos - Añadir"));
    showSaleWindow(chooser);
    return chooser;
}

ui::ChildWindow* TfrmMan_FAC2::cmdModificarClick() {
    // The order matters: a line is put into edit only once the invoice itself is known to be in
    // edit.
    if (!dataset().isEditing() ||
        !startLineEdit(saleLines(), QStringLiteral("No hay Productos para MODIFICAR")))
        return nullptr;
    auto* form = new TfrmMan_PFAC2(main_, *this, InvoiceLines);
    form->setWindowTitle(QStringLiteral("Productos - Modificar"));
    showSaleWindow(form);
    return form;
}

void TfrmMan_FAC2::closeEvent(QCloseEvent* event) {
    // The line windows go first: a line they left unposted is cancelled.
    saleWindows_.closeAll();
    DocumentEditor::closeEvent(event);
}

void TfrmMan_FAC2::cmdRemoverClick() {
    // Only the working set loses the line: the stored invoice keeps it until
    // the invoice is saved.
    if (removeLine(saleLines(), QStringLiteral("No hay Productos para REMOVER")))
        pctDetallesChange();
}

// Kind 1 belongs to the services percentage and kind 2 to the parts percentage, as the two buttons
// pass them. The amounts are recomputed however the form is closed.
TfrmMan_DFAC2* TfrmMan_FAC2::cmdModDescuentoClick(int kind) {
    if (!dataset().isEditing())
        return nullptr;
    auto* form = new TfrmMan_DFAC2(dataset(), kind);
    // Its close has put the percentage back unless a supervisor authorised it.
    connect(form, &ui::ChildWindow::closed, this, [this] { totales(); });
    showSaleWindow(form);
    return form;
}

// The search is supplied from outside as a callable; while none is set, the button does nothing.
// This window stays disabled as long as the search is open, so the invoice cannot change
// meanwhile.
ui::ChildWindow* TfrmMan_FAC2::cmdBuscarVHCClick() {
    if (!vehicleSearch)
        return nullptr;
    ui::ChildWindow* search = vehicleSearch(*this);
    if (search)
        search->disableWhileOpen(this);
    return search;
}

// Stops at the first rule that fails, shows its message and returns false, so the user sees one
// problem at a time.
bool TfrmMan_FAC2::checkDocument() {
    data::Dataset& fac = dataset();
    auto refuse = [this](const QString& message) {
        ui::error(message, this);
        return false;
    };
    // Done first so that the amounts to be saved belong to the lines and percentages as they stand
    // now.
    totales();
    // A claim number made up of spaces counts as missing.
    if (fac.field("NUM_SIN").asString().trimmed().isEmpty())
        return refuse(QStringLiteral("Tiene que especificar el Numero de Siniestro"));
    if (fac.field("COD_CLT2").asInt() == 0)
        return refuse(QStringLiteral("Tiene que seleccionar un Cliente"));
    if (fac.field("COD_VHC").asInt() == 0)
        return refuse(QStringLiteral("Tiene que especificar el Vehiculo"));
    if (fac.field("COD_CLT").asInt() == 0)
        return refuse(QStringLiteral("Tiene que especificar a quien se le va a Facturar"));
    if (fac.field("COD_CND").asInt() == 0)
        return refuse(QStringLiteral("Tiene que especificar las Condiciones de Pago"));
    // The date is worked out again because cbxCondicionesClick leaves FCHV_FAC empty in this case,
    // and the empty field would not tell why.
    if (const QDate due = dueDate(); due.isValid() && !data::DateColumnHolds(due))
        return refuse(DueDateOutOfRangeMessage);
    // An order typed in "Orden No.:" (administrators only) must be one an
    // invoice may bill: closed, of a kind that is invoiced and billed by no
    // invoice (OrderBilledCondition). The invoice's own order, or none, stands.
    const int order = fac.field("COD_ORD").asInt();
    // If the invoice was opened with order 120, then 120 and 0 pass without a query, while 131 is
    // looked up. The query gives no row for an order that may not be billed, hence the test for a
    // valid value.
    if (order != 0 && order != ORD_Ant) {
        const QVariant billable = connection().scalar(
            QStringLiteral("SELECT 1 FROM DAT_ORD o WHERE o.ID_ORD = ? AND o.EST_ORD = 'CE' AND "
                           "o.COD_TIP <> 2 AND NOT ") +
                OrderBilledCondition,
            {order});
        if (!billable.isValid())
            return refuse(OrderNotBillableMessage);
    }
    return true;
}

int TfrmMan_FAC2::saveDocument() {
    // Noted before the save, because the row leaves the insert state once it is posted and
    // afterSave still has to know.
    wasNew_ = dataset().state() == data::DatasetState::Insert;
    // The opening values go along so that the save can compare them with the row. The lines are
    // written through the callback, which receives the invoice's key and whether it is new.
    return SaveInvoice(connection(), dataset(),
                       {.openingOrder = ORD_Ant,
                        .openingTerms = CND_ANT,
                        .ownerName = cbxCliente->currentText(),
                        .saveLines = [this](int id, bool isNew) { saveLines(id, isNew); },
                        .workingKey = temporaryKey()});
}

// Runs after the invoice is stored, so nothing here can undo the save. A new invoice, or any
// invoice of an administrator, leads to the print question; another user's change to a stored one
// leads to the reprint options, if they are supplied.
void TfrmMan_FAC2::afterSave(int id) {
    data::Connection& db = connection();
    startsDeductible_ = false;
    if (wasNew_) {
        const QString other = OtherOrderInProcessMessage(db, id);
        if (!other.isEmpty())
            ui::info(other, this);
    }
    if (wasNew_ || main_.userGroup() == 1) {
        if (ui::confirm(QStringLiteral("Desea imprimir la Facturacion %1?").arg(id), this) &&
            printInvoice)
            printInvoice(id);
    } else if (reprintOptions) {
        reprintOptions(id);
    }
    // Only a first save can lead to a deductible invoice; saving the same invoice again starts no
    // other.
    if (!wasNew_)
        return;
    if (const std::optional<DeductibleInvoiceStart> start = DeductibleInvoiceFor(db, id)) {
        startsDeductible_ = true;
        startDeductibleInvoice(*start);
    }
}

void TfrmMan_FAC2::startDeductibleInvoice(const DeductibleInvoiceStart& start) {
    // The owner's part of the repair: a second new invoice in this window,
    // its one line the deductible article.
    AppendDeductibleInvoice(dataset(), start);
    // The new row's order becomes the opening order, so checkDocument accepts it without asking
    // whether it may still be billed. With CLT_Ant at 0 any billed party counts as a change, so
    // cbxFacturadoaClick below fetches its terms and fiscal number.
    ORD_Ant = start.COD_ORD;
    CLT_Ant = 0;
    CND_ANT = 0;
    // The document has to be open before the line is added, since the line belongs to its working
    // set.
    openDocument();
    // With quantity 1 the value equals the price: a deductible of 5,000 gives a line of 5,000.
    addLine({.CTD_FAC = 1,
             .COD_TIP = 6,
             .COD_ATR = start.COD_ATR,
             .PRE_FAC = start.PRE_FAC,
             .VAL_FAC = start.PRE_FAC,
             .COD_CLF = 0});
    // On false the window is already closing and is left alone. On true the totals are taken once
    // more, because the method can also return true early, before it reaches its own call.
    if (cbxFacturadoaClick())
        totales();
}

} // namespace tallora::invoicing
