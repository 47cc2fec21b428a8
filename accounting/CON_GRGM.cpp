/*
 * Starts a minor-expense register. Both options first append a DAT_RGM row with default values and
 * close this form, leaving the row unposted in the shared dataset. The blank option goes straight
 * to OpenNewMinorExpenseRegister, while the period option opens a form that calls the same
 * function later. Whichever window comes next works on that one pending row.
 */
#include "accounting/CON_GRGM.h"

#include "accounting/CON_GRGM2.h"
#include "accounting/CON_MEN.h"
#include "accounting/CON_MRGM2.h"
#include "accounting/DAT_CON.h"

namespace tallora::accounting {

using namespace tallora;

// Expects the new row to be pending in DAT_RGM already. A null result means the row is gone, so
// callers must test it before using the form.
TfrmMan_RGM2* OpenNewMinorExpenseRegister(TfrmMen_Con& main) {
    data::Dataset& rgm = *main.data().DAT_RGM;
    TfrmMan_RGM2* editor = nullptr;
    try {
        editor = new TfrmMan_RGM2(main);
    } catch (...) {
        // No form exists yet to take charge of the row, so it is dropped here before the exception
        // goes on to the caller.
        if (rgm.isEditing())
            rgm.cancel();
        throw;
    }
    if (!editor->isOpen()) {
        editor->close(); // the row goes with it
        return nullptr;
    }
    editor->setWindowTitle(QStringLiteral("Registro de Gastos Menores - Generar"));
    editor->requireRights([&main] { return main.mayDo(AccountingMenu::Entradas); });
    editor->setOpenedBy(main.GastosMenores1);
    main.showChild(editor);
    return editor;
}

TfrmGen_RGM::TfrmGen_RGM(TfrmMen_Con& main, QWidget* parent)
    : RegisterOptions(QStringLiteral("frmGen_RGM"), QStringLiteral("Gastos Menores"), parent),
      main_(main) {
    connect(cmdPeriodo, &QPushButton::clicked, this, [this] { cmdPeriodoClick(); });
    connect(cmdBlanco, &QPushButton::clicked, this, [this] { cmdBlancoClick(); });
}

// Fills the period from today's date: in March 2024, PAN_RGM becomes the text "2024" and COD_MES
// the number 3. It closes the form at the end, so callers copy main_ to a local before calling it.
void TfrmGen_RGM::appendRegister() {
    data::Dataset& rgm = *main_.data().DAT_RGM;
    const QDate today = QDate::currentDate();
    rgm.append();
    rgm.setValue("FCH_RGM", today);
    rgm.setValue("PAN_RGM", QString::number(today.year()));
    rgm.setValue("COD_MES", today.month());
    rgm.setValue("PRD_RGM", QString());
    rgm.setValue("COD_DOC", 0);
    rgm.setValue("TOT_RGM", data::Money());
    close();
}

TfrmGen_RGM2* TfrmGen_RGM::cmdPeriodoClick() {
    TfrmMen_Con& main = main_;
    appendRegister();
    auto* period = new TfrmGen_RGM2(main);
    period->setOpenedBy(main.GastosMenores1);
    main.showChild(period);
    return period;
}

TfrmMan_RGM2* TfrmGen_RGM::cmdBlancoClick() {
    TfrmMen_Con& main = main_;
    appendRegister();
    return OpenNewMinorExpenseRegister(main);
}

} // namespace tallora::accounting
