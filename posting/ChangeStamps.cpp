#include "posting/ChangeStamps.h"

#include "data/ChangeStamp.h"

using tallora::data::Connection;

QString ChangeStampRenewal() {
    // Stamps run 1 to 10000000 (ChangeStamp.h). Adding 0 to 9999998 to the
    // old stamp, modulo 10000000, plus 1 never gives the old stamp back: that
    // would need an addition of 9999999.
    return QStringLiteral("%1 = MOD(COALESCE(%1, 0) + FLOOR(RAND() * 9999999), 10000000) + 1")
        .arg(QString::fromLatin1(tallora::data::ChangeStampColumn));
}

void RenewChangeStamp(Connection& db, const QString& table, const QString& keyColumn,
                      const QVariant& key) {
    db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                .arg(table, ChangeStampRenewal(), Connection::quoted(keyColumn)),
            {key});
}
