// The invoicing and receivables tables: every column with its kind, their keys
// and lookup indexes, and the code rows and single rows the programs rely on,
// in both databases of a real installation.

#include "tools/setup/Installer.h"

#include "data/Command.h"
#include "data/Connection.h"
#include "data/DataError.h"
#include "testing/TestInstallation.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using tallora::data::Command;
using tallora::data::Connection;
using tallora::data::DataError;
using tallora::install::Installer;
using tallora::testing::TestInstallation;

// The main database comes first, the mirror second. The tests loop over this list and hand the
// same list to Installer::applySchema, so an upgrade and the checks after it cover the same pair.
QStringList bothDatabases() {
    auto& inst = TestInstallation::get();
    return {inst.mainDatabase(), inst.mirrorDatabase()};
}

// Gives the qualified name that callers paste into SQL text through %1, because a table name
// cannot be bound to a ? placeholder. The information_schema queries need no such name: there
// schema and table are plain values and are bound.
QString table(const QString& database, const char* name) {
    return Connection::qualified(database, QString::fromLatin1(name));
}

// A column's kind in the short form of the cases below: A autoincrement key,
// I 32-bit integer, C 16-bit code (unsigned), F 16-bit flag or integer
// (signed), M money DECIMAL(19,4), D double, T date, V<n> text of n.
std::string kindOf(const QString& dataType, const QString& columnType, const QString& extra,
                   int length) {
    const QString t = dataType.toLower();
    // DATA_TYPE holds only the bare name, such as "smallint". Whether the column is unsigned shows
    // only in COLUMN_TYPE, for example "smallint unsigned", so both are needed.
    const bool isUnsigned = columnType.contains(QLatin1String("unsigned"), Qt::CaseInsensitive);
    // An unsigned int is let through to the last return on purpose of the test above: it then
    // compares unequal to both A and I.
    if (t == QLatin1String("int") && !isUnsigned)
        return extra.contains(QLatin1String("auto_increment"), Qt::CaseInsensitive) ? "A" : "I";
    // The sign decides between code and flag: "smallint unsigned" gives C, a plain smallint gives
    // F.
    if (t == QLatin1String("smallint"))
        return isUnsigned ? "C" : "F";
    // The full type is compared because "decimal" alone says nothing about precision and scale. A
    // decimal(10,2) gets no M here and reaches the last return, so it fails against a case that
    // expects money.
    if (t == QLatin1String("decimal") &&
        columnType.compare(QLatin1String("decimal(19,4)"), Qt::CaseInsensitive) == 0)
        return "M";
    if (t == QLatin1String("double"))
        return "D";
    if (t == QLatin1String("date"))
        return "T";
    // The length is counted in characters, so varchar(250) becomes "V250" and must match the case
    // to the digit.
    if (t == QLatin1String("varchar"))
        return "V" + std::to_string(length);
    // A type without a letter of its own comes back as the server spells it. It equals none of the
    // short forms, and the failure message then shows the real type, for example "datetime".
    return columnType.toStdString();
}

// column -> kind of one table of one database.
std::map<std::string, std::string> kindsOf(Connection& db, const QString& database,
                                           const char* name) {
    // CHARACTER_MAXIMUM_LENGTH is null for numbers and dates. That does no harm, since kindOf
    // looks at the length only for varchar.
    Command q(db, QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, EXTRA, "
                                 "CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS "
                                 "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ?"));
    // The server keeps names in lower case (lower_case_table_names).
    q.bind(database.toLower()).bind(QString::fromLatin1(name).toLower());
    q.exec();
    std::map<std::string, std::string> result;
    // Names are put in upper case to match the spelling in the cases. A table that does not exist
    // raises no error here: it yields no rows and so an empty map, which the caller has to check
    // for.
    while (q.next())
        result[q.value(0).toString().toUpper().toStdString()] =
            kindOf(q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                   q.value(4).toInt());
    return result;
}

// One expected table. A column is checked only if it is listed here, so a column added to the
// schema needs its entry in this list too.
struct TableCase {
    const char* table;
    const char* key;     // the primary key; empty for line tables
    const char* columns; // "COLUMN:kind" separated by blanks
};

// Every column as the two subsystems give it. Quantities and rates are doubles;
// money is DECIMAL(19,4) whatever decimals a column shows.
const TableCase Tables[] = {
    {"DAT_FAC", "ID_FAC",
     "ID_FAC:A IDC_DOC:I IDN_FAC:I FCH_FAC:T FCHV_FAC:T COD_TIP:C COD_FAC:I COD_ORD:I COD_DRO:I "
     "COD_CLT:I COD_VHC:I COD_CLT2:I COD_CND:C COD_VND:I TPA_FAC:D COD_NCCL:I STOT1_FAC:M "
     "STOT2_FAC:M DES_FAC:D DES2_FAC:M DES21_FAC:D DES22_FAC:M IMP_FAC:C IMP2_FAC:M COD_MND:C "
     "TDC_FAC:D TDC2_FAC:D TOT_FAC:M DDC_FAC:M NOT_FAC:V255 EST_FAC:V2 COD_USR1:I COD_USR2:I "
     "COD_EDM:I NUM_SIN:V20 STOT_FAC:M SIMP_FAC:M COD_NTP:I ENA_FAC:V50"},
    {"FAC_DTA", "",
     "COD_FAC:I CTD_FAC:D COD_TIP:C COD_ATR:I DSC_ATR:V250 PRE_FAC:M VAL_FAC:M COD_CLF:C "
     "COD_EDM:I"},
    {"FAC_CXC", "ID_CXC", "ID_CXC:A IDC_DOC:I COD_FAC:I MNT_CXC:M COD_EDM:I"},
    {"FAC_RPI", "", "COD_FAC:I FCH_FAC:T HRA_FAC:V13 RZN_FAC:V500 COD_USR:I COD_EDM:I"},
    {"DAT_FPMT", "", "COD_ATR:I IDN_FAC:I COD_EDM:I"},
    {"DAT_CMP", "",
     "NOM_CMP:V60 RNC_CMP:V13 DIR_CMP:V250 TEL1_CMP:V13 TEL2_CMP:V13 FAX_CMP:V13 "
     "EMAIL_CMP:V250 WEB_CMP:V250"},
    {"DAT_VHC", "ID_VHC",
     "ID_VHC:A IDC_DOC:I COD_CLT:I PLC_VHC:V8 COD_MCV:I COD_MDL:I CLR_VHC:V25 CCLR_VHC:V25 "
     "ANO_VHC:I KLM_VHC:I COD_TVH:I CHS_VHC:V18 NIV_VHC:V20 MPD_VHC:F APD_VHC:F COD_TIN:C "
     "COD_CLT2:I PLZ_VHC:V25 NDR_VHC:V20 VNC_VHC:T ASG_VHC:V50 DSC_VHC:V500 COD_USR:I COD_EDM:I"},
    {"DAT_MCV", "ID_MCV", "ID_MCV:A IDC_DOC:I NOM_MCV:V50 DSC_MCV:V255 COD_EDM:I"},
    {"DAT_MDL", "ID_MDL", "ID_MDL:A IDC_DOC:I NOM_MDL:V50 COD_MCV:I DSC_MDL:V255 COD_EDM:I"},
    {"DAT_TVH", "ID_TVH", "ID_TVH:A NOM_TVH:V50"},
    {"VHC_TIN", "ID_TIN", "ID_TIN:C DSC_TIN:V6"},
    {"ATR_CLS", "ID_CLS", "ID_CLS:A NOM_CLS:V50"},
    {"DTA_CLF", "ID_CLF", "ID_CLF:C DSC_CLF:V10"},
    {"CLT_PRC", "ID_PRC", "ID_PRC:C DSC_PRC:V7"},
    {"FAC_TIP", "ID_TIP", "ID_TIP:C DSC_TIP:V8"},
    {"DAT_CTZ", "ID_CTZ",
     "ID_CTZ:A COD_CLT:I ENA_CTZ:V50 FCH_CTZ:T FCHV_CTZ:T COD_VND:I COD_CND:C TPE_CTZ:V50 "
     "STOT_CTZ:M DES_CTZ:D DES2_CTZ:M IMP_CTZ:C IMP2_CTZ:M COD_MND:C TDC_CTZ:D TDC2_CTZ:D "
     "TOT_CTZ:M NOT_CTZ:V255 EST_CTZ:V2"},
    {"CTZ_DTA", "", "COD_CTZ:I CTD_CTZ:D COD_ATR:I PRE_CTZ:M VAL_CTZ:M DSC_ATR:V250"},
    {"DAT_NTC", "ID_NTC",
     "ID_NTC:A IDC_DOC:I FCH_NTC:T COD_FAC:I COD_DRO:I COD_CLT:I ENA_NTC:V50 COD_NCCL:I "
     "STOT1_NTC:M STOT2_NTC:M DES_NTC:D DES2_NTC:M DES21_NTC:D DES22_NTC:M IMP_CLT:F IMP_NTC:C "
     "IMP2_NTC:M COD_MND:C TDC_NTC:D TDC2_NTC:D TOT_NTC:M CCLT_NTC:M NOT_NTC:V255 EST_NTC:V2 "
     "COD_USR1:I COD_USR2:I COD_EDM:I COD_VHC:I COD_CLT2:I COD_VND:I"},
    {"NTC_DTA", "",
     "COD_NTC:I CTD_NTC:D COD_TIP:C COD_ATR:I DSC_ATR:V250 PRE_NTC:M VAL_NTC:M COD_CLF:C "
     "COD_EDM:I"},
    {"DAT_NTD", "ID_NTD",
     "ID_NTD:A IDC_DOC:I FCH_NTD:T COD_FAC:I COD_DRO:I COD_CLT:I COD_VND:I ENA_NTD:V50 "
     "COD_NCCL:I STOT_NTD:M DES_NTD:D DES2_NTD:M IMP_NTD:C IMP2_NTD:M COD_MND:C TDC_NTD:D "
     "TDC2_NTD:D TOT_NTD:M NOT_NTD:V255 EST_NTD:V2 COD_EDM:I"},
    {"NTD_DTA", "", "COD_NTD:I CTD_NTD:D COD_ATR:I DSC_ATR:V250 PRE_NTD:M VAL_NTD:M COD_EDM:I"},
    {"DAT_NTP", "ID_NTP",
     "ID_NTP:A IDC_DOC:I FCH_NTP:T COD_CTZ:I COD_CLT:I COD_VND:I ENA_NTP:V50 COD_CND:C "
     "EPP_NTP:T STOT_NTP:M DES_NTP:D DES2_NTP:M IMP_NTP:C IMP2_NTP:M COD_MND:C TDC_NTP:D "
     "TDC2_NTP:D TOT_NTP:M NOT_NTP:V255 EST_NTP:V2 COD_EDM:I"},
    {"NTP_DTA", "ID_NDT",
     "ID_NDT:A COD_NTP:I CTD_NTP:D COD_ATR:I DSC_ATR:V250 PRE_NTP:M VAL_NTP:M COD_EDM:I"},
    {"DAT_CLT", "ID_CLT",
     "ID_CLT:A IDC_DOC:I NOM_CLT:V50 DCL_CLT:V13 NCTP_CLT:C COD_PRC:C LDC_CLT:M RNG_CLT:C "
     "COD_VND:I COD_CND:C DIR_CLT:V200 TL1_CLT:V13 TL2_CLT:V13 FAX_CLT:V13 EML_CLT:V250 "
     "IMP_CLT:F SEG_CLT:F OBS_CLT:V255 COD_EDM:I"},
    {"CLT_DTA", "", "COD_CLT:I CTD_ATR:D COD_ATR:I DSC_ATR:V250 PRE_ATR:M COD_EDM:I"},
    {"DAT_VND", "ID_VND", "ID_VND:A IDC_DOC:I NOM_VND:V50 CDL_VND:V13"},
    {"CXC_ABN", "", "COD_CXC:I COD_TPG:C COD_DOC:I COD_DRO:I FCH_ABN:T MNT_ABN:M COD_EDM:I"},
    {"DAT_REC", "ID_REC",
     "ID_REC:A IDC_DOC:I IDN_REC:I TIP_REC:C COD_DOC:I FCH_REC:T COD_DRO:I SUM_REC:V200 "
     "COD_MND:C TDC_REC:D TDC2_REC:D MNT_REC:M MNT_RPD:M COD_TIMP:C COD_CLT:I COD_VND:I "
     "CCT_REC:V255 PEFE_REC:F PCHQ_REC:F NCHQ_REC:V20 PTAR_REC:F NTAR_REC:V20 PACH_REC:F "
     "NACH_REC:V20 PCCLT_REC:F CCLT_REC:M SIS_REC:F COD_CBN:I COD_EDM:I"},
    {"CLT_BIC", "ID_BIC",
     "ID_BIC:A IDC_DOC:I COD_CLT:I COD_DRO:I FCH_BIC:T VAL_BIC:M COD_MND:C TDC_BIC:D "
     "NTS_BIC:V250 COD_EDM:I"},
    {"DAT_RPD", "ID_RPD",
     "ID_RPD:A IDC_DOC:I IDN_RPD:I FCH_RPD:T COD_DRO:I COD_FAC:I COD_CLT:I COD_VND:I "
     "MNT_RPD:M COD_MND:C TDC_RPD:D TDC2_RPD:D COD_TIMP:C CCT_RPD:V255 SIS_RPD:F COD_EDM:I"},
    {"DAT_DVC", "ID_DVC",
     "ID_DVC:A IDC_DOC:I COD_DRO:I FCH_DVC:T NCHQ_DVC:I COD_CLT:I COD_BAN:I COD_CBN:I "
     "MNT_DVC:M CMS_DVC:M CCMS_DVC:F TOT_DVC:M COD_MND:C TDC_DVC:D TDC2_DVC:D NOT_DVC:V255 "
     "COD_EDM:I"},
};

// Reads the columns of each table once and looks up every expected one in the result. A missing
// column or a wrong kind is reported without stopping, so one run shows all differences; a missing
// table or a malformed case ends the test.
TEST(InvoicingReceivablesSchema, EveryColumnHasItsKindAndEveryTableItsKey) {
    auto admin = TestInstallation::get().adminConnection();
    for (const QString& database : bothDatabases()) {
        for (const TableCase& t : Tables) {
            SCOPED_TRACE(database.toStdString() + " " + t.table);
            const auto actual = kindsOf(*admin, database, t.table);
            // Without this stop, a missing table would be reported once for every column it should
            // have.
            ASSERT_FALSE(actual.empty()) << "no such table";
            // "ID_TIN:C DSC_TIN:V6" becomes the two entries "ID_TIN:C" and "DSC_TIN:V6". The
            // longer lists are joined from several literals, and each literal but the last must
            // end in a blank.
            const QStringList columns =
                QString::fromLatin1(t.columns).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString& column : columns) {
                const QStringList parts = column.split(QLatin1Char(':'));
                // Catches a forgotten blank between two joined literals: "COD_CLT:I" and
                // "COD_VHC:I" would run together as "COD_CLT:ICOD_VHC:I", which splits into three
                // parts instead of two.
                ASSERT_EQ(parts.size(), 2) << column.toStdString();
                const auto found = actual.find(parts[0].toStdString());
                if (found == actual.end())
                    ADD_FAILURE() << "missing column " << parts[0].toStdString();
                else
                    EXPECT_EQ(found->second, parts[1].toStdString()) << parts[0].toStdString();
            }
            // The same table names occur in both databases, and the installer changes tables while
            // the tests run, so each lookup starts with the connection's table information
            // forgotten.
            admin->forgetTableInfo();
            const auto& info = admin->tableInfo(QString::fromLatin1(t.table), database);
            // The whole key is compared as a list. "ID_FAC" expects exactly that one column, so a
            // key of two columns fails; an empty text expects an empty list, so a line table that
            // gains a primary key fails as well.
            EXPECT_EQ(info.primaryKey,
                      *t.key ? QStringList{QString::fromLatin1(t.key)} : QStringList{});
        }
    }
}

// The lookups the programs make by other columns than the key: applications
// by receivable and by journal entry, receipts by what they pay, documents by
// customer, vehicles by owner and insurer.
TEST(InvoicingReceivablesSchema, LookupsAreIndexed) {
    // Several columns are written with a comma and no blank, as GROUP_CONCAT joins them in the
    // query below.
    const struct {
        const char* table;
        const char* columns; // the index's leading columns, in order
    } cases[] = {
        {"CXC_ABN", "COD_CXC"},  {"CXC_ABN", "COD_DRO"}, {"DAT_REC", "TIP_REC,COD_DOC"},
        {"DAT_REC", "COD_CLT"},  {"CLT_BIC", "COD_CLT"}, {"DAT_RPD", "COD_CLT"},
        {"DAT_RPD", "COD_FAC"},  {"DAT_DVC", "COD_CLT"}, {"DAT_FAC", "COD_CLT"},
        {"DAT_FAC", "COD_CLT2"}, {"DAT_NTC", "COD_CLT"}, {"DAT_NTD", "COD_CLT"},
        {"DAT_NTP", "COD_CLT"},  {"DAT_VHC", "COD_CLT"}, {"DAT_VHC", "COD_CLT2"},
        {"CLT_DTA", "COD_CLT"},  {"FAC_DTA", "COD_FAC"}, {"FAC_CXC", "COD_FAC"},
    };
    auto admin = TestInstallation::get().adminConnection();
    for (const QString& database : bothDatabases()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(database.toStdString() + " " + c.table + " " + c.columns);
            // Returns one row per index, with its columns joined in index order, for example
            // "TIP_REC,COD_DOC". The ORDER BY inside GROUP_CONCAT matters, because a lookup can
            // use an index only from its leading column on.
            Command q(*admin,
                      QStringLiteral("SELECT INDEX_NAME, GROUP_CONCAT(COLUMN_NAME ORDER BY "
                                     "SEQ_IN_INDEX) FROM information_schema.STATISTICS WHERE "
                                     "TABLE_SCHEMA = ? AND TABLE_NAME = ? GROUP BY INDEX_NAME"));
            q.bind(database.toLower()).bind(QString::fromLatin1(c.table).toLower());
            q.exec();
            bool found = false;
            // The comma added to both sides makes the prefix end at a whole column name:
            // "COD_CLT2," does not start with "COD_CLT,". A longer index still counts, since
            // "TIP_REC,COD_DOC,FCH_REC," starts with "TIP_REC,COD_DOC,". One matching index is
            // enough.
            while (q.next())
                found = found || (q.value(1).toString().toUpper() + QLatin1Char(','))
                                     .startsWith(QString::fromLatin1(c.columns) + QLatin1Char(','));
            EXPECT_TRUE(found);
        }
    }
}

using Rows = std::vector<std::string>;

// Turns the first two columns of each row into "first=second", such as "1=Blanco". The order is
// that of the query, so a statement that can return several rows needs an ORDER BY to compare
// reliably.
Rows rows(Connection& db, const QString& sql) {
    Command q(db, sql);
    q.exec();
    Rows result;
    while (q.next())
        result.push_back(
            (q.value(0).toString() + QLatin1Char('=') + q.value(1).toString()).toStdString());
    return result;
}

int countOf(Connection& db, const QString& database, const char* name) {
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table(database, name))).toInt();
}

// Called before and after the upgrade, with "when" telling the two apart in a failure. It expects
// IDN_FAC to be 0, so a caller that has changed it must put it back first.
void expectSeedRows(Connection& db, const char* when) {
    for (const QString& database : bothDatabases()) {
        SCOPED_TRACE(std::string(when) + " " + database.toStdString());
        // This key is an autoincrement, so the query is limited to the six seeded numbers and
        // later rows do not disturb it. The code tables below are compared whole: an extra row
        // there is a failure.
        EXPECT_EQ(rows(db, QStringLiteral("SELECT ID_CLS, NOM_CLS FROM %1 WHERE ID_CLS <= 6 "
                                          "ORDER BY ID_CLS")
                               .arg(table(database, "ATR_CLS"))),
                  Rows({"1=Parte Frontal", "2=Parte Trasera", "3=Lateral Derecho",
                        "4=Lateral Izquierdo", "5=Parte Superior", "6=Otros"}));
        // Code 0 is a real row here. The key is a plain unsigned code and not an autoincrement,
        // where the server would by default replace an inserted 0 with the next number.
        EXPECT_EQ(rows(db, QStringLiteral("SELECT ID_CLF, DSC_CLF FROM %1 ORDER BY ID_CLF")
                               .arg(table(database, "DTA_CLF"))),
                  Rows({"0=Otros", "1=Reemplazo", "2=Reparacion", "3=Repuestos"}));
        EXPECT_EQ(rows(db, QStringLiteral("SELECT ID_PRC, DSC_PRC FROM %1 ORDER BY ID_PRC")
                               .arg(table(database, "CLT_PRC"))),
                  Rows({"1=Precio1", "2=Precio2", "3=Precio3"}));
        EXPECT_EQ(rows(db, QStringLiteral("SELECT ID_TIP, DSC_TIP FROM %1 ORDER BY ID_TIP")
                               .arg(table(database, "FAC_TIP"))),
                  Rows({"1=Blanco", "2=Orden"}));
        // The single-row tables have no key: one row, never a second.
        EXPECT_EQ(countOf(db, database, "DAT_FPMT"), 1);
        // Only the number of rows is checked, not the content, because the company name differs
        // between the two calls.
        EXPECT_EQ(countOf(db, database, "DAT_CMP"), 1);
        EXPECT_EQ(rows(db, QStringLiteral("SELECT COD_ATR, IDN_FAC FROM %1")
                               .arg(table(database, "DAT_FPMT"))),
                  Rows({"0=0"}));
    }
}

// An upgrade applies the seeds again: the code rows stay as they are and the
// key-less single rows are not doubled; a company row typed by the user stays.
TEST(InvoicingReceivablesSchema, SeedRowsInBothDatabasesSurviveAnUpgrade) {
    auto& inst = TestInstallation::get();
    auto admin = inst.adminConnection();
    // Establishes the starting state, so that a later failure marked "upgraded" can be traced to
    // the steps in between.
    expectSeedRows(*admin, "installed");

    admin->exec(QStringLiteral("UPDATE %1 SET NOM_CMP = 'Taller Ejemplo'")
                    .arg(table(inst.mainDatabase(), "DAT_CMP")));
    // 57 differs from the seeded 0, so a seed that wrote over the row would show. Only the main
    // database is changed; the mirror keeps its seeded row.
    admin->exec(
        QStringLiteral("UPDATE %1 SET IDN_FAC = 57").arg(table(inst.mainDatabase(), "DAT_FPMT")));
    // The second run meets the state the first one left. A seed that inserted its row on every run
    // would bring a single-row table from one row to three.
    Installer::applySchema(TestInstallation::adminDataSource(), bothDatabases());
    Installer::applySchema(TestInstallation::adminDataSource(), bothDatabases());
    // scalar yields a single value, so this shows that the name was kept but not that the row is
    // still the only one. The counts in expectSeedRows cover that.
    EXPECT_EQ(
        admin
            ->scalar(
                QStringLiteral("SELECT NOM_CMP FROM %1").arg(table(inst.mainDatabase(), "DAT_CMP")))
            .toString(),
        QStringLiteral("Taller Ejemplo"));
    EXPECT_EQ(admin
                  ->scalar(QStringLiteral("SELECT IDN_FAC FROM %1")
                               .arg(table(inst.mainDatabase(), "DAT_FPMT")))
                  .toInt(),
              57);
    // Needed before the last check, which expects "0=0" in this table.
    admin->exec(
        QStringLiteral("UPDATE %1 SET IDN_FAC = 0").arg(table(inst.mainDatabase(), "DAT_FPMT")));
    expectSeedRows(*admin, "upgraded");
}

// An ITBIS rate is a percentage: above 100 the server refuses it, also when an
// upgrade has added the column to an older table; a credit invoice has one
// receivable at most.
TEST(InvoicingReceivablesSchema, RatesAbove100AndASecondReceivableAreRefused) {
    auto& inst = TestInstallation::get();
    auto admin = inst.adminConnection();
    // Only the mirror loses the column. The loop below thus covers both ways to the same rule: the
    // main database has the column from its installation, the mirror gets it back through the
    // upgrade.
    admin->exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN IMP_FAC")
                    .arg(table(inst.mirrorDatabase(), "DAT_FAC")));
    // Must come before the inserts, since the mirror has no IMP_FAC to insert into until this has
    // run.
    Installer::applySchema(TestInstallation::adminDataSource(), bothDatabases());

    // These columns are unsigned 16-bit codes, which hold values up to 65535. The type alone would
    // accept 101, so the refusal has to come from a rule of its own in the schema.
    const struct {
        const char* table;
        const char* column;
    } rates[] = {{"DAT_FAC", "IMP_FAC"}, {"DAT_NTC", "IMP_NTC"}, {"DAT_CTZ", "IMP_CTZ"}};
    for (const QString& database : bothDatabases()) {
        for (const auto& r : rates) {
            SCOPED_TRACE(database.toStdString() + " " + r.table);
            // Only the rate is given, so the insert relies on the other columns doing without a
            // value. Table and column names go into the text, the rate itself is bound.
            const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                                       .arg(table(database, r.table), QLatin1String(r.column));
            // 100 is the highest rate allowed and must go in: an exception here fails the test.
            // 101 on the next line is the first value over the limit.
            admin->exec(insert, {100});
            EXPECT_THROW(admin->exec(insert, {101}), DataError);
            // Confirms from the table itself that the refused rate left no row behind.
            EXPECT_EQ(admin
                          ->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 > 100")
                                       .arg(table(database, r.table), QLatin1String(r.column)))
                          .toInt(),
                      0);
        }
        const QString receivable = QStringLiteral("INSERT INTO %1 (COD_FAC, MNT_CXC) VALUES (?, ?)")
                                       .arg(table(database, "FAC_CXC"));
        // The second insert repeats invoice 9001 with another amount, so the two rows share only
        // COD_FAC and the refusal depends on that column alone. The same number is accepted again
        // in the other database, because the rule holds within one table.
        admin->exec(receivable, {9001, QStringLiteral("100.00")});
        EXPECT_THROW(admin->exec(receivable, {9001, QStringLiteral("50.00")}), DataError)
            << database.toStdString();
    }
    // Removes the accepted rows, as the installation is shared with the other tests. A failed
    // EXPECT does not leave the test, so this line is still reached after one.
    inst.clearTables({"DAT_FAC", "DAT_NTC", "DAT_CTZ", "FAC_CXC"});
}

} // namespace
