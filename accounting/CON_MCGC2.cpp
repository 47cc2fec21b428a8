/*
 * Edits the accounts of one 606 class as the lines of a document. Adding and modifying put a
 * CGC_DTA line in insert or edit and open the account picker, which posts it; removing acts on the
 * working set directly. Accepting checks that there is at least one line, stores the lines under
 * the class key and then copies them to the mirror database. Closing in any way marks CGC_DTA as
 * changed.
 */
#include "accounting/CON_MCGC2.h"

#include "accounting/CON_MCCGC2.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "common/SIS_SMOD.h"
#include "posting/InterDatCom.h"
#include "ui/Dialogs.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QVBoxLayout>

namespace tallora::accounting {

using namespace tallora;

TfrmMan_CGC2::TfrmMan_CGC2(TfrmMen_Con& main, int classId, const QString& description,
                           QWidget* parent)
    : DocumentEditor(*main.data().DAT_CGC, QStringLiteral("ID_CGC"), parent), main_(main),
      classId_(classId) {
    setObjectName(QStringLiteral("frmMan_CGC2"));
    setFixedClientSize(520, 380);
    data::Dataset& cgc = *main.data().CGC_DTA;
    // COD_CGC is the column that ties each account line to its class. The set is added before
    // openDocument(), which opens the document together with its lines.
    addLineSet(cgc, QStringLiteral("CGC_DTA"), QStringLiteral("COD_CGC"));
    openDocument();

    txtCodigo = new QLineEdit(QString::number(classId_));
    txtCodigo->setReadOnly(true);
    txtClasificacion = new QLineEdit(description);
    txtClasificacion->setReadOnly(true);
    grdDatos = new ui::Grid(cgc, {{"IDN_CTC", "Cuenta No.", 140}, {"NOM_CTC", "Cuenta", 320}});
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    // F5, F6 and F7 work in the grid.
    const LineButtons lineButtons = MakeLineButtons(
        this, nullptr, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); });
    AddLineKeys(lineButtons, {grdDatos});
    cmdAnadir = lineButtons.add;
    cmdRemover = lineButtons.remove;
    cmdModificar = lineButtons.modify;

    // The header above the grid, the line buttons left of "&Aceptar" and "&Cancelar".
    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Clasificacion:"), txtClasificacion);
    auto* layout = static_cast<QVBoxLayout*>(body()->layout());
    // takeAt() only detaches the item and hands over ownership, hence the delete. Index 1 relies
    // on the base form's layout: fields at 0, stretch at 1. If that order changes, this would
    // remove something else.
    delete layout->takeAt(1); // the stretch under the fields
    // The grid takes the place of the stretch, with stretch factor 1, so it gets the spare height.
    layout->insertWidget(1, grdDatos, 1);
    // The button row is expected to be the last item of the base layout. The cast is unchecked, so
    // anything added below that row would break it.
    auto* buttons = static_cast<QHBoxLayout*>(layout->itemAt(layout->count() - 1)->layout());
    int at = 0;
    // at counts up from 0, so add, remove and modify land at positions 0, 1 and 2, pushing the
    // base's own buttons to the right.
    for (QToolButton* b : {cmdAnadir, cmdRemover, cmdModificar})
        buttons->insertWidget(at++, b);

    txtCodigo->setFocusPolicy(Qt::NoFocus);
    txtClasificacion->setFocusPolicy(Qt::NoFocus);
    grdDatos->setFocus();
    grdDatos->setTabTargets(nullptr, cmdAceptar);
}

TfrmMan_CGC2::~TfrmMan_CGC2() = default;

// The caller must have put the line in insert or edit already, since the picker binds to the
// current CGC_DTA line. Naming CGC_DTA to setOpener ties the picker to that dataset as well as to
// this window.
TfrmMan_CCGC2* TfrmMan_CGC2::openPicker(const QString& caption) {
    auto* picker = new TfrmMan_CCGC2(main_);
    picker->setWindowTitle(caption);
    picker->setOpener(this, main_.data().CGC_DTA.get());
    showBeside(this, picker);
    return picker;
}

TfrmMan_CCGC2* TfrmMan_CGC2::cmdAnadirClick() {
    data::Dataset& cgc = *main_.data().CGC_DTA;
    startNewLine(cgc);
    // 0 stands for no account yet; the picker refuses to accept the line while it holds this
    // value.
    cgc.setValue("COD_CTC", 0);
    return openPicker(QStringLiteral("Cuentas - Añadir"));
}

TfrmMan_CCGC2* TfrmMan_CGC2::cmdModificarClick() {
    data::Dataset& cgc = *main_.data().CGC_DTA;
    // An empty set has no line to edit, so no picker is opened and the caller gets null.
    if (cgc.isEmpty()) {
        ui::info(QStringLiteral("No hay Cuentas para MODIFICAR"), this);
        return nullptr;
    }
    cgc.edit();
    return openPicker(QStringLiteral("Cuentas - Modificar"));
}

void TfrmMan_CGC2::cmdRemoverClick() {
    data::Dataset& cgc = *main_.data().CGC_DTA;
    if (cgc.isEmpty()) {
        ui::info(QStringLiteral("No hay Cuentas para REMOVER"), this);
        return;
    }
    cgc.remove(); // from the working set only
}

// A class cannot be saved without accounts: removing the last line is allowed, but accepting is
// then refused until another is added.
bool TfrmMan_CGC2::checkDocument() {
    if (lineSet().count() == 0) {
        ui::error(QStringLiteral("No se han registrado Cuentas"), this);
        return false;
    }
    return true;
}

// Lines first, then the copy, so that the mirror receives the accounts just stored. The class
// itself already exists, so the state passed is Edit even when every account is new, and the key
// returned is the one given to the constructor.
int TfrmMan_CGC2::saveDocument() {
    saveLines(classId_, false);
    mirrorCopy(classId_, data::DatasetState::Edit);
    return classId_;
}

void TfrmMan_CGC2::mirrorCopy(int id, data::DatasetState state) {
    data::Connection& db = connection();
    // Copies the class with its lines. COD_CTC refers to DAT_CTC by ID_CTC, and is listed so that
    // the copied lines point to the right account in the mirror database.
    MirrorDocument(db, db.databaseName(), db.mirrorDatabaseName(), QStringLiteral("DAT_CGC"),
                   QStringLiteral("CGC_DTA"), id, QStringLiteral("ID_CGC"),
                   QStringLiteral("COD_CGC"),
                   {{QStringLiteral("COD_CTC"), QStringLiteral("DAT_CTC"), QString(),
                     QStringLiteral("ID_CTC")}},
                   MirrorMode::LinesSameKey, state, true);
}

void TfrmMan_CGC2::closeEvent(QCloseEvent* event) {
    // Whatever was not accepted goes with the working set (the base's close).
    DocumentEditor::closeEvent(event);
    // Tested after the base handler, which may refuse the close. The mark is set after a cancel
    // too, not only after a save.
    if (event->isAccepted())
        SetTableChanged(connection(), QStringLiteral("CGC_DTA"));
}

} // namespace tallora::accounting
