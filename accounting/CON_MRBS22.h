#pragma once
// TfrmMan_RBS22: one sales register (607) ("Registro de Ventas de Bienes y
// Servicios"): its year, the company's RNC and its lines, each a customer
// invoice with its fiscal number. The lines are staged (DocumentEditor) until
// "&Aceptar"; generate() takes the numbered invoices of the year, annulled
// ones left out. After the save the form offers the DGII 607 file, written
// into the program folder.

#include "common/DocumentEditor.h"

#include <QToolButton>

namespace tallora::accounting {

class TfrmMen_Con;

class TfrmMan_RBS22 : public DocumentEditor {
    Q_OBJECT
public:
    explicit TfrmMan_RBS22(TfrmMen_Con& main, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtCodigo;
    tallora::ui::LineEdit* txtFecha;
    QLineEdit* txtRNC;
    tallora::ui::LineEdit* txtAno;
    tallora::ui::Grid* grdDatos;
    QToolButton* cmdAnadir;
    QToolButton* cmdRemover;
    QToolButton* cmdModificar;
    tallora::ui::LineEdit* txtTotMontoFacturado;
    tallora::ui::LineEdit* txtTotITBISFacturado;

    // The year's numbered invoices as lines ("&Seleccionar" of the period form).
    void generate();
    // Each returns the line form it opened, or null.
    class TfrmMan_RRBS22* cmdAnadirClick();
    TfrmMan_RRBS22* cmdModificarClick();
    void cmdRemoverClick();

protected:
    void totales() override;
    bool checkDocument() override;
    void afterSave(int id) override;

private:
    // The totals into the header; the lines counted in the same read.
    int totalLines();
    TfrmMan_RRBS22* openLine(const QString& caption);

    TfrmMen_Con& main_;
};

// Opens the register form on the new DAT_RBS2 row.
TfrmMan_RBS22* OpenNewSalesRegister(TfrmMen_Con& main);

// Writes the 607 file of register `id` into the program folder; a refusal is
// shown as an error and nothing is written.
void GenerateSalesRegisterFile(TfrmMen_Con& main, int id, QWidget* owner);

} // namespace tallora::accounting
