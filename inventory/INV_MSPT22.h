#pragma once
// TfrmMan_SPT22: a paint exit ("Salidas - Creacion" / "Salidas - Edicion"):
// the exit of the shared exit editor with what paint adds. Only the order's
// painters are offered (one alone becomes the worker), the vehicle's colour
// and colour code are shown, open orders are chosen in TfrmMan_SPT23, lines
// are paints typed or weighed (TfrmMan_PSPT22), a saved formula can be shown
// times the ounces to prepare ("&Cargar Formulas", TfrmMan_SPT24), and a new
// exit, once saved, may become a new formula.

#include "inventory/ExitEditor.h"
#include "inventory/INV_MFPT2.h"

namespace tallora::inventory {

class TfrmMen_Inv;
class TfrmMan_SPT24;

class TfrmMan_SPT22 : public ExitEditor {
    Q_OBJECT
public:
    // `header` is the paint exits' dataset with the exit in insert or edit state.
    TfrmMan_SPT22(TfrmMen_Inv& main, tallora::data::Dataset& header, QWidget* parent = nullptr);
    ~TfrmMan_SPT22() override;

    QLineEdit *txtColor, *txtCodigoColor, *txtOnzas, *txtTotalPeso;
    tallora::ui::Grid* grdFormula;
    QToolButton *cmdAnadir, *cmdRemover, *cmdModificar;
    QPushButton* cmdCargarFormulas;

    void cmdAnadirClick();
    void cmdModificarClick();
    void cmdRemoverClick();
    TfrmMan_SPT24* cmdCargarFormulasClick();
    // The formula grid: `formula` times `ounces`, summed per paint or not.
    void showFormula(int formula, double ounces, bool summary);
    void totales() override;

    // The order chooser open now, if any.
    OrderChooser* orderChooser() const { return chooser_; }
    // The formula the saved exit became, when the user asked for one.
    TfrmMan_FPT2* newFormula() const { return formula_; }

protected:
    // The paint exit opens the formulas of its program after a save.
    TfrmMen_Inv& main() const { return program_; }
    int workerPosition() const override { return Painter; }
    void orderRefreshed(int order) override;
    void chooseOrder(const QString& plate, bool open) override;
    bool checkDocument() override;
    void afterSave(int id) override;

private:
    static constexpr int Painter = 4;
    // The colour and colour code of the order's vehicle.
    void showColour(int order);
    void openLine(const QString& caption);

    TfrmMen_Inv& program_;
    bool isNew_ = false;
    std::unique_ptr<tallora::data::Dataset> formulaView_;
    QPointer<OrderChooser> chooser_;
    QPointer<TfrmMan_FPT2> formula_;
};

} // namespace tallora::inventory
