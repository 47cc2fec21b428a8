#pragma once
// TfrmMan_DRO2: writes a manual journal entry ("Entrada - Diario"), new (from
// "&Diario" under "&Entradas") or stored (the list's "&Editar"). The caller has
// put the data module's DAT_DRO in insert or edit state.
//
// A DocumentEditor: its lines are a working set shown in the data module's
// DRO_CTA; "&Aceptar" checks the entry (lock, lines, balance, detail) and the
// base saves header, lines and mirror copy in one transaction; closing without
// saving leaves the stored entry and its twin as they were.

#include "common/DocumentEditor.h"
#include "data/Money.h"

#include <QToolButton>

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmMan_DRO2 : public DocumentEditor {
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

    void totales() override;
    void cmdAnadirClick();
    void cmdRemoverClick();
    void cmdModificarClick();

    // Keeps `window` disabled while any journal editor of `main` is open, so
    // no one moves off (and so posts) an entry being written.
    static void holdWhileEditing(TfrmMen_Con& main, QWidget* window);

protected:
    bool checkDocument() override;
    void beforeHeaderPost(tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    void afterSave(int id) override;
    void closeEvent(QCloseEvent* event) override; // FormClose

private:
    void openLine(const QString& caption);

    TfrmMen_Con& main_;
    int DTA_COD = 0; // the lines' temporary key
    bool open_ = true;
    // What totales() read last: the lines and their totals.
    int lines_ = 0;
    tallora::data::Money debit_, credit_;
};

} // namespace tallora::accounting
