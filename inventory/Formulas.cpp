/*
 * Works on paint formulas through plain SQL: the header is a row of DAT_FPT and its lines are rows
 * of FPT_DTA joined by COD_FPT. The functions hold no state and use the connection passed in. Only
 * the delete opens a transaction, so a caller that combines the others into one change has to
 * bring its own.
 */
#include "inventory/Formulas.h"

#include "data/Transaction.h"

namespace tallora::inventory {

using tallora::data::Connection;

const DocumentMirror FormulaMirror{
    QStringLiteral("DAT_FPT"),
    QStringLiteral("ID_FPT"),
    // The vehicle as the mirror knows it: its twin, or none.
    {{QStringLiteral("COD_VHC"), QStringLiteral("DAT_VHC"), QString(), QStringLiteral("ID_VHC")}},
    {{QStringLiteral("FPT_DTA"),
      QStringLiteral("COD_FPT"),
      {{QStringLiteral("COD_ATR"), QStringLiteral("DAT_ATR"), QString(), QStringLiteral("ID_ATR")}},
      MirrorMode::LinesUnderTwin}},
};

double RescaleFormulaLines(Connection& db, int key) {
    const double total =
        db.scalar(QStringLiteral("SELECT COALESCE(SUM(CNT_ATR), 0) FROM FPT_DTA WHERE COD_FPT = ?"),
                  {key})
            .toDouble();
    // Prevents a division by zero below; written as a negation, it catches a NaN total too.
    if (!(total > 0))
        return total;
    // With lines of 10 and 30 the total is 40, so they become 31.922 * 0.25 = 7.9805 and 31.922 *
    // 0.75 = 23.9415.
    db.exec(QStringLiteral("UPDATE FPT_DTA SET CNT_ATR = ? * (CNT_ATR / ?) WHERE COD_FPT = ?"),
            {FormulaParts, total, key});
    return FormulaParts;
}

std::optional<QString> FormulaCodeOwner(Connection& db, const QString& code, int formula) {
    const QVariant name = db.scalar(
        QStringLiteral("SELECT NOM_FPT FROM DAT_FPT WHERE IDN_FPT = ? AND ID_FPT <> ? LIMIT 1"),
        {code, formula});
    if (!name.isValid() || name.isNull())
        return std::nullopt;
    return name.toString();
}

void DeleteFormula(Connection& db, int formula) {
    if (formula <= 0)
        return;
    tallora::data::Transaction tx(db);
    // The copy was forced, so its removal is too.
    MirrorRemove(db, FormulaMirror, formula, true);
    db.exec(QStringLiteral("DELETE FROM FPT_DTA WHERE COD_FPT = ?"), {formula});
    db.exec(QStringLiteral("DELETE FROM DAT_FPT WHERE ID_FPT = ?"), {formula});
    tx.commit();
}

void CopyExitLinesToFormula(Connection& db, int exit, int key) {
    // The first parameter fills the selected COD_FPT and the second the filter. Quantities go over
    // unscaled, and lines already under `key` stay beside the new ones.
    db.exec(QStringLiteral("INSERT INTO FPT_DTA (COD_FPT, COD_ATR, CNT_ATR, COD_EDM) SELECT ?, "
                           "COD_ATR, CNT_ATR, 0 FROM SPT_DTA WHERE COD_SPT = ?"),
            {key, exit});
}

} // namespace tallora::inventory
