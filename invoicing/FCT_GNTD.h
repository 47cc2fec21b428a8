#pragma once
// TfrmGen_NTD: "Seleccionar Factura", the invoice a new debit note annuls
// (every invoice but the annulled ones). "&Seleccionar" starts the note with
// the invoice's customer, lines, totals and currency and opens its editor.

#include "invoicing/InvoicingContext.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QPushButton>
#include <memory>

namespace tallora::data {
class Dataset;
}

namespace tallora::invoicing {

class TfrmMan_NTD2;

class TfrmGen_NTD : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmGen_NTD(InvoicingContext main, QWidget* parent = nullptr);
    ~TfrmGen_NTD() override;

    tallora::ui::Grid* grdFacturas;
    QPushButton* cmdSeleccionar;
    QPushButton* cmdCancelar;

    // The editor it opened, or null (no invoice, no right, no fiscal number).
    TfrmMan_NTD2* cmdSeleccionarClick();
    tallora::data::Dataset& invoices() const { return *invoices_; }

    // The note's values from invoice `invoice`, on DAT_NTD's new row: the
    // discounts of both sections as one percentage of the lines' sum, so that
    // the note's discount is the invoice's.
    static void StartNote(tallora::data::Dataset& note, tallora::data::Dataset& invoice,
                          tallora::data::Money linesSum);

private:
    InvoicingContext main_;
    std::unique_ptr<tallora::data::Dataset> invoices_;
    bool GEN_NTD = false;
};

} // namespace tallora::invoicing
