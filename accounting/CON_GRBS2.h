#pragma once
// TfrmGen_RBS21: how a new sales register (607) starts ("Generacion -
// Opciones"): from the numbered invoices of a year or blank. Either option
// appends the new DAT_RBS2 row (today, this year, totals 0) and closes the
// form; the menu item stays disabled until the register is done with.
// TfrmGen_RBS22: the year of a register generated from invoices
// ("Seleccionar Periodo").

#include "accounting/registers/RegisterStart.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QPushButton>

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

class TfrmGen_RBS22 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmGen_RBS22(TfrmMen_Con& main, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtAno;
    QPushButton* cmdSeleccionar;
    QPushButton* cmdCancelar;

    TfrmMan_RBS22* cmdSeleccionarClick();
    TfrmGen_RBS21* cmdCancelarClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmMen_Con& main_;
    bool selected_ = false;
};

} // namespace tallora::accounting
