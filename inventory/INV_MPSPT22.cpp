/*
 * Edits one line of a paint exit, with the quantity typed or taken from the scale. A reading
 * arrives through either signal of the ScaleRequest and ends in weighed(). Article changes,
 * readings, typed quantities and the post itself all call value(), which keeps VAL_SPT equal to
 * PRU_ATR times CNT_ATR.
 */
#include "inventory/INV_MPSPT22.h"

#include "data/Money.h"
#include "inventory/DAT_INV.h"
#include "inventory/INV_MPFPT2.h"
#include "inventory/Weighing.h"
#include "serial/ScaleRequest.h"

namespace tallora::inventory {

using namespace tallora;
using data::Money;

TfrmMan_PSPT22::TfrmMan_PSPT22(InventoryContext main, data::Dataset& lines, QWidget* parent)
    : ArticleLineDialog(lines, {PaintKind, true}, parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_PSPT22"));
    setWindowTitle(QStringLiteral("Productos"));
    scale = new serial::ScaleRequest(cmdPedirPeso, ProductWeighingTick, this);
    // A reply is text and must first be read as a weight; one that gives none leaves the line
    // alone. A streamed reading is already a number and goes straight to weighed().
    connect(scale, &serial::ScaleRequest::replied, this, [this](const QString& reply) {
        if (const auto w = serial::ScaleRequest::weightOf(reply, this))
            weighed(*w);
    });
    connect(scale, &serial::ScaleRequest::streamed, this, &TfrmMan_PSPT22::weighed);
    connect(cmdPedirPeso, &QPushButton::clicked, this, &TfrmMan_PSPT22::cmdPedirPesoClick);
    connect(txtCantidad, &QLineEdit::editingFinished, this, &TfrmMan_PSPT22::value);
    cbxProductoClick();
}

void TfrmMan_PSPT22::cmdPedirPesoClick() {
    if (scale->isWaiting())
        return;
    const auto settings = WeighingSettingsOf(main_.data().DAT_LPM);
    const bool listens = main_.data().DAT_LPM.value(QStringLiteral("COD_BLZ")).toInt() == 1;
    if (listens ? scale->listen(settings) : scale->request(settings))
        txtCantidad->setFocus();
}

void TfrmMan_PSPT22::weighed(double weight) {
    data::Dataset& l = lines();
    if (!l.isEditing())
        return;
    l.setValue(QStringLiteral("CNT2_ATR"), weight);
    // A reading of 0 or less is recorded in CNT2_ATR but does not wipe out a quantity already
    // typed.
    if (weight > 0)
        l.setValue(QStringLiteral("CNT_ATR"), weight);
    value();
}

void TfrmMan_PSPT22::refreshed(const ExitArticle& article) {
    data::Dataset& l = lines();
    // An article that is not found sets the cost to zero, so the value does not keep the previous
    // article's cost.
    l.setValue(QStringLiteral("PRU_ATR"), article.found ? article.cost : Money());
    cmdPedirPeso->setEnabled(!scale || !scale->isWaiting());
    value();
}

void TfrmMan_PSPT22::value() {
    data::Dataset& l = lines();
    if (!l.isEditing())
        return;
    l.setValue(QStringLiteral("VAL_SPT"),
               l.field(QStringLiteral("PRU_ATR"))
                   .asMoney()
                   .multipliedBy(l.value(QStringLiteral("CNT_ATR")).toDouble()));
}

void TfrmMan_PSPT22::beforeLinePost(bool isNew) {
    // Worked out once more, so the posted value matches the final quantity however it was entered.
    // A reading of 12.5 corrected by hand to 12 is posted with 12 in both CNT_ATR and CNT2_ATR.
    value();
    // The quantity a return is measured against follows every change of a
    // line not yet returned, not only its first one.
    if (isNew || lines().value(QStringLiteral("PDR2_SPT")).toInt() == 0)
        lines().setValue(QStringLiteral("CNT2_ATR"), lines().value(QStringLiteral("CNT_ATR")));
}

} // namespace tallora::inventory
