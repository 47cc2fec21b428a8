#pragma once
// TfrmMan_NTD2: the debit note ("Generar - Nota de Debito", "Nota de Debito
// - Edicion"): the annulled invoice's lines, totals and currency, the
// salesman and who receives it, and the fiscal number of type 7 (none for a
// customer of type 5, none unless ANC_PMT is 1). The save claims the number,
// posts the note with its lines and writes what annuls the invoice
// (invoicing/DebitNotes.h), all in one transaction, then offers to print it.

#include "invoicing/DebitNotes.h"
#include "invoicing/NoteEditor.h"

namespace tallora::invoicing {

class TfrmMan_NTD2 : public NoteEditor {
    Q_OBJECT
public:
    // Over the current row of DAT_NTD, in insert state (a new note) or edit
    // state (a stored one, from the list).
    explicit TfrmMan_NTD2(InvoicingContext main, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtNumerodeCF;
    // No fiscal number was left for a note that needs one: the opener closes it.
    bool openRefused = false;

protected:
    NoteLineEditor* makeLineEditor() override;
    void beforeHeaderPost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    void afterSave(int id) override;

private:
    int customerType() const;
    int storedNumber_ = 0; // the number a stored note already holds
    // What the save's transaction read and posted before the note's row, for
    // its later steps (set again when the save runs again).
    DebitNoteParameters params_;
    DebitNotePosting posting_;
};

} // namespace tallora::invoicing
