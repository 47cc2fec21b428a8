/*
 * Starts a new purchase register by appending a row to the shared DAT_RBS dataset, then opens
 * either the period choice or the blank register form, which carry on with that row.
 */
#include "accounting/CON_GRBS.h"

#include "accounting/CON_GRBS2.h"
#include "accounting/CON_MEN.h"
#include "accounting/CON_MRBS2.h"
#include "accounting/DAT_CON.h"

namespace tallora::accounting {

using namespace tallora;

TfrmGen_RBS::TfrmGen_RBS(TfrmMen_Con& main, QWidget* parent)
    : RegisterOptions(QStringLiteral("frmGen_RBS"), QStringLiteral("Compras de Bienes y Servicios"),
                      parent),
      main_(main) {
    connect(cmdPeriodo, &QPushButton::clicked, this, [this] { cmdPeriodoClick(); });
    connect(cmdBlanco, &QPushButton::clicked, this, [this] { cmdBlancoClick(); });
}

// Today is read once, so date, year and month agree even around midnight. The row is filled but
// not posted here.
void TfrmGen_RBS::appendRegister() {
    data::Dataset& rbs = *main_.data().DAT_RBS;
    const QDate today = QDate::currentDate();
    rbs.append();
    rbs.setValue("FCH_RBS", today);
    rbs.setValue("PAN_RBS", QString::number(today.year()));
    rbs.setValue("COD_MES", today.month());
    rbs.setValue("PRD_RBS", QString());
    rbs.setValue("TMFC_RBS", data::Money());
    rbs.setValue("TIMP1_RBS", data::Money());
    rbs.setValue("TIMP2_RBS", data::Money());
    close();
}

// The main window is taken into a local first, because appendRegister closes this form and nothing
// after it should read a member.
TfrmGen_RBS2* TfrmGen_RBS::cmdPeriodoClick() {
    TfrmMen_Con& main = main_;
    appendRegister();
    auto* period = new TfrmGen_RBS2(main);
    period->setOpenedBy(main.ComprasdeBienesyServicios1);
    main.showChild(period);
    return period;
}

TfrmMan_RBS2* TfrmGen_RBS::cmdBlancoClick() {
    TfrmMen_Con& main = main_;
    appendRegister();
    return OpenNewPurchaseRegister(main);
}

} // namespace tallora::accounting
