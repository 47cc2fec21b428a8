#pragma once
// TfrmMan_PSPT22: a line of a paint exit ("Productos - Añadir" / "Productos
// - Modificar"): a paint found by its code or bar code, its quantity typed or
// weighed, its cost the article's average cost. The scale is always offered:
// it is listened to when the settings ask for the scale that sends by itself
// (COD_BLZ 1), asked otherwise; the reading is kept in CNT2_ATR and becomes
// the quantity when above 0. After a new line the dialog stays open on a
// fresh one; after a modified one it closes.

#include "inventory/ArticleLineDialog.h"
#include "inventory/InventoryContext.h"

namespace tallora::serial {
class ScaleRequest;
}

namespace tallora::inventory {

class TfrmMan_PSPT22 : public ArticleLineDialog {
    Q_OBJECT
public:
    TfrmMan_PSPT22(InventoryContext main, tallora::data::Dataset& lines, QWidget* parent = nullptr);

    tallora::serial::ScaleRequest* scale = nullptr;

    void cmdPedirPesoClick();
    // A reading of the scale.
    void weighed(double weight);

protected:
    void refreshed(const ExitArticle& article) override;
    void beforeLinePost(bool isNew) override;
    bool staysOpen(bool wasNew) const override { return wasNew; }

private:
    void value();

    InventoryContext main_;
};

} // namespace tallora::inventory
