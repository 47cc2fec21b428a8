#pragma once
// TfrmMan_FPT2: a paint formula ("Formulas - Creacion" / "Formulas -
// Edicion"): code, name, the vehicle found by its plate, description, and
// the paints with their parts. Saving refuses a code another formula has,
// scales the parts to 31.922 in all, copies the formula to the mirror
// database and writes the user log, in one transaction.

#include "common/DocumentEditor.h"
#include "inventory/InventoryContext.h"

#include <memory>

class QToolButton;

namespace tallora::inventory {

class TfrmMan_FPT2 : public DocumentEditor {
    Q_OBJECT
public:
    // `formula` is the header dataset, in insert or edit state.
    TfrmMan_FPT2(InventoryContext main, tallora::data::Dataset& formula, QWidget* parent = nullptr);
    ~TfrmMan_FPT2() override;

    tallora::ui::LineEdit *txtCodigo, *txtNombre, *txtDescripcion, *txtTotal;
    QLineEdit *txtPlaca, *txtOnzas;
    QToolButton* cmdBuscar;
    tallora::ui::LookupCombo* cbxVehiculo;
    tallora::ui::Grid* grdProductos;
    QToolButton *cmdAnadir, *cmdRemover, *cmdModificar;

    // The formula's lines (the working set while the form is open).
    tallora::data::Dataset& lines() const { return *FPT_DTA; }

    void txtPlacaSearch();
    void cbxVehiculoClick();
    void cmdAnadirClick();
    void cmdModificarClick();
    void cmdRemoverClick();
    void totales() override;
    // Sets the vehicle and adds the lines of saved exit `exit` (a paint exit
    // saved as a new formula).
    void takeExit(int vehicle, int exit);

protected:
    bool checkDocument() override;
    void beforeHeaderPost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    void afterSave(int id) override;

private:
    void openLine(const QString& caption);
    // A fresh line under the working key: no article, no parts.
    void startLine();

    InventoryContext main_;
    std::unique_ptr<tallora::data::Dataset> FPT_DTA;
};

} // namespace tallora::inventory
