#pragma once
// TfrmCon_BTR: "Consulta - Bitacora de Usuarios", the user log for
// administrators: "Ver:" chooses today's rows, all, one user's, one day's or
// a range of days; "&Generar Reporte" logs itself and prints rptBTR.
// Every choice is a query with bound values, read again from the server.

#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

namespace tallora::report {
class ReportPreview;
}

namespace tallora::administration {

class TfrmMen_Seg;

class TfrmCon_BTR : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    enum Filtro { Hoy, Todos, PorUsuario, PorDia, DesdeHasta };

    explicit TfrmCon_BTR(TfrmMen_Seg& main, QWidget* parent = nullptr);

    QComboBox* cbxFiltro;
    QComboBox* cbxUsuario; // every user, "id - login (name)"
    QLabel* lblBuscar1;
    QLabel* lblBuscar2;
    QDateEdit* dtpBuscar1;
    QDateEdit* dtpBuscar2;
    QPushButton* cmdFiltrar;
    QPushButton* cmdGenerarReporte;
    tallora::ui::Grid* grdDatos;

    // Shows the boxes the chosen filter needs.
    void cbxFiltroChange();
    void cmdFiltrarClick();
    // Logs the report, reads the log again and previews rptBTR.
    tallora::report::ReportPreview* cmdGenerarReporteClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmMen_Seg& main_;
};

} // namespace tallora::administration
