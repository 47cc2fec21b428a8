/*
 * Lets the user form choose one warehouse for the user on screen. The combo is bound straight to
 * COD_ALM of the ALM_DTA dataset that both forms share, so accepting only has to check the choice
 * and post the row. That dataset must already stand on a new or edited line when the dialog is
 * built, as cmdAnadirClick and cmdModificarClick arrange.
 */
#include "administration/SEG_MAUSR2.h"

#include "administration/DAT_SEG.h"
#include "administration/SEG_MEN.h"
#include "ui/Dialogs.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace tallora::administration {

using namespace tallora;

TfrmMan_AUSR2::TfrmMan_AUSR2(TfrmMen_Seg& main, QWidget* parent)
    : ChildWindow(parent), main_(main) {
    setObjectName(QStringLiteral("frmMan_AUSR2"));
    setFixedClientSize(360, 90);
    cbxAlmacen = new ui::LookupCombo;
    cbxAlmacen->setList(*main.data().DAT_ALM, "ID_ALM", "NOM_ALM");
    cbxAlmacen->bind(*main.data().ALM_DTA, "COD_ALM");
    cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"));
    cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Almacen:"), cbxAlmacen);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAceptar);
    buttons->addWidget(cmdCancelar);
    auto* layout = new QVBoxLayout(body());
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(cmdAceptar, &QPushButton::clicked, this, &TfrmMan_AUSR2::cmdAceptarClick);
    connect(cmdCancelar, &QPushButton::clicked, this, &TfrmMan_AUSR2::cmdCancelarClick);
}

void TfrmMan_AUSR2::cmdAceptarClick() {
    data::Dataset& alm = *main_.data().ALM_DTA;
    // A new line starts with COD_ALM 0, so 0 here means that no warehouse was chosen; the dialog
    // then stays open with nothing posted.
    if (alm.field("COD_ALM").asInt() == 0) {
        ui::error(QStringLiteral("Tiene que especificar el Almacen"), this);
        return;
    }
    alm.post(); // into the user form's working set
    close();
}

} // namespace tallora::administration
