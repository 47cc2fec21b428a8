#pragma once
// TfrmMan_CCT2 / TfrmMan_DCT2: one concept of the bank's credit or debit
// notes ("Notas de Credito - Cuentas", "Notas de Debito - Cuentas"): its name,
// the ledger account its note lines post to, and a description. One form for
// both kinds; the master table says which. Saved as the other masters are,
// its twin carrying the twin ledger account.

#include "common/Masters.h"

#include <memory>

class AccountPicker;

namespace tallora::bank {

class TfrmMan_CCT2 : public EditWindow {
    Q_OBJECT
public:
    TfrmMan_CCT2(TfrmMen& main, const MasterTwins& twins, const MasterTable& master,
                 tallora::data::Dataset& dataset, QWidget* parent = nullptr);
    ~TfrmMan_CCT2() override;

    tallora::ui::LineEdit* txtNombre;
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
