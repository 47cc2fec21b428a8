#pragma once
// TfrmMan_RPD2: one discount on a credit invoice ("Decuentos"): date,
// customer, amount (read-only), currency, retention type and concept. The
// save writes the discount with its entry, application, the invoice's state
// and the twins in one unit of work (SaveDiscount). Opened by the generator
// (a new row) or by the list (a stored one, its amount kept).

#include "common/MaintenanceWindows.h"
#include "data/Money.h"
#include "receivables/ReceivablesContext.h"

namespace tallora::receivables {

class TfrmMan_RPD2 : public EditWindow {
    Q_OBJECT
public:
    enum Origin { FromGenerator = 1, FromList = 2 };
    // `balance`: the most the discount may be, in the invoice's currency.
    TfrmMan_RPD2(ReceivablesContext main, tallora::data::Money balance, Origin origin,
                 QWidget* parent = nullptr);

    tallora::data::Money BAL_CXC;
    int COD_ORG;
    bool Gen_RPD = false; // saved
    QString CCondicion;

    QLineEdit* txtCodigo;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtCliente;
    tallora::ui::LineEdit* txtMonto;
    tallora::ui::LookupCombo* cbxMoneda;
    tallora::ui::LookupCombo* cbxRetencion;
    tallora::ui::Memo* memConcepto;

    // The save; a refusal of the data at that moment is shown as the checks' are.
    void cmdAceptarClick() override;

protected:
    bool checkRecord() override;
    int saveRecord() override;
    void afterSave(int key) override;
};

} // namespace tallora::receivables
