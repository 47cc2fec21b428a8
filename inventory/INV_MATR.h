#pragma once
// TfrmMan_ATR: the article list ("Mantenimiento - Catalogo de Productos") on a
// query of its own: the kind filter, the search by id, code or name, add, edit
// and delete articles, and the search window from the pop-up "Buscar".

#include "common/MaintenanceWindows.h"
#include "inventory/InventoryContext.h"

class QComboBox;

namespace tallora::inventory {

class TfrmMan_ATR2;

class TfrmMan_ATR : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_ATR(InventoryContext main, QWidget* parent = nullptr);

    QComboBox* cbxClasificacion; // "Todos", "Bien", "Servicio", "Material", "Pinturas"
    QComboBox* cbxBuscarPor;     // "Ninguno", "ID. Producto", "Cod. Producto", "Nombre"
    QLineEdit* txtBuscar;
    QPushButton* cmdAgregar;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    // Runs the list's query for the kind and the search.
    void Buscar();
    // Each returns the edit form it opened, or null when refused.
    TfrmMan_ATR2* cmdAgregarClick();
    TfrmMan_ATR2* cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();

private:
    InventoryContext main_;
};

} // namespace tallora::inventory
