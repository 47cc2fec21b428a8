/*
 * Lets the user pick the period of the minor-expense row that TfrmGen_RGM appended, then opens the
 * register form on that row and has it generate its lines. Cancelling closes the choice and
 * reopens the options.
 */
#include "accounting/CON_GRGM2.h"

#include "accounting/CON_GRGM.h"
#include "accounting/CON_MEN.h"
#include "accounting/CON_MRGM2.h"
#include "accounting/DAT_CON.h"

namespace tallora::accounting {

using namespace tallora;

TfrmGen_RGM2::TfrmGen_RGM2(TfrmMen_Con& main, QWidget* parent)
    : RegisterPeriodChoice(main, *main.data().DAT_RGM, QStringLiteral("PAN_RGM"),
                           QStringLiteral("PRD_RGM"), QStringLiteral("frmGen_RGM2"), parent),
      main_(main) {
    connect(cmdSeleccionar, &QPushButton::clicked, this, [this] { cmdSeleccionarClick(); });
    connect(cmdCancelar, &QPushButton::clicked, this, [this] { cmdCancelarClick(); });
}

TfrmMan_RGM2* TfrmGen_RGM2::cmdSeleccionarClick() {
    showPeriod();
    // Takes over the pending row, or drops it and returns null. Either way this form must not
    // treat the row as its own any more, hence markSelected() before close().
    TfrmMan_RGM2* editor = OpenNewMinorExpenseRegister(main_);
    // Without a fiscal number the row is gone already.
    markSelected();
    // A null editor leaves nothing to regenerate, but the period form still closes and the caller
    // gets the null.
    if (editor)
        editor->cmdRegenerarClick();
    close();
    return editor;
}

TfrmGen_RGM* TfrmGen_RGM2::cmdCancelarClick() {
    TfrmMen_Con& main = main_;
    close();
    auto* options = new TfrmGen_RGM(main);
    options->setOpenedBy(main.GastosMenores1);
    main.showChild(options);
    return options;
}

} // namespace tallora::accounting
