#pragma once
// TfrmMan_ADA: the depreciation-run list ("Mantenimiento - Depreciaciones"):
// edit a run, delete one with everything it posted, and find one by its key
// from the pop-up "Buscar".

#include "common/MaintenanceWindows.h"

namespace tallora::assets {

class TfrmMen_CDA;
class TfrmMan_ADA2;

class TfrmMan_ADA : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_ADA(TfrmMen_CDA& main, QWidget* parent = nullptr);

    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;

    TfrmMan_ADA2* cmdEditarClick();
    // The run, its lines, its journal entry with its lines, and their twins
    // go together: the assets' values are as if the run had never been.
    void cmdEliminarClick();
    CodeSearchWindow* BuscarClick();

private:
    TfrmMen_CDA& main_;
};

} // namespace tallora::assets
