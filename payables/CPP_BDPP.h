#pragma once
// TfrmBus_DPP: "Buscar - Decuento": finds discounts by number ("ID.
// Decuento"), by the number of their journal entry ("Cod. Decuento"), or by
// supplier ("Proveedor", and "Socio", the business partner, which is the
// supplier too: discounts name no other party), and moves the discount list
// to the one chosen from the results.

#include "payables/PayablesContext.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <memory>

namespace tallora::payables {

class TfrmBus_DPP : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    TfrmBus_DPP(PayablesContext main, tallora::data::Dataset& discounts, QWidget* parent = nullptr);
    ~TfrmBus_DPP() override;

    QComboBox* cbxBuscarpor;
    QLineEdit* txtIDDecuento;
    tallora::ui::Grid* grdRelacionate;
    tallora::ui::Grid* grdDatos;
    QPushButton* cmdBuscar;
    QPushButton* cmdSeleccionar;

    void cbxBuscarporChange();
    void cmdBuscarClick();
    void cmdSeleccionarClick();

    tallora::data::Dataset& results() const { return *results_; }
    tallora::data::Dataset& suppliers() const { return *suppliers_; }

private:
    bool busy();

    QPointer<tallora::data::Dataset> discounts_;
    std::unique_ptr<tallora::data::Dataset> suppliers_;
    std::unique_ptr<tallora::data::Dataset> results_;
};

} // namespace tallora::payables
