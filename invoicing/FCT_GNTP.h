#pragma once
// Starting an order note:
// TfrmGen_NTP, "Generacion - Opciones": "En Base a una &Cotizacion" (the
// quotation choice) or "En &Blanco" (an empty note for the editor).
// TfrmGen_NTP2, "Seleccionar Cotizacion": an open quotation whose customer,
// terms, totals and lines the new note takes; closed without a choice it
// gives the options back.
//
// One unit: the quotation choice is the options' second step and is opened by
// nothing else.

#include "common/ListChoice.h"
#include "common/OptionsWindow.h"
#include "invoicing/InvoicingContext.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QPushButton>
#include <functional>
#include <memory>

namespace tallora::data {
class Dataset;
}

namespace tallora::invoicing {

class TfrmMan_NTP2;
class TfrmGen_NTP2;

class TfrmGen_NTP : public OptionsWindow {
    Q_OBJECT
public:
    explicit TfrmGen_NTP(InvoicingContext main, QWidget* parent = nullptr);

    QPushButton* cmdCotizacion;
    QPushButton* cmdBlanco;

    TfrmGen_NTP2* cmdCotizacionClick();
    TfrmMan_NTP2* cmdBlancoClick();

    // The values every new note starts with (today, zeros, the parameters'
    // rates).
    static void StartNote(tallora::data::Connection& db, tallora::data::Dataset& note);

private:
    InvoicingContext main_;
    bool GEN_NTP = false;
};

class TfrmGen_NTP2 : public ListChoice {
    Q_OBJECT
public:
    explicit TfrmGen_NTP2(InvoicingContext main, QWidget* parent = nullptr);

    tallora::ui::Grid* grdCotizaciones;
    tallora::data::Dataset& quotations() const { return list(); }

    TfrmMan_NTP2* cmdSeleccionarClick();

protected:
    void choose() override { cmdSeleccionarClick(); }
    void closeEvent(QCloseEvent* event) override;

private:
    InvoicingContext main_;
    bool GEN_NTP = false;
};

} // namespace tallora::invoicing
