#pragma once
// TfrmGen_RBS: how a new purchase register 606 starts ("Generacion -
// Opciones"): from a period's documents or blank. Either option appends the
// new DAT_RBS row (today, this year and month, no period yet, totals 0).
// TfrmGen_RBS2: the period of a register generated from the documents
// ("Seleccionar Periodo"); "&Seleccionar" opens the register form and runs
// "&Regenerar" on it.

#include "accounting/registers/RegisterStart.h"

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_RBS2;

class TfrmGen_RBS : public RegisterOptions {
    Q_OBJECT
public:
    explicit TfrmGen_RBS(TfrmMen_Con& main, QWidget* parent = nullptr);

    class TfrmGen_RBS2* cmdPeriodoClick();
    TfrmMan_RBS2* cmdBlancoClick();

private:
    void appendRegister();

    TfrmMen_Con& main_;
};

class TfrmGen_RBS2 : public RegisterPeriodChoice {
    Q_OBJECT
public:
    explicit TfrmGen_RBS2(TfrmMen_Con& main, QWidget* parent = nullptr);

    TfrmMan_RBS2* cmdSeleccionarClick();
    TfrmGen_RBS* cmdCancelarClick();

private:
    TfrmMen_Con& main_;
};

} // namespace tallora::accounting
