/*
 * Edits one purchase register as a DAT_RBS header with RBS_DTA lines, which are worked on under a
 * temporary key while the form is open. Both datasets belong to the main window's data module, so
 * the line dialog works on the same RBS_DTA row that the button handlers have just started. A
 * change of year or month and a regeneration end in totales(), which lets totalLines() refresh the
 * header sums and the period text. checkDocument() runs the same totals again before it judges the
 * document, and afterSave() passes the saved id to the print form.
 */
#include "accounting/CON_MRBS2.h"

#include "accounting/CON_MEN.h"
#include "accounting/CON_MRBS3.h"
#include "accounting/CON_MRGM2.h"
#include "accounting/CON_MRRBS2.h"
#include "accounting/DAT_CON.h"
#include "accounting/tax/PurchaseRegister.h"
#include "data/Formats.h"
#include "ui/Dialogs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tallora::accounting {

using namespace tallora;
using data::Money;

namespace {

// Makes a box that only displays a header sum. Because it is bound to the field, totalLines()
// writes to the dataset and never touches the box itself; NoFocus keeps it out of the tab order.
// The box has no parent until a layout takes it.
ui::LineEdit* totalBox(data::Dataset& header, const char* field) {
    auto* box = new ui::LineEdit;
    box->setDisplayFormat(data::DisplayFormat::Money);
    box->bind(header, QString::fromLatin1(field));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(130);
    return box;
}

} // namespace

// DAT_RBS must already hold the new row when this is called, since the constructor reads and binds
// it. Rights and the opening menu item are set before showChild(), so the window is complete when
// it appears.
TfrmMan_RBS2* OpenNewPurchaseRegister(TfrmMen_Con& main) {
    data::Dataset& rbs = *main.data().DAT_RBS;
    TfrmMan_RBS2* editor = nullptr;
    try {
        editor = new TfrmMan_RBS2(main);
    } catch (...) {
        // A constructor that throws leaves no form to finish or cancel the pending row, so it is
        // dropped here; otherwise DAT_RBS would stay in edit state for the next user of the shared
        // dataset. The exception still reaches the caller.
        if (rbs.isEditing())
            rbs.cancel();
        throw;
    }
    // The lambda keeps a reference to main, so the main window has to outlive the editor.
    editor->requireRights([&main] { return main.mayDo(AccountingMenu::Entradas); });
    editor->setOpenedBy(main.ComprasdeBienesyServicios1);
    main.showChild(editor);
    return editor;
}

TfrmMan_RBS2::TfrmMan_RBS2(TfrmMen_Con& main, QWidget* parent)
    : DocumentEditor(*main.data().DAT_RBS, QStringLiteral("ID_RBS"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_RBS2"));
    setWindowTitle(QStringLiteral("Registro de Compras de Bienes y Servicios"));
    setFixedClientSize(1030, 560);
    TCon_Dat& data = main.data();
    data::Dataset& rbs = dataset();
    data::Dataset& lines = *data.RBS_DTA;
    data::Dataset& company = *data.DAT_CMP;
    // DAT_CMP is shared and may stand on another row or at its end; the tax number below is read
    // from its first row.
    company.first();

    // A row not yet stored has no positive key, and the box then stays blank rather than showing
    // 0. The text is set once and is not bound, so it does not follow the field later.
    const int id = rbs.field("ID_RBS").asInt();
    txtCodigo = new QLineEdit(id > 0 ? QString::number(id) : QString());
    txtCodigo->setReadOnly(true);
    txtCodigo->setFocusPolicy(Qt::NoFocus);
    txtCodigo->setFixedWidth(90);
    txtFecha = new ui::LineEdit;
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(rbs, QStringLiteral("FCH_RBS"));
    txtFecha->setFixedWidth(90);
    txtRNC = new QLineEdit(company.isEmpty() ? QString() : company.field("RNC_CMP").asString());
    txtRNC->setReadOnly(true);
    txtRNC->setFocusPolicy(Qt::NoFocus);
    txtRNC->setFixedWidth(130);
    const RegisterPeriodGroup period =
        MakeRegisterPeriodGroup(main, rbs, QStringLiteral("PAN_RBS"));
    txtAno = period.txtAno;
    cbxMes = period.cbxMes;
    txtPeriodo = period.txtPeriodo;
    grdDatos = new ui::Grid(lines, {{"DCL_RBS", "RNC o Cedula", 95},
                                    {"TDC_RBS", "Tipo ID.", 55},
                                    {"CGC_RBS", "Tipo de Bienes y Servicios Comprados", 140},
                                    {"NCF1_RBS", "NCF", 150},
                                    {"NCF2_RBS", "NCF o Documento Modificado", 150},
                                    {"FCF_RBS", "Fecha C.F.", 70},
                                    {"FPG_RBS", "Fecha Pag.", 70},
                                    {"IMP1_RBS", "ITBIS Facturado", 95},
                                    {"IMP2_RBS", "ITBIS Retenido", 95},
                                    {"MFC_RBS", "Monto Facturado", 100}});
    grdDatos->setMinimumHeight(360);
    // The line buttons stand in a row above the grid, without keys.
    const LineButtons lineButtons = MakeLineButtons(
        this, nullptr, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    cmdAnadir = lineButtons.add;
    cmdRemover = lineButtons.remove;
    cmdModificar = lineButtons.modify;
    txtTMFC = totalBox(rbs, "TMFC_RBS");
    txtTIMP1 = totalBox(rbs, "TIMP1_RBS");
    txtTIMP2 = totalBox(rbs, "TIMP2_RBS");
    cmdRegenerar = new QPushButton(QStringLiteral("&Regenerar"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Codigo:")));
    top->addWidget(txtCodigo);
    top->addWidget(new QLabel(QStringLiteral("Fecha:")));
    top->addWidget(txtFecha);
    top->addWidget(new QLabel(QStringLiteral("RNC o Cedula:")));
    top->addWidget(txtRNC);
    top->addStretch();
    fields()->addRow(top);
    fields()->addRow(period.group);
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {cmdAnadir, cmdRemover, cmdModificar}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(b);
    }
    fields()->addRow(buttons);
    fields()->addRow(grdDatos);
    auto* totals = new QHBoxLayout;
    totals->addWidget(cmdRegenerar);
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Tot. ITBIS Facturado:")));
    totals->addWidget(txtTIMP1);
    totals->addWidget(new QLabel(QStringLiteral("Tot. ITBIS Retenido:")));
    totals->addWidget(txtTIMP2);
    totals->addWidget(new QLabel(QStringLiteral("Tot. Mnt. Facturado:")));
    totals->addWidget(txtTMFC);
    fields()->addRow(totals);

    connect(cmdRegenerar, &QPushButton::clicked, this, &TfrmMan_RBS2::cmdRegenerarClick);
    // The period text depends on both the month and the year, so either change recomputes it. The
    // year waits for editingFinished, which spares a pass over the lines at each keystroke.
    connect(cbxMes, &ui::LookupCombo::keyChosen, this, [this] { totales(); });
    connect(txtAno, &QLineEdit::editingFinished, this, [this] { totales(); });

    // The line set is registered before openDocument(), so the document is opened with its lines
    // known; COD_RBS is the column that ties a line to its register.
    addLineSet(lines, QStringLiteral("RBS_DTA"), QStringLiteral("COD_RBS"));
    openDocument();
}

TfrmMan_RBS2::~TfrmMan_RBS2() = default;

// print_ is a QPointer, so this returns null again once the print form has been destroyed.
TfrmMan_RBS3* TfrmMan_RBS2::printForm() const {
    return print_;
}

// Can be reached by a signal when the header is not being edited; writing the sums then would
// touch a row nobody has opened for change, so the call does nothing.
void TfrmMan_RBS2::totales() {
    if (dataset().isEditing())
        totalLines();
}

int TfrmMan_RBS2::totalLines() {
    data::Dataset& rbs = dataset();
    // The sums come back in the order the fields are named here: invoiced amount, invoiced ITBIS,
    // withheld ITBIS. Reordering this list means reordering the indexes below. Two lines of
    // 1000.00 and 500.00 in MFC_RBS give sums[0] = 1500.00 and a count of 2.
    const DocumentLines::Totals lines = lineSet().totals(
        {QStringLiteral("MFC_RBS"), QStringLiteral("IMP1_RBS"), QStringLiteral("IMP2_RBS")});
    rbs.setValue("TMFC_RBS", lines.sums[0]);
    rbs.setValue("TIMP1_RBS", lines.sums[1]);
    rbs.setValue("TIMP2_RBS", lines.sums[2]);
    // txtPeriodo is a plain QLineEdit, so its text is set by hand along with the totals.
    txtPeriodo->setText(
        UpdateRegisterPeriod(rbs, QStringLiteral("PAN_RBS"), QStringLiteral("PRD_RBS")));
    return lines.count;
}

// The caller must have a line in insert or edit state first. The dialog also receives the header's
// PRD_RBS as it stands at this moment, so a later change of period does not reach a dialog already
// open.
void TfrmMan_RBS2::openLine(const QString& caption) {
    auto* dialog = new TfrmMan_RRBS2(main_, dataset().field("PRD_RBS").asString());
    dialog->setWindowTitle(caption);
    showLineDialog(dialog, *main_.data().RBS_DTA);
}

void TfrmMan_RBS2::cmdAnadirClick() {
    data::Dataset& lines = *main_.data().RBS_DTA;
    const QString blankNcf(19, u' ');
    // The new row must exist before the defaults are set, or they would go to whichever line was
    // current. Text fields start as blanks of a fixed width, 11 for the tax number and 19 for each
    // fiscal number, and the amounts start at zero.
    startNewLine(lines);
    lines.setValue("COD_TIP", 0);
    lines.setValue("COD_DOC", -1);
    lines.setValue("COD_PVD", 0);
    lines.setValue("DCL_RBS", QString(11, u' '));
    lines.setValue("TDC_RBS", 0);
    lines.setValue("COD_CGC", 0);
    lines.setValue("NCF1_RBS", blankNcf);
    lines.setValue("NCF2_RBS", blankNcf);
    lines.setValue("FCF_RBS", 0);
    lines.setValue("FPG_RBS", 0);
    lines.setValue("IMP1_RBS", Money());
    lines.setValue("IMP2_RBS", Money());
    lines.setValue("MFC_RBS", Money());
    openLine(QStringLiteral("Cuentas - Añadir"));
}

void TfrmMan_RBS2::cmdModificarClick() {
    // The dialog opens only when a line was really put in edit state; on an empty grid there is
    // nothing to show.
    if (startLineEdit(*main_.data().RBS_DTA, QStringLiteral("No hay Cuentas para MODIFICAR")))
        openLine(QStringLiteral("Cuentas - Modificar"));
}

void TfrmMan_RBS2::cmdRemoverClick() {
    removeLine(*main_.data().RBS_DTA, QStringLiteral("No hay Cuentas para REMOVER"));
}

// Replaces the whole working set, so lines added or changed by hand are lost. It needs the header
// in edit state, because the new totals are written there.
void TfrmMan_RBS2::cmdRegenerarClick() {
    data::Dataset& rbs = dataset();
    if (!rbs.isEditing())
        return;
    data::Connection& db = connection();
    // Only the working set changes: a stored register keeps its lines until "&Aceptar".
    db.exec(QStringLiteral("DELETE FROM RBS_DTA WHERE COD_RBS = ?"), {temporaryKey()});
    // The year is stored as text, so blanks around it are trimmed before the conversion: " 2024"
    // gives 2024, while an empty year gives 0.
    RegeneratePurchaseLines(db, temporaryKey(), rbs.field("PAN_RBS").asString().trimmed().toInt(),
                            rbs.field("COD_MES").asInt());
    // The rows were changed by direct SQL, which the open dataset does not see; it is reread
    // before the totals are taken from it.
    main_.data().RBS_DTA->requery();
    totales();
}

bool TfrmMan_RBS2::checkDocument() {
    // The totals are recomputed first, so the test on TMFC_RBS below uses the current lines and
    // not an older sum. The count and the amount are separate conditions: lines of 500.00 and
    // -500.00 pass the first with a count of 2 but fail the second with 0.00.
    if (totalLines() == 0) {
        ui::error(QStringLiteral("No se han Detallado Cuentas para Registrar"), this);
        return false;
    }
    if (dataset().field("TMFC_RBS").asMoney() <= Money()) {
        ui::error(QStringLiteral("El Total del Dia debe ser mayor a 0.00"), this);
        return false;
    }
    return true;
}

void TfrmMan_RBS2::afterSave(int id) {
    // No list is passed, so the print form gets no opener.
    print_ = OpenPurchaseRegisterPrint(main_, id, nullptr);
}

} // namespace tallora::accounting
