#pragma once
// The reference tags (DAT_DRO.REF_DRO, 30 characters) that documents write on
// their journal entries: "[<document code>][<key>]" or
// "[<area>][<document code>][<key>]". Nothing reads a tag back; it labels the
// entry in lists, the ledger and reports. Entries made by documents carry
// SIS_DRO 1, and the manual journal neither edits nor deletes them; manual
// entries carry whatever the user types.
//
//   NewJournalEntry(db, JournalTag::SupplierInvoice(id), date, detail);
//
// A new document writes its entry before it has a key; those callers pass
// the empty text as key ("[REC][]") and write the tag again once it is known.
// The notes of invoicing first tag their entry "[NTC][<id>]" / "[NTD][<id>]"
// (make()) and then the final form below.

#include <QString>
#include <QStringList>
#include <initializer_list>

namespace JournalTag {

// "[A][B][C]" from its parts.
inline QString make(std::initializer_list<QString> parts) {
    QString tag;
    for (const QString& part : parts)
        tag += QLatin1Char('[') + part + QLatin1Char(']');
    return tag;
}

// Accounting.
inline QString PettyCashDisbursement(const QString& id) {
    return make({"DCJ", id});
}
inline QString Check(const QString& id) {
    return make({"CHQ", id});
} // replenishments and bank checks
inline QString AccountingClose(const QString& date) {
    return make({"CRE", date});
}
inline QString MinorExpenseRegister(const QString& id) {
    return make({"RGM", id});
}
inline QString InformalSupplierRegister(const QString& id) {
    return make({"RPI", id});
}

// Payables (the invoice also when a stock entry or a card deposit makes it).
inline QString SupplierInvoice(const QString& id) {
    return make({"FDC", id});
}
inline QString SupplierPayment(const QString& supplierId) {
    return make({"CXP", "ABN", supplierId});
}
inline QString SupplierOpeningBalance(const QString& id) {
    return make({"CXP", "BIP", id});
}
inline QString SupplierDiscount(const QString& supplierId) {
    return make({"DES", "CXP", supplierId});
}
inline QString SupplierReturn(const QString& id) {
    return make({"DVP", id});
}

// Invoicing.
inline QString CustomerInvoice(const QString& id) {
    return make({"FAC", "CXC", id});
}
inline QString CreditNote(const QString& id) {
    return make({"NTC", "CXC", id});
}
inline QString DebitNote(const QString& id) {
    return make({"NTD", "CXC", id});
}

// Receivables (collections and discounts keyed by the customer).
inline QString Collection(const QString& customerId) {
    return make({"CXC", "ABN", customerId});
}
inline QString Receipt(const QString& id) {
    return make({"REC", id});
}
inline QString CustomerOpeningBalance(const QString& id) {
    return make({"CXC", "BIC", id});
}
inline QString CustomerDiscount(const QString& customerId) {
    return make({"DES", "CXC", customerId});
}
inline QString ReturnedCheck(const QString& id) {
    return make({"DVC", id});
}

// Bank.
inline QString Deposit(const QString& id) {
    return make({"DPO", id});
}
inline QString BankCreditNote(const QString& id) {
    return make({"NCB", id});
}
inline QString BankDebitNote(const QString& id) {
    return make({"NDB", id});
}
inline QString BankOpeningBalance(const QString& id) {
    return make({"CBN", "BIB", id});
}
inline QString Transfer(const QString& id) {
    return make({"TCE", id});
}
inline QString BankLoan(const QString& id) {
    return make({"PBC", id});
}
inline QString LoanPayment(const QString& id) {
    return make({"PDP", id});
}

// Payroll: one entry per book of a run, with the run's six-character period;
// book B carries a "[2]" after the area.
inline QString PayrollRun(const QString& runId, const QString& period, int book) {
    return book == 2 ? make({"NMN", "2", runId, period}) : make({"NMN", runId, period});
}

// Fixed assets.
inline QString DepreciationRun(const QString& id) {
    return make({"ACT", "ADA", id});
}

} // namespace JournalTag
