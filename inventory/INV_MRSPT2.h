#pragma once
// Returns of exit lines ("&Retornos"): TfrmMan_RSPT2 lists, per worker, the
// exit lines added with return and still pending; "Retorno" records what came
// back in TfrmMan_PRSPT2 (typed or weighed), "Remover" closes a line with
// nothing returned. A return settles its exit at once (SettleExit): total,
// twin and stock moves in both databases follow the reduced line.

#include "common/MaintenanceWindows.h"
#include "inventory/InventoryContext.h"

#include <memory>

class QPlainTextEdit;
class QToolButton;
namespace tallora::serial {
class ScaleRequest;
}

namespace tallora::inventory {

class TfrmMan_PRSPT2;
class WeighedQuantity;

// On ChildWindow: a worklist whose lines are settled one by one at once; no document is edited and
// saved as a whole.
class TfrmMan_RSPT2 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmMan_RSPT2(InventoryContext main, QWidget* parent = nullptr);
    ~TfrmMan_RSPT2() override;

    tallora::ui::LookupCombo* cbxAjustero;
    tallora::ui::Grid* grdDatos;
    QToolButton *cmdRetorno, *cmdRemover;
    QPushButton* cmdCerrar;

    // The workers with pending lines, read again.
    void refreshWorkers();
    // The pending lines of the chosen worker.
    void cbxAjusteroClick();
    // F7: the return dialog on the current line.
    TfrmMan_PRSPT2* cmdRetornoClick();
    // F6: the current line closed without a return.
    void cmdRemoverClick();

    tallora::data::Dataset& workers() const { return *workers_; }
    tallora::data::Dataset& pending() const { return *lines_; }

private:
    InventoryContext main_;
    std::unique_ptr<tallora::data::Dataset> workers_, lines_, articles_;
};

class TfrmMan_PRSPT2 : public EditWindow {
    Q_OBJECT
public:
    TfrmMan_PRSPT2(InventoryContext main, tallora::data::Dataset& line, QWidget* parent = nullptr);

    QLineEdit* txtProducto;
    QLabel* lblUnidad;
    tallora::ui::LineEdit* txtCantidad;
    QPushButton* cmdPedirPeso;
    // The lines of a reply read in the scale's second mode.
    QPlainTextEdit* txtLista;
    tallora::serial::ScaleRequest* scale;

    // The article, its unit and whether it is weighed.
    void refreshProduct();
    void cmdPedirPesoClick();
    // A reply of the scale into the returned quantity.
    void weighed(const QString& reply);

protected:
    bool checkRecord() override;
    void beforePost(tallora::data::DatasetState state) override;
    void postEntries(int key, tallora::data::DatasetState state) override;

private:
    InventoryContext main_;
    WeighedQuantity* quantity_;
    tallora::data::Dataset& line_;
};

} // namespace tallora::inventory
