#pragma once
// ExitEditor: the editor of an exit to a work order, shared by the material
// exit (TfrmMan_SPT2) and the paint exit. It holds what both do alike: the
// header boxes, the order found by plate (OrderChooser when several match),
// the order refresh (plate and the order's workers), the worker of a labour
// position, the lines grid, the totals, the checks and the save (SaveExit,
// inventory/Exits.h). A form derives from it, adds its own buttons, line
// dialog and chooser, and lays the controls out.
//
//   class TfrmMan_SPT22 : public ExitEditor {
//       TfrmMan_SPT22(InventoryContext main)
//           : ExitEditor(main, *main.data().DAT_SPT2, *main.data().SPT_DTA2) { ... }
//       void chooseOrder(const QString& plate, bool open) override;  // its own chooser
//   };

#include "common/DocumentEditor.h"
#include "data/Money.h"
#include "inventory/InventoryContext.h"
#include "ui/DataControls.h"

#include <functional>
#include <memory>

class QComboBox;
class QToolButton;
namespace tallora::serial {
class ScaleRequest;
}

namespace tallora::inventory {

// The article of an exit line as the line dialogs show it: its code, name,
// whether it is weighed (PPS_ATR), its average cost PRU2_ATR and the text of
// its exit unit (COD_UND2).
struct ExitArticle {
    bool found = false;
    QString code;
    QString name;
    bool weighed = false;
    tallora::data::Money cost;
    QString unitText; // "La unidad de medida es: <unit>." or "... Desconocida."
};
ExitArticle ReadExitArticle(tallora::data::Connection& db, int article);

// The quantity of a line dialog that can be weighed: apply() enables "Pedir
// Peso" for a weighed article while no reading is awaited and leaves the
// quantity typed only when the scale setting MPS_PMT allows it; the key P in
// the quantity runs `ask` while the button is enabled and is never typed.
class WeighedQuantity : public QObject {
public:
    WeighedQuantity(QLineEdit* quantity, QPushButton* button, tallora::serial::ScaleRequest* scale,
                    std::function<void()> ask);
    void apply(const ExitArticle& article, bool typingAllowed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* quantity_;
    QPushButton* button_;
    tallora::serial::ScaleRequest* scale_;
    std::function<void()> ask_;
};

class ExitEditor : public DocumentEditor {
    Q_OBJECT
public:
    ExitEditor(InventoryContext main, tallora::data::Dataset& header, tallora::data::Dataset& lines,
               QWidget* parent = nullptr);
    ~ExitEditor() override;

    // The temporary key of the lines typed since the form opened.
    int DTA_COD = 0;

    tallora::ui::LineEdit *txtCodigo, *txtFecha, *txtNotas;
    QLineEdit* txtPlaca;
    QToolButton* cmdBuscarPlaca;
    tallora::ui::LookupCombo *cbxReferencia, *cbxAjustero;
    tallora::ui::Grid* grdDatos;

    // The order refresh: the order's plate and the workers assigned to it.
    void refreshOrder();
    // Enter in "Placa:" or its button: the order of the vehicle whose plate
    // holds the text; several open ones, or several closed and no open one,
    // go to chooseOrder().
    void txtPlacaSearch();
    // Puts `order` in the exit and refreshes it.
    void takeOrder(int order);
    // The first worker of the order at labour position `position` (1 to 6)
    // becomes the exit's; none: the information naming `title`, the worker
    // kept. COD_PSC becomes `position` when `setsPosition`.
    void takeWorkerAt(int position, const QString& title, bool setsPosition = true);

    void totales() override;

    const InventoryContext& main() const { return main_; }
    // Lines the exit has while the form is open.
    int lineCount() const { return lineSet().count(); }
    tallora::data::Dataset& lines() const { return lines_; }
    // A fresh line under the working key: no article, quantities, cost or
    // value; pending a return when `pending` (an add with return).
    void startExitLine(bool pending = false);
    // The workers cbxAjustero offers.
    tallora::data::Dataset& workers() const { return *workers_; }
    // Whether the header is being created or edited (the handlers' guard).
    bool isWorking() const;

protected:
    // Opens the chooser of orders whose plate holds `plate`: the open ones
    // when `open`, else the closed ones.
    virtual void chooseOrder(const QString& plate, bool open) = 0;
    // The labour position whose workers the order refresh offers; 0: every
    // worker of the order.
    virtual int workerPosition() const { return 0; }
    // The form's part of the order refresh, after the workers are listed.
    virtual void orderRefreshed(int order) { Q_UNUSED(order); }
    // No lines, no order or no worker: refused with the message.
    bool checkDocument() override;
    // A save refused by the stock check shows why and keeps what was typed.
    void routeSave() override;
    int saveDocument() override;
    // The plate box and the reference show the exit's order; the workers stay.
    void showOrderPlate();
    // The worker list holds the enabled workers (HAB_AJR 1) and the exit's own.
    void listEnabledWorkers();
    // Lays the header boxes out in `layout` (a form that needs other places
    // takes the controls itself).
    void addHeaderRows(class QGridLayout* layout);

private:
    InventoryContext main_;
    tallora::data::Dataset& lines_;
    std::unique_ptr<tallora::data::Dataset> workers_;
    int lineCount_ = 0; // the lines as totales() counted them last
};

// The chooser of orders by plate (TfrmMan_SPT3, "Materia Prima - Salidas"):
// "Placa:", "Ver:" with the states offered, "&Buscar" (also Enter in the
// plate box) listing the orders of that state whose vehicle's plate holds the
// text, and "&Seleccionar" (double click, Enter in the grid) that hands the
// order to `chosen` and closes. Not modal: the exit stays usable.
// On ChildWindow: a plate and the state seen ("Ver:") together choose, not one value of a
// SearchWindow.
class OrderChooser : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    struct State {
        QString caption; // "Abiertas"
        QString code;    // "PR"
    };
    // "Abiertas" 'PR', "Cerradas" 'CE', "Facturadas" 'FC'.
    static const QList<State>& AllStates();

    OrderChooser(const QString& caption, tallora::data::Connection& db, QList<State> states,
                 std::function<void(int order)> chosen, QWidget* parent = nullptr);
    ~OrderChooser() override;

    QLineEdit* txtPlaca;
    QComboBox* cbxVer;
    QPushButton *cmdBuscar, *cmdSeleccionar;
    tallora::ui::Grid* grdDatos;

    // Shows `plate` under the state at `stateIndex` and searches.
    void start(const QString& plate, int stateIndex);
    void cmdBuscarClick();
    void cmdSeleccionarClick();
    tallora::data::Dataset& results() const { return *results_; }

private:
    QList<State> states_;
    std::function<void(int)> chosen_;
    std::unique_ptr<tallora::data::Dataset> results_;
};

} // namespace tallora::inventory
