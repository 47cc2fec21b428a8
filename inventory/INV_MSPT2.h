#pragma once
// The material exit ("Materia Prima - Salidas"): TfrmMan_SPT2, the exit of
// materials a worker takes for a work order, on ExitEditor; its product line
// TfrmMan_PSPT2 ("Productos - Añadir/Modificar", the cost the article's
// average cost, weighed articles read from the scale); the product search
// TfrmBus_PSPT2 and the order chooser TfrmMan_SPT3.

#include "common/MaintenanceWindows.h"
#include "inventory/ArticleLineDialog.h"
#include "inventory/ExitEditor.h"
#include "inventory/INV_BEPT2.h"
#include "inventory/InventoryContext.h"

#include <QPointer>
#include <functional>
#include <memory>

class QToolButton;
namespace tallora::serial {
class ScaleRequest;
}

namespace tallora::inventory {

// Articles an exit may take (every kind but services), into SPT_DTA.COD_ATR.
extern const PickSearch TfrmBus_PSPT2;

class TfrmMan_PSPT2;

class TfrmMan_SPT2 : public ExitEditor {
    Q_OBJECT
public:
    explicit TfrmMan_SPT2(InventoryContext main, QWidget* parent = nullptr);

    // The six labour positions, "A&rma." (1) to "&Lavad." (6).
    QPushButton* cmdPosicion[6];
    QToolButton *cmdAnadir, *cmdAnadirRetorno, *cmdRemover, *cmdModificar;

    // F5, F8, F7: the line dialog on a new line (with return: pending), or on
    // the current one; F6 removes the current line.
    TfrmMan_PSPT2* cmdAnadirClick();
    TfrmMan_PSPT2* cmdAnadirRetornoClick();
    TfrmMan_PSPT2* cmdModificarClick();
    void cmdRemoverClick();
    // The worker of the position of button `index` (0 to 5).
    void cmdPosicionClick(int index);
    // The order chooser, while open.
    OrderChooser* orderChooser() const { return chooser_; }

    void totales() override;

protected:
    void chooseOrder(const QString& plate, bool open) override;

private:
    TfrmMan_PSPT2* addLine(bool withReturn);
    TfrmMan_PSPT2* openLineDialog(const QString& caption);
    QPointer<OrderChooser> chooser_;
};

class TfrmMan_PSPT2 : public ArticleLineDialog {
    Q_OBJECT
public:
    // `nextLine` starts the fresh line the dialog goes on with after a new one.
    TfrmMan_PSPT2(InventoryContext main, tallora::data::Dataset& lines,
                  std::function<void()> nextLine, QWidget* parent = nullptr);
    ~TfrmMan_PSPT2() override;

    QToolButton* cmdBuscarAvan;
    tallora::serial::ScaleRequest* scale;

    PickSearchWindow* cmdBuscarAvanClick();
    void cmdPedirPesoClick();

protected:
    // Unit, cost, weighing and value of the line.
    void refreshed(const ExitArticle& article) override;
    void beforeLinePost(bool isNew) override;
    bool staysOpen(bool wasNew) const override { return wasNew; }

private:
    InventoryContext main_;
    WeighedQuantity* quantity_ = nullptr;
};

} // namespace tallora::inventory
