#pragma once
// TfrmBus_NTC: "Buscar - Nota de Credito": finds credit notes by number
// ("ID. Factura" chosen: the note's own key), by customer or by salesman, and
// moves the credit-note list to the one chosen from the results. The list's
// pop-up item that opens it is disabled, as it always was.

#include "invoicing/InvoicingContext.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <memory>

namespace tallora::invoicing {

class TfrmBus_NTC : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    TfrmBus_NTC(InvoicingContext main, tallora::data::Dataset& notes, QWidget* parent = nullptr);
    ~TfrmBus_NTC() override;

    enum Mode { ByNumber, ByCustomer, BySalesman };

    QComboBox* cbxBuscarpor;
    tallora::ui::SpinEdit* speIDNotadeCredito;
    QGroupBox* grpRelacionate;
    tallora::ui::Grid* grdClientes;
    tallora::ui::Grid* grdVendedores;
    QGroupBox* grpResultados;
    tallora::ui::Grid* grdDatos;
    QPushButton* cmdBuscar;
    QPushButton* cmdSeleccionar;

    void cbxBuscarporChange();
    void cmdBuscarClick();
    void cmdSeleccionarClick();

    tallora::data::Dataset& customers() const { return *customers_; }
    tallora::data::Dataset& salesmen() const { return *salesmen_; }
    tallora::data::Dataset& results() const { return *results_; }

private:
    QPointer<tallora::data::Dataset> notes_;
    std::unique_ptr<tallora::data::Dataset> customers_;
    std::unique_ptr<tallora::data::Dataset> salesmen_;
    std::unique_ptr<tallora::data::Dataset> results_;
};

} // namespace tallora::invoicing
