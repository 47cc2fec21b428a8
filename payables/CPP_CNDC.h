#pragma once
// TfrmCon_NDC: the returns to suppliers with their fiscal numbers ("Consulta -
// Nota de Credito"), printed as rptNTC_P; "&Abrir Mantenimiento" (or a double
// click) opens the chosen return in edit for a user with the maintenance right.

#include "payables/queries/PayablesQuery.h"

namespace tallora::payables {

class TfrmMen_CPP;

class TfrmCon_NDC : public PayablesQuery {
    Q_OBJECT
public:
    explicit TfrmCon_NDC(TfrmMen_CPP& main, QWidget* parent = nullptr);

    QComboBox* cbxOrganizar;
    QPushButton* cmdAbrir;

    void cmdFiltrarClick() override;
    // The return window opened, or null when refused.
    QWidget* cmdAbrirClick();

private:
    // The program's main window, which opens a return in edit.
    TfrmMen_CPP& main_;
};

} // namespace tallora::payables
