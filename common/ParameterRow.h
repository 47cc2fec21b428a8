#pragma once
// ParameterRow: the parameter row DAT_PMT of a database (its first row by
// ID_PMT), read in one statement on the connection it is given, so inside
// whatever transaction that connection holds, and kept only as long as the
// object lives: a save reads it afresh, never a copy from an earlier save.
//
//   const ParameterRow pmt(db);
//   entry.add(pmt.account("CCG_CTC"), ...);
//   const ParameterRow mirrorPmt(db, mirrorDatabase, ParameterRow::ForUpdate);
//
// A database without the row reads as all zeros and empty text, as the
// columns' defaults are.

#include "data/Connection.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class ParameterRow {
public:
    enum Lock { NoLock, ForUpdate };

    // Reads the row of `db`'s own database, or of `database` on the same
    // server when one is named; ForUpdate holds it until the transaction ends.
    explicit ParameterRow(tallora::data::Connection& db, const QString& database = {},
                          Lock lock = NoLock);
    ParameterRow(tallora::data::Connection& db, Lock lock) : ParameterRow(db, {}, lock) {}
    // Only `columns` (our own column names) of the own database's row, for a
    // save that needs a setting or two of its hundred-odd columns. Asking it
    // for another column is a fault of the caller's and throws
    // std::logic_error: never an account 0 for a column left out by mistake.
    static ParameterRow only(tallora::data::Connection& db, const QStringList& columns);

    bool found() const { return found_; }

    // The book this database keeps (CON_PMT): 1 or 2, 0 when unset.
    int book() const { return integer("CON_PMT"); }
    // The ITBIS percentage (IMP_PMT).
    int itbisPercent() const { return integer("IMP_PMT"); }
    // The exchange rates (TDC_PMT, TDC2_PMT).
    double rate() const { return value("TDC_PMT").toDouble(); }
    double rate2() const { return value("TDC2_PMT").toDouble(); }
    // Whether fiscal numbers are claimed by number (ANC_PMT).
    bool claimsFiscalNumbers() const { return integer("ANC_PMT") != 0; }
    // The documents folder (DDS_PMT), empty when none is set.
    QString documentsFolder() const { return value("DDS_PMT").toString(); }
    // A posting account column (xxx_CTC): 0 when unset.
    int account(const char* column) const { return integer(column); }
    int account(const QString& column) const { return value(column).toInt(); }

    // Any column; an invalid QVariant when the row is missing.
    QVariant value(const QString& column) const;
    QVariant value(const char* column) const { return value(QString::fromLatin1(column)); }

private:
    ParameterRow() = default;
    void read(tallora::data::Connection& db, const QString& sql);
    int integer(const char* column) const { return value(column).toInt(); }

    QHash<QString, QVariant> row_;
    bool found_ = false;
    std::optional<QSet<QString>> only_; // the columns read, when not all of them
};
