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
//
// The save holds the run's assets (the lock of the masters its lines name)
// and works out again, on what is left of them now, the lines that still hold what "&Recalcular"
// gave them: a run another user saved meanwhile is charged first, as if this one had been opened
// after it. A line typed above what is left is refused. Opening a run, "&Recalcular" and the save
// each run as one unit of work, started over when it meets another program's in a deadlock.

#include "common/DocumentEditor.h"
#include "posting/InterDatCom.h"

#include <QToolButton>
#include <map>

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
    // Works out each line's depreciation again; run twice it gives the same
    // amounts.
    void cmdRecalcularClick();
    void cmdAnadirClick();
    void cmdRemoverClick();
    void cmdModificarClick();
    void totales() override;

protected:
    bool checkDocument() override;
    void routeSave() override;
    // The run's entry first, so that the header is written once with its key
    // and total; then the lines, and the entry's tag and detail once a new
    // run has its key.
    int saveDocument() override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;

private:
    // A line as the save charges and posts it.
    struct ChargedLine {
        int asset = 0;
        tallora::data::Money value;
        int account = 0; // the asset's, 0 when it has none
        QString name;
    };
    struct ChargedRun {
        std::vector<ChargedLine> lines; // in the order of their assets
        tallora::data::Money total;
        int credit = 0; // the accumulated-depreciation account
    };

    void openLine(const QString& caption);
    // Inside a transaction: each line's depreciation worked out and written;
    // returns what each asset was charged.
    std::map<int, tallora::data::Money> recalculateLines();
    // The lines read again as stored, the first current, and the total.
    void showLines();
    // Inside the save's transaction, the assets held: the accounts checked,
    // the lines "&Recalcular" worked out are worked out again on what is left
    // now, and every line checked against what is left.
    ChargedRun chargeOnWhatIsLeft();

    // What "&Recalcular" last charged each asset: a line still holding it is
    // the computation's, not the user's.
    std::map<int, tallora::data::Money> computed_;

    TfrmMen_CDA& main_;
};

} // namespace tallora::assets
