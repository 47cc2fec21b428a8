#pragma once
// TfrmGen_NTD: "Seleccionar Factura", the invoice a new debit note annuls
// (every invoice but the annulled ones). "&Seleccionar" starts the note with
// the invoice's customer, lines, totals and currency and opens its editor.

#include "common/ListChoice.h"
#include "data/Money.h"
#include "invoicing/InvoicingContext.h"

namespace tallora::invoicing {

class TfrmMan_NTD2;

class TfrmGen_NTD : public ListChoice {
    Q_OBJECT
public:
    explicit TfrmGen_NTD(InvoicingContext main, QWidget* parent = nullptr);

    tallora::ui::Grid* grdFacturas;

    // The editor it opened, or null (no invoice, no right, no fiscal number).
    TfrmMan_NTD2* cmdSeleccionarClick();
    tallora::data::Dataset& invoices() const { return list(); }

    // The note's values from invoice `invoice`, on DAT_NTD's new row: the
    // discounts of both sections as one percentage of the lines' sum, so that
    // the note's discount is the invoice's.
    static void StartNote(tallora::data::Dataset& note, tallora::data::Dataset& invoice,
                          tallora::data::Money linesSum);

protected:
    void choose() override { cmdSeleccionarClick(); }

private:
    InvoicingContext main_;
    bool GEN_NTD = false;
};

} // namespace tallora::invoicing
