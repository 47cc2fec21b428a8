#pragma once
// TfrmMan_CTC: the chart of accounts list ("Mantenimiento - Catalogo de Cuentas").

#include "common/MaintenanceWindows.h"

class TfrmMen_Con;
namespace tallora::report {
class ReportEngine;
}

class TfrmMan_CTC : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_CTC(TfrmMen_Con& main, QWidget* parent = nullptr);

    QPushButton* cmdAgregar;
    QPushButton* cmdEditar;
    QPushButton* cmdEstado;
    QPushButton* cmdImprimir;

    void cmdAgregarClick();
    void cmdEditarClick();
    void cmdEstadoClick();
    void cmdImprimirClick();
    void BuscarClick();
    // The report rptCTC bound to the chart, ready to preview, print or export.
    std::unique_ptr<tallora::report::ReportEngine> report() const;

private:
    TfrmMen_Con& main_;
};
