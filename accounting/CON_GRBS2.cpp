/*
 * Lets the user choose the period for the new purchase register, then opens the register form and
 * has it regenerate, or returns to the options.
 */
#include "accounting/CON_GRBS2.h"

#include "accounting/CON_GRBS.h"
#include "accounting/CON_MEN.h"
#include "accounting/CON_MRBS2.h"
#include "accounting/DAT_CON.h"

namespace tallora::accounting {

using namespace tallora;

TfrmGen_RBS2::TfrmGen_RBS2(TfrmMen_Con& main, QWidget* parent)
    : RegisterPeriodChoice(main, *main.data().DAT_RBS, QStringLiteral("PAN_RBS"),
                           QStringLiteral("PRD_RBS"), QStringLiteral("frmGen_RBS2"), parent),
      main_(main) {
    connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { cmdSeleccionarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelarClick(); });
}

// The period is settled through the base class before the register form opens. This window closes
// last, after the regeneration has returned.
TfrmMan_RBS2* TfrmGen_RBS2::cmdSeleccionarClick() {
    showPeriod();
    markSelected();
    TfrmMan_RBS2* editor = OpenNewPurchaseRegister(main_);
    editor->cmdRegenerarClick();
    close();
    return editor;
}

// main is copied out before close(), so the rest does not touch this form.
TfrmGen_RBS* TfrmGen_RBS2::cmdCancelarClick() {
    TfrmMen_Con& main = main_;
    close();
    auto* options = new TfrmGen_RBS(main);
    options->setOpenedBy(main.ComprasdeBienesyServicios1);
    main.showChild(options);
    return options;
}

} // namespace tallora::accounting
