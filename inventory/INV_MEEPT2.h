#pragma once
// TfrmMan_EEPT2: a special entry ("Entradas Especiales - Creacion" / "-
// Edicion"): articles put into stock without a supplier invoice. It has no
// value, no journal entry and no mirror copy; its save keeps its own key in
// IDC_DOC and replaces its type-12 stock moves in both databases.

#include "inventory/InventoryContext.h"
#include "inventory/StockAdjustments.h"

namespace tallora::inventory {

extern const SpecialKind SpecialEntries;

// The special-entry movement type.
constexpr int SpecialEntryMove = 12;

// Replaces the entry's type-12 moves in both databases, one per line, under
// the database's book and the entry's own key (the mirror's name the
// articles' twins). In a transaction (the caller's when there is one).
void SaveSpecialEntryStock(tallora::data::Connection& db, int id);

// Deletes the special entry with its lines and its moves in both databases,
// in one transaction (the caller's when there is one).
void DeleteSpecialEntry(tallora::data::Connection& db, int id);

class TfrmMan_EEPT2 : public SpecialDocumentEditor {
    Q_OBJECT
public:
    explicit TfrmMan_EEPT2(InventoryContext main, QWidget* parent = nullptr);

protected:
    tallora::ui::ChildWindow* newLineDialog(const QString& caption) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
};

} // namespace tallora::inventory
