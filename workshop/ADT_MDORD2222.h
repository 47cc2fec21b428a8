#pragma once
// TfrmMan_DORD2222: the worker dialog of a registration ("Ajusteros"): the
// position and the worker of one assignment, the worker's value for the
// pieces, and "Re-Asignar", which draws the least-loaded worker for positions
// 1 and 2. It edits the registration's working set only.

#include "ui/ChildWindow.h"

#include <functional>
#include <memory>

class QPushButton;
namespace tallora::data {
class Dataset;
}
namespace tallora::ui {
class LookupCombo;
}

namespace tallora::workshop {

class TfrmMan_ORD2222;

// On ChildWindow: it lays out its own worker boxes and posts one line of the registration's working
// set, no record save.
class TfrmMan_DORD2222 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmMan_DORD2222(TfrmMan_ORD2222& form, QWidget* parent = nullptr);
    ~TfrmMan_DORD2222() override;

    tallora::ui::LookupCombo* cboPosicion;
    tallora::ui::LookupCombo* cboAjustero;
    QPushButton* cmdReAsignar;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    // The workers offered: enabled ones with a rate for the position, and the row's own.
    tallora::data::Dataset& workers() const { return *workers_; }

    void cboPosicionChange();
    void cboAjusteroChange();
    void cmdReAsignarClick();
    void cmdAceptarClick();
    // Picks the index of the drawn worker among the equally loaded (tests make it fixed).
    std::function<int(int)> pick;

private:
    void buildWorkerList();
    void computeValue();

    TfrmMan_ORD2222& form_;
    tallora::data::Dataset& row_;
    std::unique_ptr<tallora::data::Dataset> workers_;
    int AJR_Ant = 0;
    int PSC_Ant = 0;
};

} // namespace tallora::workshop
