#pragma once
// TfrmMan_DRO: the journal entries ("Mantenimiento - Diario"): print, edit and
// delete. New manual entries come from "&Diario" under "&Entradas"; entries
// made by documents (SIS_DRO 1) are neither edited nor deleted here, nor is
// any entry dated inside an enabled lock period.

#include "common/MaintenanceWindows.h"
#include "data/Dataset.h"
#include "report/ReportEngine.h"

#include <memory>

namespace tallora::accounting {

class TfrmMen_Con;

// rptDRO on one entry: its header and its lines with account code and name.
class JournalEntryReport {
public:
    JournalEntryReport(tallora::data::Connection& connection, const QString& programFolder,
                       int entry);
    tallora::report::ReportEngine& engine() { return engine_; }

private:
    tallora::data::Dataset DAT_DRO_;
    tallora::data::Dataset DRO_CTA_;
    tallora::report::ReportEngine engine_;
};

class TfrmMan_DRO : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_DRO(TfrmMen_Con& main, QWidget* parent = nullptr);

    QPushButton* cmdImprimir;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    void cmdImprimirClick();
    void cmdEditarClick();
    void cmdEliminarClick();
    void BuscarClick();

private:
    TfrmMen_Con& main_;
};

// Previews rptDRO of one entry over `parent`.
void PrintJournalEntry(TfrmMen_Con& main, int entry, QWidget* parent);

} // namespace tallora::accounting
