#pragma once
// The vehicle search of invoicing ("Valor:", "Buscar por:" Todo, Placa,
// Chassis, NIV, Marca, Color or Datos del Propietario; each part "contains
// the typed text", taken literally): VehicleSearch is what the two windows
// that use it share. TfrmMan_FAC4 ("Buscar - Vehiculo") serves the invoice
// editor's button: the vehicle chosen goes into the invoice and its rule
// runs. TfrmGen_FAC4 ("Generar - Facturas - Vehiculo") is the vehicle step of
// a blank invoice, among the owner's vehicles (its own or insured by it):
// "&Siguiente" bills the vehicle's insurer when it has one and opens the
// editor, "&Anterior" goes back to the owner step; closed any other way, the
// new invoice is cancelled.
//
// One unit: both windows are VehicleSearch with a different end, a few lines
// each.

#include "common/MaintenanceWindows.h"

#include <functional>

namespace tallora::invoicing {

class TfrmMen_FCT;
class TfrmGen_FAC3;
class TfrmMan_FAC2;

class VehicleSearch : public ChoiceSearchWindow {
    Q_OBJECT
public:
    // The criteria in their order in "Buscar por:".
    enum Criterion { Todo, Placa, Chassis, NIV, Marca, Color, DatosdelPropietario };

protected:
    // `owner` above 0 keeps the search to the vehicles of that customer.
    VehicleSearch(const QString& caption, TfrmMen_FCT& main, int owner, QWidget* parent);
    TfrmMen_FCT& main_;
};

class TfrmMan_FAC4 : public VehicleSearch {
    Q_OBJECT
public:
    // `vehicleRule` runs after the vehicle is set in the invoice (the
    // editor's rule); the window stays open.
    TfrmMan_FAC4(TfrmMen_FCT& main, std::function<void()> vehicleRule, QWidget* parent = nullptr);

private:
    std::function<void()> vehicleRule_;
};

class TfrmGen_FAC4 : public VehicleSearch {
    Q_OBJECT
public:
    explicit TfrmGen_FAC4(TfrmMen_FCT& main, QWidget* parent = nullptr);

    bool Gen = false;
    QLabel* lblVehiculo; // the vehicle chosen, by its reference
    QPushButton* cmdAnterior;
    QPushButton* cmdSiguiente;

    TfrmGen_FAC3* cmdAnteriorClick();
    // The editor; null after "No ha Seleccionado el Vehiculo".
    TfrmMan_FAC2* cmdSiguienteClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showVehicle();
};

} // namespace tallora::invoicing
