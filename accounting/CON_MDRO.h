#pragma once
// TfrmMan_DRO: the journal entries ("Mantenimiento - Diario"): print, edit and
// delete. New manual entries come from "&Diario" under "&Entradas"; entries
// made by documents (SIS_DRO 1) are neither edited nor deleted here, nor is
// any entry dated inside an enabled lock period.

#include "common/MaintenanceWindows.h"
#include "data/Dataset.h"

#include <memory>

namespace tallora::accounting {

class TfrmMen_Con;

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
