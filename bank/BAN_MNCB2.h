#pragma once
// The bank's notes: a credit note (money the bank adds to an account:
// interest, refunds) and a debit note (money it takes: commissions, charges,
// with the fiscal number the bank issued when there is one). One
// implementation for both; BankNoteKind holds their differences.
//
// TfrmMan_NCB2 / TfrmMan_NDB2: the note ("Generar - Notas de Credito", "Notas
// de Debito - Edicion", ...): date, bank account, lines by concept and their
// total. The save writes, in one transaction, the note with its lines, its
// entry "[NCB][<id>]" / "[NDB][<id>]" (the bank account's ledger account for
// the total against one line per ledger account of the concepts used, all at
// the note's sell rate when the account is in another currency), its
// bank-ledger row (type 5 a credit, type 6 a debit) and the twins of all of
// them. "&Cancelar" leaves a stored note and its lines as they were.
//
// TfrmMan_CNCB2 / TfrmMan_CNDB2: one line ("Cuentas - Añadir/Modificar").

#include "bank/BankContext.h"
#include "bank/BankPosting.h"
#include "common/DocumentEditor.h"

#include <QCheckBox>
#include <QToolButton>

namespace tallora::bank {

class TfrmMan_NCB2 : public DocumentEditor {
    Q_OBJECT
public:
    // Over the current row of the kind's note dataset, in insert state (a new
    // note) or edit state (a stored one, from the list).
    TfrmMan_NCB2(BankContext main, const BankNoteKind& kind, QWidget* parent = nullptr);
    ~TfrmMan_NCB2() override;

    tallora::ui::LineEdit* txtCodigo;
    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LookupCombo* cbxNombreCta;
    tallora::ui::LookupCombo* cbxNoCuenta;
    tallora::ui::Grid* grdCuentas;
    tallora::ui::LineEdit* txtTotal;
    QToolButton* cmdAnadir;
    QToolButton* cmdRemover;
    QToolButton* cmdModificar;
    // Debit notes only (null otherwise).
    QCheckBox* chxNumerodeCF = nullptr;
    tallora::ui::LineEdit* txtNumerodeCF = nullptr;

    // Each returns the line window it opened, or null when refused.
    EditWindow* cmdAnadirClick();
    EditWindow* cmdModificarClick();
    void cmdRemoverClick();
    void chxNumerodeCFClick();

protected:
    void totales() override;
    bool checkDocument() override;
    void beforeHeaderPost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;

private:
    QString column(const char* prefix) const;
    EditWindow* openLine(const QString& caption);
    // The total into the header; the lines counted on the way.
    int totalLines();

    BankContext main_;
    const BankNoteKind& kind_;
    tallora::data::Dataset& lines_;
    BankEntry entry_; // posted before the header in the save under way
};

class TfrmMan_CNCB2 : public EditWindow {
    Q_OBJECT
public:
    TfrmMan_CNCB2(BankContext main, const BankNoteKind& kind, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtFecha;
    tallora::ui::LookupCombo* cbxCuenta;
    tallora::ui::LineEdit* txtMonto;
    tallora::ui::Memo* memNotas;

    void cmdAceptarClick() override;

private:
    const BankNoteKind& kind_;
};

// The refusal of a typed fiscal number (debit notes, card deposits): a letter
// and 10 or 18 digits, not already among the same supplier's documents
// (`taken`); empty when it stands.
QString TypedFiscalNumberRefusal(const QString& ncf, bool taken);
extern const QString BadFiscalNumberMessage, TakenFiscalNumberMessage;

} // namespace tallora::bank
