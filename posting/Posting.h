#pragma once
// The posting routines through which documents of every module write the shared
// ledgers: a journal entry (DAT_DRO) with its lines (DRO_CTA) in the
// connection's own database, and a document's row in the bank ledger (CBN_LBN)
// or the petty-cash ledger (CJS_MOV) of a named database (own or mirror).
//
//   Transaction tx(db);
//   const int entry = NewJournalEntry(db, "[FDC][12]", date, "Factura 12");
//   AddJournalLine(db, entry, expenseAccount, amount, Money(), rate, foreignCurrency);
//   AddJournalLine(db, entry, payableAccount, Money(), amount, rate, foreignCurrency);
//   PostBankLedger(db, db.databaseName(), account, date, checkId, 3, checkNumber,
//                  amount, Money(), "Pago Proveedor: " + concept);
//   tx.commit();
//
// Documents post their journal entries with JournalEntry (posting/JournalEntry.h):
// it writes the same rows, but checks that the entry balances as stored and
// places a conversion's rounding remainder. NewJournalEntry and AddJournalLine
// round each line on their own and check nothing.
//
// A document has at most one ledger row per movement type: (COD_TIP, COD_DOC)
// identifies it, and posting it again replaces it. The replace (delete, then
// insert) runs in a transaction, the caller's when there is one, so it is never
// left half done. Every value is bound; database names are checked.

#include "data/Connection.h"
#include "data/Money.h"

#include <QDate>
#include <QString>
#include <vector>

// Appends a DAT_DRO row (IDC_DOC 0, the tag, date and detail, SIS_DRO 1,
// COD_EDM 0) to the connection's database and returns its ID_DRO. Never reuses
// an entry: two calls with the same tag make two entries.
int NewJournalEntry(tallora::data::Connection& connection, const QString& ref, const QDate& date,
                    const QString& detail);

// Appends one DRO_CTA line (COD_EDM 0) to the connection's database. With
// `applyRate` both amounts are first multiplied by `rate`, each rounded to four
// places (halves to even), so both sides of an entry convert alike. A line with
// both amounts 0 is written as given.
void AddJournalLine(tallora::data::Connection& connection, int codDro, int codCtc,
                    tallora::data::Money debit, tallora::data::Money credit, double rate,
                    bool applyRate);

// Replaces the CBN_LBN row of (codTip, codDoc) in `database` with these values
// (COD_EDM 0). Debit is money leaving the bank account, credit money entering it.
void PostBankLedger(tallora::data::Connection& connection, const QString& database, int codCbn,
                    const QDate& date, int codDoc, int codTip, int codRef,
                    tallora::data::Money debit, tallora::data::Money credit,
                    const QString& description);

// One document's row in the bank ledger, as PostBankLedger writes it.
struct BankLedgerRow {
    int account = 0; // COD_CBN, the bank account of the own database
    QDate date{};
    int document = 0;  // COD_DOC
    int type = 0;      // COD_TIP
    int reference = 0; // COD_REF
    tallora::data::Money debit{};
    tallora::data::Money credit{};
    QString description{};
};

// The rows of one document and movement type (`rows`, all of the first
// row's COD_DOC and COD_TIP) in the connection's own database and, when
// `twin` is not 0, the twin document's rows in the mirror database: under
// `twin`, each on its bank account's twin (MirrorLookup's: 0 when it has
// none), the rest as given. With `replacing` the rows of (type, document)
// each database held are replaced; a document inserted by the save that
// posts it has none, so it passes false and each database gets one INSERT.
void PostBankLedgerRows(tallora::data::Connection& connection,
                        const std::vector<BankLedgerRow>& rows, int twin, bool replacing);

// Deletes the CBN_LBN rows of (codTip, codDoc) in `database`; none: nothing happens.
void DeleteBankLedger(tallora::data::Connection& connection, const QString& database, int codDoc,
                      int codTip);

// Replaces the CJS_MOV row of (codTip, codDoc) in `database` (COD_EDM 0). Types:
// 1 a box's opening amount, 2 a replenishment (credits), 3 a disbursement (debit).
void PostPettyCash(tallora::data::Connection& connection, const QString& database, int codCjs,
                   const QDate& date, int codDoc, int codTip, tallora::data::Money debit,
                   tallora::data::Money credit);

// Deletes the CJS_MOV rows of (codTip, codDoc) in `database`; none: nothing happens.
void DeletePettyCash(tallora::data::Connection& connection, const QString& database, int codDoc,
                     int codTip);
