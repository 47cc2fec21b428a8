#pragma once
// TfrmMan_FAC3: the section chooser of a new sale line ("Productos -
// Añadir"): one button per vehicle section; a section opens the article list
// of that section (TfrmMan_PFAC3) and the chooser closes.
//
// On ChildWindow: a grid of one button per vehicle section over "&Cerrar", which no window base
// lays out.

#include "invoicing/InvoicingContext.h"
#include "invoicing/SaleLines.h"
#include "ui/ChildWindow.h"

#include <QList>

class QPushButton;

namespace tallora::invoicing {

class TfrmMan_PFAC3;

class TfrmMan_FAC3 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    TfrmMan_FAC3(InvoicingContext main, SaleLinesHost& host, const SaleLineKind& kind,
                 QWidget* parent = nullptr);

    int COD_TIP = 0;
    bool Gen_ATR = false;

    // "Parte Frontal" ... "Otros", in the order of their sections 1 to 6.
    QList<QPushButton*> sections;
    QPushButton* cmdCerrar;

    // Section `section` (1 to 6): the article list it opened.
    TfrmMan_PFAC3* sectionClick(int section);

private:
    InvoicingContext main_;
    SaleLinesHost& host_;
    const SaleLineKind& kind_;
};

} // namespace tallora::invoicing
