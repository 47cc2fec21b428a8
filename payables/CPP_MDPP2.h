#pragma once
// TfrmMan_DPP2: one discount on a supplier invoice ("Descuentos"): date,
// supplier, amount (read-only), the invoice's currency and origin, concept.
// The save posts its entry and application and settles the invoice when it
// covers it (SaveDiscount). Opened from the selection, a saved discount
// closes the selection too.

#include "common/MaintenanceWindows.h"
#include "payables/PayablesContext.h"

#include <QPointer>

namespace tallora::payables {

class TfrmMan_DPP2 : public EditWindow {
    Q_OBJECT
public:
    // `debt` is what the discount may cover; `selection` the selection it was
    // opened from (none from the list).
    TfrmMan_DPP2(PayablesContext main, tallora::data::Money debt, QWidget* selection = nullptr);

    QLineEdit* txtCodigo;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtProveedor;
    tallora::ui::LineEdit* txtMonto;
    tallora::ui::LookupCombo* cbxMoneda;
    tallora::ui::LookupCombo* cbxOrigen;
    tallora::ui::Memo* memConcepto;

    // The save; a refusal of SaveDiscount shown as the checks' messages are.
    void cmdAceptarClick() override;
    bool Guar = false;

protected:
    bool checkRecord() override;
    int saveRecord() override;
    void afterSave(int key) override;

private:
    tallora::data::Money debt_;
    QPointer<QWidget> selection_;
};

} // namespace tallora::payables
