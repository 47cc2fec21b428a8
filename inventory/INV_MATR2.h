#pragma once
// TfrmMan_ATR2: an article ("Catalogo de Productos - Creacion/Edicion"): every
// field of DAT_ATR, the five check boxes, the automatic-load rule, and its
// classifications (ATR_DTA) and packagings (ATR_EVS), both staged under one
// temporary key until "&Aceptar". The save, with its twin, classifications and
// packagings in the mirror, is one transaction.

#include "common/DocumentEditor.h"
#include "inventory/InventoryContext.h"
#include "posting/InterDatCom.h"

class QToolButton;

namespace tallora::inventory {

// The article as the mirror copy sees it: family and units translated, both
// line sets under the twin.
extern const DocumentMirror ArticleMirror;

class TfrmMan_ATR2 : public DocumentEditor {
    Q_OBJECT
public:
    explicit TfrmMan_ATR2(InventoryContext main, QWidget* parent = nullptr);

    int DTA_COD = 0;
    tallora::ui::LineEdit *txtCodigo, *txtNombre;
    tallora::ui::LookupCombo *cbxTipo, *cbxFamilia, *cbxUnidad, *cbxUnidad2, *cbxAjustero;
    tallora::ui::CheckBox *chkValidarExistencia, *chkPrcDolares, *chkExentoITBIS, *chkPedirPeso,
        *chkCargaAutomatica;
    tallora::ui::LineEdit* txtCantidadCarga;
    tallora::ui::Grid *grdClasificaciones, *grdEnvases;
    QToolButton *cmdAnadir, *cmdRemover, *cmdModificar;
    QToolButton *cmdAnadirEVS, *cmdRemoverEVS, *cmdModificarEVS;

    void chkCargaAutomaticaClick();
    void cmdAnadirClick();
    void cmdModificarClick();
    void cmdRemoverClick();
    void cmdAnadirEVSClick();
    void cmdModificarEVSClick();
    void cmdRemoverEVSClick();

protected:
    bool checkDocument() override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;

private:
    InventoryContext main_;
};

} // namespace tallora::inventory
