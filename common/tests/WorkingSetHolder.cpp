// A program that dies mid-edit, for the working-set tests. It connects to the
// installation whose program folder is argument 1 (data sources from
// TALLORA_DATASOURCES), opens a working set of the journal entry given as
// argument 2 (0: a new entry), adds a line to it, prints
// "ready <temporary key> <connection id>" and waits to be killed. When its
// standard input closes (its test is gone) it closes the set and ends.

#include "common/DocumentLines.h"
#include "data/ConfigFile.h"
#include "data/DataError.h"
#include "data/DataSources.h"

#include <QCoreApplication>
#include <cstdio>

using namespace tallora::data;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: WorkingSetHolder <program folder> <entry>\n");
        return 2;
    }
    try {
        const auto config = ConfigFile::read(ConfigFile::pathIn(QString::fromLocal8Bit(argv[1])));
        Connection db(DataSources::load(), config);
        DocumentLines lines(db, QStringLiteral("DRO_CTA"), QStringLiteral("COD_DRO"));
        const int key = lines.open(QString::fromLocal8Bit(argv[2]).toInt());
        db.exec(QStringLiteral("INSERT INTO DRO_CTA (COD_DRO, COD_CTC, DR_CTA, CR_CTA) "
                               "VALUES (?, 1, 5, 0)"),
                {key});
        const QString session = db.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toString();
        std::printf("ready %d %s\n", key, qPrintable(session));
        std::fflush(stdout);
        while (std::getchar() != EOF) {
        }
    } catch (const DataError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
