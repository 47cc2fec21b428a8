#pragma once
// TfrmMan_RPI2: the informal-supplier register ("Registro Proveedores
// Informales"): purchases from one supplier who issues no fiscal receipt,
// under a fiscal number of type 9, with their ITBIS and the ITBIS and ISR
// retained. New (the menu) or stored (the list's "&Editar"); the caller has
// put the data module's DAT_RPI in insert or edit state.

#include "accounting/registers/RegisterEditor.h"

namespace tallora::accounting {

extern const DocumentMirror InformalSupplierRegisterMirror;
extern const RegisterKind InformalSupplierRegister;

class TfrmMan_RPI2 : public RegisterEditor {
    Q_OBJECT
public:
    explicit TfrmMan_RPI2(TfrmMen_Con& main, QWidget* parent = nullptr);
    ~TfrmMan_RPI2() override;

    int DTA_COD = 0;
    tallora::ui::LookupCombo* cbxProveedor;

    QString beneficiary() const override;

    void cmdAnadirClick() override;
    void cmdRemoverClick() override;
    void cmdModificarClick() override;

protected:
    void computeTotals() override;
    bool extraChecks() override;

private:
    void openLine(const QString& caption);
};

} // namespace tallora::accounting
