/*
 * Edits the second account set without ever posting it. A copy of the pending changes is taken at
 * opening; accepting just sets a flag and closes, while any other way of closing cancels the row
 * and puts that copy back.
 */
#include "accounting/CON_MPMT2.h"

#include "accounting/CON_MEN.h"
#include "accounting/CON_MPMT.h"
#include "accounting/DAT_CON.h"
#include "data/Dataset.h"
#include "services/accounts/AccountPicker.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QVBoxLayout>

namespace tallora::accounting {

using namespace tallora;

TfrmMan_PMT2::TfrmMan_PMT2(TfrmMen_Con& main, QWidget* parent)
    : EditWindow(*main.data().DAT_PMT2, parent) {
    setObjectName(QStringLiteral("frmMan_PMT2"));
    setWindowTitle(QStringLiteral("Parametros - Cuentas Primas"));
    setClientSize(860, 390);
    data::Dataset& pmt2 = dataset();
    StartEditingParameterRow(pmt2); // the parameter form has already done so
    atOpening_ = std::make_unique<PendingChanges>(pmt2);
    accounts_ = AccountPicker::openAccountList(main.connection());

    pgcCuentas = new PostingAccountPages(pmt2, *accounts_);
    auto* group = new QGroupBox(QStringLiteral("Cuentas Primas:"));
    (new QVBoxLayout(group))->addWidget(pgcCuentas);
    fields()->addRow(group);
}

TfrmMan_PMT2::~TfrmMan_PMT2() = default;

void TfrmMan_PMT2::cmdAceptarClick() {
    // The row is posted by the parameter form's "&Aceptar".
    accepted_ = true;
    close();
}

void TfrmMan_PMT2::closeEvent(QCloseEvent* event) {
    if (!accepted_) {
        data::Dataset& pmt2 = dataset();
        if (pmt2.isEditing())
            pmt2.cancel();
        // cancel() also drops changes accepted in an earlier opening, so they are restored here.
        // An account set to A and accepted, then reopened, set to B and cancelled, ends as A.
        atOpening_->reapply();
    }
    EditWindow::closeEvent(event);
}

} // namespace tallora::accounting
