#pragma once
// TfrmGen_RBS22: the year of a sales register (607) generated from invoices
// ("Seleccionar Periodo"); "&Cancelar" goes back to the options.
// On ChildWindow itself: a year alone, not RegisterPeriodChoice's year and month.

#include "ui/ChildWindow.h"
#include "ui/DataControls.h"
#include <QPushButton>

namespace tallora::accounting {

class TfrmMen_Con;
class TfrmMan_RBS22;
class TfrmGen_RBS21;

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
