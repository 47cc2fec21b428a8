/*
 * Starts a new sales register by appending a row to the shared DAT_RBS2 dataset, then opens either
 * the year choice or the blank register form.
 */
#include "accounting/CON_GRBS21.h"

#include "accounting/CON_GRBS22.h"
#include "accounting/CON_MEN.h"
#include "accounting/CON_MRBS22.h"
#include "accounting/DAT_CON.h"

namespace tallora::accounting {

using namespace tallora;

TfrmGen_RBS21::TfrmGen_RBS21(TfrmMen_Con& main, QWidget* parent)
    : RegisterOptions(QStringLiteral("frmGen_RBS21"),
                      QStringLiteral("Ventas de Bienes y Servicios"), parent),
      main_(main) {
    connect(cmdPeriodo, &QPushButton::clicked, this, [this] { cmdPeriodoClick(); });
    connect(cmdBlanco, &QPushButton::clicked, this, [this] { cmdBlancoClick(); });
}

// Sets the year as text, such as "2024", and unlike the purchase register sets no month or period.
// Closing comes last, once the row is filled.
void TfrmGen_RBS21::appendRegister() {
    data::Dataset& rbs = *main_.data().DAT_RBS2;
    const QDate today = QDate::currentDate();
    rbs.append();
    rbs.setValue("FCH_RBS", today);
    rbs.setValue("PAN_RBS", QString::number(today.year()));
    rbs.setValue("TMFC_RBS", data::Money());
    rbs.setValue("TIMP_RBS", data::Money());
    close();
}

// Uses a local main, since this form is already closed when the next one is created and shown.
TfrmGen_RBS22* TfrmGen_RBS21::cmdPeriodoClick() {
    TfrmMen_Con& main = main_;
    appendRegister();
    auto* period = new TfrmGen_RBS22(main);
    period->setOpenedBy(main.VentasdeBienesyServicios1);
    main.showChild(period);
    return period;
}

TfrmMan_RBS22* TfrmGen_RBS21::cmdBlancoClick() {
    TfrmMen_Con& main = main_;
    appendRegister();
    return OpenNewSalesRegister(main);
}

} // namespace tallora::accounting
