#pragma once
// TfrmMan_SEPT2: a special exit ("Salidas Especiales - Creacion" / "- Edicion"):
// articles taken out of stock without a work order, each line valued at the
// article's average cost. The save checks the lines against the stock on
// hand, copies the exit to the mirror database (always) and writes the user
// log; special exits write no stock moves.

#include "inventory/InventoryContext.h"
#include "inventory/StockAdjustments.h"
#include "posting/InterDatCom.h"

namespace tallora::inventory {

// The special exit as it is copied: its lines under the twin with the
// articles' twins.
extern const DocumentMirror SpecialExitMirror;
extern const SpecialKind SpecialExits;

// Deletes the special exit with its lines and its twin, in one transaction
// (the caller's when there is one).
void DeleteSpecialExit(tallora::data::Connection& db, int id);

class TfrmMan_SEPT2 : public SpecialDocumentEditor {
    Q_OBJECT
public:
    explicit TfrmMan_SEPT2(InventoryContext main, QWidget* parent = nullptr);

    tallora::ui::LineEdit* txtTotal;

    void totales() override;

protected:
    tallora::ui::ChildWindow* newLineDialog(const QString& caption) override;
    bool checkLines() override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
};

} // namespace tallora::inventory
