#pragma once
// TfrmGen_CRec: the receipt of a collection, new (from a choice form,
// CollectionChoice) or stored (from the collection list); saved with its
// postings (CollectionPosting.h).
//
// One unit: TfrmMan_RecC is the same receipt with the stored collection's wording.

#include "receivables/CPC_MREC2.h"
#include "receivables/CollectionPosting.h"

#include <QPointer>

namespace tallora::receivables {

class CollectionChoice;

// `debtCurrency`: the currency of the invoices a payment on account spreads over.
class TfrmGen_CRec : public TfrmMan_Rec2 {
    Q_OBJECT
public:
    TfrmGen_CRec(ReceivablesContext main, tallora::data::Dataset& receipts, int debtCurrency,
                 tallora::data::Money maximum, QWidget* parent = nullptr);

    int debtCurrency;
    QPointer<CollectionChoice> choice; // the form that opened it, closed once saved

protected:
    bool amountRefused(tallora::data::Money amount, tallora::data::Money received) const override;
    QString amountMessage() const override;
    QString conceptMessage() const override;
    void beforeHeaderPost(tallora::data::DatasetState state) override;
    void postEntries(int id, tallora::data::DatasetState state) override;
    void mirrorCopy(int id, tallora::data::DatasetState state) override;
    void afterSave(int id) override;

private:
    CollectionPlan plan_; // what the save's check found, for its applications
};

// A stored collection edited: its amount up to the maximum, worded as the
// collections' edit words it.
class TfrmMan_RecC : public TfrmGen_CRec {
    Q_OBJECT
public:
    using TfrmGen_CRec::TfrmGen_CRec;

protected:
    bool amountRefused(tallora::data::Money amount, tallora::data::Money received) const override;
    QString amountMessage() const override;
    QString conceptMessage() const override;
};

} // namespace tallora::receivables
