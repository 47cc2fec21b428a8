/*
 * Edits one transaction lock. The dates and notes are bound to DAT_BDT and reach the row by
 * themselves, but the check box is not: it is loaded once in the constructor and written back by
 * beforePost. After the row is saved, mirrorCopy brings its twin in the mirror database up to date
 * using the TransactionLockMirror description shared with the list.
 */
#include "accounting/CON_MBDT2.h"

#include "accounting/CON_MBDT.h"
#include "accounting/CON_MEN.h"
#include "accounting/DAT_CON.h"

namespace tallora::accounting {

using namespace tallora;

TfrmMan_BDT2::TfrmMan_BDT2(TfrmMen_Con& main, QWidget* parent)
    : EditWindow(*main.data().DAT_BDT, QStringLiteral("ID_BDT"), parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_BDT2"));
    setWindowTitle(QStringLiteral("Cierre Contable"));
    setFixedClientSize(400, 250);
    data::Dataset& bdt = dataset();

    txtCodigo = new ui::LineEdit;
    txtCodigo->setObjectName(QStringLiteral("txtCodigo"));
    txtCodigo->bind(bdt, "ID_BDT");
    // The key is for display only: it cannot be typed over, and without a focus policy the Tab key
    // passes it by.
    txtCodigo->setReadOnly(true);
    txtCodigo->setFocusPolicy(Qt::NoFocus);
    txtCodigo->setFixedWidth(90);
    txtFechaInicio = new ui::LineEdit;
    txtFechaInicio->setObjectName(QStringLiteral("txtFechaInicio"));
    txtFechaInicio->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFechaInicio->bind(bdt, "FINI_BDT");
    txtFechaInicio->setFixedWidth(90);
    txtFechaFinal = new ui::LineEdit;
    txtFechaFinal->setObjectName(QStringLiteral("txtFechaFinal"));
    txtFechaFinal->setEditMask(QStringLiteral("!99/99/0000;1;_"));
    txtFechaFinal->bind(bdt, "FFIN_BDT");
    txtFechaFinal->setFixedWidth(90);
    // FormCreate: the box shows whether the lock is in force; "&Aceptar" writes it back.
    chkBloquearCierre = new QCheckBox(QStringLiteral("Bloquear Cierre"));
    chkBloquearCierre->setObjectName(QStringLiteral("chkBloquearCierre"));
    // Only the value 1 shows as ticked. Any other HAB_BDT appears unticked and is stored as 0 once
    // the form is accepted.
    chkBloquearCierre->setChecked(bdt.field("HAB_BDT").asInt() == 1);
    memNotas = new ui::Memo;
    memNotas->setObjectName(QStringLiteral("memNotas"));
    memNotas->bind(bdt, "NTS_BDT");

    fields()->addRow(QStringLiteral("Codigo:"), txtCodigo);
    fields()->addRow(QStringLiteral("Fecha Inicio:"), txtFechaInicio);
    fields()->addRow(QStringLiteral("Fecha Final:"), txtFechaFinal);
    fields()->addRow(QString(), chkBloquearCierre);
    fields()->addRow(QStringLiteral("Notas:"), memNotas);
    txtFechaInicio->setFocus();
}

// The last chance to put the check box into the row: without this step a change to it would be
// lost. The state is ignored because new and edited locks store the flag in the same way.
void TfrmMan_BDT2::beforePost(data::DatasetState) {
    dataset().setValue("HAB_BDT", chkBloquearCierre->isChecked() ? 1 : 0);
}

// MirrorSave gives back the key of the twin, and keepTwinKey takes it so that the lock stays
// linked to its copy.
void TfrmMan_BDT2::mirrorCopy(int key, data::DatasetState state) {
    keepTwinKey(MirrorSave(connection(), TransactionLockMirror, key, state));
}

} // namespace tallora::accounting
