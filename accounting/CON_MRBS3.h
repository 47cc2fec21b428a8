#pragma once
// TfrmMan_RBS3: what to print of a purchase register ("Registro de Compras de
// Bienes y Servicios - Imprimir"): its lines (rptRBS), its sums per 606 class
// (rptRBS2) and its DGII 606 file, written into the parameters' documents
// folder (DAT_PMT.DDS_PMT) or, when none is set, the program folder.
// On ChildWindow itself: print choices over no record, which no base holds.

#include "ui/ChildWindow.h"

#include <QCheckBox>
#include <QPushButton>

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmMan_RBS3 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    TfrmMan_RBS3(TfrmMen_Con& main, int id, QWidget* parent = nullptr);

    QCheckBox* chkDetalle;
    QCheckBox* chkClasificacion;
    QCheckBox* chkArchivo;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    void cmdAceptarClick();
    // Where the 606 file goes.
    QString fileFolder() const;

private:
    TfrmMen_Con& main_;
    int id_;
};

// Opens the print form on register `id`; `list` (when given) stays disabled
// while it is open.
TfrmMan_RBS3* OpenPurchaseRegisterPrint(TfrmMen_Con& main, int id, QWidget* list);

} // namespace tallora::accounting
