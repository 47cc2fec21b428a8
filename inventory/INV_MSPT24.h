#pragma once
// TfrmMan_SPT24: the formula chooser of a paint exit ("Salidas"): formulas
// found by their vehicle's plate or their code, one chosen with the ounces
// to prepare, and its paints shown summed per paint ("Resumen") or line by
// line ("Detallado"), times the ounces. "&Seleccionar" hands the view to the
// exit form. The formula and the ounces are kept in a row of SPT_FPT that is
// never posted; it goes when the chooser closes. It is not modal.

#include "ui/ChildWindow.h"
#include "ui/DataControls.h"

#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;
namespace tallora::data {
class Connection;
}

namespace tallora::inventory {

// Opens `view` on the paints of `formula` times `ounces`: one row per paint
// (`summary`) or per formula line, with COD_ATR, IDN_ATR, NOM_ATR and CNT_ATR.
void OpenFormulaView(tallora::data::Dataset& view, int formula, double ounces, bool summary);
// The view's columns: code, product, quantity (also those of the exit's lines).
QList<tallora::data::GridColumn> FormulaViewColumns();

// On ChildWindow: a chooser that hands a computed view to the exit form, not a search of one value.
class TfrmMan_SPT24 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    // `chosen` receives the formula, the ounces and the view chosen.
    TfrmMan_SPT24(tallora::data::Connection& connection, int exitKey,
                  std::function<void(int, double, bool)> chosen, QWidget* parent = nullptr);
    ~TfrmMan_SPT24() override;

    QLineEdit *txtPlaca, *txtCodigo;
    QToolButton *cmdBuscarPlaca, *cmdBuscarCodigo;
    tallora::ui::LookupCombo* cbxFormula;
    tallora::ui::LineEdit* txtOnza;
    tallora::ui::RadioGroup* rgpVista;
    tallora::ui::Grid* grdFormula;
    QPushButton* cmdSeleccionar;

    // The buffer row: COD_FPT and CNT_ATR (the ounces).
    tallora::data::Dataset& SPT_FPT() const { return *buffer_; }
    tallora::data::Dataset& view() const { return *view_; }

    void cmdBuscarPlacaClick();
    void cmdBuscarCodigoClick();
    // The formula view of the chosen formula and ounces.
    void refresh();
    void cmdSeleccionarClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Lists the formulas found by `condition` (on DAT_FPT and DAT_VHC, with
    // one `?`), or all when it is empty; false when the condition found none.
    bool list(const QString& condition, const QString& value);
    bool summary() const;

    tallora::data::Connection& connection_;
    std::function<void(int, double, bool)> chosen_;
    std::unique_ptr<tallora::data::Dataset> buffer_, formulas_, view_;
};

} // namespace tallora::inventory
