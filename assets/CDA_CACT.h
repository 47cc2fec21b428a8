#pragma once
// TfrmCon_ACT: the asset query ("Consulta - Activos Fijos"): every asset with
// its accumulated depreciation, current value and state, seen all, by its
// key, by acquisition day or between two days, and printed as rptACT.
// On ChildWindow itself: its "Ver:" is by asset key or day, not by QueryWindow's party.

#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace tallora::assets {

class TfrmMen_CDA;

class TfrmCon_ACT : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmCon_ACT(TfrmMen_CDA& main, QWidget* parent = nullptr);
    ~TfrmCon_ACT() override;

    // "Ver:" choices, in their order.
    enum View { Todos, PorActivo, PorDia, DesdeHasta };

    tallora::ui::Grid* grdDatos;
    QComboBox* cbxVer;
    QLabel* lblDesde;
    QLabel* lblHasta;
    tallora::ui::SpinEdit* speActivo;
    QDateEdit* dtpDesde;
    QDateEdit* dtpHasta;
    QPushButton* cmdFiltrar;
    QPushButton* cmdGenerarReporte;

    void cbxVerChange();
    // Shows the assets of the chosen view; "Desde - Hasta" takes the earlier
    // of the two days as the first, both days included.
    void cmdFiltrarClick();
    void cmdGenerarReporteClick();

private:
    TfrmMen_CDA& main_;
};

} // namespace tallora::assets
