#pragma once
// TfrmMan_BIP2: one opening balance of a supplier ("Proveedores - Balance
// Inicial CXC - Creacion/Edicion"): supplier, date, value, origin, currency,
// rate and notes. The save writes the balance, its entry "[CXP][BIP][<id>]"
// (credit the payables account of its origin, debit the adjustments
// account, at the balance's rate in another currency) and both twins in one
// transaction.

#include "common/MaintenanceWindows.h"
#include "payables/PayablesContext.h"
#include "posting/SettingAccounts.h"

#include <QLineEdit>

namespace tallora::payables {

class TfrmMan_BIP2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_BIP2(PayablesContext main, QWidget* parent = nullptr);

    QLineEdit* txtCodigo;
    tallora::ui::LookupCombo* cbxProveedor;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtValor;
    tallora::ui::LookupCombo* cbxOrigen;
    tallora::ui::LookupCombo* cbxMoneda;
    tallora::ui::LineEdit* txtTasa;
    tallora::ui::Memo* memNotas;

protected:
    bool checkRecord() override;
    // The accounts the balance posts to, read with the save.
    void beforePost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;

private:
    SettingAccount payables_;
    SettingAccount adjustments_;
};

} // namespace tallora::payables
