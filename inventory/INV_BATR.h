#pragma once
// TfrmBus_ATR: "Buscar - Producto": articles by id, or by code or name
// containing the text; "&Seleccionar" moves the list and the data module's
// articles to the chosen one (not while an article is being edited).

#include "common/MaintenanceWindows.h"
#include "data/Dataset.h"
#include "inventory/InventoryContext.h"

namespace tallora::inventory {

class TfrmMan_ATR;

class TfrmBus_ATR : public SearchWindow {
    Q_OBJECT
public:
    TfrmBus_ATR(InventoryContext main, TfrmMan_ATR* list, QWidget* parent = nullptr);

    QLineEdit* txtCodigo;
    QLineEdit* txtNombre;
    tallora::ui::Grid* grdResultados;
    QPushButton* cmdSeleccionar;

    void cmdBuscarClick() override;
    void cmdSeleccionarClick();

    tallora::data::Dataset& results() { return results_; }

private:
    InventoryContext main_;
    QPointer<TfrmMan_ATR> list_;
    tallora::data::Dataset results_;
};

} // namespace tallora::inventory
