#pragma once
// TfrmMan_ORD2221: the order list ("Mantenimiento - Listado de Ordenes"):
// orders by state, "&Buscar" by number in either book, and "&Actualizar",
// which opens the registration of the selected order.

#include "common/MaintenanceWindows.h"

class QComboBox;

namespace tallora::workshop {

class TfrmMen_ADT;
class TfrmMan_ORD2222;

class TfrmMan_ORD2221 : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_ORD2221(TfrmMen_ADT& main, QWidget* parent = nullptr);

    tallora::ui::RadioGroup* rgpOrdenes; // "Todas", "Abiertas", "Cerradas", "Canceladas"
    QLineEdit* txtOrden;
    QPushButton* cmdBuscar;
    QComboBox* cboLado; // "A", "B"
    QPushButton* cmdActualizar;

    // Re-reads the list for the state chosen in "Ordenes:".
    void rgpOrdenesClick();
    void cmdBuscarClick();
    // The registration opened, or null when refused.
    TfrmMan_ORD2222* cmdActualizarClick();

private:
    TfrmMen_ADT& main_;
};

} // namespace tallora::workshop
