#pragma once
// TfrmMan_RPI: the informal-supplier registers ("Mantenimiento - Registro
// Proveedores Informales"), with their search TfrmBus_RPI ("Buscar - Reg. de
// Proveedores Informales"). "&Imprimir" has no action: these registers have
// no printed form.

#include "accounting/registers/RegisterList.h"

namespace tallora::accounting {

class TfrmMan_RPI : public RegisterList {
    Q_OBJECT
public:
    explicit TfrmMan_RPI(TfrmMen_Con& main, QWidget* parent = nullptr);
};

} // namespace tallora::accounting
