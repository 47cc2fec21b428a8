#pragma once
// TfrmMan_ADA2: writes a depreciation run ("Depreciaciones - Creacion" from
// "&Generar", "Depreciaciones - Edicion" from the run list): its date, notes
// and one line per asset with the depreciation charged to it, worked out by
// "&Recalcular" (assets/Depreciation.h) or typed through the line editor.
//
// A DocumentEditor: the lines wait in a working set until "&Aceptar", whose
// one transaction stores the run and its lines, posts the run's journal entry
// ("[ACT][ADA][<id>]": each line's value debited to its asset's account, the
// total credited to the accumulated-depreciation account of the parameter
// row) and copies entry, run and lines to the mirror when the switches ask
// for it. Saved again, the run keeps its entry and replaces its lines.

#include "common/DocumentEditor.h"
#include "posting/InterDatCom.h"

#include <QToolButton>

namespace tallora::assets {

class TfrmMen_CDA;

// The run with its lines filed under its twin, the lines' assets and the
// run's entry written as their twins.
extern const DocumentMirror RunMirror;

class TfrmMan_ADA2 : public DocumentEditor {
    Q_OBJECT
public:
    explicit TfrmMan_ADA2(TfrmMen_CDA& main, QWidget* parent = nullptr);
    ~TfrmMan_ADA2() override;

    tallora::ui::LineEdit* txtCodigo;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtTotal;
    QPushButton* cmdRecalcular;
    tallora::ui::Grid* grdDatos;
    QToolButton* cmdAnadir;
    QToolButton* cmdRemover;
    QToolButton* cmdModificar;
    tallora::ui::Memo* memNotas;

    // The lines' temporary key while the editor is open.
    int DTA_COD = 0;

    // A new run's lines: one for every active asset, then "&Recalcular".
    void addActiveAssets();
    // Works out each line's depreciation again; the same run gives the same
    // amounts however often it runs.
    void cmdRecalcularClick();
    void cmdAnadirClick();
    void cmdRemoverClick();
    void cmdModificarClick();
    void totales() override;

protected:
    bool checkDocument() override;
    void beforeHeaderPost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;

private:
    void openLine(const QString& caption);

    TfrmMen_CDA& main_;
};

} // namespace tallora::assets
