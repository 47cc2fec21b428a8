#pragma once
// TfrmMan_DRO2: writes a manual journal entry ("Entrada - Diario"), new (from
// "&Diario" under "&Entradas") or stored (the list's "&Editar"). The caller has
// put the data module's DAT_DRO in insert or edit state.
//
// Its lines are a DocumentLines working set under a temporary key, shown in
// the data module's DRO_CTA: "Añadir", "Modificar" and "Remover" change only
// that set; "&Aceptar" checks the entry (lock, lines, balance, detail) and
// saves header, lines and mirror copy in one transaction; closing without
// saving leaves the stored entry and its twin as they were.

#include "common/DocumentLines.h"
#include "common/MaintenanceWindows.h"
#include "data/Money.h"

#include <QToolButton>

class TfrmMen_Con;

class TfrmMan_DRO2 : public EditWindow {
    Q_OBJECT
public:
    explicit TfrmMan_DRO2(TfrmMen_Con& main, QWidget* parent = nullptr);
    ~TfrmMan_DRO2() override;

    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LineEdit* txtReferencia;
    tallora::ui::Grid* grdDatos;
    QToolButton* cmdAnadir;
    QToolButton* cmdRemover;
    QToolButton* cmdModificar;
    QLineEdit* txtTotDebito;
    QLineEdit* txtTotCredito;
    QLineEdit* txtBalance;
    tallora::ui::Memo* memDetalle;

    // The temporary key of the lines while the entry is open (DTA_COD).
    int temporaryKey() const { return DTA_COD; }

    void totales();
    void cmdAnadirClick();
    void cmdRemoverClick();
    void cmdModificarClick();
    void cmdAceptarClick() override;

    // Keeps `window` disabled while any journal editor of `main` is open, so
    // no one moves off (and so posts) an entry being written.
    static void holdWhileEditing(TfrmMen_Con& main, QWidget* window);

protected:
    void closeEvent(QCloseEvent* event) override; // FormClose

private:
    void openLine(const QString& caption);
    // Puts DAT_DRO back as it was before a save that failed: the same row in
    // the same state with the values typed.
    void restoreAfterFailedSave(bool wasNew, int id, const QVariantList& typed);

    TfrmMen_Con& main_;
    DocumentLines lines_;
    int DTA_COD = 0;
    bool open_ = true;
    tallora::data::Money debit_, credit_;
};
