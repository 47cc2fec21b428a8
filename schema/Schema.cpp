/*
 * Reads the SQL scripts compiled into the program as Qt resources and cuts a script into
 * statements that can be run one at a time. The cutting is a single pass over the characters that
 * copies text into a buffer and empties it at each ending semicolon. Quoted parts and comments are
 * consumed whole, so the semicolon test never sees their contents. No state is kept between calls.
 */
#include "schema/Schema.h"

#include <QDir>
#include <QFile>

namespace tallora::schema {

QList<File> files() {
    QList<File> result;
    const QDir dir(QStringLiteral(":/tallora/schema"));
    const QStringList names =
        dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        result.append({name, QString::fromUtf8(file.readAll())});
    }
    return result;
}

QStringList statements(const QString& sql) {
    QStringList result;
    QString current;
    auto finish = [&] {
        const QString statement = current.trimmed();
        if (!statement.isEmpty())
            result << statement;
        current.clear();
    };
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // At the end of the text this is a null character, which matches neither a dash nor an
        // asterisk.
        const QChar next = i + 1 < n ? sql[i + 1] : QChar();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // A quoted text or identifier: a doubled quote stays inside, and in
            // texts a backslash escapes the next character.
            current += c;
            ++i;
            while (i < n) {
                const QChar q = sql[i];
                current += q;
                ++i;
                if (q == QLatin1Char('\\') && c != QLatin1Char('`') && i < n) {
                    current += sql[i];
                    ++i;
                } else if (q == c) {
                    // In 'it''s; ok' the second quote is followed by another, so both are kept and
                    // the text goes on; the semicolon stays inside it.
                    if (i < n && sql[i] == c) {
                        current += sql[i];
                        ++i;
                    } else {
                        break;
                    }
                }
            }
            continue;
        }
        // Two dashes open a comment only before white space or at the end, as in MySQL, so 5--3
        // remains arithmetic.
        const bool dashComment = c == QLatin1Char('-') && next == QLatin1Char('-') &&
                                 (i + 2 >= n || sql[i + 2].isSpace());
        if (dashComment || c == QLatin1Char('#')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            // The line break keeps the words on either side of the comment apart.
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char(';')) {
            finish();
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    // The last statement may lack a semicolon.
    finish();
    return result;
}

} // namespace tallora::schema
