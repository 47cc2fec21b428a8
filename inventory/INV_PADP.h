#pragma once
// TfrmPrc_ADP: "Proceso - Actualizacion de Precios": new prices for the
// replacement row (CPP1..CPP3) and the repair row (RPP1..RPP3), each non-zero
// one written into every article of kind 1 of the parts family that the
// inventory parameter row names, in the database and, through that family's
// twin, in the mirror database, in one transaction.

#include "inventory/InventoryContext.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QLineEdit>
#include <QPushButton>

namespace tallora::inventory {

// On ChildWindow: a process over every article of a family, no record edited.
class TfrmPrc_ADP : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmPrc_ADP(InventoryContext main, QWidget* parent = nullptr);

    tallora::ui::LineEdit *CPP1, *CPP2, *CPP3, *RPP1, *RPP2, *RPP3;
    QPushButton* cmdActualizar;
    QPushButton* cmdCancelar;

    void cmdActualizarClick();
    void cmdCancelarClick() { close(); }

private:
    InventoryContext main_;
};

} // namespace tallora::inventory
