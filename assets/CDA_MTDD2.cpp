/*
 * Edits the depreciation brackets of one asset class as a document: the class is the header, shown
 * but not typed here, and the TDD_DTA rows are its lines. Adding or changing a bracket first puts
 * the shared line dataset in insert or edit state and then opens TfrmMan_DTDD2 on that row. On
 * saving, checkDocument can refuse, postEntries raises the change flags and mirrorCopy repeats the
 * class and its brackets in the other database.
 */
#include "assets/CDA_MTDD2.h"

#include "assets/CDA_MDTDD2.h"
#include "assets/DAT_CDA.h"
#include "assets/FormControls.h"
#include "common/SIS_SMOD.h"
#include "posting/InterDatCom.h"
#include "ui/Dialogs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::assets {

using namespace tallora;

TfrmMan_TDD2::TfrmMan_TDD2(AssetsContext main, QWidget* parent)
    : DocumentEditor(*main.data().ACT_CLS, QStringLiteral("ID_CLS"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_TDD2"));
    setWindowTitle(QStringLiteral("Tabla de Depreciaciones"));
    setFixedClientSize(560, 360);
    data::Dataset& cls = dataset();
    data::Dataset& brackets = *main.data().TDD_DTA;

    txtCodigo = ShownBox(cls, QStringLiteral("ID_CLS"), QStringLiteral("txtCodigo"), 60);
    txtClasificacion =
        ShownBox(cls, QStringLiteral("DSC_CLS"), QStringLiteral("txtClasificacion"), 160);
    grdDatos = new ui::Grid(brackets, {{"DDE_TDD", "Desde (Meses)", 90},
                                       {"HTA_TDD", "Hasta (Meses)", 90},
                                       {"PDD_TDD", "%Depresiacion", 90, data::DisplayFormat::Rate},
                                       {"DSC_TDD", "Descripcion", 180}});
    grdDatos->setObjectName(QStringLiteral("grdDatos"));
    const LineButtons buttons = addLineButtons(
        grdDatos, {grdDatos}, [this] { cmdAnadirClick(); }, [this] { cmdRemoverClick(); },
        [this] { cmdModificarClick(); }, [this] { cmdAceptar->setFocus(Qt::TabFocusReason); });
    cmdAnadir = buttons.add;
    cmdRemover = buttons.remove;
    cmdModificar = buttons.modify;

    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Clasificacion:"), txtClasificacion);
    fields()->addRow(buttons.row);

    // The order matters: the bracket set is registered with its table and the column that holds
    // the class key, then the document is opened, and only then is the temporary key of its lines
    // read.
    addLineSet(brackets, QStringLiteral("TDD_DTA"), QStringLiteral("COD_CLS"));
    openDocument();
    DTA_COD = temporaryKey();
}

TfrmMan_TDD2::~TfrmMan_TDD2() = default;

// The caller must already have the bracket row in insert or edit state, since the dialog binds to
// whatever row is current.
void TfrmMan_TDD2::openBracket(const QString& caption) {
    auto* dialog = new TfrmMan_DTDD2(main_);
    dialog->setWindowTitle(caption);
    showLineDialog(dialog, *main_.data().TDD_DTA);
}

// The defaults only fill the boxes: 0 to 0 months at 0 percent is refused by the dialog's
// checkRecord, so an untouched new bracket cannot be posted.
void TfrmMan_TDD2::cmdAnadirClick() {
    data::Dataset& brackets = *main_.data().TDD_DTA;
    startNewLine(brackets);
    brackets.setValue("DDE_TDD", 0);
    brackets.setValue("HTA_TDD", 0);
    brackets.setValue("PDD_TDD", 0.0);
    brackets.setValue("DSC_TDD", QString());
    openBracket(QStringLiteral("Depreciaciones - Añadir"));
}

void TfrmMan_TDD2::cmdModificarClick() {
    // With no bracket to change, startLineEdit returns false and the dialog is not opened.
    if (startLineEdit(*main_.data().TDD_DTA,
                      QStringLiteral("No hay Depreciaciones para MODIFICAR")))
        openBracket(QStringLiteral("Depreciaciones - Modificar"));
}

void TfrmMan_TDD2::cmdRemoverClick() {
    removeLine(*main_.data().TDD_DTA, QStringLiteral("No hay Depreciaciones para REMOVER"));
}

// A class cannot be saved with an empty table, so removing its last bracket means adding another
// before "&Aceptar".
bool TfrmMan_TDD2::checkDocument() {
    if (lineSet().count() == 0) {
        ui::error(QStringLiteral("No se han registrado Depreciaciones"), this);
        return false;
    }
    return true;
}

// Raises by hand the same two flags that TCDA_Dat ties to a post on TDD_DTA, so that other windows
// learn of the change.
void TfrmMan_TDD2::postEntries(int, data::DatasetState) {
    // The brackets were moved under the class by a statement, not a post.
    data::Connection& db = main_.connection();
    SetTableChanged(db, QStringLiteral("DAT_ACT"));
    SetTableChanged(db, QStringLiteral("ACT_DTA"));
}

void TfrmMan_TDD2::mirrorCopy(int id, data::DatasetState state) {
    // The classes hold the same keys in both databases, so the brackets go
    // under the class's own key there.
    data::Connection& db = main_.connection();
    MirrorDocument(db, db.databaseName(), db.mirrorDatabaseName(), QStringLiteral("ACT_CLS"),
                   QStringLiteral("TDD_DTA"), id, QStringLiteral("ID_CLS"),
                   QStringLiteral("COD_CLS"), {}, MirrorMode::LinesSameKey, state, true);
}

} // namespace tallora::assets
