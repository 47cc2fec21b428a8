#pragma once
// TfrmGen_Rec2 ("Seleccionar - Orden de Pedido"): the work orders in process
// of the database's side; the receipt is an advance on the chosen one.

#include "receivables/ReceiptPicker.h"

namespace tallora::receivables {

class TfrmGen_Rec2 : public ReceiptPicker {
    Q_OBJECT
public:
    explicit TfrmGen_Rec2(TfrmMen_CPC& main, QWidget* parent = nullptr);

protected:
    tallora::data::Money fill(tallora::data::Dataset& rec) override;
};

} // namespace tallora::receivables
