/*
 * Edits the classification of the current ATR_DTA row through one combo bound to COD_CLS, and
 * posts the row only once a classification is chosen.
 */
#include "inventory/INV_MCATR2.h"

#include "inventory/DAT_INV.h"
#include "ui/Dialogs.h"

namespace tallora::inventory {

using namespace tallora;

TfrmMan_CATR2::TfrmMan_CATR2(InventoryContext main, QWidget* parent)
    : EditWindow(*main.data().ATR_DTA, parent) {
    setObjectName(QStringLiteral("frmMan_CATR2"));
    setWindowTitle(QStringLiteral("Clasificaciones"));
    setFixedClientSize(380, 110);
    cbxClasificacion = new ui::LookupCombo;
    cbxClasificacion->setObjectName(QStringLiteral("cbxClasificacion"));
    cbxClasificacion->setList(*main.data().ATR_CLS, "ID_CLS", "NOM_CLS");
    cbxClasificacion->bind(dataset(), "COD_CLS");
    fields()->addRow(QStringLiteral("Clasificacion:"), cbxClasificacion);
}

void TfrmMan_CATR2::cmdAceptarClick() {
    // Zero or a negative key counts as no choice; the window then stays open with the row
    // unposted, so the user can still pick one.
    if (dataset().field("COD_CLS").asInt() <= 0) {
        ui::error(QStringLiteral("Tiene que especificar la Clasificacion"), this);
        return;
    }
    dataset().post();
    close();
}

} // namespace tallora::inventory
