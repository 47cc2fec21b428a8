#pragma once
// TfrmMan_PCLT2: one product kept for a customer ("Productos - Añadir" /
// "Productos - Modificar"), written into the customer editor's working set.
// The article is found by its code or chosen by name; either way the price
// becomes the article's price at the stored customer's level.

#include "receivables/ReceivablesContext.h"
#include "services/articles/ArticleLineEditor.h"

namespace tallora::receivables {

class TfrmMan_PCLT2 : public tallora::articles::ArticleLineEditor {
    Q_OBJECT
public:
    // `customer` is the customer's stored id; 0 while it is not yet stored.
    TfrmMan_PCLT2(ReceivablesContext main, int customer, QWidget* parent = nullptr);

protected:
    // The article's price at the stored customer's level; any other level,
    // or a customer not yet stored, leaves the price as it is.
    void articleChosen(int article) override;
    void beforeLinePost() override;

private:
    int customer_;
};

} // namespace tallora::receivables
