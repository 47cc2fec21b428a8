#pragma once
// TfrmMan_BIB2: one opening balance of a bank account ("Cuentas - Balance
// Inicial Banco - Creacion/Edicion"): account, date, value, rate and notes.
// The save writes, in one transaction, the balance, its entry
// "[CBN][BIB][<id>]" (debit the account's ledger account, credit the
// adjustments account, at the balance's rate when the account is in another
// currency), its bank-ledger row of type 1 and the twins of all three.

#include "bank/BankContext.h"
#include "common/MaintenanceWindows.h"

#include <QLineEdit>

namespace tallora::bank {

class TfrmMan_BIB2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_BIB2(BankContext main, QWidget* parent = nullptr);

    QLineEdit* txtCodigo;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LookupCombo* cbxNombreCta;
    tallora::ui::LookupCombo* cbxNoCuenta;
    tallora::ui::LineEdit* txtValor;
    tallora::ui::LineEdit* txtTasa;
    tallora::ui::Memo* memNotas;

protected:
    bool checkRecord() override;
    // The accounts and currency the balance posts with, read with the save.
    void beforePost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;

private:
    int ledgerAccount_ = 0;
    int adjustments_ = 0;
    bool foreign_ = false;
};

} // namespace tallora::bank
