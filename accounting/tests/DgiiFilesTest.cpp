// The DGII 606 and 607 files: exact bytes against committed files, the
// fields at their positions, and refusals that write nothing.

#include "accounting/tax/DgiiFiles.h"
#include "accounting/tax/TaxIds.h"

#include "data/Command.h"
#include "testing/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace tallora::accounting;

using namespace tallora;
using data::Money;

namespace {

// Stores small purchase and sales registers in the test database, has the writers turn them into
// text files in a temporary folder, and compares the result byte for byte and column by column.
// SetUp clears the tables, stores a company RNC and makes a new folder; it must run before add606
// and add607, which insert a register with its lines and return the id the writers take. The
// refusal test calls SetUp again for each case, so no register or file carries over to the next.
// The last two tests use no database: they build registers in memory or call the tax-id functions
// directly.
data::Connection& db() {
    return tallora::testing::TestInstallation::get().connection();
}

// A file that cannot be opened reads as empty bytes, the same as an empty file. Comparing two
// reads therefore proves little by itself, and the golden tests also check the number of records.
QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// ASSERT_TRUE leaves only this helper when the file cannot be opened; the calling test goes on.
// The bytes reach the disk when `file` is destroyed at the end, so a caller can read them back at
// once.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Every file of a folder with its bytes (links as "-> target").
std::map<QString, QByteArray> folderContents(const QString& folder) {
    std::map<QString, QByteArray> contents;
    // QDir::System is needed to list links whose target is gone. A link is recorded by its target
    // and not by the bytes behind it, so replacing a link with a plain file of equal contents
    // still shows as a change.
    for (const QFileInfo& info :
         QDir(folder).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        contents[info.fileName()] =
            info.isSymLink() ? ("-> " + info.symLinkTarget().toUtf8()) : readFile(info.filePath());
    return contents;
}

// One purchase line as add606 stores it. The two days are days of the month; year and month come
// from the register's period, so day 5 in 201203 is written as 20120305, while payment day 0 is
// written as eight blanks. Amounts stay text, so no floating-point value comes between the test's
// decimals and Money.
struct Line606 {
    int cls;
    QString rnc;
    int type;
    QString ncf;
    QString modified;
    int receiptDay;
    int paymentDay;
    const char* billed;
    const char* retained;
    const char* amount;
};

// One sales line. It carries a full date where a purchase has only a day, because a 607 register
// covers a whole year and its period cannot supply the month.
struct Line607 {
    QString rnc;
    int type;
    QString ncf;
    QDate date;
    const char* itbis;
    const char* amount;
};

class DgiiFilesTest : public ::testing::Test {
public:
    void SetUp() override {
        tallora::testing::TestInstallation::get().clearTables(
            {"DAT_CMP", "DAT_RBS", "RBS_DTA", "DAT_RBS2", "RBS2_DTA"});
        // Stored with dashes on purpose: the expected file names and headers hold 101123456, so
        // each golden test also proves that the dashes are dropped.
        setCompanyRnc("101-12345-6");
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
    }

    QString folder() const { return dir->path(); }
    QString inFolder(const QString& name) const { return dir->filePath(name); }

    // Deletes before inserting, so the table holds exactly one company and a case can change the
    // RNC after SetUp has already stored one.
    void setCompanyRnc(const QString& rnc) {
        db().exec("DELETE FROM DAT_CMP");
        db().exec("INSERT INTO DAT_CMP (NOM_CMP, RNC_CMP) VALUES ('Taller Ejemplo', ?)", {rnc});
    }

    // A 606 register of `period` with its lines (total: the lines' amounts).
    int add606(const QString& period, const std::vector<Line606>& lines) {
        Money total;
        for (const Line606& l : lines)
            total += Money::parse(QString::fromLatin1(l.amount));
        // The header goes in first because its generated id is the COD_RBS of each line. The year
        // column takes the first four characters of the period, so 201203 gives 2012; a malformed
        // period is stored as it is, which lets the refusal cases reach the writer.
        data::Command insert(db(), "INSERT INTO DAT_RBS (FCH_RBS, PAN_RBS, COD_MES, PRD_RBS, "
                                   "TMFC_RBS) VALUES ('2012-04-02', ?, 3, ?, ?)");
        insert.bind(period.left(4)).bind(period).bind(total).exec();
        const int id = int(insert.lastInsertId());
        for (const Line606& l : lines)
            db().exec(
                "INSERT INTO RBS_DTA (COD_RBS, COD_CGC, DCL_RBS, TDC_RBS, NCF1_RBS, NCF2_RBS, "
                "FCF_RBS, FPG_RBS, IMP1_RBS, IMP2_RBS, MFC_RBS) "
                "VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                {id, l.cls, l.rnc, l.type, l.ncf, l.modified, l.receiptDay, l.paymentDay, l.billed,
                 l.retained, l.amount});
        return id;
    }

    int add607(const QString& year, const std::vector<Line607>& lines) {
        Money total;
        for (const Line607& l : lines)
            total += Money::parse(QString::fromLatin1(l.amount));
        // The register's date lies in the year after the sales; the expected file name and header
        // use the `year` argument and not this date.
        data::Command insert(db(), "INSERT INTO DAT_RBS2 (FCH_RBS, PAN_RBS, TMFC_RBS) "
                                   "VALUES ('2013-01-15', ?, ?)");
        insert.bind(year).bind(total).exec();
        const int id = int(insert.lastInsertId());
        // NCF2_RBS gets 19 blanks, the width of an NCF, so a sales line is stored with a blank
        // modified number and not with an empty or null one.
        for (const Line607& l : lines)
            db().exec("INSERT INTO RBS2_DTA (COD_RBS, DCL_RBS, TDC_RBS, NCF1_RBS, NCF2_RBS, "
                      "FCF_RBS, IMP_RBS, MFC_RBS) VALUES (?,?,?,?,?,?,?,?)",
                      {id, l.rnc, l.type, l.ncf, QStringLiteral(" ").repeated(19), l.date, l.itbis,
                       l.amount});
        return id;
    }

    // Each SetUp puts a new object here, which deletes the previous folder with its contents.
    // Paths taken from folder() or inFolder() before that call no longer point to anything.
    std::unique_ptr<QTemporaryDir> dir;
};

// The small register of the golden file, its lines stored out of the file's order.
std::vector<Line606> SmallPurchases() {
    return {
        // a minor-expense register: the company's own RNC, no ITBIS billed
        {9, "101123456", 1, "A010010011300000003", "", 20, 0, "0", "0", "350.50"},
        // a return, with the NCF it modifies
        {2, "101000011", 1, "A010010010400000002", "A010010010100000001", 12, 0, "18", "0", "100"},
        // an invoice of class 1 received on day 5, not paid
        {1, "101000011", 1, "A010010010100000001", "", 5, 0, "180", "0", "1000"},
        // an amount past ten million keeps its cents
        {3, "00100000011", 2, "A010010010100000077", "", 7, 28, "2222222.22", "666666.67",
         "12345678.99"},
    };
}

TEST_F(DgiiFilesTest, PurchaseRegisterGivesTheCommittedFileToTheByte) {
    const int id = add606("201203", SmallPurchases());
    // A file of that name from an earlier run is replaced.
    writeFile(inFolder("DGII_F_606_101123456_201203.TXT"), "old contents");

    const QString path = WriteDgii606File(nullptr, db(), id, folder());

    EXPECT_EQ(QFileInfo(path).fileName(), "DGII_F_606_101123456_201203.TXT");
    // Both sides are made canonical, since the system's temporary folder may itself be reached
    // through a link and the plain paths could then differ.
    EXPECT_EQ(QFileInfo(path).canonicalPath(), QFileInfo(folder()).canonicalFilePath());
    const QByteArray bytes = readFile(path);
    EXPECT_EQ(bytes, readFile(TALLORA_TEST_DATA "/DGII_F_606_101123456_201203.TXT"));

    const QList<QByteArray> records = bytes.split('\n');
    ASSERT_EQ(records.size(), 6); // header, four lines, nothing after the last CR LF
    EXPECT_TRUE(records.last().isEmpty());
    // The header carries the RNC padded to 11, the period, the number of lines and the total: 1000
    // + 100 + 12345678.99 + 350.50 = 12347129.49 over 4 lines.
    EXPECT_EQ(records[0], "606101123456  2012030000000000040000012347129.49\r");
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(records[i].size(), 105) << i; // 104 and the CR
        EXPECT_TRUE(records[i].endsWith('\r')) << i;
    }
    // Offsets count from 0. The RNC takes 11 characters and its type 1, then come the class at 12,
    // the NCF at 14, the modified NCF at 33, the two dates at 52 and 60, and three amounts of 12
    // characters at 68, 80 and 92, which ends the record at 104. Changing one width moves every
    // offset after it.
    const QByteArray invoice = records[1]; // class 1 comes first
    EXPECT_EQ(invoice.mid(12, 2), "01");
    EXPECT_EQ(invoice.mid(52, 8), "20120305");
    EXPECT_EQ(invoice.mid(60, 8), "        ");
    EXPECT_EQ(invoice.mid(68, 12), "000000180.00");
    EXPECT_EQ(records[2].mid(33, 19), "A010010010100000001"); // the return's modified NCF
    // Twelve characters are nine digits, the point and two cents. 12345678.99 needs only one
    // leading zero, so a value rounded to fewer digits on its way to the file would show here.
    EXPECT_EQ(records[3].mid(92, 12), "012345678.99");
}

TEST_F(DgiiFilesTest, SalesRegisterGivesTheCommittedFileToTheByte) {
    // The March sale is stored before the January one, so the file can match only if the writer
    // orders the lines itself.
    const int id = add607(
        "2012", {
                    {"00100000011", 2, "A010010010100000010", QDate(2012, 3, 5), "180", "1180"},
                    {"131000022", 1, "A010010010100000009", QDate(2012, 1, 20), "36", "236"},
                });

    const QString path = WriteDgii607File(nullptr, db(), id, folder());

    EXPECT_EQ(QFileInfo(path).fileName(), "DGII_F_607_101123456_2012.TXT");
    const QByteArray bytes = readFile(path);
    EXPECT_EQ(bytes, readFile(TALLORA_TEST_DATA "/DGII_F_607_101123456_2012.TXT"));
    const QList<QByteArray> records = bytes.split('\n');
    // The header, two lines and the empty piece after the last CR LF.
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[0].size(), 47); // 46 and the CR
    // 82 characters and the CR. A sales line has no class, one date and two amounts, so its date
    // starts at 50 and its ITBIS at 58, not at the 606 offsets.
    EXPECT_EQ(records[1].size(), 83);
    EXPECT_EQ(records[2].mid(50, 8), "20120305"); // ordered by date: March after January
    EXPECT_EQ(records[2].mid(58, 12), "000000180.00");
}

TEST_F(DgiiFilesTest, RegisterWithoutLinesGivesTheHeaderAlone) {
    // With no lines the stored total is a zero Money and not null. Count and total are still
    // written at full width, and the record still ends in CR LF.
    const int purchases = add606("201203", {});
    const int sales = add607("2012", {});

    EXPECT_EQ(readFile(WriteDgii606File(nullptr, db(), purchases, folder())),
              "606101123456  2012030000000000000000000000000.00\r\n");
    EXPECT_EQ(readFile(WriteDgii607File(nullptr, db(), sales, folder())),
              "607101123456  20120000000000000000000000000.00\r\n");
}

// Each refusal names the register and writes nothing: the folder, a file of
// the same name and a file a link points to stay as they were.
TEST_F(DgiiFilesTest, RefusalsWriteNothing) {
    // Lives outside the fixture's folder, so SetUp does not replace it and it can show whether a
    // write went through the link to its target.
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    const QString outsideFile = outside.filePath("target.txt");
    const QString name606 = "DGII_F_606_101123456_201203.TXT";
    const auto good = [] { return SmallPurchases(); };
    const auto withLine = [](Line606 line) {
        std::vector<Line606> lines = SmallPurchases();
        lines.push_back(line);
        return lines;
    };
    struct Case {
        const char* name;
        std::function<void(DgiiFilesTest&)> arrange; // may change the company or the folder
        QString period;
        std::vector<Line606> lines;
        const char* message; // part of the refusal
        bool sales = false;  // the 607 writer instead
    };
    // A null `arrange` leaves company and folder as SetUp made them. The sales cases leave `lines`
    // empty because the loop stores one fixed sales row for them. The case with year "12" holds
    // the oversized amount too, yet expects the message about the year, so the year has to be
    // checked before the lines.
    const std::vector<Case> cases = {
        {"amount of a thousand million in a detail", nullptr, "201203",
         withLine({1, "101000022", 1, "A010010010100000099", "", 6, 0, "0", "0", "1000000000"}),
         "linea 2 (NCF A010010010100000099): El Monto Facturado 1,000,000,000.00 no cabe"},
        {"class of three digits", nullptr, "201203",
         withLine({100, "101000022", 1, "A010010010100000099", "", 6, 0, "0", "0", "10"}),
         "linea 5 (NCF A010010010100000099): El Tipo de Bienes y Servicios \"100\" no cabe"},
        {"negative ITBIS", nullptr, "201203",
         withLine({1, "101000022", 1, "A010010010100000099", "", 6, 0, "-18", "0", "100"}),
         "El ITBIS Facturado -18.00 es negativo"},
        {"company RNC of 12 characters", [](DgiiFilesTest& t) { t.setCompanyRnc("101-123456789"); },
         "201203", good(), "El RNC \"101123456789\" no cabe en 11"},
        {"company RNC holding a slash", [](DgiiFilesTest& t) { t.setCompanyRnc("101/2345"); },
         "201203", good(), "\"101/2345\" debe tener"},
        {"company RNC holding two dots", [](DgiiFilesTest& t) { t.setCompanyRnc("..12345"); },
         "201203", good(), "\"..12345\" debe tener"},
        {"period of five digits", nullptr, "20123", good(), "El Periodo \"20123\" no es de 6"},
        {"period holding a letter", nullptr, "2012A3", good(), "El Periodo \"2012A3\" no es de 6"},
        {"missing folder", [](DgiiFilesTest& t) { t.dir->remove(); }, "201203", good(),
         "No existe la carpeta"},
        {"a link of the file's name",
         [&](DgiiFilesTest& t) {
             // The loop has already put a plain file under this name, and QFile::link does not
             // replace an existing file, so it must be removed first.
             QFile::remove(t.inFolder(name606));
             QFile::link(outsideFile, t.inFolder(name606));
         },
         "201203", good(), "no es un archivo comun"},
        {"sales amount of a thousand million",
         nullptr,
         "2012",
         {},
         "El Monto Facturado 1,000,000,000.00 no cabe",
         true},
        {"sales year of two digits", nullptr, "12", {}, "El Año \"12\" no es de 4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest runs SetUp once per test, not once per case, so it is called by hand. It
        // comes before the files are written, because it replaces the folder they go into.
        SetUp();
        writeFile(outsideFile, "outside");
        writeFile(inFolder(name606), "earlier file");
        writeFile(inFolder("DGII_F_607_101123456_2012.TXT"), "earlier file");
        if (c.arrange)
            c.arrange(*this);
        const int id = c.sales ? add607(c.period, {{"131000022", 1, "A010010010100000009",
                                                    QDate(2012, 1, 20), "0", "1000000000"}})
                               : add606(c.period, c.lines);
        // Taken after `arrange` and the inserts, so that only what the writer does can make a
        // difference. For the removed folder the list is empty both times, and a file created
        // there would show.
        const auto before = folderContents(folder());

        try {
            if (c.sales)
                WriteDgii607File(nullptr, db(), id, folder());
            else
                WriteDgii606File(nullptr, db(), id, folder());
            // Reached only if the writer returned without throwing. Only DgiiFileError is caught;
            // another exception type ends the test as a failure.
            ADD_FAILURE() << "not refused";
        } catch (const DgiiFileError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message)))
                << e.message().toStdString();
            // A refusal about the folder or the company RNC need not carry the register's number,
            // so its own word is accepted in place of the id.
            EXPECT_TRUE(e.message().contains(QString::number(id)) ||
                        e.message().contains("carpeta") || e.message().contains("RNC"))
                << e.message().toStdString();
        }
        EXPECT_EQ(folderContents(folder()), before);
        EXPECT_EQ(readFile(outsideFile), "outside");
    }
}

} // namespace

namespace {

// A line's number: digits only once its dashes are left out, else refused
// with the line named; a day its month does not have is refused like day 45;
// halves of a cent round away from zero.
TEST(DgiiLines, TaxIdsDaysAndCents) {
    const auto purchase = [](const QString& rnc, int day, const char* amount,
                             const QString& period = QStringLiteral("201204")) {
        Dgii606Register reg{7, period, Money::parse(QString::fromLatin1(amount)), {}};
        reg.lines.push_back({QStringLiteral("101000011"), 1, 1,
                             QStringLiteral("A010010010100000001"), QString(), 5, 0, Money(),
                             Money(), Money::parse(QString::fromLatin1("10"))});
        reg.lines.push_back({rnc, 1, 1, QStringLiteral("A010010010100000002"), QString(), day, 0,
                             Money(), Money(), Money::parse(QString::fromLatin1(amount))});
        return Dgii606Bytes(QStringLiteral("101123456"), reg);
    };
    // Turns the outcome into text, so a file that was written fails the comparison with "not
    // refused" instead of passing unnoticed.
    const auto refusal = [](const std::function<QByteArray()>& build) {
        try {
            build();
            return QStringLiteral("not refused");
        } catch (const DgiiFileError& e) {
            return e.message();
        }
    };
    const QString second = QStringLiteral("No se puede generar el archivo 606 del Registro No. 7, "
                                          "linea 2 (NCF A010010010100000002): ");
    // Blanks, dots and letters inside a number are refused, not dropped. The days are judged
    // against the period: April has 30 days, so 31 fails, and 2013 is no leap year, so February 29
    // fails.
    const struct {
        const char* rnc;
        int day;
        const char* period;
        QString message;
    } refused[] = {
        {"101 12345 6", 5, "201204",
         second + "El RNC o Cedula \"101 12345 6\" solo puede tener digitos"},
        {"101.12345.6", 5, "201204",
         second + "El RNC o Cedula \"101.12345.6\" solo puede tener digitos"},
        {"10112345X", 5, "201204",
         second + "El RNC o Cedula \"10112345X\" solo puede tener digitos"},
        {"101123456", 31, "201204", second + "La Fecha C.F. 31 no es un dia del mes"},
        {"101123456", 29, "201302", second + "La Fecha C.F. 29 no es un dia del mes"},
        {"101123456", 45, "201203", second + "La Fecha C.F. 45 no es un dia del mes"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.rnc + std::string(" ") + std::to_string(c.day) + " " + c.period);
        EXPECT_EQ(
            refusal([&] { return purchase(QString::fromLatin1(c.rnc), c.day, "1", c.period); }),
            c.message);
    }
    // The sales file takes its numbers the same way.
    Dgii607Register sales{8, QStringLiteral("2012"), Money(), {}};
    // Blanks between the digits are refused here as well; RegisterTaxId is not called first, so
    // the bytes function has to check the number itself.
    sales.lines.push_back({QStringLiteral("131 00002 2"), 1, QStringLiteral("A010010010100000009"),
                           QString(), QDate(2012, 1, 20), Money(), Money()});
    EXPECT_EQ(refusal([&] { return Dgii607Bytes(QStringLiteral("101123456"), sales); }),
              "No se puede generar el archivo 607 del Registro No. 8, linea 1 (NCF "
              "A010010010100000009): El RNC o Cedula \"131 00002 2\" solo puede tener digitos");

    // Written: dashes left out; the last day of a month and a leap day pass.
    EXPECT_EQ(purchase("101-12345-6", 30, "1").split('\n')[2].left(12), "101123456  1");
    EXPECT_EQ(purchase("101123456", 29, "1", "201202").split('\n')[2].mid(52, 8), "20120229");
    // 0.025 gives 0.03 where rounding to the even digit would give 0.02. 2.0449 must give 2.04:
    // rounding first to 2.045 and then to cents would wrongly reach 2.05, so the value is rounded
    // once, from all its decimals.
    const struct {
        const char* amount;
        const char* written;
    } cents[] = {{"0.005", "000000000.01"},
                 {"0.025", "000000000.03"},
                 {"2.0450", "000000002.05"},
                 {"2.0449", "000000002.04"},
                 {"0.0049", "000000000.00"}};
    for (const auto& c : cents) {
        SCOPED_TRACE(c.amount);
        const QList<QByteArray> records = purchase("101123456", 5, c.amount).split('\n');
        EXPECT_EQ(records[2].mid(92, 12), c.written);
    }
}

TEST(RegisterTaxIds, CleanedAndTyped) {
    struct Case {
        const char* stored;
        const char* cleaned;
        int type;
    };
    const Case cases[] = {
        {"101-12345-6", "101123456", 1},     // RNC with its dashes
        {" 131000022 ", "131000022", 1},     // blanks around
        {"001-0000001-1", "00100000011", 2}, // cedula
        {"1234", "1234", 0},
        {"101-123456789", "101123456789", 0}, // 12 characters
        {"", "", 0},
    };
    // The type is taken from the cleaned number by its length: 9 digits give 1, 11 give 2, and the
    // other lengths here, empty included, give 0. The length only counts after cleaning, as
    // 101-12345-6 has 11 characters with its dashes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(RegisterTaxId(QString::fromLatin1(c.stored)), QString::fromLatin1(c.cleaned));
        EXPECT_EQ(TaxIdType(RegisterTaxId(QString::fromLatin1(c.stored))), c.type);
    }
}

} // namespace
