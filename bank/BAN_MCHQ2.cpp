/*
 * Edits a check, or another outgoing kind with the same layout, together with the account lines
 * its amount is charged to. The lines live in a working set under a temporary key and are changed
 * through TfrmMan_CCHQ2, one line at a time. On saving, checkDocument reads them into staged_ and
 * compares their total with the amount. beforeHeaderPost turns those same lines into the journal
 * entry kept in entry_, and postEntries finishes that entry once the document's key is known. That
 * order matters, since each step uses what the one before it left.
 */
#include "bank/BAN_MCHQ2.h"

#include "bank/DAT_BAN.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "services/accounts/ExpenseClassCheck.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::bank {

using namespace tallora;
using data::Money;

namespace {

// The suffix decides the dataset: the check kind gets DAT_CHQ, and every other kind falls through
// to DAT_TCE. OutgoingLines must make the same choice, or a header would be shown with the other
// kind's lines.
data::Dataset& OutgoingData(BankContext main, const OutgoingKind& kind) {
    return kind.suffix == CheckKind.suffix ? *main.data().DAT_CHQ : *main.data().DAT_TCE;
}
data::Dataset& OutgoingLines(BankContext main, const OutgoingKind& kind) {
    return kind.suffix == CheckKind.suffix ? *main.data().CHQ_CTA : *main.data().TCE_CTA;
}

} // namespace

TfrmMan_CHQ2::TfrmMan_CHQ2(BankContext main, QWidget* parent)
    : TfrmMan_CHQ2(main, CheckKind, parent) {}

// The base is built from the parameter kind because kind_ is not yet set at that point; column()
// can be used only from the body on. kind_ is a reference, so the kind passed in must outlive the
// window.
TfrmMan_CHQ2::TfrmMan_CHQ2(BankContext main, const OutgoingKind& kind, QWidget* parent)
    : DocumentEditor(OutgoingData(main, kind), QStringLiteral("ID_") + kind.suffix, parent),
      main_(main), kind_(kind), lines_(OutgoingLines(main, kind)) {
    // The 2 is added after arg(), since "%12" would be taken as place marker 12.
    setObjectName(QStringLiteral("frmMan_%1").arg(kind.suffix) + QLatin1Char('2'));
    setWindowTitle(QStringLiteral("Movimientos - ") + kind.plural);
    setFixedClientSize(600, 520);
    TBan_Dat& data = main.data();
    data::Dataset& chq = dataset();

    cbxNombreCta = new ui::LookupCombo;
    cbxNombreCta->setObjectName(QStringLiteral("cbxNombreCta"));
    cbxNombreCta->setList(*data.DAT_CBN, "ID_CBN", "NOM_CBN");
    cbxNombreCta->bind(chq, "COD_CBN");
    // Both combos are bound to COD_CBN and list the same accounts, one by name and one by number,
    // so choosing in either sets the one bank account of the document.
    cbxNoCuenta = new ui::LookupCombo;
    cbxNoCuenta->setObjectName(QStringLiteral("cbxNoCuenta"));
    cbxNoCuenta->setList(*data.DAT_CBN, "ID_CBN", "CTA_CBN");
    cbxNoCuenta->bind(chq, "COD_CBN");
    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(chq, column("FCH_"));
    txtFecha->setFixedWidth(90);
    txtNumero = new ui::LineEdit;
    txtNumero->setObjectName(QStringLiteral("txtNumero"));
    txtNumero->bind(chq, column("NUM_"));
    txtBeneficiario = new ui::LineEdit;
    txtBeneficiario->setObjectName(QStringLiteral("txtBeneficiario"));
    txtBeneficiario->setUpperCase(true);
    txtBeneficiario->bind(chq, column("BNF_"));
    txtMonto = new ui::LineEdit;
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->setAlignment(Qt::AlignRight);
    txtMonto->bind(chq, column("MNT_"));
    memConcepto = new ui::Memo;
    memConcepto->setObjectName(QStringLiteral("memConcepto"));
    memConcepto->bind(chq, column("CCT_"));
    memConcepto->setFixedHeight(60);
    // Only the account name column carries the kind's suffix; the code and value columns are named
    // alike in both line sets.
    grdDatos = new ui::Grid(lines_, {{"IDN_CTA", "Codigo", 100},
                                     {column("CTA_"), "Cuenta", 250},
                                     {"VAL_CTC", "Valor", 120, data::DisplayFormat::Money}});
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    const LineButtons buttons = addLineButtons(
        grdDatos, {grdDatos}, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    cmdAnadir = buttons.add;
    cmdRemover = buttons.remove;
    cmdModificar = buttons.modify;
    fields()->addRow(QStringLiteral("Nombre Cta.:"), cbxNombreCta);
    fields()->addRow(QStringLiteral("No. Cuenta:"), cbxNoCuenta);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Numero:"), txtNumero);
    fields()->addRow(QStringLiteral("Beneficiario:"), txtBeneficiario);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);
    fields()->addRow(QStringLiteral("Concepto:"), memConcepto);
    fields()->addRow(buttons.row);

    // A stored check's lines are copied under the temporary key, so nothing
    // stored changes before "&Aceptar".
    addLineSet(lines_, kind.suffix + QStringLiteral("_CTA"), column("COD_"));
    // Opened last, when the controls are bound and the line set is registered.
    openDocument();
}

TfrmMan_CHQ2::~TfrmMan_CHQ2() = default;

// Joins a prefix and the kind's suffix, so "MNT_" with the suffix CHQ gives MNT_CHQ. This is what
// lets one editor serve tables whose columns differ only in their ending.
QString TfrmMan_CHQ2::column(const char* prefix) const {
    return QString::fromLatin1(prefix) + kind_.suffix;
}

// Looked up at each call from the bank account now on the row, so the answer follows a change in
// the combos. An account that is not found gives an invalid value, which toInt() turns into 0.
int TfrmMan_CHQ2::bankLedgerAccount() const {
    return main_.connection()
        .scalar(QStringLiteral("SELECT COD_CTC FROM DAT_CBN WHERE ID_CBN = ?"),
                {dataset().field("COD_CBN").asInt()})
        .toInt();
}

// The bank's ledger account is read here and handed over by value; the dialog keeps it for as long
// as it is open.
EditWindow* TfrmMan_CHQ2::openLine(const QString& caption) {
    auto* dialog = new TfrmMan_CCHQ2(main_, bankLedgerAccount(), lines_);
    dialog->setWindowTitle(caption);
    showLineDialog(dialog, lines_);
    return dialog;
}

// Account and amount start at zero, values the line dialog refuses, so a new line cannot be
// accepted until both have been filled in.
EditWindow* TfrmMan_CHQ2::cmdAnadirClick() {
    data::Dataset& lines = lines_;
    startNewLine(lines);
    lines.setValue("COD_CTC", 0);
    lines.setValue("VAL_CTC", Money());
    lines.setValue("COD_EDM", 0);
    return openLine(QStringLiteral("Cuentas - Añadir"));
}

EditWindow* TfrmMan_CHQ2::cmdModificarClick() {
    if (!startLineEdit(lines_, QStringLiteral("No hay cuentaa para MODIFICAR")))
        return nullptr;
    return openLine(QStringLiteral("Cuentas - Modificar"));
}

void TfrmMan_CHQ2::cmdRemoverClick() {
    data::Dataset& lines = lines_;
    // The line that belongs to the bank account itself must stay. The test for 0 comes first
    // because a line without an account would otherwise match a bank account without one, 0
    // against 0, and could not be removed.
    if (!lines.isEmpty() && lines.field("COD_CTC").asInt() != 0 &&
        lines.field("COD_CTC").asInt() == bankLedgerAccount()) {
        ui::error(QStringLiteral("No se puede remover la Cuenta del Catalogo, que pertenece "
                                 "\n\ra la Cuenta de Banco de este ") +
                      kind_.name,
                  this);
        return;
    }
    removeLine(lines, QStringLiteral("No hay cuentaa para REMOVER"));
}

// Stops at the first failing test and shows its message. The lines are read only after the header
// fields pass, and staged_ is refilled at each attempt, so an earlier refused save leaves nothing
// behind in it.
bool TfrmMan_CHQ2::checkDocument() {
    data::Dataset& chq = dataset();
    auto refuse = [this](const QString& message) {
        ui::error(message, this);
        return false;
    };
    if (chq.field("COD_CBN").asInt() == 0)
        return refuse(QStringLiteral("Tiene que seleccionar una Cuenta de Banco"));
    // 0 is a number; only an emptied box is none.
    if (chq.field(column("NUM_")).isNull() || txtNumero->text().trimmed().isEmpty())
        return refuse(QStringLiteral("Tiene que introducir el Numero del ") + kind_.name);
    if (chq.field(column("BNF_")).asString().trimmed().isEmpty())
        return refuse(QStringLiteral("Tiene que especificar el Beneficiario"));
    const Money amount = chq.field(column("MNT_")).asMoney();
    if (amount.isZero())
        return refuse(QStringLiteral("Tiene que especificar el Monto"));
    if (chq.field(column("CCT_")).asString().trimmed().isEmpty())
        return refuse(QStringLiteral("Tiene que especificar el Concepto"));
    // Read once for the check and the entry: the working set is this
    // window's own, and nothing writes it between the two.
    staged_ = ReadCheckLines(connection(), kind_, temporaryKey());
    if (staged_.empty())
        return refuse(QStringLiteral("Tiene que especificar las Cuentaa a Registrar"));
    Money total;
    for (const OutgoingLine& line : staged_)
        total += line.value;
    // The match has to be exact, and Money is compared without going through double. For an amount
    // of 1000.00, lines of 600.00 and 400.00 pass, while 600.00 and 399.99 are refused.
    if (total != amount)
        return refuse(
            QStringLiteral("El total a acreditar y debitar es diferente al total,\n\rdel ") +
            kind_.name);
    return true;
}

void TfrmMan_CHQ2::beforeHeaderPost(data::DatasetState) {
    // The entry first, from the lines as staged: the header's post then
    // stores its key.
    entry_ = PostCheckEntry(connection(), kind_, dataset(), staged_);
}

// The entry was posted before the document had a key, so the tag that names the document can be
// written only now, with the id.
void TfrmMan_CHQ2::postEntries(int id, data::DatasetState) {
    FinishBankEntry(connection(), entry_, kind_.tag(QString::number(id)));
}

void TfrmMan_CHQ2::mirrorCopy(int id, data::DatasetState state) {
    MirrorCheck(connection(), dataset(), id, state);
}

// The dialog edits the current row of the lines it is given, which the caller has already put into
// insert or edit state.
TfrmMan_CCHQ2::TfrmMan_CCHQ2(BankContext main, int bankAccount, data::Dataset& lines,
                             QWidget* parent)
    : EditWindow(lines, parent), main_(main), bankAccount_(bankAccount) {
    setObjectName(QStringLiteral("frmMan_CCHQ2"));
    setWindowTitle(QStringLiteral("Cuentas"));
    setFixedClientSize(420, 170);
    data::Dataset& line = dataset();

    cbxCuenta = new ui::LookupCombo;
    cbxCuenta->setObjectName(QStringLiteral("cbxCuenta"));
    cbxCuenta->setList(*main.data().CNS_CTC, "ID_CTC", "NOM_CTC");
    cbxCuenta->bind(line, "COD_CTC");
    speCodigo = new ui::SpinEdit;
    speCodigo->setObjectName(QStringLiteral("speCodigo"));
    // Nine digits at most, in the bounds and in the length alike, which keeps every code within an
    // int.
    speCodigo->setBounds(1, 999999999);
    speCodigo->setMaxLength(9);
    cmdBuscar = new QToolButton;
    cmdBuscar->setObjectName(QStringLiteral("cmdBuscar"));
    cmdBuscar->setText(QStringLiteral("Buscar"));
    cmdBuscar->setToolTip(QStringLiteral("Buscar"));
    auto* code = new QHBoxLayout;
    code->addWidget(speCodigo, 1);
    code->addWidget(cmdBuscar);
    txtMonto = new ui::LineEdit;
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->setAlignment(Qt::AlignRight);
    txtMonto->bind(line, "VAL_CTC");

    fields()->addRow(QStringLiteral("Cuenta:"), cbxCuenta);
    fields()->addRow(QStringLiteral("Codigo:"), code);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);

    connect(cbxCuenta, &ui::LookupCombo::keyChosen, this, &TfrmMan_CCHQ2::cbxCuentaClick);
    // Enter, "Buscar", or leaving the box after typing a code, looks it up.
    auto* lookup = new ui::CodeLookup(speCodigo, [this] { return cmdBuscarClick(); });
    connect(cmdBuscar, &QToolButton::clicked, lookup, &ui::CodeLookup::lookUp);
    // When an existing line is modified, the box starts with its code; a new line has account 0
    // and leaves the box alone.
    showCode();
}

void TfrmMan_CCHQ2::showCode() {
    data::Dataset& line = dataset();
    if (line.field("COD_CTC").asInt() != 0)
        speCodigo->setValue(
            int(std::min<qlonglong>(line.field("IDN_CTA").asLongLong(), speCodigo->maximum())));
}

void TfrmMan_CCHQ2::cbxCuentaClick() {
    // A name picked among every account stands only when the account is active.
    const QVariant active = main_.connection().scalar(
        QStringLiteral("SELECT IDN_CTC FROM DAT_CTC WHERE ID_CTC = ? AND EST_CTC = 'AC'"),
        {dataset().field("COD_CTC").asInt()});
    // Only the presence of a row matters here, not the code it returns. An active account copies
    // its code into the box, keeping name and code in step.
    if (active.isValid()) {
        showCode();
        return;
    }
    // The box was not updated for the inactive account, so it still holds the earlier code.
    // Looking that up replaces the picked account with the one the code names, or with 0 and a
    // message if there is none.
    cmdBuscarClick();
}

bool TfrmMan_CCHQ2::cmdBuscarClick() {
    data::Dataset& line = dataset();
    const QVariant found = main_.connection().scalar(
        QStringLiteral("SELECT ID_CTC FROM DAT_CTC WHERE IDN_CTC = ? AND EST_CTC = 'AC'"),
        {speCodigo->value()});
    if (!found.isValid()) {
        // Clearing the account on a miss keeps the previous one from being accepted under a code
        // that was not found; cmdAceptarClick refuses 0.
        line.setValue("COD_CTC", 0);
        ui::error(AccountNotClassedMessage, this);
        return false;
    }
    line.setValue("COD_CTC", found.toInt());
    return true;
}

// Each refusal returns before the post, leaving the dialog open with the line still being edited.
// Accepting posts to the working set only; the stored document changes when the main window is
// saved.
void TfrmMan_CCHQ2::cmdAceptarClick() {
    data::Dataset& line = dataset();
    const int account = line.field("COD_CTC").asInt();
    if (account == 0) {
        ui::error(QStringLiteral("No ha seleccionado una Cuenta"), this);
        return;
    }
    // Written as "not greater than zero" so that negative amounts are refused along with zero.
    if (!(line.field("VAL_CTC").asMoney() > Money())) {
        ui::error(QStringLiteral("No se ha especificado un Monto"), this);
        return;
    }
    // Charging the check to its own bank account would cancel its credit in
    // the journal while the bank ledger shows the whole amount paid out.
    if (account == bankAccount_) {
        ui::error(QStringLiteral("No se puede registrar la Cuenta del Catalogo, que pertenece "
                                 "\n\ra la Cuenta de Banco de este Cheque"),
                  this);
        return;
    }
    line.post();
    close();
}

} // namespace tallora::bank
