#pragma once
// The credit notes' list ("Mantenimiento - Notas de Credito": filter by state,
// search by number in either book, print, edit, delete), the print question
// TfrmMan_NTC7 ("Que desea Imprimir?") and the printed note rptNTC.
//
// A note is edited or deleted only while no other note is being worked on;
// an annulled note is not edited; only administrators delete, and a delete
// takes away everything the note's save wrote and reopens its invoice.
//
// One unit: the print question and the printed note serve only this list.

#include "common/MaintenanceWindows.h"
#include "invoicing/InvoicingContext.h"

#include <QComboBox>
#include <memory>

namespace tallora::data {
class Dataset;
}
namespace tallora::report {
class ReportEngine;
}

namespace tallora::invoicing {

class TfrmMan_NTC2;
class TfrmBus_NTC;

// The printed note `id`: DAT_NTC (the note with its customer's name and
// RNC, fiscal number, currency symbol and STOT3_NTC), NTC_DTA (its lines of
// classes other than 3) and NTC_DTA2 (class 3), each line with DSC_NTC, its
// description trimmed. Keep the value while printing.
struct PrintedCreditNote {
    std::unique_ptr<tallora::data::Dataset> DAT_NTC, NTC_DTA, NTC_DTA2;
    std::unique_ptr<tallora::report::ReportEngine> engine;
    PrintedCreditNote();
    PrintedCreditNote(PrintedCreditNote&&) noexcept;
    ~PrintedCreditNote();
};
PrintedCreditNote CreditNoteReport(InvoicingContext main, int id);

class TfrmMan_NTC : public ListWindow {
    Q_OBJECT
public:
    explicit TfrmMan_NTC(InvoicingContext main, QWidget* parent = nullptr);

    QPushButton* cmdImprimir;
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QComboBox* cbxEstado; // "Todas", "Abiertas", "Cerradas", "Canceladas"
    tallora::ui::SpinEdit* speNoNota;
    QComboBox* cbxEstadoAB; // the book of the number: "A", "B"
    QPushButton* cmdBuscar;
    // The pop-up "Buscar" (disabled, so no user opens it).
    QAction* Buscar1;

    void cbxEstadoChange();
    // Positions the list on the note numbered `speNoNota` in the chosen book.
    bool cmdBuscarClick();
    void cmdImprimirClick();
    TfrmMan_NTC2* cmdEditarClick();
    void cmdEliminarClick();
    TfrmBus_NTC* Buscar1Click();

private:
    InvoicingContext main_;
};

// The print question; `origin` 1 the list (disabled meanwhile), 2 the save.
// On ChildWindow: a question over "&Aceptar" (the print) and "&Cancelar"; nothing is saved.
class TfrmMan_NTC7 : public tallora::ui::ChildWindow {
    Q_OBJECT
public:
    enum Origin { FromList = 1, FromSave = 2 };
    TfrmMan_NTC7(InvoicingContext main, int id, Origin origin, QWidget* parent = nullptr);

    int ID_NTC;
    int COD_ORG;
    QPushButton* cmdAceptar;
    QPushButton* cmdCancelar;

    void cmdAceptarClick();

private:
    InvoicingContext main_;
};

} // namespace tallora::invoicing
