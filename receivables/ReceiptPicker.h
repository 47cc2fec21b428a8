#pragma once
// ReceiptPicker: what the order picker (CPC_GREC2) and the invoice picker
// (CPC_GREC3) of an income receipt share: the chosen row starts the receipt
// on the shared DAT_REC with what it still owes and opens its editor; closed
// without a choice, the chooser (CPC_GREC) again.

#include "common/ListChoice.h"
#include "data/Money.h"

namespace tallora::receivables {

class TfrmMen_CPC;
class TfrmMan_Rec2;

class ReceiptPicker : public ListChoice {
    Q_OBJECT
public:
    bool GEN_REC = false;

    // Starts the receipt for the current row; null (after the empty-list
    // message, the picker staying open) when there is none.
    TfrmMan_Rec2* cmdSeleccionarClick();

protected:
    ReceiptPicker(TfrmMen_CPC& main, const QString& objectName, const QString& caption,
                  const QString& emptyMessage, const QString& sql,
                  const QList<tallora::data::GridColumn>& columns, const QString& gridName,
                  QWidget* parent);
    // The new receipt's values from the current row; returns what it may take.
    virtual tallora::data::Money fill(tallora::data::Dataset& rec) = 0;
    void choose() override { cmdSeleccionarClick(); }
    void closeEvent(QCloseEvent* event) override;
    // Appends the receipt of kind `kind` on document `doc` with the values
    // every new receipt starts with.
    static void StartReceipt(tallora::data::Dataset& rec, int kind, int doc);

    TfrmMen_CPC& main_;

private:
    QString emptyMessage_;
};

} // namespace tallora::receivables
