/*
 * Edits one petty-cash box and keeps its opening amount posted as a movement. The fields are bound
 * to DAT_CJS, so saving needs only a check on the name. After the box is saved, mirrorCopy updates
 * its twin and posts the opening movement in both databases, and logRow words the entry for the
 * user log.
 */
#include "accounting/CON_MCJS2.h"

#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "data/Formats.h"
#include "posting/Posting.h"
#include "ui/Dialogs.h"

namespace tallora::accounting {

using namespace tallora;

// Neither list has entries, so the box is copied without references to other tables, unlike the
// transaction lock with its COD_CRE. The list uses the same description to remove the twin.
const DocumentMirror BoxMirror{QStringLiteral("DAT_CJS"), QStringLiteral("ID_CJS"), {}, {}};

TfrmMan_CJS2::TfrmMan_CJS2(TfrmMen_Con& main, QWidget* parent)
    : EditWindow(*main.data().DAT_CJS, QStringLiteral("ID_CJS"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_CJS2"));
    setWindowTitle(QStringLiteral("Cajas"));
    setFixedClientSize(400, 260);
    data::Dataset& cjs = dataset();
    txtNombre = new ui::LineEdit;
    txtNombre->bind(cjs, "NOM_CJS");
    txtFecha = new ui::LineEdit;
    txtFecha->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFecha->bind(cjs, "FCH_CJS");
    txtValor = new ui::LineEdit;
    txtValor->setDisplayFormat(data::DisplayFormat::Money);
    txtValor->bind(cjs, "VAL_CJS");
    memDescripcion = new ui::Memo;
    memDescripcion->bind(cjs, "DSC_CJS");
    fields()->addRow(QStringLiteral("Nombre:"), txtNombre);
    fields()->addRow(QStringLiteral("Fecha:"), txtFecha);
    fields()->addRow(QStringLiteral("Valor"), txtValor);
    fields()->addRow(QStringLiteral("Descripcion:"), memDescripcion);
}

bool TfrmMan_CJS2::checkRecord() {
    // Trimmed first, so a name made only of spaces is refused as well.
    if (dataset().field("NOM_CJS").asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que especificar un Nombre"), this);
        return false;
    }
    return true;
}

// The box's twin, then the opening row of each box (the twin's under its own key).
void TfrmMan_CJS2::mirrorCopy(int key, data::DatasetState state) {
    data::Connection& db = connection();
    data::Dataset& cjs = dataset();
    // The twin has to be saved first, because its key is needed to post its own opening movement.
    const int twin = MirrorSave(db, BoxMirror, key, state);
    const QDate date = cjs.field("FCH_CJS").asDate();
    const data::Money amount = cjs.field("VAL_CJS").asMoney();
    // The key is passed twice, as the box and as the document of its own opening movement, with
    // type 1. That pairing is what BoxInUse and the deletion rely on to recognise the row. For box
    // 5 with twin 12, the main database gets 5 and 5, the mirror 12 and 12, both with the same
    // date and amount.
    PostPettyCash(db, db.databaseName(), key, date, key, 1, data::Money(), amount);
    // A twin key of 0 means there is no copy, and the opening movement is then posted in the main
    // database alone.
    if (twin != 0)
        PostPettyCash(db, db.mirrorDatabaseName(), twin, date, twin, 1, data::Money(), amount);
}

std::optional<EditWindow::UserLogRow> TfrmMan_CJS2::logRow(int key,
                                                           data::DatasetState state) const {
    // Only Insert gives the creation wording; any other state is logged as a modification. The key
    // replaces %1, so box 5 ends the text with "ID: 5."
    return UserLogRow{main_.IDU_Act,
                      (state == data::DatasetState::Insert
                           ? QStringLiteral("Creacion de la Caja, con el ID: %1.")
                           : QStringLiteral("Modificacion de la Caja, con el ID: %1."))
                          .arg(key)};
}

} // namespace tallora::accounting
