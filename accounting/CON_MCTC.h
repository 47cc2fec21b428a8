#pragma once
// TfrmMan_CTC: the chart of accounts list ("Mantenimiento - Catalogo de Cuentas").

#include "common/MaintenanceWindows.h"

namespace tallora::report {
class ReportEngine;
}

namespace tallora::accounting {

class TfrmMen_Con;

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

} // namespace tallora::accounting
