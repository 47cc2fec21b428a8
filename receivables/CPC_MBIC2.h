#pragma once
// TfrmMan_BIC2: one opening balance of a customer ("Clientes - Balance Inicial
// CXC - Creacion/Edicion"): customer, date, value, currency, rate and notes.
// The save writes the balance, its entry "[CXC][BIC][<id>]" (debit the
// receivables account, credit the adjustments account, at the balance's rate
// in another currency) and both twins in one transaction.

#include "common/MaintenanceWindows.h"
#include "receivables/ReceivablesContext.h"

#include <QLineEdit>

namespace tallora::receivables {

class TfrmMan_BIC2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_BIC2(ReceivablesContext main, QWidget* parent = nullptr);

    QLineEdit* txtCodigo;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LookupCombo* cbxCliente;
    tallora::ui::LineEdit* txtValor;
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
    int receivables_ = 0;
    int adjustments_ = 0;
};

} // namespace tallora::receivables
