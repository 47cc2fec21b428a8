// The bank payment file: exact bytes, one file per book, whole or nothing,
// in the documents folder (the program folder when none is named), refused
// naming whoever it cannot pay as the bank would read it.

#include "payroll/BankFile.h"
#include "PayrollFixture.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <clocale>
#include <sys/stat.h>

using namespace payrolltest;
using namespace tallora;

namespace {

// The marker text keeps an absent file apart from an empty one, which the test of a run without
// transfers depends on.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Each test gets its own two temporary folders: tests pass folder as the documents folder, and
// write hands over programFolder as the one to fall back on.
class BankFile : public PayrollTest {
protected:
    void SetUp() override {
        PayrollTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }
    // A line of run `run` in `database` paid `transfer` and `cash`, to an
    // employee with company account `account`.
    void addLine(const QString& database, int run, int employee, const char* account,
                 const char* transfer, const char* cash = "0") {
        addEmployee(database, {.id = employee});
        // The account is set by a separate update, so the employee has to exist before this
        // statement.
        db().exec(QStringLiteral("UPDATE %1 SET CTA_EMP = ? WHERE ID_EMP = ?")
                      .arg(in(database, "DAT_EMP")),
                  {QString::fromLatin1(account), employee});
        db().exec(QStringLiteral("INSERT INTO %1 (COD_NMN, COD_EMP, PTE_EMP, PEE_EMP) VALUES (?, "
                                 "?, ?, ?)")
                      .arg(in(database, "NMN_DTA")),
                  {run, employee, QVariant::fromValue(M(transfer)), QVariant::fromValue(M(cash))});
    }
    // Run 12 gets four lines, of which only employees 1 and 2 are paid by transfer. The expected
    // file is therefore "0012345678,15000" and then "98765,1234.5". Employee 4 has an account but
    // is paid in cash, and employee 5 belongs to run 13.
    void addGoldenRun() {
        // Entered out of order: the file lists them by employee.
        addLine(own(), 12, 4, "55555", "0", "800");
        addLine(own(), 12, 2, "98765", "1234.50");
        // The leading zeros must survive into the file, so the account has to be treated as text.
        addLine(own(), 12, 1, "0012345678", "15000");
        addLine(own(), 12, 3, "", "0", "500"); // paid in cash: no account needed
        addLine(own(), 13, 5, "777", "999");   // another run
    }
    QString write(const QString& database, const QString& in, int run, Book book) {
        return WriteBankPaymentFile(nullptr, db(), database, in, programFolder.path(), run, book);
    }
    // The canonical path resolves symbolic links in the temporary folder's name, so the expected
    // text matches a path reported in resolved form.
    QString pathOf(int run, Book book) const {
        return QDir(QDir(folder.path()).canonicalPath()).filePath(BankPaymentFileName(run, book));
    }

    QTemporaryDir folder, programFolder;
    ui::ScriptedDialogs dialogs;
};

} // namespace

TEST(BankAmount, ShortestPlainForm) {
    const struct {
        const char* amount;
        const char* text;
    } cases[] = {{"15000", "15000"},    {"1234.50", "1234.5"},  {"1234.05", "1234.05"},
                 {"0.10", "0.1"},       {"1000000", "1000000"}, {"7.99", "7.99"},
                 {"1234.505", "1234.5"}}; // kept to the cent, halves to even
    for (const auto& c : cases)
        EXPECT_EQ(PlainAmount(M(c.amount)), QString::fromLatin1(c.text)) << c.amount;
}

TEST_F(BankFile, GoldenBytesWhateverTheLocaleWithOwnerOnlyAccess) {
    addGoldenRun();
    const QByteArray golden = Read(QStringLiteral(TALLORA_TEST_DATA "/NMN_BAN_12_A.CSV"));
    // Checks the stored sample itself first, so a changed or absent data file is told apart from a
    // wrong result of the writer.
    ASSERT_EQ(golden, QByteArray("0012345678,15000\r\n98765,1234.5\r\n"));
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        const QLocale before;
        // The C library and Qt keep separate locales, so both are switched. German writes a
        // decimal comma, which would break 1234.5 into two fields. left(5) cuts "de_DE.UTF-8" to
        // the name QLocale takes and leaves "C" as it is.
        std::setlocale(LC_ALL, locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale).left(5)));
        dialogs.expectInfo(QStringLiteral("Archivo de Pago generado: ") + pathOf(12, Book::A));
        const QString path = write(own(), folder.path(), 12, Book::A);
        // Both locales go back before the checks, so a failed ASSERT, which leaves the test at
        // once, cannot carry them into later tests.
        std::setlocale(LC_ALL, "C");
        QLocale::setDefault(before);
        EXPECT_EQ(path, pathOf(12, Book::A));
        EXPECT_EQ(Read(path), golden);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask keeps the permission bits; 0600 is read and write for the owner and nothing for
        // group or others.
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

TEST_F(BankFile, EachBookItsOwnFileAnEmptyRunAnEmptyFileAnOldFileReplacedWhole) {
    setBooks(1);
    addGoldenRun();
    // The same run number and employee exist in both databases with different accounts and
    // amounts, so a mix-up of books would show in the bytes.
    addLine(mirror(), 12, 1, "000111", "2500.25");
    dialogs.expectInfo(QStringLiteral("Archivo de Pago generado: ") + pathOf(12, Book::A))
        .expectInfo(QStringLiteral("Archivo de Pago generado: ") + pathOf(12, Book::B));
    write(own(), folder.path(), 12, Book::A);
    write(mirror(), folder.path(), 12, Book::B);
    EXPECT_EQ(Read(pathOf(12, Book::A)), QByteArray("0012345678,15000\r\n98765,1234.5\r\n"));
    EXPECT_EQ(Read(pathOf(12, Book::B)), QByteArray("000111,2500.25\r\n"));

    // A run nobody is paid by transfer in: the file is there and empty, and
    // it replaces the longer one of the same name.
    db().exec(QStringLiteral("UPDATE %1 SET PTE_EMP = 0").arg(in(own(), "NMN_DTA")));
    dialogs.expectInfo(QStringLiteral("Archivo de Pago generado: ") + pathOf(12, Book::A));
    write(own(), folder.path(), 12, Book::A);
    EXPECT_EQ(Read(pathOf(12, Book::A)), QByteArray());
    // One file for each book: the rewritten A and the earlier B. A further visible file left by
    // the rewrite would raise the count.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(BankFile, NoFolderNamedWritesInTheProgramFolderAMissingOneIsRefused) {
    addGoldenRun();
    const QString inProgram =
        QDir(QDir(programFolder.path()).canonicalPath()).filePath(BankPaymentFileName(12, Book::A));
    // A name made of blanks counts as no name at all.
    for (const QString& none : {QString(), QStringLiteral("   ")}) {
        dialogs.expectInfo(QStringLiteral("Archivo de Pago generado: ") + inProgram);
        EXPECT_EQ(write(own(), none, 12, Book::A), inProgram);
        EXPECT_EQ(Read(inProgram), QByteArray("0012345678,15000\r\n98765,1234.5\r\n"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(inProgram).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        // Clears the way for the next round and for the check below that both folders are empty.
        QFile::remove(inProgram);
    }
    // A folder that is named but absent is an error, not a reason to fall back on the program
    // folder: neither place may receive a file.
    const QString missing = folder.path() + QStringLiteral("/no/such");
    dialogs.expectError(QStringLiteral("La Carpeta de Documentos \"%1\" no existe; no se genero el "
                                       "Archivo de Pago")
                            .arg(missing));
    EXPECT_EQ(write(own(), missing, 12, Book::A), QString());
    for (const QTemporaryDir* d : {&folder, &programFolder})
        EXPECT_TRUE(QDir(d->path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(BankFile, ATransferTheBankCouldNotReadAsItIsMeantIsRefusedNamingTheEmployee) {
    addGoldenRun();
    db().exec("UPDATE DAT_EMP SET NOM_EMP = 'Luis' WHERE ID_EMP = 3");
    // Employee 3 was paid in cash and had no account; moving the pay to a transfer is what makes
    // the account matter.
    db().exec("UPDATE NMN_DTA SET PTE_EMP = 7527.36, PEE_EMP = 0 WHERE COD_EMP = 3");
    const QString none = QStringLiteral("El Empleado Luis Diaz se paga por Transferencia y no "
                                        "tiene Cta. Empresa; no se genero el Archivo de Pago");
    const QString unreadable = QStringLiteral(
        "La Cta. Empresa del Empleado Luis Diaz tiene separadores, comillas o saltos "
        "de linea; no se genero el Archivo de Pago");
    // The messages are held by reference to the two strings above, which outlive the table.
    const struct {
        const char* account;
        const QString& message;
    } cases[] = {{"", none},
                 {"   ", none},
                 {"111,9999999", unreadable},
                 {"111;999", unreadable},
                 {"111\t999", unreadable},
                 {"\"111\"", unreadable},
                 {"111\r999", unreadable},
                 {"111\n999", unreadable}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        db().exec("UPDATE DAT_EMP SET CTA_EMP = ? WHERE ID_EMP = 3",
                  {QString::fromLatin1(c.account)});
        dialogs.expectError(c.message);
        // Employees 1 and 2 could still be paid, yet the result is an empty path and no file: one
        // bad account refuses the whole run.
        EXPECT_EQ(write(own(), folder.path(), 12, Book::A), QString());
        EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    }
}
