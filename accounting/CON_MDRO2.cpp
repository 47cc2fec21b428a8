/*
 * Writes or edits a manual journal entry: a header bound to DAT_DRO and a set of lines held in
 * DRO_CTA. Lines are added, changed and removed through TfrmMan_DCTC on working copies, and
 * totales adds them up into the boxes and into debit_, credit_ and lines_. checkDocument relies on
 * those three fields to refuse an empty or unbalanced entry. After the save, mirrorCopy sends the
 * entry to the mirror and afterSave offers to print it. While the editor is open, the lists of
 * entries are disabled.
 */
#include "accounting/CON_MDRO2.h"

#include "accounting/CON_MDCTA.h"
#include "accounting/CON_MDRO.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "accounting/FormControls.h"
#include "accounting/ValidGen.h"
#include "posting/JournalMirror.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QVBoxLayout>

namespace tallora::accounting {

using namespace tallora;

namespace {

// Makes a read-only box for a computed amount. It starts at 0.00 because totales writes to it only
// while the header is being edited.
QLineEdit* totalBox(const char* name) {
    auto* box = new QLineEdit(QStringLiteral("0.00"));
    box->setObjectName(QString::fromLatin1(name));
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(120);
    return box;
}

} // namespace

TfrmMan_DRO2::TfrmMan_DRO2(TfrmMen_Con& main, QWidget* parent)
    : DocumentEditor(*main.data().DAT_DRO, QStringLiteral("ID_DRO"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_DRO2"));
    setWindowTitle(QStringLiteral("Entrada - Diario"));
    setFixedClientSize(640, 410);
    TCon_Dat& data = main.data();
    data::Dataset& dro = dataset();

    txtFecha = new ui::LineEdit;
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(dro, "FCH_DRO");
    txtFecha->setFixedWidth(90);
    txtReferencia = new ui::LineEdit;
    txtReferencia->setObjectName(QStringLiteral("txtReferencia"));
    txtReferencia->bind(dro, "REF_DRO");
    // The grid shows the same DRO_CTA dataset that the line dialog edits, so the dialog needs no
    // result handed back.
    grdDatos = new ui::Grid(*data.DRO_CTA, {{"IDN_CTA", "Codigo", 80},
                                            {"CTA_DRO", "Cuenta", 195},
                                            {"DR_CTA", "Debito", 110},
                                            {"CR_CTA", "Credito", 110}});
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    const LineButtons buttons = addLineButtons(
        grdDatos, {grdDatos}, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    cmdAnadir = buttons.add;
    cmdRemover = buttons.remove;
    cmdModificar = buttons.modify;
    txtTotDebito = totalBox("txtTotDebito");
    txtTotCredito = totalBox("txtTotCredito");
    txtBalance = totalBox("txtBalance");
    memDetalle = new ui::Memo;
    memDetalle->setObjectName(QStringLiteral("memDetalle"));
    memDetalle->bind(dro, "DTA_DRO");
    memDetalle->setFixedHeight(60);

    auto* totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral("Tot. Debito:")));
    totals->addWidget(txtTotDebito);
    totals->addWidget(new QLabel(QStringLiteral("Tot. Credito:")));
    totals->addWidget(txtTotCredito);
    totals->addWidget(new QLabel(QStringLiteral("Balance:")));
    totals->addWidget(txtBalance);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Cod. de Referencia:"), txtReferencia);
    fields()->addRow(buttons.row);
    fields()->addRow(totals);
    fields()->addRow(QStringLiteral("Detalle:"), memDetalle);

    // FormCreate: a stored entry's lines are copied under the temporary key,
    // so nothing stored changes before "&Aceptar".
    addLineSet(*data.DRO_CTA, QStringLiteral("DRO_CTA"), QStringLiteral("COD_DRO"));
    // The line set has to be registered before this call, which opens the document together with
    // its lines. The temporary key is read only afterwards.
    openDocument();
    DTA_COD = temporaryKey();

    // One journal editor at a time, and no list moving off the entry meanwhile.
    disableWhileOpen(main.Diario1);
    // This covers the lists already open. One opened later calls holdWhileEditing from its own
    // constructor, so both orders of opening are handled.
    for (TfrmMan_DRO* list : main.mdiArea()->findChildren<TfrmMan_DRO*>())
        disableWhileOpen(list);
}

TfrmMan_DRO2::~TfrmMan_DRO2() = default;

void TfrmMan_DRO2::holdWhileEditing(TfrmMen_Con& main, QWidget* window) {
    // A closed editor may still be among the area's children until it is deleted, so open_ and not
    // mere presence decides whether the window is held.
    for (TfrmMan_DRO2* editor : main.mdiArea()->findChildren<TfrmMan_DRO2*>())
        if (editor->open_)
            editor->disableWhileOpen(window);
}

// Recomputes the totals from the lines and keeps them in debit_, credit_ and lines_. Outside an
// edit it returns at once and leaves the earlier values in place.
void TfrmMan_DRO2::totales() {
    if (!dataset().isEditing())
        return;
    const DocumentLines::Totals totals =
        lineSet().totals({QStringLiteral("DR_CTA"), QStringLiteral("CR_CTA")});
    lines_ = totals.count;
    // Without lines the sums are set to zero explicitly, so the fields and boxes do not keep the
    // amounts of lines since removed.
    if (lines_ == 0) {
        debit_ = credit_ = data::Money();
        for (QLineEdit* box : {txtTotDebito, txtTotCredito, txtBalance})
            box->setText(QStringLiteral("0.00"));
        return;
    }
    // The sums come in the order in which the columns were asked for: DR_CTA first, then CR_CTA.
    debit_ = totals.sums[0];
    credit_ = totals.sums[1];
    txtTotDebito->setText(debit_.format());
    txtTotCredito->setText(credit_.format());
    // The balance is credit less debit. Debits of 150.00 against credits of 100.00 give minus
    // 50.00, so a negative figure means credit is still to be added.
    txtBalance->setText((credit_ - debit_).format());
}

void TfrmMan_DRO2::openLine(const QString& caption) {
    // The dialog reads the current line while it is being built, to choose the side and show the
    // code. The line must therefore be ready in DRO_CTA before this method is called.
    auto* dialog = new TfrmMan_DCTC(main_);
    dialog->setWindowTitle(caption);
    showLineDialog(dialog, *main_.data().DRO_CTA);
}

void TfrmMan_DRO2::cmdAnadirClick() {
    data::Dataset& lines = *main_.data().DRO_CTA;
    // The new row is started and filled with zeros before the dialog exists. With no account and
    // no credit, the dialog opens on the debit side, and it refuses to accept the line until both
    // account and amount are given.
    startNewLine(lines);
    lines.setValue("COD_CTC", 0);
    lines.setValue("DR_CTA", data::Money());
    lines.setValue("CR_CTA", data::Money());
    openLine(QStringLiteral("Cuentas - Añadir"));
}

void TfrmMan_DRO2::cmdModificarClick() {
    // The dialog opens only if a line could be put in edit state. With no lines the user gets the
    // message and nothing else happens.
    if (startLineEdit(*main_.data().DRO_CTA, QStringLiteral("No hay cuentaa para MODIFICAR")))
        openLine(QStringLiteral("Cuentas - Modificar"));
}

void TfrmMan_DRO2::cmdRemoverClick() {
    removeLine(*main_.data().DRO_CTA, QStringLiteral("No hay cuentaa para REMOVER"));
}

// Runs the checks one by one and stops at the first failure, showing one message. The date must be
// valid before it can be compared with the lock periods.
bool TfrmMan_DRO2::checkDocument() {
    data::Dataset& dro = dataset();
    const QDate date = dro.field("FCH_DRO").asDate();
    if (!date.isValid()) {
        ui::error(QStringLiteral("Tiene que especificar la Fecha"), this);
        return false;
    }
    if (IsDateLocked(main_.connection(), date) == 1) {
        ui::error(QStringLiteral("No puede Guardar esta Entrada de Diario en un Periodo Bloqueado"),
                  this);
        return false;
    }
    // The totals are taken afresh from the lines instead of trusting the last ones shown. Three
    // debits of 33.33 against a credit of 100.00 add up to 99.99, so that entry is refused over
    // one cent.
    totales();
    if (lines_ == 0) {
        ui::error(QStringLiteral("No se han seleccionado Cuentas para Registrar"), this);
        return false;
    }
    // Lines hold whole cents, so the totals must be equal to the cent.
    if (debit_ != credit_) {
        ui::error(QStringLiteral("Las cuentas no estan balanceadas"), this);
        return false;
    }
    // The detail is trimmed for the test only, so a text made of blanks counts as missing while a
    // real one is stored as typed.
    if (dro.field("DTA_DRO").asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("No se ha detallado la operacion"), this);
        return false;
    }
    return true;
}

void TfrmMan_DRO2::beforeHeaderPost(data::DatasetState state) {
    // A new entry has no twin yet; an edited one keeps its link, so that with
    // the mirror off it does not lose its twin.
    if (state == data::DatasetState::Insert)
        dataset().setValue("IDC_DOC", 0);
}

// The state tells the mirror whether the entry is new or was edited, so it must be the one the
// header was saved with.
void TfrmMan_DRO2::mirrorCopy(int id, data::DatasetState state) {
    MirrorSave(main_.connection(), JournalEntryMirror, id, state);
}

// The preview is opened over the main window, so it does not depend on this editor staying open.
void TfrmMan_DRO2::afterSave(int id) {
    if (ui::confirm(QStringLiteral("Desea imprimir esta Entrada de Diario?"), this))
        PrintJournalEntry(main_, id, &main_);
}

void TfrmMan_DRO2::closeEvent(QCloseEvent* event) {
    // Cleared before the base class handles the event, so that from here on holdWhileEditing
    // passes over this editor and a list opened meanwhile is not tied to it.
    open_ = false;
    DocumentEditor::closeEvent(event);
}

} // namespace tallora::accounting
