/*
 * Plugs the collection postings into the save of the base receipt editor. beforeHeaderPost checks
 * the collection and posts its entry while the row can still take the entry's key, and keeps the
 * result in plan_; postEntries reads plan_ to write the applications, so it must run second in the
 * same save. The form's own amount test only wants a positive figure, since the upper bound is
 * enforced by CheckCollection with the receivables locked.
 */
#include "receivables/CollectionReceipt.h"

#include "receivables/CollectionPosting.h"
#include "receivables/DAT_CPC.h"
#include "receivables/ReceiptReports.h"
#include "report/ReportEngine.h"
#include "ui/Dialogs.h"

#include "receivables/CollectionChoice.h"

namespace tallora::receivables {

using namespace tallora;
using data::Money;

TfrmGen_CRec::TfrmGen_CRec(ReceivablesContext main, data::Dataset& receipts, int currency,
                           Money maximum, QWidget* parent)
    : TfrmMan_Rec2(main, receipts, maximum, parent), debtCurrency(currency) {
    setObjectName(QStringLiteral("frmGen_CRec"));
}

bool TfrmGen_CRec::amountRefused(Money amount, Money) const {
    return !(amount > Money());
}

QString TfrmGen_CRec::amountMessage() const {
    return QStringLiteral("Tiene que especificar el monto");
}

QString TfrmGen_CRec::conceptMessage() const {
    return QStringLiteral("Tiene que especificar el CCPcepto");
}

void TfrmGen_CRec::beforeHeaderPost(data::DatasetState) {
    plan_ = CheckCollection(connection(), dataset(), debtCurrency);
    PostCollectionEntry(connection(), dataset(), plan_);
}

void TfrmGen_CRec::postEntries(int id, data::DatasetState) {
    PostCollection(connection(), dataset(), id, plan_);
}

void TfrmGen_CRec::mirrorCopy(int id, data::DatasetState state) {
    keepTwinKey(MirrorCollection(connection(), dataset(), id, state));
}

void TfrmGen_CRec::afterSave(int id) {
    // A QPointer turns null when its form is destroyed, so a choice form that is already gone is
    // skipped.
    if (choice)
        choice->Guar = true;
    TfrmMan_Rec2::afterSave(id);
}

bool TfrmMan_RecC::amountRefused(Money amount, Money received) const {
    return !(amount > Money()) || received > MNT_MAX;
}

QString TfrmMan_RecC::amountMessage() const {
    return CollectionAmountMessage;
}

QString TfrmMan_RecC::conceptMessage() const {
    return QStringLiteral("Tiene que especificar el Concepto");
}

} // namespace tallora::receivables
