#include "payroll/BankFile.h"

#include "data/Command.h"
#include "services/files/SafeFile.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace tallora::payroll {

using data::Command;
using data::Connection;

QString PlainAmount(Money amount) {
    const Money kept = Kept(amount);
    const bool negative = kept.isNegative();
    const qint64 cents = (negative ? -kept.units() : kept.units()) / 100;
    QString text = QString::number(cents / 100);
    const qint64 fraction = cents % 100;
    if (fraction % 10 != 0)
        text += QStringLiteral(".%1").arg(fraction, 2, 10, QLatin1Char('0'));
    else if (fraction != 0)
        text += QStringLiteral(".%1").arg(fraction / 10);
    return negative ? QLatin1Char('-') + text : text;
}

QByteArray BankPaymentBytes(Connection& db, const QString& database, int run) {
    Command q(db, QStringLiteral("SELECT TRIM(e.CTA_EMP), l.PTE_EMP FROM %1 AS e INNER JOIN %2 AS "
                                 "l ON l.COD_EMP = e.ID_EMP WHERE l.COD_NMN = ? AND "
                                 "TRIM(e.CTA_EMP) <> '' AND l.PTE_EMP > 0 ORDER BY e.ID_EMP")
                      .arg(Connection::qualified(database, QStringLiteral("DAT_EMP")),
                           Connection::qualified(database, QStringLiteral("NMN_DTA"))));
    q.bind(run).exec();
    QByteArray bytes;
    while (q.next())
        bytes += (q.value(0).toString() + QLatin1Char(',') +
                  PlainAmount(Money::parse(q.value(1).toString())) + QStringLiteral("\r\n"))
                     .toLatin1();
    return bytes;
}

QString BankPaymentFileName(int run, Book book) {
    return QStringLiteral("NMN_BAN_%1_%2.CSV").arg(run).arg(book == Book::A ? 'A' : 'B');
}

QString WriteBankPaymentFile(QWidget* owner, Connection& db, const QString& database,
                             const QString& folder, int run, Book book) {
    const QString trimmed = folder.trimmed();
    // Employees' accounts go nowhere but the folder the parameters name.
    if (trimmed.isEmpty() || !QFileInfo(trimmed).isDir()) {
        ui::error(QStringLiteral("La Carpeta de Documentos \"%1\" no existe; no se genero el "
                                 "Archivo de Pago")
                      .arg(trimmed),
                  owner);
        return {};
    }
    try {
        const QString path = WriteFileWhole(trimmed, BankPaymentFileName(run, book),
                                            BankPaymentBytes(db, database, run), PrivateFileMode);
        ui::info(QStringLiteral("Archivo de Pago generado: %1").arg(QDir::toNativeSeparators(path)),
                 owner);
        return path;
    } catch (const FileWriteError& e) {
        ui::error(e.message(), owner);
        return {};
    }
}

} // namespace tallora::payroll
