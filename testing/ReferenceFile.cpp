/*
 * Compares a text with a stored file and words the failure. MatchesReference first looks at the
 * environment: in update mode it writes the file and never compares. Otherwise it reads the file,
 * passes on equal text, and hands both texts, split into lines, to lineDiff. The helpers only
 * shape the message and have no say in the result.
 */
#include "testing/ReferenceFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <vector>

namespace tallora::testing {

namespace {

QString shown(const QString& line) {
    QString text = line;
    return text.replace(QLatin1Char('\f'), QStringLiteral("<FF>"));
}

// A line diff of the longest common subsequence, with two lines of context
// around each change and "..." where unchanged lines are left out.
QString lineDiff(const QStringList& expected, const QStringList& actual) {
    // common[i][j] is the length of the longest common subsequence of expected from i and actual
    // from j. The extra last row and column stay 0, for an empty rest, and filling from the end
    // lets the walk below go forwards.
    const qsizetype n = expected.size(), m = actual.size();
    std::vector<std::vector<int>> common(size_t(n + 1), std::vector<int>(size_t(m + 1), 0));
    for (qsizetype i = n - 1; i >= 0; --i)
        for (qsizetype j = m - 1; j >= 0; --j)
            common[size_t(i)][size_t(j)] =
                expected[i] == actual[j]
                    ? common[size_t(i + 1)][size_t(j + 1)] + 1
                    : std::max(common[size_t(i + 1)][size_t(j)], common[size_t(i)][size_t(j + 1)]);
    struct Line {
        QChar mark;
        QString text;
    };
    std::vector<Line> lines;
    qsizetype i = 0, j = 0;
    // On a tie the reference line goes first: A B C against A X C gives " A", "-B", "+X", " C".
    // Testing j == m before the table lookup keeps j + 1 within the row.
    while (i < n || j < m) {
        if (i < n && j < m && expected[i] == actual[j]) {
            lines.push_back({QLatin1Char(' '), expected[i]});
            ++i;
            ++j;
        } else if (i < n && (j == m || common[size_t(i + 1)][size_t(j)] >=
                                           common[size_t(i)][size_t(j + 1)])) {
            lines.push_back({QLatin1Char('-'), expected[i++]});
        } else {
            lines.push_back({QLatin1Char('+'), actual[j++]});
        }
    }
    constexpr qsizetype context = 2;
    QString diff;
    bool skipped = false;
    for (qsizetype k = 0; k < qsizetype(lines.size()); ++k) {
        bool near = false;
        for (qsizetype d = std::max<qsizetype>(0, k - context);
             d <= std::min<qsizetype>(qsizetype(lines.size()) - 1, k + context) && !near; ++d)
            near = lines[size_t(d)].mark != QLatin1Char(' ');
        if (!near) {
            // One "..." stands for a whole run of omitted lines.
            if (!skipped)
                diff += QStringLiteral("...\n");
            skipped = true;
            continue;
        }
        skipped = false;
        diff += lines[size_t(k)].mark + shown(lines[size_t(k)].text) + QLatin1Char('\n');
    }
    return diff;
}

} // namespace

::testing::AssertionResult MatchesReference(const QString& actual, const QString& referencePath) {
    QFile file(referencePath);
    // Being set is enough, whatever the value, even an empty one.
    if (qEnvironmentVariableIsSet("TALLORA_UPDATE_REFERENCES")) {
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return ::testing::AssertionFailure() << "cannot write " << referencePath.toStdString();
        file.write(actual.toUtf8());
        return ::testing::AssertionSuccess();
    }
    if (!file.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure()
               << "the reference file " << referencePath.toStdString()
               << " is missing; run with TALLORA_UPDATE_REFERENCES=1 to write it. The output:\n"
               << shown(actual).toStdString();
    // Read without text mode, so line endings count in the comparison.
    const QString expected = QString::fromUtf8(file.readAll());
    if (expected == actual)
        return ::testing::AssertionSuccess();
    // Splitting keeps empty parts, so a missing final newline shows as an empty "-" line.
    return ::testing::AssertionFailure()
           << "the output differs from " << QFileInfo(referencePath).fileName().toStdString()
           << " (- reference, + output; TALLORA_UPDATE_REFERENCES=1 rewrites it):\n"
           << lineDiff(expected.split(QLatin1Char('\n')), actual.split(QLatin1Char('\n')))
                  .toStdString();
}

} // namespace tallora::testing
