#include "accounting/CON_MCJS2.h"

#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"
#include "common/SIS_SMOD.h"
#include "data/Formats.h"
#include "data/Transaction.h"
#include "posting/Posting.h"
#include "ui/Dialogs.h"

namespace tallora::accounting {

using namespace tallora;

const DocumentMirror BoxMirror{QStringLiteral("DAT_CJS"), QStringLiteral("ID_CJS"), {}, {}};

TfrmMan_CJS2::TfrmMan_CJS2(TfrmMen_Con& main, QWidget* parent)
    : EditWindow(*main.data().DAT_CJS, parent), main_(main) {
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

void TfrmMan_CJS2::cmdAceptarClick() {
    data::Dataset& cjs = dataset();
    if (cjs.field("NOM_CJS").asString().trimmed().isEmpty()) {
        ui::error(QStringLiteral("Tiene que especificar un Nombre"), this);
        return;
    }
    const data::DatasetState state = cjs.state();
    data::Connection& db = main_.connection();
    const int user = main_.IDU_Act;
    // The box, its twin, both opening rows and the log line: one unit of work.
    const int id = data::Transaction::retrying(db, [&] {
        cjs.post();
        const int key = cjs.field("ID_CJS").asInt();
        const int twin = MirrorSave(db, BoxMirror, key, state);
        const QDate date = cjs.field("FCH_CJS").asDate();
        const data::Money amount = cjs.field("VAL_CJS").asMoney();
        PostPettyCash(db, db.databaseName(), key, date, key, 1, data::Money(), amount);
        if (twin != 0)
            PostPettyCash(db, db.mirrorDatabaseName(), twin, date, twin, 1, data::Money(), amount);
        WriteUserLog(db, user,
                     (state == data::DatasetState::Insert
                          ? QStringLiteral("Creacion de la Caja, con el ID: %1.")
                          : QStringLiteral("Modificacion de la Caja, con el ID: %1."))
                         .arg(key));
        return key;
    });
    cjs.requery();
    cjs.locate("ID_CJS", id);
    close();
}

} // namespace tallora::accounting
