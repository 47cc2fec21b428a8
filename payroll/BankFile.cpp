/*
 * Builds the bank's payment file for one payroll run, a line of account and amount for each
 * employee with something to pay, and writes it to a folder. WriteBankPaymentFile chooses the
 * folder and calls BankPaymentBytes, which reads the run and formats each amount with PlainAmount.
 * The bytes are complete before writing starts, so a refused run writes nothing. Refusals travel
 * as FileWriteError and end as an error box and an empty path.
 */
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
    // The sign is set aside first because whole-number division would lose it: -0.50 has a whole
    // part of 0, yet must come out as -0.5.
    const qint64 cents = (negative ? -kept.units() : kept.units()) / 100;
    QString text = QString::number(cents / 100);
    const qint64 fraction = cents % 100;
    if (fraction % 10 != 0)
        text += QStringLiteral(".%1").arg(fraction, 2, 10, QLatin1Char('0'));
    else if (fraction != 0)
        text += QStringLiteral(".%1").arg(fraction / 10);
    return negative ? QLatin1Char('-') + text : text;
}

namespace {

// A field the bank reads as it is meant: no separator, quote or line break.
bool OneField(const QString& field) {
    for (const QChar c : field)
        if (QStringLiteral(",;\t\"\r\n").contains(c))
            return false;
    return true;
}

} // namespace

// The left join keeps a payroll line whose employee row is missing. It comes out with an empty
// account and is named by its ID, so it is reported and not silently left unpaid.
QByteArray BankPaymentBytes(Connection& db, const QString& database, int run) {
    Command q(db, QStringLiteral("SELECT TRIM(COALESCE(e.CTA_EMP, '')), l.PTE_EMP, "
                                 "COALESCE(CONCAT(e.NOM_EMP, ' ', e.APE_EMP), CONCAT('ID# ', "
                                 "l.COD_EMP)) FROM %2 AS l LEFT JOIN %1 AS e ON e.ID_EMP = "
                                 "l.COD_EMP WHERE l.COD_NMN = ? AND l.PTE_EMP > 0 ORDER BY "
                                 "l.COD_EMP")
                      .arg(Connection::qualified(database, QStringLiteral("DAT_EMP")),
                           Connection::qualified(database, QStringLiteral("NMN_DTA"))));
    q.bind(run).exec();
    QByteArray bytes;
    // Names are gathered over the whole run so that one message lists them all. A single name in
    // either list discards the bytes.
    QStringList withoutAccount, unreadable;
    while (q.next()) {
        const QString account = q.value(0).toString();
        const QString amount = PlainAmount(Money::parse(q.value(1).toString()));
        if (account.isEmpty())
            withoutAccount << q.value(2).toString();
        else if (!OneField(account) || !OneField(amount))
            unreadable << q.value(2).toString();
        else
            bytes += (account + QLatin1Char(',') + amount + QStringLiteral("\r\n")).toLatin1();
    }
    const QString notWritten = QStringLiteral("; no se genero el Archivo de Pago");
    if (!withoutAccount.isEmpty())
        throw FileWriteError(
            (withoutAccount.size() == 1
                 ? QStringLiteral(
                       "El Empleado %1 se paga por Transferencia y no tiene Cta. Empresa")
                 : QStringLiteral("Los Empleados %1 se pagan por Transferencia y no tienen Cta. "
                                  "Empresa"))
                .arg(withoutAccount.join(QStringLiteral(", "))) +
            notWritten);
    if (!unreadable.isEmpty())
        throw FileWriteError(
            (unreadable.size() == 1
                 ? QStringLiteral("La Cta. Empresa del Empleado %1 tiene separadores, comillas o "
                                  "saltos de linea")
                 : QStringLiteral("Las Cta. Empresa de los Empleados %1 tienen separadores, "
                                  "comillas o saltos de linea"))
                .arg(unreadable.join(QStringLiteral(", "))) +
            notWritten);
    return bytes;
}

// Run 12 of book A gives NMN_BAN_12_A.CSV. The same run and book give the same name each time.
QString BankPaymentFileName(int run, Book book) {
    return QStringLiteral("NMN_BAN_%1_%2.CSV").arg(run).arg(book == Book::A ? 'A' : 'B');
}

QString WriteBankPaymentFile(QWidget* owner, Connection& db, const QString& database,
                             const QString& documentsFolder, const QString& programFolder, int run,
                             Book book) {
    // No documents folder named: the program folder, as the DGII files go.
    const QString named = documentsFolder.trimmed();
    // A folder name made only of spaces counts as none.
    const QString folder = named.isEmpty() ? programFolder : named;
    if (!QFileInfo(folder).isDir()) {
        ui::error(QStringLiteral("La Carpeta de Documentos \"%1\" no existe; no se genero el "
                                 "Archivo de Pago")
                      .arg(folder),
                  owner);
        return {};
    }
    try {
        const QString path = WriteFileWhole(folder, BankPaymentFileName(run, book),
                                            BankPaymentBytes(db, database, run), PrivateFileMode);
        ui::info(QStringLiteral("Archivo de Pago generado: %1").arg(QDir::toNativeSeparators(path)),
                 owner);
        return path;
    } catch (const FileWriteError& e) {
        // Only FileWriteError is handled here; any other exception reaches the caller.
        ui::error(e.message(), owner);
        return {};
    }
}

} // namespace tallora::payroll
