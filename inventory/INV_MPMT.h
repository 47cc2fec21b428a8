#pragma once
// The scale settings ("Parametros - Configuracion Balanza"): the settings row
// DAT_LPM of the program's local settings file, with a test of the scale.
// Accounting has a parameter form of the same class name; this one lives in
// the namespace `scale` so the two never meet.

#include "inventory/InventoryContext.h"
#include "serial/ScaleRequest.h"
#include "ui/ChildWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace tallora::inventory {

namespace scale {

// On ChildWindow: its row is the local settings file's, not a dataset of the books that EditWindow
// saves.
class TfrmMan_PMT : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    explicit TfrmMan_PMT(InventoryContext main, QWidget* parent = nullptr);

    QCheckBox *chkPesoModificable, *chkCRLF;
    QLineEdit *txtPedirPeso, *txtDatosBasura, *txtResultado;
    QComboBox *cbxPuerto, *cbxBPS, *cbxBitsDatos, *cbxParidad, *cbxBitsParada, *cbxFlujo;
    QPushButton *cmdProbar, *cmdAceptar, *cmdCancelar;
    tallora::serial::ScaleRequest* scaleTest;

    void cmdProbarClick();
    void cmdAceptarClick();
    void cmdCancelarClick() { close(); }

private:
    // The row as the form shows it, unsaved edits included.
    QHash<QString, QVariant> shownRow() const;

    InventoryContext main_;
};

} // namespace scale

} // namespace tallora::inventory
