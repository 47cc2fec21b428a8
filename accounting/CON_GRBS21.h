#pragma once
// TfrmGen_RBS21: how a new sales register (607) starts ("Generacion -
// Opciones"): from the numbered invoices of a year or blank. Either option
// appends the new DAT_RBS2 row (today, this year, totals 0) and closes the
// form; the menu item stays disabled until the register is done with.
// "En Base a un &Periodo" goes on to the year (TfrmGen_RBS22).

#include "accounting/registers/RegisterStart.h"

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_RBS22;

class TfrmGen_RBS21 : public RegisterOptions {
    Q_OBJECT
public:
    explicit TfrmGen_RBS21(TfrmMen_Con& main, QWidget* parent = nullptr);

    class TfrmGen_RBS22* cmdPeriodoClick();
    TfrmMan_RBS22* cmdBlancoClick();

private:
    void appendRegister();

    TfrmMen_Con& main_;
};

} // namespace tallora::accounting
