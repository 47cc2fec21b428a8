#pragma once
// TfrmMan_PEPT2: a product line of a stock entry ("Productos - Añadir" /
// "Productos - Modificar"): the article by list or code, packaging,
// quantity, price and value, the stock quantity and unit cost worked out
// from the article's units (EntryLines.h), or read from the scale for a
// weighed article and checked against its packaging.

#include "common/MaintenanceWindows.h"
#include "inventory/EntryLines.h"
#include "inventory/InventoryContext.h"

#include <memory>

class QToolButton;
namespace tallora::serial {
class ScaleRequest;
}

namespace tallora::inventory {

class PickSearchWindow;

class TfrmMan_PEPT2 : public EditWindow {
    Q_OBJECT
public:
    TfrmMan_PEPT2(InventoryContext main, tallora::data::Dataset& lines, QWidget* parent = nullptr);
    ~TfrmMan_PEPT2() override;

    tallora::ui::LookupCombo *cbxProducto, *cbxEnvase;
    QLineEdit* txtCodigo;
    QToolButton *cmdBuscar, *cmdBuscarAvan;
    tallora::ui::LineEdit *txtCantidad, *txtPrecio, *txtValor, *txtCantidad2, *txtCosto;
    QPushButton* cmdPedirPeso;
    QLabel *lblUnidad, *lblUltimoPrecio;
    tallora::serial::ScaleRequest* scale;

    bool cmdBuscarClick();
    // The article search (also Ctrl+B in the code or article box).
    PickSearchWindow* cmdBuscarAvanClick();
    void cbxProductoClick();
    void txtValorExit();
    void cmdPedirPesoClick();
    // A reading of the scale: the gross weight, checked against the packaging.
    void weighed(double gross);
    void cmdAceptarClick() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The line computation; false after its message when it cannot be done.
    bool computeLine();
    // The value rule; false after its message when it cannot be applied.
    bool applyValue();
    EntryArticle article(QString* unit, QString* lastPrice, QString* code);

    InventoryContext main_;
    tallora::data::Dataset& lines_;
    std::unique_ptr<tallora::data::Dataset> articles_, packagings_;
};

} // namespace tallora::inventory
