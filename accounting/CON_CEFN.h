#pragma once
// TfrmCon_EFN: "Consulta - Estado Financiero", the four statements of a
// period computed in one pass: "Balance General", "Balanza de Comprobacion",
// "Estado de Ingresos" and "Estado de Costos", each on a tab and printed by
// its own report. The balances are this window's own rows of the session's
// work tables (BalanceWork); closing the window takes them away.
// On ChildWindow itself: four statements on tabs over a work table, not one result grid.

#include "data/Dataset.h"
#include "services/books/BalanceEngine.h"
#include "services/books/Consolidation.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>
#include <map>
#include <memory>

namespace tallora::report {
class ReportEngine;
class ReportPreview;
} // namespace tallora::report

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmCon_EFN : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmCon_EFN(TfrmMen_Con& main, QWidget* parent = nullptr);
    ~TfrmCon_EFN() override;

    QDateEdit* dtpDesde;
    QDateEdit* dtpHasta;
    QPushButton* cmdFiltrar;
    QPushButton* cmdGenerar;
    ConsolidationCheck* chkConsolidados;
    QTabWidget* pgcEstados;
    tallora::ui::Grid *grdActivos, *grdPasivos, *grdCapital, *grdBalanza, *grdIngresos, *grdCostos,
        *grdGastos, *grdEstadoCostos;
    QString PDContabilidad;

    void cmdFiltrarClick();
    tallora::report::ReportPreview* cmdGenerarClick();
    // The report of the active tab (rptEFN1 to rptEFN4) over the results.
    std::unique_ptr<tallora::report::ReportEngine> report() const;

    // The result queries, by their names (BGN_EFN1 ... FCH_EFN).
    tallora::data::Dataset& query(const QString& name) const;
    // The box of a total (TACT_EFN ... CDV_EFN).
    tallora::ui::LineEdit* box(const QString& field) const;
    const StatementTotals& totals() const { return totals_; }
    const BalanceWork& work() const { return *work_; }

private:
    // Opens the result queries over this window's rows; the totals only when
    // `computed` (before that they have no row).
    void openResults(const QDate& from, const QDate& to, bool computed);

    TfrmMen_Con& main_;
    std::map<QString, std::unique_ptr<tallora::data::Dataset>> queries_;
    std::map<QString, tallora::ui::LineEdit*> boxes_;
    std::unique_ptr<BalanceWork> work_;
    StatementTotals totals_;
};

} // namespace tallora::accounting
