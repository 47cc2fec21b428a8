#pragma once
// The lists of the debit and order notes ("Mantenimiento - Notas de Debito",
// "Mantenimiento - Notas de Pedido") over the data module's notes: edit,
// delete (the note and everything it wrote, in one transaction), print, and
// the pop-up "Buscar" with their searches ("Buscar - Nota de Debito", "Buscar
// - Nota de Pedido": by the note's number, the customer's or the salesman's
// name).
//
// One unit: the two lists are NoteList with their table, captions and searches.

#include "common/MaintenanceWindows.h"
#include "invoicing/InvoicingContext.h"
#include "invoicing/NoteReports.h"

namespace tallora::invoicing {

class NoteEditor;

class NoteList : public ListWindow {
    Q_OBJECT
public:
    QPushButton* cmdEditar;
    QPushButton* cmdEliminar;
    QPushButton* cmdImprimir;

    // The editor it opened, or null when refused.
    NoteEditor* cmdEditarClick();
    void cmdEliminarClick();
    void cmdImprimirClick();
    ChoiceSearchWindow* BuscarClick();

protected:
    NoteList(InvoicingContext main, NoteKind kind, QWidget* parent);
    InvoicingContext main_;
    NoteKind kind_;

private:
    QString plural() const;
};

class TfrmMan_NTD : public NoteList {
    Q_OBJECT
public:
    explicit TfrmMan_NTD(InvoicingContext main, QWidget* parent = nullptr);
};

class TfrmMan_NTP : public NoteList {
    Q_OBJECT
public:
    explicit TfrmMan_NTP(InvoicingContext main, QWidget* parent = nullptr);
};

// Removes order note `note`: its lines, its twin with the twin's lines, itself.
void RemoveOrderNote(tallora::data::Connection& db, int note);

} // namespace tallora::invoicing
