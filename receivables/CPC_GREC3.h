#pragma once
// TfrmGen_Rec3 ("Seleccionar - Factura"): the cash invoices of the book
// waiting to be collected; the receipt pays the chosen one.

#include "receivables/ReceiptPicker.h"

namespace tallora::receivables {

class TfrmGen_Rec3 : public ReceiptPicker {
    Q_OBJECT
public:
    explicit TfrmGen_Rec3(TfrmMen_CPC& main, QWidget* parent = nullptr);
    QString CCondicion;

protected:
    tallora::data::Money fill(tallora::data::Dataset& rec) override;
};

} // namespace tallora::receivables
