/*
 * Edits one supplier invoice, its account lines and an optional charge to an employee. The invoice
 * lives in DAT_FDC and its lines in FDC_CTA under a temporary key; choosing the origin rebuilds
 * the automatic lines, and choosing terms or payment type resets the credited account.
 * checkDocument recomputes all this and refuses an invoice that does not add up. routeSave then
 * decides the way: cash of type 4 or 1 opens a payment dialog that calls back into the save, the
 * rest goes through the base class. After a new invoice, afterSave starts the next one in the same
 * window.
 */
#include "payables/CPP_MFDC2.h"

#include "common/ParameterRow.h"
#include "data/Command.h"
#include "data/Formats.h"
#include "data/Transaction.h"
#include "payables/CPP_BPVFDC2.h"
#include "payables/CPP_MCFDC2.h"
#include "payables/CPP_MEN.h"
#include "payables/DAT_CPP.h"
#include "services/accounts/AccountPicker.h"
#include "services/accounts/ExpenseClassCheck.h"
#include "services/payments/CPP_MCHQC.h"
#include "services/payments/CPP_MDCJC3.h"
#include "services/payments/PurchaseInvoice.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace tallora::payables {

using namespace tallora;
using data::Money;

namespace {

QToolButton* button(const QString& text, const char* name) {
    auto* b = new QToolButton;
    b->setText(text);
    b->setToolTip(text);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The box is bound to the invoice field itself, so totales, cbxOrigenClick and payment read the
// amount from the dataset and not from the widget.
ui::LineEdit* moneyEdit(data::Dataset& fdc, const char* field, const char* name) {
    auto* edit = new ui::LineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(data::DisplayFormat::Money);
    edit->setAlignment(Qt::AlignRight);
    edit->bind(fdc, QString::fromLatin1(field));
    return edit;
}

// Sets the list but leaves binding to the caller: the invoice's drop-downs are bound to a field
// afterwards, while employee, period and month stay unbound and are read by charge().
ui::LookupCombo* lookup(data::Dataset& list, const char* key, const char* display,
                        const char* name) {
    auto* combo = new ui::LookupCombo;
    combo->setObjectName(QString::fromLatin1(name));
    combo->setList(list, QString::fromLatin1(key), QString::fromLatin1(display));
    return combo;
}

// Enter in a drop-down moves the focus on, as Enter in the invoice's boxes does.
class EnterMovesTo : public QObject {
public:
    // The filter is a child of `from`, so Qt deletes it with that widget and callers can drop the
    // pointer. `to` is a bare pointer and has to live as long as key presses can reach `from`.
    EnterMovesTo(QWidget* from, QWidget* to) : QObject(from), to_(to) {
        from->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Takes the main Enter key and the keypad's. Returning true below consumes the press,
            // so the drop-down does not act on it as well.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                to_->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* to_;
};

} // namespace

// Appends a row to DAT_FDC and fills it so that later reads meet zeros and not nulls. For COD_PVD,
// COD_CND and COD_ORG zero means not chosen and checkDocument refuses it, whereas COD_MND 0 is a
// valid currency. afterSave calls this too, for the invoice that follows a new one.
void TfrmMan_FDC2::StartNewInvoice(TCPP_Dat& data) {
    data::Dataset& fdc = *data.DAT_FDC;
    data::Connection& db = fdc.connection();
    const ParameterRow rates(db);
    const bool found = rates.found();
    fdc.append();
    for (const char* zero :
         {"IDC_DOC", "COD_EPT",  "COD_DRO", "COD_CGC",  "COD_PVD", "NFAC_FDC", "COD_CND",
          "COD_CLF", "COD_ORG",  "COD_TPG", "DOC_TPG",  "COD_PNM", "COD_EMP",  "COD_PMES",
          "COD_CTC", "COD_CTC2", "COD_MND", "COD_TIMP", "CCE_FDC", "SIS_FDC",  "COD_EDM"})
        fdc.setValue(QString::fromLatin1(zero), 0);
    for (const char* amount : {"STOT_FDC", "IMP_FDC", "IMP2_FDC", "TOT_FDC"})
        fdc.setValue(QString::fromLatin1(amount), Money());
    for (const char* text : {"NCF_FDC", "NCF2_FDC", "NOT_FDC"})
        fdc.setValue(QString::fromLatin1(text), QString());
    fdc.setValue("FCH_FDC", QDate::currentDate());
    // Without a parameter row both rates start at 0. TDC2_FDC is the one txtTasa shows and
    // payment() multiplies by when COD_MND is not 0.
    fdc.setValue("TDC_FDC", found ? rates.rate() : 0.0);
    fdc.setValue("TDC2_FDC", found ? rates.rate2() : 0.0);
    fdc.setValue("EST_FDC", QStringLiteral("PR"));
}

// accounts_ is opened before the body runs because pckCuenta is built on it; cbxTipodePagoClick
// later runs another query on that same dataset to change the names offered.
TfrmMan_FDC2::TfrmMan_FDC2(TfrmMen_CPP& main, QWidget* parent)
    : DocumentEditor(*main.data().DAT_FDC, QStringLiteral("ID_FDC"), parent), main_(main),
      accounts_(AccountPicker::openAccountList(main.connection())) {
    setObjectName(QStringLiteral("frmMan_FDC2"));
    setWindowTitle(QStringLiteral("Generar - Factura de Compras y Gastos"));
    TCPP_Dat& data = main.data();
    data::Dataset& fdc = dataset();

    txtCodigo = new QLineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->setReadOnly(true);
    txtCodigo->setFocusPolicy(Qt::NoFocus);
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(fdc, "FCH_FDC");
    cbxProveedor = lookup(*data.DAT_PVD, "ID_PVD", "NOM_PVD", "cbxProveedor");
    cbxProveedor->bind(fdc, "COD_PVD");
    cmdBuscarPVD = button(QStringLiteral("Buscar"), "cmdBuscarPVD");
    cmdAgregarPVD = button(QStringLiteral("+"), "cmdAgregarPVD");
    txtNumFactura = new ui::LineEdit;
    txtNumFactura->setObjectName(QStringLiteral("txtNumFactura"));
    txtNumFactura->bind(fdc, "NFAC_FDC");
    cbxCondiciones = lookup(*data.DAT_CND, "ID_CND", "DSC_CND", "cbxCondiciones");
    cbxCondiciones->bind(fdc, "COD_CND");
    txtNCF = new ui::LineEdit;
    txtNCF->setObjectName(QStringLiteral("txtNCF"));
    txtNCF->setEditMask(QStringLiteral("L>999999999999999999;1;_"));
    txtNCF->bind(fdc, "NCF_FDC");
    txtNCF2 = new ui::LineEdit;
    txtNCF2->setObjectName(QStringLiteral("txtNCF2"));
    txtNCF2->setEditMask(QStringLiteral("L>999999999999999999;1;_"));
    txtNCF2->bind(fdc, "NCF2_FDC");
    cbxClasificacion = lookup(*data.FDC_CLF, "ID_CLF", "DSC_CLF", "cbxClasificacion");
    cbxClasificacion->bind(fdc, "COD_CLF");
    cbxOrigen = lookup(*data.FDC_ORG, "ID_ORG", "DSC_ORG", "cbxOrigen");
    cbxOrigen->bind(fdc, "COD_ORG");
    cbxTipodePago = lookup(*data.DAT_TPG, "ID_TPG", "DSC_TPG", "cbxTipodePago");
    cbxTipodePago->bind(fdc, "COD_TPG");
    pckCuenta = new AccountPicker(*accounts_);
    pckCuenta->setObjectName(QStringLiteral("pckCuenta"));
    pckCuenta->setCodeDigits(9);
    pckCuenta->setNameFirst();
    // The account picked for a cash invoice: an active account of class 2.
    pckCuenta->setSearch([](data::Connection& db, qint64 code) {
        // A code with no matching row gives an invalid value, which toInt turns into 0, meaning no
        // account.
        return db
            .scalar(QStringLiteral("SELECT ID_CTC FROM DAT_CTC WHERE IDN_CTC = ? AND CSE_CTC = 2 "
                                   "AND EST_CTC = 'AC'"),
                    {code})
            .toInt();
    });
    pckCuenta->setNotFound(AccountNotClassedMessage, true);
    pckCuenta->bind(fdc, "COD_CTC");
    cbxMoneda = lookup(*data.DAT_MND, "ID_MND", "DSC_MND", "cbxMoneda");
    cbxMoneda->bind(fdc, "COD_MND");
    txtTasa = new ui::LineEdit;
    txtTasa->setObjectName(QStringLiteral("txtTasa"));
    txtTasa->setDisplayFormat(data::DisplayFormat::Rate);
    txtTasa->bind(fdc, "TDC2_FDC");
    txtSubTotal = moneyEdit(fdc, "STOT_FDC", "txtSubTotal");
    txtITBIS = moneyEdit(fdc, "IMP_FDC", "txtITBIS");
    txtTotal = moneyEdit(fdc, "TOT_FDC", "txtTotal");
    // The total is not typed: totales writes it from the sub-total and the ITBIS, and
    // checkDocument holds the lines against it.
    txtTotal->setReadOnly(true);
    cbxTipoRetencion = lookup(*data.IMP_TIP, "ID_TIP", "DSC_TIP", "cbxTipoRetencion");
    cbxTipoRetencion->bind(fdc, "COD_TIMP");
    txtITBISRetenido = moneyEdit(fdc, "IMP2_FDC", "txtITBISRetenido");
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(fdc, "NOT_FDC");
    memNotas->setFixedHeight(44);
    grdCuentas =
        new ui::Grid(*data.FDC_CTA, {{"IDN_CTA", "Codigo", 90},
                                     {"CTA_FDC", "Cuenta", 260},
                                     {"VAL_CTC", "Valor", 110, data::DisplayFormat::Money}});
    grdCuentas->setObjectName(QStringLiteral("grdCuentas"));
    const LineButtons lineButtons = addLineButtons(
        grdCuentas, {}, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    // F5, F6 and F7 add, remove and modify a line from any field.
    AddFormLineKeys(lineButtons, this);
    cmdAnadir = lineButtons.add;
    cmdRemover = lineButtons.remove;
    cmdModificar = lineButtons.modify;
    chxEmpleado = new QCheckBox(QStringLiteral("Cargar a Empleado:"));
    chxEmpleado->setObjectName(QStringLiteral("chxEmpleado"));
    cbxEmpleado = lookup(*data.DAT_EMP, "ID_EMP", "NOM_EMP", "cbxEmpleado");
    cbxPeriodo = lookup(*data.NMN_PNM, "ID_PNM", "DSC_PNM", "cbxPeriodo");
    cbxMes = lookup(*data.DAT_MES, "ID_MES", "DSC_MES", "cbxMes");
    // The charge's amount is on no field: the box reads it by the money rules.
    txtMontoEmp = new ui::LineEdit;
    txtMontoEmp->setObjectName(QStringLiteral("txtMontoEmp"));
    txtMontoEmp->setValueKind(data::FieldType::Money);

    // Layout: the invoice's data in two columns, the lines, the employee block.
    auto* supplierRow = new QHBoxLayout;
    supplierRow->addWidget(cbxProveedor, 1);
    supplierRow->addWidget(cmdBuscarPVD);
    supplierRow->addWidget(cmdAgregarPVD);
    auto* grid = new QGridLayout;
    // A layout column takes two grid columns, label then field: column 1 puts its label in 2 and
    // its widget in 3. The full-width rows therefore start at 1 and span 3.
    auto place = [grid](int row, int column, const QString& label, QWidget* w) {
        grid->addWidget(new QLabel(label), row, column * 2);
        grid->addWidget(w, row, column * 2 + 1);
    };
    place(0, 0, QStringLiteral("Codigo:"), txtCodigo);
    place(0, 1, QStringLiteral("Fecha:"), txtFecha);
    grid->addWidget(new QLabel(QStringLiteral("Proveedor:")), 1, 0);
    grid->addLayout(supplierRow, 1, 1, 1, 3);
    place(2, 0, QStringLiteral("Num. Factura"), txtNumFactura);
    place(2, 1, QStringLiteral("Condiciones"), cbxCondiciones);
    place(3, 0, QStringLiteral("Numero de C.F.:"), txtNCF);
    place(3, 1, QStringLiteral("Numero de C.F. Modificado:"), txtNCF2);
    place(4, 0, QStringLiteral("Clasificacion:"), cbxClasificacion);
    place(4, 1, QStringLiteral("Origen:"), cbxOrigen);
    place(5, 0, QStringLiteral("Tipo de Pago:"), cbxTipodePago);
    // The account row holds the names, "Codigo:" and "Buscar": the full width.
    grid->addWidget(new QLabel(QStringLiteral("Cuenta:")), 6, 0);
    grid->addWidget(pckCuenta, 6, 1, 1, 3);
    place(7, 0, QStringLiteral("Moneda:"), cbxMoneda);
    place(7, 1, QStringLiteral("Tasa de Cambio:"), txtTasa);
    place(8, 0, QStringLiteral("Sub-Total:"), txtSubTotal);
    place(8, 1, QStringLiteral("ITBIS:"), txtITBIS);
    place(9, 0, QStringLiteral("Total:"), txtTotal);
    place(9, 1, QStringLiteral("Tipo de Retencion:"), cbxTipoRetencion);
    place(10, 1, QStringLiteral("ITBIS Retenido:"), txtITBISRetenido);
    grid->addWidget(new QLabel(QStringLiteral("Notas:")), 11, 0);
    grid->addWidget(memNotas, 11, 1, 1, 3);
    auto* employee = new QGroupBox;
    auto* employeeRow = new QHBoxLayout(employee);
    employeeRow->addWidget(chxEmpleado);
    employeeRow->addWidget(cbxEmpleado, 2);
    employeeRow->addWidget(new QLabel(QStringLiteral("Periodo Nomina:")));
    employeeRow->addWidget(cbxPeriodo, 1);
    employeeRow->addWidget(cbxMes, 1);
    employeeRow->addWidget(new QLabel(QStringLiteral("Monto:")));
    employeeRow->addWidget(txtMontoEmp, 1);
    fields()->addRow(grid);
    fields()->addRow(lineButtons.row);
    fields()->addRow(employee);
    setClientSize(760, 620);

    connect(cbxOrigen, &ui::LookupCombo::keyChosen, this, &TfrmMan_FDC2::cbxOrigenClick);
    // Terms and payment type share one handler because the credited account depends on the pair.
    connect(cbxTipodePago, &ui::LookupCombo::keyChosen, this, &TfrmMan_FDC2::cbxTipodePagoClick);
    connect(cbxCondiciones, &ui::LookupCombo::keyChosen, this, &TfrmMan_FDC2::cbxTipodePagoClick);
    // The signal clicked is not emitted by setChecked, which is why showCharge calls
    // chxEmpleadoClick itself.
    connect(chxEmpleado, &QCheckBox::clicked, this, &TfrmMan_FDC2::chxEmpleadoClick);
    connect(cmdBuscarPVD, &QToolButton::clicked, this, &TfrmMan_FDC2::cmdBuscarPVDClick);
    connect(cmdAgregarPVD, &QToolButton::clicked, this, &TfrmMan_FDC2::cmdAgregarPVDClick);
    // Runs when a box is left or Enter is pressed, not at each keystroke. It refreshes the total
    // and the class; the tax lines wait for cbxOrigenClick.
    for (ui::LineEdit* amount : {txtSubTotal, txtITBIS, txtITBISRetenido})
        connect(amount, &QLineEdit::editingFinished, this, [this] { totales(); });
    // Enter moves through the invoice's data in its order.
    auto next = [](QLineEdit* from, QWidget* to) {
        QObject::connect(from, &QLineEdit::returnPressed, to,
                         [to] { to->setFocus(Qt::TabFocusReason); });
    };
    next(txtFecha, cbxProveedor);
    new EnterMovesTo(cbxProveedor, txtNumFactura);
    next(txtNumFactura, cbxCondiciones);
    new EnterMovesTo(cbxCondiciones, txtNCF);
    next(txtNCF, txtSubTotal);
    next(txtNCF2, txtSubTotal);
    next(txtSubTotal, txtITBIS);
    next(txtMontoEmp, txtITBIS);
    next(txtITBIS, txtTotal);
    next(txtITBISRetenido, txtTotal);
    next(txtTotal, memNotas);
    auto* search = new QShortcut(QKeySequence(QStringLiteral("Ctrl+B")), cbxProveedor);
    // Ctrl+B works while the focus is in the supplier drop-down and stays free for the rest of the
    // window.
    search->setContext(Qt::WidgetWithChildrenShortcut);
    connect(search, &QShortcut::activated, this, &TfrmMan_FDC2::cmdBuscarPVDClick);
    grdCuentas->setTabTargets(txtNCF, cmdAceptar);

    // FormCreate: the lines as a working set; the terms and payment type as opened.
    addLineSet(*data.FDC_CTA, QStringLiteral("FDC_CTA"), QStringLiteral("COD_FDC"));
    openDocument();
    DTA_COD = temporaryKey();
    // The terms and type as they were before the user changes anything. saveDocument hands both
    // on, checkDocument uses CND_ANT to spot a credit invoice turned into cash, and
    // openDisbursement uses TPG_ANT to judge DOC_TPG.
    CND_ANT = fdc.field("COD_CND").asInt();
    TPG_ANT = fdc.field("COD_TPG").asInt();
    const int id = fdc.field("ID_FDC").asInt();
    txtCodigo->setText(fdc.state() == data::DatasetState::Edit ? QString::number(id) : QString());
    // cbxTipodePagoClick and totales do nothing unless the dataset is editing, so they come after
    // openDocument. showCharge is needed because the employee block is bound to no field.
    cbxTipodePagoClick();
    showCharge();
    totales();
}

TfrmMan_FDC2::~TfrmMan_FDC2() = default;

// Looks the name up by the supplier key as edited now, not as opened. A key without a row gives an
// empty string. The result goes into the saved invoice and names the payment's beneficiary.
QString TfrmMan_FDC2::supplierName() const {
    return main_.connection()
        .scalar(QStringLiteral("SELECT NOM_PVD FROM DAT_PVD WHERE ID_PVD = ?"),
                {dataset().field("COD_PVD").asInt()})
        .toString();
}

// Fills the employee block from the NMN_DTA2 row that names this invoice, or clears it when there
// is none. The condition COD_FDC > 0 keeps an invoice whose ID reads as 0 from picking up a charge
// that belongs to no invoice.
void TfrmMan_FDC2::showCharge() {
    // A stored invoice shows its charge row; payroll's adopted rows too.
    data::Command row(main_.connection(),
                      QStringLiteral("SELECT COD_EMP, COD_PNMN, COD_PMES, VAL2_DDC FROM NMN_DTA2 "
                                     "WHERE COD_FDC = ? AND COD_FDC > 0 LIMIT 1"));
    row.bind(dataset().field("ID_FDC").asInt()).exec();
    const bool charged = row.next();
    chxEmpleado->setChecked(charged);
    cbxEmpleado->setCurrentKey(charged ? row.value(0) : QVariant());
    cbxPeriodo->setCurrentKey(charged ? row.value(1) : QVariant());
    cbxMes->setCurrentKey(charged ? row.value(2) : QVariant());
    txtMontoEmp->setText(charged ? Money::parse(row.value(3).toString()).format() : QString());
    chxEmpleadoClick();
}

void TfrmMan_FDC2::chxEmpleadoClick() {
    const bool on = chxEmpleado->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{cbxEmpleado, cbxPeriodo, cbxMes, txtMontoEmp})
        w->setEnabled(on);
}

// An unticked box gives no charge, whatever is left in the disabled fields. An amount that cannot
// be read ends as a default Money, and a drop-down without a choice as key 0; checkDocument
// refuses both for amount and employee.
std::optional<EmployeeCharge> TfrmMan_FDC2::charge() const {
    if (!chxEmpleado->isChecked())
        return std::nullopt;
    return EmployeeCharge{.employee = cbxEmpleado->currentKey().toInt(),
                          .period = cbxPeriodo->currentKey().toInt(),
                          .month = cbxMes->currentKey().toInt(),
                          .amount = txtMontoEmp->typedValue().value_or(QVariant()).value<Money>()};
}

// Writes the total and the class from the current amounts and lines. Withholding does not lower
// the total: 1,000 plus ITBIS of 180 gives 1,180 even with 54 withheld, and payment() takes the 54
// off. When neither amount is above zero the total is 0.
void TfrmMan_FDC2::totales() {
    data::Dataset& fdc = dataset();
    if (!fdc.isEditing())
        return;
    const Money subtotal = fdc.field("STOT_FDC").asMoney();
    const Money tax = fdc.field("IMP_FDC").asMoney();
    fdc.setValue("TOT_FDC", subtotal > Money() || tax > Money() ? subtotal + tax : Money());
    // The 606 class is the lines' own: a line without class does not keep an old one.
    fdc.setValue("COD_CGC", lineSet().count() == 0 ? 0 : DocumentClass(connection(), lineSet()));
}

// Rebuilds the automatic lines: the sub-total on the supplier's default account and the tax split
// in two. With 1,000, ITBIS of 180 and 54 withheld, the lines are 1,000, 126 and 54, adding up to
// the 1,180 that checkDocument demands. Lines on other accounts are left alone, apart from those
// on account 0.
void TfrmMan_FDC2::cbxOrigenClick() {
    data::Dataset& fdc = dataset();
    if (!fdc.isEditing())
        return;
    data::Connection& db = connection();
    const int key = temporaryKey();
    const Money subtotal = fdc.field("STOT_FDC").asMoney();
    const Money tax = fdc.field("IMP_FDC").asMoney();
    const Money withheld = fdc.field("IMP2_FDC").asMoney();
    // The key and amounts are read beforehand, and old lines are deleted before new ones go in, so
    // a repeated run of this block gives the same lines and no duplicates.
    data::Transaction::retrying(db, [&] {
        // The supplier's default account takes the sub-total.
        data::Command supplier(db, QStringLiteral("SELECT CTC_PVD, COD_CTC FROM DAT_PVD WHERE "
                                                  "ID_PVD = ?"));
        supplier.bind(fdc.field("COD_PVD").asInt()).exec();
        auto add = [&](int account, Money amount) {
            db.exec(QStringLiteral("INSERT INTO FDC_CTA (COD_FDC, COD_CTC, VAL_CTC, COD_EDM) "
                                   "VALUES (?, ?, ?, 0)"),
                    {key, account, QVariant::fromValue(amount)});
        };
        // CTC_PVD must be 1 for the default account to be used. Otherwise the sub-total gets no
        // line here and its accounts are entered by hand.
        if (supplier.next() && supplier.value(0).toInt() == 1) {
            const int account = supplier.value(1).toInt();
            // A sub-total changed from 1,000 to 1,200 thus replaces its line. An amount typed by
            // hand on this same account is replaced as well.
            db.exec(QStringLiteral("DELETE FROM FDC_CTA WHERE COD_FDC = ? AND COD_CTC IN (?, 0)"),
                    {key, account});
            add(account, subtotal);
        }
        // The tax lines: ITBIS paid and ITBIS withheld, rebuilt each time.
        const ParameterRow parameters(db);
        const bool found = parameters.found();
        const int paid = found ? parameters.account("IMP2_CTC") : 0;
        const int retained = found ? parameters.account("IMP3_CTC") : 0;
        // Runs even when no tax is due, so lines from earlier amounts disappear once the ITBIS or
        // the withholding is set to 0.
        db.exec(QStringLiteral("DELETE FROM FDC_CTA WHERE COD_FDC = ? AND COD_CTC IN (?, ?, 0)"),
                {key, paid, retained});
        // With 180 withheld of 180 the difference is 0 and just the withheld line is written. With
        // 200 withheld of 180 there is no paid line either, so lines that cover the sub-total
        // exceed the total by 20 and checkDocument refuses them.
        if (tax - withheld > Money())
            add(paid, tax - withheld);
        if (withheld > Money())
            add(retained, withheld);
    });
    // The lines were written straight to the table, so the dataset behind the grid has to be read
    // again to show them.
    main_.data().FDC_CTA->requery();
}

// Sets the credited account from terms and payment type, then reloads the names the picker offers.
// The query asks for the credited account by its ID, so its name still appears after that account
// stops being active.
void TfrmMan_FDC2::cbxTipodePagoClick() {
    data::Dataset& fdc = dataset();
    if (!fdc.isEditing())
        return;
    const int terms = fdc.field("COD_CND").asInt();
    const int type = fdc.field("COD_TPG").asInt();
    // The user may pick the account for cash terms (1) with type 3. For other pairs the picker is
    // off and the result of CreditedAccount stands.
    pckCuenta->setEnabled(terms == 1 && type == 3);
    const int current = fdc.field("COD_CTC").asInt();
    const int account = CreditedAccount(connection(), terms, type, fdc.field("COD_ORG").asInt(),
                                        fdc.field("DOC_TPG").asInt(), current);
    // Written just when it differs, so opening an invoice whose account is already right leaves
    // the field untouched.
    if (account != current)
        fdc.setValue("COD_CTC", account);
    // The names offered: the credited account and, for an employee loan, the
    // active accounts of class 2, else every active account.
    accounts_->openQuery(
        terms == 1 && type == 3
            ? QStringLiteral("SELECT ID_CTC, IDN_CTC, NOM_CTC FROM DAT_CTC WHERE ID_CTC > 0 AND "
                             "(ID_CTC = ? OR (CSE_CTC = 2 AND EST_CTC = 'AC')) ORDER BY IDO_CTC")
            : QStringLiteral("SELECT ID_CTC, IDN_CTC, NOM_CTC FROM DAT_CTC WHERE ID_CTC > 0 AND "
                             "(ID_CTC = ? OR EST_CTC = 'AC') ORDER BY IDO_CTC"),
        {.params = {account}});
}

// Both callers put FDC_CTA on a started line first; the dialog then works on that row.
void TfrmMan_FDC2::openLine(const QString& caption) {
    auto* dialog = new TfrmMan_CFDC2(main_, dataset().field("COD_CGC").asInt());
    dialog->setWindowTitle(caption);
    // The line's account may give the invoice its class.
    dialog->giveClassTo(dataset());
    showLineDialog(dialog, *main_.data().FDC_CTA);
}

// The line starts on account 0. cbxOrigenClick deletes lines on that account, so one left without
// an account does not survive the next rebuild.
void TfrmMan_FDC2::cmdAnadirClick() {
    data::Dataset& lines = *main_.data().FDC_CTA;
    startNewLine(lines);
    lines.setValue("COD_CTC", 0);
    lines.setValue("VAL_CTC", Money());
    openLine(QStringLiteral("Cuentas - Añadir"));
}

void TfrmMan_FDC2::cmdModificarClick() {
    // A false result means there is no line to edit, and the dialog must not open without one.
    if (startLineEdit(*main_.data().FDC_CTA, QStringLiteral("No hay cuentaa para MODIFICAR")))
        openLine(QStringLiteral("Cuentas - Modificar"));
}

void TfrmMan_FDC2::cmdRemoverClick() {
    removeLine(*main_.data().FDC_CTA, QStringLiteral("No hay cuentaa para REMOVER"));
}

void TfrmMan_FDC2::cmdBuscarPVDClick() {
    auto* search = new TfrmBus_PVFDC2(main_.connection());
    search->selected = [this](data::Dataset& row) {
        // The search stays open beside this window, so the invoice may no longer be in edit when a
        // supplier is picked. The supplier's account line is not rebuilt here but at the next
        // cbxOrigenClick, at the latest in checkDocument.
        if (dataset().isEditing())
            dataset().setValue("COD_PVD", row.field("ID_PVD").asInt());
        return true;
    };
    search->setOpener(this);
    showBeside(this, search);
}

void TfrmMan_FDC2::cmdAgregarPVDClick() {
    main_.newSupplier();
}

// Brings amounts and lines up to date, then stops at the first rule that fails, with one message.
// The rebuild comes before the rules so that the sum of lines is compared with current amounts.
// totales runs again after it because the class is taken from the rebuilt lines.
bool TfrmMan_FDC2::checkDocument() {
    data::Dataset& fdc = dataset();
    totales();
    cbxOrigenClick();
    totales();
    auto refuse = [this](const QString& message) {
        ui::error(message, this);
        return false;
    };
    if (fdc.field("COD_PVD").asInt() == 0)
        return refuse(QStringLiteral("Tiene que especificar el Nombre del Proveedor"));
    if (fdc.field("NFAC_FDC").asInt() < 1)
        return refuse(QStringLiteral("Tiene que especificar el Numero de Factura"));
    QString ncf = fdc.field("NCF_FDC").asString();
    // Unfilled places of the edit mask can remain as spaces or underscores. Without them a
    // half-typed number is shorter than 19 and is refused.
    ncf.remove(QLatin1Char(' ')).remove(QLatin1Char('_'));
    if (ncf.length() != 19)
        return refuse(QStringLiteral("Tiene que introducir el Numero de Comprobante Fiscal"));
    if (fdc.field("COD_CND").asInt() == 0)
        return refuse(QStringLiteral("Tiene que especificar las Condiciones"));
    if (!(fdc.field("STOT_FDC").asMoney() > Money()))
        return refuse(QStringLiteral("Tiene que introducir el Sub-Total"));
    // An ITBIS of zero is accepted; a negative one is not.
    if (fdc.field("IMP_FDC").asMoney() < Money())
        return refuse(QStringLiteral("Tiene que introducir el ITBIS"));
    if (fdc.field("COD_ORG").asInt() == 0)
        return refuse(QStringLiteral("Tiene que especificar el Origen"));
    // Tested for null because 0 is a real choice here: payment() takes COD_MND 0 as local money.
    if (fdc.field("COD_MND").isNull())
        return refuse(QStringLiteral("Tiene que especificar la Moneda"));
    if (lineSet().count() == 0)
        return refuse(QStringLiteral("Tiene que especificar las Cuentas a Registrar"));
    // With a total of 1,180 and tax lines of 180, the other accounts have to hold exactly 1,000.
    if (lineSet().sumOf(QStringLiteral("VAL_CTC")) != fdc.field("TOT_FDC").asMoney())
        return refuse(QStringLiteral("El total a acreditar y debitar es diferente al total,\n\r"
                                     "de la Factura de Gastos"));
    const bool cash = fdc.field("COD_CND").asInt() == 1;
    // A payment, discount or return applied to the payable would be lost.
    if (cash && CND_ANT > 1 && HasForeignApplications(connection(), fdc.field("ID_FDC").asInt()))
        return refuse(QStringLiteral("Este Factura no se puede cambiar a Contado, porque\r\n"
                                     "tiene Pagos registrados."));
    // A credit invoice may leave the type at 0, since routeSave looks at it just for cash.
    if (cash && fdc.field("COD_TPG").asInt() == 0)
        return refuse(QStringLiteral("Tiene que especificar el Tipo de Pago"));
    if (const auto c = charge()) {
        if (c->employee == 0)
            return refuse(QStringLiteral("Tiene que especificar el Empleado"));
        if (!(c->amount > Money()))
            return refuse(QStringLiteral("Tiene que especificar el Monto a Cargar al Empleado"));
    }
    return true;
}

// Cash of type 4 or 1 needs a bank account or a box first, so nothing is saved here: the dialog
// does it later through partner(). Credit and the other types take the base class's way.
void TfrmMan_FDC2::routeSave() {
    data::Dataset& fdc = dataset();
    // Noted before saving, because afterSave still has to know whether the invoice was new when
    // the dataset's state may have changed.
    savingNew_ = fdc.state() == data::DatasetState::Insert;
    const bool cash = fdc.field("COD_CND").asInt() == 1;
    const int type = fdc.field("COD_TPG").asInt();
    if (cash && type == 4)
        openCheck();
    else if (cash && type == 1)
        openDisbursement();
    else
        DocumentEditor::routeSave();
}

// The id is kept because a payment dialog needs it after the save, for the check's lines and for
// finishSave. The lines are written through a callback, under the id that SavePurchaseInvoice
// passes to it.
int TfrmMan_FDC2::saveDocument() {
    savedId_ =
        SavePurchaseInvoice(connection(), dataset(),
                            {.openingTerms = CND_ANT,
                             .openingPaymentType = TPG_ANT,
                             .supplierName = supplierName(),
                             .keepsCharge = true,
                             .charge = charge(),
                             .saveLines = [this](int id, bool isNew) { saveLines(id, isNew); },
                             .workingKey = temporaryKey()});
    return savedId_;
}

// The amount is the total less what was withheld: 1,180 with 54 withheld pays 1,126. With a
// COD_MND other than 0 and a rate of 60 that becomes 67,560 in local money.
PaymentPrefill TfrmMan_FDC2::payment(int source) {
    data::Dataset& fdc = dataset();
    const ParameterRow rates(connection());
    const bool found = rates.found();
    // A bank account and a box hold local money: an invoice in another
    // currency is paid what its entry credits them, at the entry's rate.
    Money amount = fdc.field("TOT_FDC").asMoney() - fdc.field("IMP2_FDC").asMoney();
    if (fdc.field("COD_MND").asInt() != 0)
        amount = amount.multipliedBy(fdc.field("TDC2_FDC").asDouble());
    // These rates come from the parameter row as it is now, 0 without one, while the amount above
    // was converted at the invoice's own TDC2_FDC.
    return {.date = fdc.field("FCH_FDC").asDate(),
            .source = source,
            .beneficiary = supplierName(),
            .amount = amount,
            .conceptText = QStringLiteral("Pago de Factura"),
            .rate = found ? rates.rate() : 0.0,
            .rate2 = found ? rates.rate2() : 0.0};
}

PaymentPartner TfrmMan_FDC2::partner() {
    // The dialog's bank account or box pays the invoice; the save gives the entry.
    return {.save =
                [this](int source) {
                    // Set before lockedSave, so that the invoice is stored with the account or box
                    // that pays it. The entry handed back is looked up from the saved id.
                    dataset().setValue("DOC_TPG", source);
                    return PurchaseInvoiceEntry(connection(), lockedSave());
                },
            .saved = [this] { finishSave(savedId_); }};
}

void TfrmMan_FDC2::showPayment(ui::ChildWindow* dialog) {
    // Over this window, which waits disabled until the dialog closes.
    dialog->setOpener(this);
    showBeside(this, dialog);
    // Centres the dialog: one of 400 by 300 over a window centred at (500, 400) gets its corner at
    // (300, 250).
    ui::moveInsideArea(dialog,
                       geometry().center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

void TfrmMan_FDC2::openCheck() {
    data::Dataset& fdc = dataset();
    check_ = new TfrmMan_CHQC(connection(), *main_.data().DAT_CBN);
    // A new invoice has no entry yet and passes 0; an edited one passes the entry it already has.
    check_->prepare(savingNew_ ? 0 : fdc.field("COD_DRO").asInt(),
                    payment(fdc.field("DOC_TPG").asInt()));
    PaymentPartner paying = partner();
    // The check carries the invoice's account lines, adding up to the check.
    paying.lines = [this] { return PurchaseInvoiceCheckLines(connection(), savedId_); };
    // The lines callback reads savedId_ when it is called, not now, because the invoice is not
    // saved until the dialog asks for it. It is added before the partner is moved into the dialog.
    check_->setPartner(std::move(paying));
    showPayment(check_);
}

void TfrmMan_FDC2::openDisbursement() {
    data::Dataset& fdc = dataset();
    disbursement_ = new TfrmMan_DCJC3(connection(), *main_.data().DAT_CJS);
    // DOC_TPG counts as a box just when the invoice was opened with type 1. Under another type it
    // may hold the key of a bank account, so the dialog starts from 0.
    disbursement_->prepare(savingNew_ ? 0 : fdc.field("COD_DRO").asInt(),
                           payment(TPG_ANT == 1 ? fdc.field("DOC_TPG").asInt() : 0));
    disbursement_->setPartner(partner());
    showPayment(disbursement_);
}

void TfrmMan_FDC2::afterSave(int id) {
    TCPP_Dat& data = main_.data();
    // The saved row again, as stored (its entry and twin), the list around it
    // at its next read; looked for only when reading it again left it.
    data.DAT_FDC->refreshRow();
    if (data.DAT_FDC->field("ID_FDC").asInt() != id)
        data.DAT_FDC->locate("ID_FDC", id);
    if (ui::confirm(QStringLiteral("Desea imprimir esta Factura de Gasto?"), this))
        main_.printInvoice(id);
    // An edited invoice is finished here; the steps below prepare the next new one.
    if (!savingNew_)
        return;
    // The next new invoice, in this same window.
    StartNewInvoice(data);
    openDocument();
    DTA_COD = temporaryKey();
    // The next invoice has no earlier terms or type. A CND_ANT left over from a credit invoice
    // would make checkDocument treat a fresh cash invoice as one changed from credit.
    CND_ANT = 0;
    TPG_ANT = 0;
    txtCodigo->clear();
    // The employee block is bound to no field, so without this the last invoice's charge would
    // stay on screen and be saved with the next one.
    showCharge();
    cbxTipodePagoClick();
    totales();
    cbxProveedor->setFocus();
}

// The payment dialogs hold callbacks that point into this window, so they are told to close before
// it does.
void TfrmMan_FDC2::closeEvent(QCloseEvent* event) {
    if (check_)
        check_->close();
    if (disbursement_)
        disbursement_->close();
    DocumentEditor::closeEvent(event);
}

} // namespace tallora::payables
