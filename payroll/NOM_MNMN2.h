#pragma once
// TfrmMan_NMN2: the payroll run form ("Calculo de Nomina"): the run's header
// (date, year, month, type, period), its lines per book, its adjustments and
// journal lines per book. "&Regenerar" builds the run (PayrollRun);
// "&Aceptar" saves it in one transaction; "&Cancelar" leaves the stored run
// as it was.

#include "common/MaintenanceWindows.h"
#include "payroll/NOM_MANMN2.h"
#include "payroll/NOM_MCNMN2.h"
#include "payroll/NOM_MENMN2.h"
#include "payroll/PayrollContext.h"
#include "payroll/PayrollRun.h"

#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <memory>

class QAction;
class TfrmMen;

namespace tallora::payroll {

class TfrmMan_NMN2 : public EditWindow {
    Q_OBJECT
public:
    // On the current DAT_NMN row, in insert (a new run) or edit (a saved one).
    explicit TfrmMan_NMN2(PayrollContext main, QWidget* parent = nullptr);
    ~TfrmMan_NMN2() override;

    int DTA_COD = 0; // the temporary key of the run's rows
    PayrollRun& run() { return *run_; }

    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtPrdAno;
    tallora::ui::LookupCombo* cbxMes;
    tallora::ui::LineEdit* txtPeriodo;
    tallora::ui::LookupCombo* cbxTipoNomina;
    tallora::ui::LookupCombo* cbxPeriodoNomina;
    QProgressBar* ggeEstadoGeneracion;
    QLabel* lblEstadoGeneracion;
    QPushButton* cmdRegenerar;
    QTabWidget* pgcNomina;
    QWidget *tstNomina1, *tstNomina2, *tstAjustes, *tstDiario1, *tstDiario2;
    tallora::ui::Grid *grdNomina1, *grdNomina2, *grdAjustes, *grdDiario1, *grdDiario2;
    std::unique_ptr<tallora::data::Dataset> NMN_DTA1, NMN_DTA2, NMN_DTA3, NMN_CTA1, NMN_CTA2,
        NMN_PNM;

    void cmdRegenerarClick();
    // PRD_NMN from the year and the month.
    void cbxMesClick();
    // The periods of the run's type.
    void cbxTipoNominaClick();
    // The run's header as it stands.
    RunHeader header() const;
    void cmdAceptarClick() override;
    // Rebuilds the journal lines and shows every row set again.
    void totales();
    // The journal tabs' "Añadir", "Modificar" and "Remover" of `book`.
    TfrmMan_CNMN2* cmdAnadirCuentaClick(Book book);
    TfrmMan_CNMN2* cmdModificarCuentaClick(Book book);
    void cmdRemoverCuentaClick(Book book);
    // The line tabs' "Añadir", "Modificar" and "Remover" of `book`.
    TfrmMan_ENMN2* cmdAnadirEmpleadoClick(Book book);
    TfrmMan_ENMN2* cmdModificarEmpleadoClick(Book book);
    void cmdRemoverEmpleadoClick(Book book);
    // The adjustment tab's.
    TfrmMan_ANMN2* cmdAnadirAjusteClick();
    TfrmMan_ANMN2* cmdModificarAjusteClick();
    void cmdRemoverAjusteClick();

protected:
    int saveRecord() override;
    // The saved run's print options follow the save.
    void afterSave(int key) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void refreshSets();
    TfrmMan_ENMN2* openLine(Book book, int employee, const QString& caption);
    TfrmMan_ANMN2* openAdjustment(std::optional<PayrollRun::Adjustment> editing,
                                  const QString& caption);
    TfrmMan_CNMN2* openJournalLine(Book book, std::optional<JournalLine> line,
                                   const QString& caption);
    PayrollContext main_;
    std::unique_ptr<PayrollRun> run_;
    bool saved_ = false;
};

// "&Generar" > "&Nomina": a new run on a DAT_NMN row appended with its
// starting values, in the run form; `item` stays off while it is open.
TfrmMan_NMN2* OpenNewRun(TfrmMen& main, QAction* item);

} // namespace tallora::payroll
