#pragma once
// TfrmGen_RBS: how a new purchase register 606 starts ("Generacion -
// Opciones"): from a period's documents or blank. Either option appends the
// new DAT_RBS row (today, this year and month, no period yet, totals 0).
// "En Base a un &Periodo" goes on to the period (TfrmGen_RBS2).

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

} // namespace tallora::accounting
