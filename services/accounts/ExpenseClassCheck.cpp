/*
 * Answers questions about accounts and their classes through CGC_DTA, which links the two. One
 * query goes from a typed number to the account's key and class, another from a key back to the
 * number, and the last derives a class from the lines of a document. That class can serve as
 * documentClass in the other two, where 0 means any class.
 */
#include "services/accounts/ExpenseClassCheck.h"

#include "common/DocumentLines.h"
#include "data/Command.h"

using namespace tallora;

const QString AccountNotClassedMessage =
    QStringLiteral("No se encontro la Cuenta en el Catalogo y/o la cuenta no esta\r\n"
                   "clasificada dentro de la Clasificacion 606.");

// An account linked to classes 2 and 5 gives 2 when documentClass is 0, because the lowest comes
// first, and 5 when it is 5. An inactive or unlinked account gives the empty result.
ClassedAccount FindClassedAccount(data::Connection& db, qint64 number, int documentClass) {
    data::Command q(db, QStringLiteral("SELECT DAT_CTC.ID_CTC, CGC_DTA.COD_CGC FROM CGC_DTA "
                                       "INNER JOIN DAT_CTC ON CGC_DTA.COD_CTC = DAT_CTC.ID_CTC "
                                       "WHERE DAT_CTC.IDN_CTC = ? AND DAT_CTC.EST_CTC = 'AC' "
                                       "AND CGC_DTA.COD_CGC > 0 AND (? = 0 OR CGC_DTA.COD_CGC = ?) "
                                       "ORDER BY CGC_DTA.COD_CGC, DAT_CTC.ID_CTC LIMIT 1"));
    q.bind(number).bind(documentClass).bind(documentClass).exec();
    if (!q.next())
        return {};
    return {q.value(0).toInt(), q.value(1).toInt()};
}

std::optional<qint64> ClassedAccountNumber(data::Connection& db, int account, int documentClass) {
    data::Command q(db, QStringLiteral("SELECT DAT_CTC.IDN_CTC FROM CGC_DTA INNER JOIN DAT_CTC "
                                       "ON CGC_DTA.COD_CTC = DAT_CTC.ID_CTC WHERE "
                                       "DAT_CTC.ID_CTC = ? AND DAT_CTC.EST_CTC = 'AC' AND "
                                       "CGC_DTA.COD_CGC > 0 AND (? = 0 OR CGC_DTA.COD_CGC = ?) "
                                       "LIMIT 1"));
    q.bind(account).bind(documentClass).bind(documentClass).exec();
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

int DocumentClass(data::Connection& db, const DocumentLines& lines) {
    // Table and column are the line set's own constants, checked when it was made.
    const QString sql =
        QStringLiteral("SELECT MIN(CGC_DTA.COD_CGC) FROM %1 AS DTA INNER JOIN CGC_DTA ON "
                       "DTA.COD_CTC = CGC_DTA.COD_CTC WHERE DTA.%2 = ? AND CGC_DTA.COD_CGC > 0")
            .arg(data::Connection::quoted(lines.table()),
                 data::Connection::quoted(lines.keyColumn()));
    // Lines whose accounts belong to classes 2 and 5 give 2. Without a classed line MIN yields
    // NULL, which reads as 0 and so sets no limit.
    return db.scalar(sql, {lines.temporaryKey()}).toInt();
}
