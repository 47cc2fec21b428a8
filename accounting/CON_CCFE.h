#pragma once
// TfrmCon_CFE: the stock of fiscal numbers ("Consulta - Comprobantes Fiscales
// (Existencia)"): each series with its unused numbers and its state
// 'Suficiente', 'En el minimo' or 'Agotado'; printed as rptNCF_EXT.
// On ChildWindow itself: its "Ver:" is by series type, not one of QueryWindow's views.

#include "common/FilterRow.h"
#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace tallora::report {
class ReportEngine;
}

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmCon_CFE : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmCon_CFE(TfrmMen_Con& main, QWidget* parent = nullptr);
    ~TfrmCon_CFE() override;

    QComboBox* cbxVer;       // "Todos", "Por Tipo"
    QComboBox* cbxOrganizar; // "Por ID#", "Por Inicio", "Por Tipo"
    QLabel* lblTipo;
    tallora::ui::LookupCombo* cbxTipo;
    QPushButton* cmdFiltrar;
    QPushButton* cmdGenerar;
    tallora::ui::Grid* grdDatos;

    FilterRow& tipo() { return *tipo_; }
    // The query NCF_EXT as last filtered.
    tallora::data::Dataset& NCF_EXT() { return *NCF_EXT_; }

    void cbxVerChange();
    void cmdFiltrarClick();
    // rptNCF_EXT over NCF_EXT, ready to preview or export.
    std::unique_ptr<tallora::report::ReportEngine> report() const;
    void cmdGenerarClick();

private:
    TfrmMen_Con& main_;
    std::unique_ptr<FilterRow> tipo_;
    std::unique_ptr<tallora::data::Dataset> NCF_EXT_;
};

} // namespace tallora::accounting
