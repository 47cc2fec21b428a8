/*
 * Edits one credit or debit note together with its lines, and keeps the journal entry in step. The
 * kind chooses the header, line and concept datasets. The line buttons put a row of the line
 * dataset into insert or edit state, and TfrmMan_CNCB2 fills and posts that same row. On saving,
 * checkDocument refreshes the total and may refuse, beforeHeaderPost creates the entry and keeps
 * it in entry_, and postEntries completes that entry once the note's id is known.
 */
#include "bank/BAN_MNCB2.h"

#include "bank/DAT_BAN.h"
#include "data/Dataset.h"
#include "data/Formats.h"
#include "posting/InterDatCom.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QShortcut>
#include <QVBoxLayout>

namespace tallora::bank {

using namespace tallora;
using data::Money;

const QString BadFiscalNumberMessage =
    QStringLiteral("El Numero de Comprobante Fiscal no es valido");
const QString TakenFiscalNumberMessage =
    QStringLiteral("Este Numero de Comprobante Fiscal ya fue registrado");

// Returns an empty string when the number is acceptable. The form is one capital letter and
// exactly 10 or 18 digits: B0100000001 passes, while b0100000001, a letter with 11 digits or an
// empty text is refused. The form is tested first, so a malformed number is reported as such even
// when taken is true.
QString TypedFiscalNumberRefusal(const QString& ncf, bool taken) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Z]([0-9]{10}|[0-9]{18})$"));
    if (!pattern.match(ncf).hasMatch())
        return BadFiscalNumberMessage;
    if (taken)
        return TakenFiscalNumberMessage;
    return {};
}

namespace {

// This helper and the two below must switch on the same flag, because header, lines and concepts
// are used together with column names built from one kind.
data::Dataset& notes(BankContext main, const BankNoteKind& kind) {
    return kind.fiscalNumber ? *main.data().DAT_NDB : *main.data().DAT_NCB;
}
data::Dataset& lines(BankContext main, const BankNoteKind& kind) {
    return kind.fiscalNumber ? *main.data().NDB_DTA : *main.data().NCB_DTA;
}
data::Dataset& concepts(BankContext main, const BankNoteKind& kind) {
    return kind.fiscalNumber ? *main.data().DAT_DCT : *main.data().DAT_CCT;
}

} // namespace

// The header dataset goes to the base class and the line dataset is kept as a reference; both
// belong to the data module, not to this window. The kind is also held by reference and must
// outlive the editor.
TfrmMan_NCB2::TfrmMan_NCB2(BankContext main, const BankNoteKind& kind, QWidget* parent)
    : DocumentEditor(notes(main, kind), QStringLiteral("ID_") + kind.suffix, parent), main_(main),
      kind_(kind), lines_(lines(main, kind)) {
    setObjectName(QStringLiteral("frmMan_%1").arg(kind.suffix) + QLatin1Char('2'));
    setWindowTitle(QStringLiteral("Notas de ") + kind.name);
    setFixedClientSize(600, 480);
    TBan_Dat& data = main.data();
    data::Dataset& note = dataset();
    const QString s = kind.suffix;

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
    // Both combos write COD_CBN, one listing the accounts by name and the other by number, so the
    // note holds a single account whichever is used.
    cbxNombreCta = new ui::LookupCombo;
    cbxNombreCta->setObjectName(QStringLiteral("cbxNombreCta"));
    cbxNombreCta->setList(*data.DAT_CBN, "ID_CBN", "NOM_CBN");
    cbxNombreCta->bind(note, "COD_CBN");
    cbxNoCuenta = new ui::LookupCombo;
    cbxNoCuenta->setObjectName(QStringLiteral("cbxNoCuenta"));
    cbxNoCuenta->setList(*data.DAT_CBN, "ID_CBN", "CTA_CBN");
    cbxNoCuenta->bind(note, "COD_CBN");
    grdCuentas = new ui::Grid(lines_, {{"FCH_" + s, "Fecha", 80, data::DisplayFormat::Date},
                                       {kind.conceptSuffix + "_" + s, "Cuenta", 180},
                                       {"MNT_" + s, "Monto", 110, data::DisplayFormat::Money},
                                       {"NTS_" + s, "Notas", 180}});
    grdCuentas->setObjectName(QStringLiteral("grdCuentas"));
    txtTotal = new ui::LineEdit;
    txtTotal->setObjectName(QStringLiteral("txtTotal"));
    txtTotal->setDisplayFormat(data::DisplayFormat::Money);
    txtTotal->setAlignment(Qt::AlignRight);
    txtTotal->bind(note, column("TOT_"));
    txtTotal->setReadOnly(true);
    const LineButtons buttons = addLineButtons(
        grdCuentas, {grdCuentas}, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); }, [this] { txtTotal->setFocus(); });
    cmdAnadir = buttons.add;
    cmdRemover = buttons.remove;
    cmdModificar = buttons.modify;
    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Nombre Cta.:"), cbxNombreCta);
    fields()->addRow(QStringLiteral("No. Cuenta:"), cbxNoCuenta);
    // The check box and the number field are created only for this kind, so code outside this
    // block must test fiscalNumber before touching them.
    if (kind.fiscalNumber) {
        chxNumerodeCF = new QCheckBox(QStringLiteral("NCF:"));
        chxNumerodeCF->setObjectName(QStringLiteral("chxNumerodeCF"));
        // The box is not bound to ENC_NDB: it is read here once and written back in
        // beforeHeaderPost. Setting it from code does not emit clicked, which is why the number
        // field's enabled state is also set by hand below.
        chxNumerodeCF->setChecked(note.field("ENC_NDB").asInt() == 1);
        txtNumerodeCF = new ui::LineEdit;
        txtNumerodeCF->setObjectName(QStringLiteral("txtNumerodeCF"));
        txtNumerodeCF->setUpperCase(true);
        txtNumerodeCF->bind(note, "NCF_NDB");
        txtNumerodeCF->setEnabled(chxNumerodeCF->isChecked());
        fields()->addRow(chxNumerodeCF);
        fields()->addRow(QStringLiteral("Num. de Comp. Fiscal"), txtNumerodeCF);
        connect(chxNumerodeCF, &QCheckBox::clicked, this, &TfrmMan_NCB2::chxNumerodeCFClick);
    }
    fields()->addRow(buttons.row);
    fields()->addRow(QStringLiteral("Total:"), txtTotal);

    // Registers the lines under their table name and the column that ties them to the note, for
    // instance NDB_DTA and COD_NDB. The document is opened last, when the fields are bound and the
    // line set is known.
    addLineSet(lines_, s + QStringLiteral("_DTA"), QStringLiteral("COD_") + s);
    openDocument();
}

TfrmMan_NCB2::~TfrmMan_NCB2() = default;

// Completes a column prefix with the kind's suffix: TOT_ becomes TOT_NDB for a debit note.
QString TfrmMan_NCB2::column(const char* prefix) const {
    return QString::fromLatin1(prefix) + kind_.suffix;
}

// Serves adding and modifying alike. The caller must already have put the line row into insert or
// edit state, because the dialog binds to that row and posts it.
EditWindow* TfrmMan_NCB2::openLine(const QString& caption) {
    auto* dialog = new TfrmMan_CNCB2(main_, kind_);
    dialog->setWindowTitle(caption);
    showLineDialog(dialog, lines_);
    return dialog;
}

// A new line takes the note's date as its own. Concept and amount start at zero, the very values
// the dialog's accept button refuses, so the user has to fill in both.
EditWindow* TfrmMan_NCB2::cmdAnadirClick() {
    startNewLine(lines_);
    lines_.setValue(column("FCH_"), dataset().field(column("FCH_")).value());
    lines_.setValue(QStringLiteral("COD_") + kind_.conceptSuffix, 0);
    lines_.setValue(column("MNT_"), Money());
    lines_.setValue(column("NTS_"), QString());
    lines_.setValue("COD_EDM", 0);
    return openLine(QStringLiteral("Cuentas - Añadir"));
}

EditWindow* TfrmMan_NCB2::cmdModificarClick() {
    if (!startLineEdit(lines_, QStringLiteral("No hay Cuentas para MODIFICAR")))
        return nullptr;
    return openLine(QStringLiteral("Cuentas - Modificar"));
}

void TfrmMan_NCB2::cmdRemoverClick() {
    removeLine(lines_, QStringLiteral("No hay Cuentas para REMOVER"));
}

// Unticking the box also clears the number, but only while the note is being edited, since the
// field cannot be written otherwise. Ticking it leaves the stored number as it is.
void TfrmMan_NCB2::chxNumerodeCFClick() {
    txtNumerodeCF->setEnabled(chxNumerodeCF->isChecked());
    if (!chxNumerodeCF->isChecked() && dataset().isEditing())
        dataset().setValue("NCF_NDB", QString());
}

// The total is written into the header, so nothing is recomputed unless the header is in an
// editing state.
void TfrmMan_NCB2::totales() {
    if (dataset().isEditing())
        totalLines();
}

// Stores the sum of the amounts in the header and returns the number of lines. Lines of 100.00 and
// 50.00 store 150.00 and return 2. The header must be editing. One column is asked for, so the
// first sum is the only one.
int TfrmMan_NCB2::totalLines() {
    const DocumentLines::Totals lines = lineSet().totals({column("MNT_")});
    dataset().setValue(column("TOT_"), lines.sums.front());
    return lines.count;
}

bool TfrmMan_NCB2::checkDocument() {
    data::Dataset& note = dataset();
    auto refuse = [this](const QString& message) {
        ui::error(message, this);
        return false;
    };
    // This call also brings the stored total up to date before the save. The count decides, not
    // the sum: lines of 100.00 and -100.00 total zero and still pass.
    if (totalLines() == 0)
        return refuse(QStringLiteral("No se han Detallado Cuentas para Registrar"));
    if (note.field("COD_CBN").asInt() == 0)
        return refuse(QStringLiteral("Tiene que seleccionar una Cuenta de Banco"));
    // With the box unticked the number is not examined, because beforeHeaderPost blanks it before
    // the note is stored.
    if (kind_.fiscalNumber && chxNumerodeCF->isChecked()) {
        // The bank issues one number once: among its notes, this one excepted.
        const QString ncf = note.field("NCF_NDB").asString().trimmed();
        // The inner query finds the bank of the account now chosen on the note, so a number used
        // on another account of that bank is taken, while the same number under a different bank
        // is not. Leaving out the note's own id lets an edited note keep its number. A valid
        // result means a row was found.
        const bool taken =
            main_.connection()
                .scalar(QStringLiteral(
                            "SELECT 1 FROM DAT_NDB JOIN DAT_CBN ON DAT_CBN.ID_CBN = "
                            "DAT_NDB.COD_CBN WHERE DAT_NDB.NCF_NDB = ? AND DAT_NDB.ID_NDB <> ? "
                            "AND DAT_CBN.COD_BAN = (SELECT COD_BAN FROM DAT_CBN WHERE ID_CBN = "
                            "?) LIMIT 1"),
                        {ncf, note.field("ID_NDB").asInt(), note.field("COD_CBN").asInt()})
                .isValid();
        const QString refusal = TypedFiscalNumberRefusal(ncf, taken);
        if (!refusal.isEmpty())
            return refuse(refusal);
    }
    return true;
}

// Brings ENC_NDB and NCF_NDB in line with the box, so an unticked note never keeps a number. The
// entry is made with the temporary key; the note's id reaches it later, in postEntries.
void TfrmMan_NCB2::beforeHeaderPost(data::DatasetState) {
    data::Dataset& note = dataset();
    if (kind_.fiscalNumber) {
        note.setValue("ENC_NDB", chxNumerodeCF->isChecked() ? 1 : 0);
        if (!chxNumerodeCF->isChecked())
            note.setValue("NCF_NDB", QString());
    }
    // The entry first, from the lines as staged: the header's post then
    // stores its key.
    entry_ = PostBankNoteEntry(connection(), kind_, note, temporaryKey());
}

// Needs the entry_ set by beforeHeaderPost, so it must run after it. The tag is built here because
// it contains the note's id.
void TfrmMan_NCB2::postEntries(int id, data::DatasetState) {
    FinishBankEntry(connection(), entry_, kind_.tag(QString::number(id)));
}

void TfrmMan_NCB2::mirrorCopy(int id, data::DatasetState state) {
    MirrorBankNote(connection(), kind_, dataset(), id, state);
}

// Binds to the same line dataset that the editor's grid shows, so the fields act on its current
// row and the dialog needs no copying back.
TfrmMan_CNCB2::TfrmMan_CNCB2(BankContext main, const BankNoteKind& kind, QWidget* parent)
    : EditWindow(lines(main, kind), parent), kind_(kind) {
    setObjectName(QStringLiteral("frmMan_C%1").arg(kind.suffix) + QLatin1Char('2'));
    setWindowTitle(QStringLiteral("Cuentas"));
    setFixedClientSize(420, 220);
    data::Dataset& line = dataset();
    const QString s = kind.suffix;

    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(line, "FCH_" + s);
    txtFecha->setFixedWidth(90);
    cbxCuenta = new ui::LookupCombo;
    cbxCuenta->setObjectName(QStringLiteral("cbxCuenta"));
    // The choices come from the concept table of the same kind; the line stores the concept's key
    // and the combo shows its name.
    cbxCuenta->setList(concepts(main, kind), "ID_" + kind.conceptSuffix,
                       "NOM_" + kind.conceptSuffix);
    cbxCuenta->bind(line, "COD_" + kind.conceptSuffix);
    txtMonto = new ui::LineEdit;
    txtMonto->setObjectName(QStringLiteral("txtMonto"));
    txtMonto->setDisplayFormat(data::DisplayFormat::Money);
    txtMonto->setAlignment(Qt::AlignRight);
    txtMonto->bind(line, "MNT_" + s);
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(line, "NTS_" + s);
    memNotas->setFixedHeight(60);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Cuenta:"), cbxCuenta);
    fields()->addRow(QStringLiteral("Monto:"), txtMonto);
    fields()->addRow(QStringLiteral("Notas:"), memNotas);
}

// A refusal leaves the dialog open and the row unposted, so the user can correct it. Concept 0
// means none was chosen. Only a zero amount is refused; a negative one passes.
void TfrmMan_CNCB2::cmdAceptarClick() {
    data::Dataset& line = dataset();
    if (line.field("COD_" + kind_.conceptSuffix).asInt() == 0) {
        ui::error(QStringLiteral("Tiene que especificar una Cuenta"), this);
        return;
    }
    if (line.field("MNT_" + kind_.suffix).asMoney().isZero()) {
        ui::error(QStringLiteral("Tiene que especificar un Monto"), this);
        return;
    }
    // Posts the row that the editor opened for insert or edit. The header's total is not touched
    // here; the editor sums it from the lines.
    line.post();
    close();
}

} // namespace tallora::bank
