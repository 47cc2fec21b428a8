#pragma once
// TfrmMan_CEPT2: an account line of a stock entry's invoice ("Cuentas -
// Añadir" / "Cuentas - Modificar"): the account by name, by its number typed
// in the code box (Enter looks it up) or through the account search
// TfrmBus_CEPT2, and the amount. A typed number must be an active account of
// the entry's 606 class, or of any class while the entry has none (the entry
// then takes the class found). It edits the current row of EPT_CTA, which the
// entry put in insert or edit state.

#include "common/MaintenanceWindows.h"
#include "inventory/INV_BEPT2.h"
#include "inventory/InventoryContext.h"

class QToolButton;

namespace tallora::inventory {

// Accounts by key, by number or by name, into EPT_CTA.COD_CTC.
extern const PickSearch TfrmBus_CEPT2;

class TfrmMan_CEPT2 : public EditWindow {
    Q_OBJECT
public:
    // `entry` is the stock entry being edited, `lines` its account lines.
    TfrmMan_CEPT2(InventoryContext main, tallora::data::Dataset& entry,
                  tallora::data::Dataset& lines, QWidget* parent = nullptr);

    tallora::ui::LookupCombo* cbxCuenta;
    tallora::ui::SpinEdit* speCodigo;
    QToolButton* cmdBuscar;
    tallora::ui::LineEdit* txtMonto;

    // Enter in the code box: the account with that number.
    bool speCodigoEnter();
    // The account search; choosing there shows the account's number here.
    PickSearchWindow* cmdBuscarClick();
    void cmdAceptarClick() override;

private:
    // The code box shows the number of the line's account (0 without one).
    void showCode();

    InventoryContext main_;
    tallora::data::Dataset& entry_;
};

} // namespace tallora::inventory
