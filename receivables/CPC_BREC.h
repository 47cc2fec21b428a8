#pragma once
// TfrmBus_REC: "Buscar - Recibo": finds receipts by number ("ID. Recibo"),
// by customer ("Cliente") or by salesman ("Socio"), and moves the receipt
// list to the one chosen from the results.

#include "receivables/ReceivablesContext.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <memory>

namespace tallora::receivables {

class TfrmBus_REC : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    TfrmBus_REC(ReceivablesContext main, tallora::data::Dataset& receipts,
                QWidget* parent = nullptr);
    ~TfrmBus_REC() override;

    enum Mode { ByNumber, ByCustomer, BySalesman };

    QComboBox* cbxBuscarpor;
    QLineEdit* txtIDRecibo;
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
    bool busy();
    QPointer<tallora::data::Dataset> receipts_;
    std::unique_ptr<tallora::data::Dataset> customers_;
    std::unique_ptr<tallora::data::Dataset> salesmen_;
    std::unique_ptr<tallora::data::Dataset> results_;
};

} // namespace tallora::receivables
