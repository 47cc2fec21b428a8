#pragma once
// TfrmMan_CBN2: one bank account ("Cuentas de Banco - Creacion/Edicion"): its
// bank, name and number, the bank officer, the kind of account, currency and
// the ledger account that stands for it in the journal. Saved as the other
// masters are, its twin carrying the twins' bank and ledger account.

#include "common/Masters.h"

class AccountPicker;

namespace tallora::bank {

class TfrmMan_CBN2 : public EditWindow {
    Q_OBJECT
public:
    TfrmMan_CBN2(TfrmMen& main, const MasterTwins& twins, const MasterTable& master,
                 tallora::data::Dataset& dataset, QWidget* parent = nullptr);
    ~TfrmMan_CBN2() override;

    tallora::ui::LookupCombo* cbxBanco;
    tallora::ui::LineEdit* txtNombre;
    tallora::ui::LineEdit* txtNoCuenta;
    tallora::ui::LineEdit* txtEjecutivo;
    tallora::ui::LineEdit* txtTelefono;
    tallora::ui::LineEdit* txtCelular;
    tallora::ui::LineEdit* txtFax;
    tallora::ui::RadioGroup* rgpTipo;
    tallora::ui::LookupCombo* cbxMoneda;
    AccountPicker* pckCuenta;
    tallora::ui::Memo* memDescripcion;

protected:
    bool checkRecord() override;
    void mirrorCopy(int key, tallora::data::DatasetState state) override;

private:
    const MasterTwins& twins_;
    const MasterTable& master_;
    std::unique_ptr<tallora::data::Dataset> accounts_;
};

} // namespace tallora::bank
