#pragma once
// Starting a credit note: the options TfrmGen_NTC ("Generacion - Opciones":
// "En Base a una &Factura" or "En &Blanco") and the invoice choice
// TfrmGen_NTC2 ("Seleccionar Factura"), which offers every invoice not
// annulled. Each hands over to the editor TfrmMan_NTC2 over a new note:
// from an invoice, its lines scaled by the deductible factor and the first
// service line taking the rounding; blank, empty.
//
// One unit: the invoice choice is the options' second step and is opened by
// nothing else.

#include "common/ListChoice.h"
#include "common/OptionsWindow.h"
#include "invoicing/InvoicingContext.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QPushButton>

class QAction;

namespace tallora::invoicing {

class TfrmMan_NTC2;
class TfrmGen_NTC2;

class TfrmGen_NTC : public OptionsWindow {
    Q_OBJECT
public:
    explicit TfrmGen_NTC(InvoicingContext main, QWidget* parent = nullptr);

    QPushButton* cmdFactura;
    QPushButton* cmdBlanco;

    TfrmGen_NTC2* cmdFacturaClick();
    TfrmMan_NTC2* cmdBlancoClick();
    // Whether this form handed over to the next step.
    bool GEN_NTC = false;
    // The menu item kept disabled from this form to the editor's close.
    QAction* menuItem = nullptr;

private:
    InvoicingContext main_;
};

class TfrmGen_NTC2 : public ListChoice {
    Q_OBJECT
public:
    explicit TfrmGen_NTC2(InvoicingContext main, QWidget* parent = nullptr);

    tallora::ui::Grid* grdFacturas;

    tallora::data::Dataset& invoices() const { return list(); }
    TfrmMan_NTC2* cmdSeleccionarClick();
    bool GEN_NTC = false;
    QAction* menuItem = nullptr;

protected:
    void choose() override;
    // Closed without handing over: the options come back.
    void closeEvent(QCloseEvent* event) override;

private:
    InvoicingContext main_;
};

// Opens the editor over a new note the way the two starts share: the note
// appended to the data module's DAT_NTC and filled by `fill` (given the
// editor's line key), then the editor's start; null when no fiscal number is
// left (the editor closed) or the dataset already holds a note being worked on.
TfrmMan_NTC2* OpenNewCreditNote(InvoicingContext main, const QString& caption,
                                const std::function<void(TfrmMan_NTC2&)>& fill);

} // namespace tallora::invoicing
