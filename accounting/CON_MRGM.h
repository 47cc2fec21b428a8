#pragma once
// TfrmMan_RGM: the minor-expense registers ("Mantenimiento - Registro de
// Gastos Menores"), with their search TfrmBus_RGM ("Buscar - Reg. de Gastos
// Menores") and the register's print.

#include "accounting/registers/RegisterList.h"

namespace tallora::accounting {

class TfrmMan_RGM2;

class TfrmMan_RGM : public RegisterList {
    Q_OBJECT
public:
    explicit TfrmMan_RGM(TfrmMen_Con& main, QWidget* parent = nullptr);
    void cmdImprimirClick() override;
};

} // namespace tallora::accounting
