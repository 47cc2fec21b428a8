/*
 * Edits one packaging line of an article through controls bound to the current row of the data
 * module's ATR_EVS dataset. Choosing a packaging looks up its figures and writes them into that
 * row, and the bound fields show them. Accepting therefore checks the row, not the controls,
 * before it posts and closes.
 */
#include "inventory/INV_MENATR2.h"

#include "data/Command.h"
#include "inventory/DAT_INV.h"
#include "ui/Dialogs.h"

namespace tallora::inventory {

using namespace tallora;

TfrmMan_ENATR2::TfrmMan_ENATR2(InventoryContext main, QWidget* parent)
    : EditWindow(*main.data().ATR_EVS, parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_ENATR2"));
    setWindowTitle(QStringLiteral("Envases"));
    setFixedClientSize(380, 170);
    data::Dataset& line = dataset();
    cbxEnvase = new ui::LookupCombo;
    cbxEnvase->setObjectName(QStringLiteral("cbxEnvase"));
    cbxEnvase->setList(*main.data().DAT_EVS, "ID_EVS", "NOM_EVS");
    cbxEnvase->bind(line, "COD_EVS");
    txtPeso = new ui::LineEdit;
    txtPeso->setObjectName(QStringLiteral("txtPeso"));
    txtPeso->bind(line, "PSO_EVS");
    txtPeso->setDisplayFormat(data::DisplayFormat::Money);
    txtTolerancia = new ui::LineEdit;
    txtTolerancia->setObjectName(QStringLiteral("txtTolerancia"));
    txtTolerancia->bind(line, "PTA_EVS");
    txtTolerancia->setDisplayFormat(data::DisplayFormat::Money);
    fields()->addRow(QStringLiteral("Envase:"), cbxEnvase);
    fields()->addRow(QStringLiteral("Peso:"), txtPeso);
    fields()->addRow(QStringLiteral("Peso Tolerancia:"), txtTolerancia);
    connect(cbxEnvase, &ui::LookupCombo::keyChosen, this, &TfrmMan_ENATR2::cbxEnvaseClick);
}

void TfrmMan_ENATR2::cbxEnvaseClick() {
    // Read apart: the packaging list may be showing, or editing, another row.
    data::Command evs(main_.connection(),
                      QStringLiteral("SELECT PSO2_EVS, PTA_EVS FROM DAT_EVS WHERE ID_EVS = ?"));
    evs.bind(dataset().field("COD_EVS").asInt()).exec();
    // A packaging id with no DAT_EVS row leaves the weight and tolerance as they were.
    if (!evs.next())
        return;
    // PSO2_EVS of the packaging becomes PSO_EVS of the line. Both figures are overwritten on each
    // choice, so amounts typed by hand last only if entered after choosing.
    dataset().setValue("PSO_EVS", data::Money::parse(evs.value(0).toString()));
    dataset().setValue("PTA_EVS", data::Money::parse(evs.value(1).toString()));
}

void TfrmMan_ENATR2::cmdAceptarClick() {
    data::Dataset& line = dataset();
    if (line.field("COD_EVS").asInt() <= 0) {
        ui::error(QStringLiteral("No se ha seleccionado un Envase"), this);
        return;
    }
    // One zero is enough to refuse: a weight of 25.00 with a tolerance of 0.00 stops here, with
    // the window still open and nothing posted.
    if (line.field("PSO_EVS").asMoney().isZero() || line.field("PTA_EVS").asMoney().isZero()) {
        ui::error(QStringLiteral("No se ha especificado un Monto de Peso"), this);
        return;
    }
    line.post();
    close();
}

} // namespace tallora::inventory
