#pragma once
// The searches the stock entry opens to pick a row for the line or header it
// is editing: "Buscar - Producto" (TfrmBus_PEPT2) and "Buscar - Proveedor"
// (TfrmBus_PVEPT2). One window, filled in by each: a "Buscar por" choice of
// criterion, the value (re-run on every key), the results, and
// "&Seleccionar" (Enter or a double click in the results; Shift+Tab there
// goes back to the value, Ctrl+Tab to "&Seleccionar") that writes the
// chosen key into the opener's row while it is being edited, then closes.
// Typed text is bound, as a "contains" pattern where the criterion says so.

#include "common/MaintenanceWindows.h"
#include "data/Dataset.h"

#include <functional>

class QComboBox;

namespace tallora::inventory {

struct PickCriterion {
    QString label;         // "ID. Producto:"
    QString condition;     // "ID_ATR = ?", "NOM_ATR LIKE ? ESCAPE '!'" (every ? gets the value)
    bool contains = false; // the value as a contains pattern, else a whole number
    QString item = {};     // its entry in "Buscar por"; the label when empty
};

struct PickSearch {
    QString caption;
    QString objectName;
    QString select;  // "SELECT ... FROM ... WHERE <fixed condition>"
    QString orderBy; // "NOM_ATR"
    QList<PickCriterion> criteria;
    QList<tallora::data::GridColumn> columns;
    QString keyColumn;        // of the results
    QString targetField;      // of the opener's row
    int defaultCriterion = 0; // chosen when the window opens
};

class PickSearchWindow : public SearchWindow {
    Q_OBJECT
public:
    PickSearchWindow(const PickSearch& search, tallora::data::Connection& db,
                     tallora::data::Dataset& target, std::function<void()> picked = {},
                     QWidget* parent = nullptr);

    QComboBox* cbxBuscarPor;
    tallora::ui::Grid* grdDatos;
    QPushButton* cmdSeleccionar;

    void cmdBuscarClick() override;
    void cmdSeleccionarClick();
    tallora::data::Dataset& results() { return results_; }

private:
    PickSearch search_;
    tallora::data::Dataset results_;
    QPointer<tallora::data::Dataset> target_;
    std::function<void()> picked_;
};

// Articles bought through entries (kinds above 2), into EPT_DTA.COD_ATR.
extern const PickSearch TfrmBus_PEPT2;
// Suppliers, into DAT_EPT.COD_PVD.
extern const PickSearch TfrmBus_PVEPT2;

} // namespace tallora::inventory
