#pragma once
// TfrmBus_FAC ("Buscar - Factura"): finds invoices by their number ("ID.
// Factura"), their work order ("ID. Orden"), their owner ("Propietario") or
// their billed party ("Facturado a"), and moves the invoice list to the one
// chosen from the results (not while an invoice is being worked on).

#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <memory>

namespace tallora::invoicing {

class TfrmMen_FCT;

class TfrmBus_FAC : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    TfrmBus_FAC(TfrmMen_FCT& main, tallora::data::Dataset& invoices, QWidget* parent = nullptr);
    ~TfrmBus_FAC() override;

    enum Mode { ByInvoice, ByOrder, ByOwner, ByBilledParty };

    QComboBox* cbxBuscarpor;
    QLabel* lblNumero;
    QLineEdit* txtNumero;
    QGroupBox* grpRelacionate;
    tallora::ui::Grid* grdClientes;
    QGroupBox* grpResultados;
    tallora::ui::Grid* grdDatos;
    QPushButton* cmdBuscar;
    QPushButton* cmdSeleccionar;

    void cbxBuscarporChange();
    void cmdBuscarClick();
    void cmdSeleccionarClick();

    tallora::data::Dataset& customers() const { return *customers_; }
    tallora::data::Dataset& results() const { return *results_; }

private:
    QPointer<tallora::data::Dataset> invoices_;
    std::unique_ptr<tallora::data::Dataset> customers_;
    std::unique_ptr<tallora::data::Dataset> results_;
};

} // namespace tallora::invoicing
