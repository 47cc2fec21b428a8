#pragma once
// TfrmMan_DVC2: one returned check ("Movimientos - Cheques Devueltos -
// Creacion/Edicion"): the check's bank and number, date, customer, the
// company's bank account that returned it (by name or by number), amount,
// commission and whether it is charged to the customer, notes. The save
// writes it with its entry, ledger rows and twins in one unit of work
// (ReturnedCheckPosting.h); an edit keeps its entry.

#include "common/MaintenanceWindows.h"
#include "receivables/ReceivablesContext.h"

namespace tallora::receivables {

class TfrmMan_DVC2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_DVC2(ReceivablesContext main, QWidget* parent = nullptr);

    tallora::ui::LookupCombo* cbxBanco;
    tallora::ui::LineEdit* txtNumero;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LookupCombo* cbxCliente;
    tallora::ui::LookupCombo* cbxNombreCta;
    tallora::ui::LookupCombo* cbxNoCuenta;
    tallora::ui::LineEdit* txtMonto;
    tallora::ui::LineEdit* txtComision;
    tallora::ui::CheckBox* chxCargarComision;
    tallora::ui::Memo* memNotas;

protected:
    bool checkRecord() override;
    void beforePost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
};

} // namespace tallora::receivables
