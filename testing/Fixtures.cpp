/*
 * Puts rows, report files and deliberate write failures in place for tests. Most helpers insert
 * through the installation's one shared connection and return the new key, which callers pass on
 * as a reference in later rows. A document or account may have a twin in the mirror database, and
 * the two rows point at each other through IDC_DOC, so linking them takes several statements in a
 * fixed order. RefusedWrite is different: it works through an administrator connection and lasts
 * as long as the object.
 */
#include "testing/Fixtures.h"

#include "common/ENC_DAT.h"
#include "data/Command.h"
#include "data/DataError.h"
#include "testing/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <limits>

namespace tallora::testing {

namespace {

data::Connection& db() {
    return TestInstallation::get().connection();
}

// The database-qualified name lets the one connection write to both databases.
QString mirror(const QString& table) {
    return data::Connection::qualified(TestInstallation::get().mirrorDatabase(), table);
}

// Values are bound in the order of the question marks. The key is read from the same command that
// inserted the row, so other inserts cannot disturb it.
int insert(const QString& sql, const QVariantList& values) {
    data::Command cmd(db(), sql);
    cmd.bindAll(values).exec();
    return int(cmd.lastInsertId());
}

// The chart's sort key: the code's digits padded with zeros to 19 digits.
qint64 sortKey(qint64 code) {
    // The guard also keeps the loop below finite: 0 times ten stays 0 and would never reach
    // nineteen digits.
    if (code <= 0)
        throw data::DataError(QStringLiteral("Codigo de cuenta no valido: %1").arg(code));
    constexpr qint64 nineteenDigits = 1000000000000000000LL;
    qint64 key = code;
    // Padding on the right makes codes sort as a tree: 11 becomes 1100000000000000000 and 1101
    // becomes 1101000000000000000, so an account comes before its details. The second condition
    // stops before a multiplication would overflow qint64.
    while (key < nineteenDigits && key <= std::numeric_limits<qint64>::max() / 10)
        key *= 10;
    // Reached when the next step would overflow: 93 stops at 930000000000000000, which is above a
    // tenth of the qint64 maximum, and is refused. A code starting with 92 still fits.
    if (key < nineteenDigits)
        throw data::DataError(QStringLiteral("Codigo de cuenta demasiado largo: %1").arg(code));
    return key;
}

} // namespace

// Columns and marks grow together, one pair per right. A right is written as the literal 1, not as
// a question mark, so the bound list stays at five values however many rights are given.
int AddUser(const NewUser& user) {
    // Right columns are spliced into the statement: only names of their shape.
    static const QRegularExpression rightColumn(QStringLiteral("^[A-Z]{4}_EST$"));
    QString columns = QStringLiteral("USN_USR, NMR_USR, CNT_USR, CVM_USR, COD_USG");
    QString marks = QStringLiteral("?, ?, ?, ?, ?");
    for (const QString& right : user.rights) {
        // A column name cannot be a bound parameter, so its shape is checked before it joins the
        // SQL text. A bad name throws before anything is inserted.
        if (!rightColumn.match(right).hasMatch())
            throw data::DataError(QStringLiteral("Derecho no valido: \"%1\"").arg(right));
        columns += QStringLiteral(", ") + right;
        marks += QStringLiteral(", 1");
    }
    return insert(QStringLiteral("INSERT INTO DAT_USR (%1) VALUES (%2)").arg(columns, marks),
                  {user.login, user.name, HashPassword(user.password),
                   HashMasterKey(TestInstallation::get().installationSecret(), user.masterKey),
                   user.group});
}

// User 1 stays, and only the main database is touched.
void ClearUsers() {
    db().exec(QStringLiteral("DELETE FROM DAT_USR WHERE ID_USR > 1"));
}

// Level and class follow from the superior: no superior gives level 1, otherwise the superior's
// level plus one. An explicit class wins, then the superior's, then 1. The superior must already
// exist, or DataError is thrown.
int AddAccount(const NewAccount& account) {
    int level = 1;
    int accountClass = account.accountClass ? account.accountClass : 1;
    int superiorTwin = 0;
    if (account.superior > 0) {
        data::Command superior(db(), QStringLiteral("SELECT NIV_CTC, CSE_CTC, IDC_DOC FROM "
                                                    "DAT_CTC WHERE ID_CTC = ?"));
        superior.bind(account.superior).exec();
        if (!superior.next())
            throw data::DataError(
                QStringLiteral("No existe la cuenta superior %1").arg(account.superior));
        level = superior.value(0).toInt() + 1;
        if (!account.accountClass)
            accountClass = superior.value(1).toInt();
        // The mirror numbers its rows separately, so the twin has to name the superior's twin and
        // not its main key.
        superiorTwin = superior.value(2).toInt();
    }
    const QString name =
        account.name.isEmpty() ? QStringLiteral("Cuenta %1").arg(account.code) : account.name;
    const QString sql = QStringLiteral(
        "INSERT INTO %1 (IDN_CTC, IDO_CTC, NOM_CTC, EST_CTC, CTS_CTC, NIV_CTC, CSE_CTC, TIP_CTC, "
        "IDC_DOC) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QVariantList values{account.code, sortKey(account.code), name, account.state};
    int twin = 0;
    // The twin goes in first, with IDC_DOC 0, because the main row needs its key. The main key is
    // only known after the second insert, so the twin's link is filled in last. Without a twin the
    // main row keeps 0 and the update is skipped.
    if (account.twin)
        twin = insert(sql.arg(mirror(QStringLiteral("DAT_CTC"))),
                      values + QVariantList{superiorTwin, level, accountClass, account.type, 0});
    const int id =
        insert(sql.arg(QStringLiteral("DAT_CTC")),
               values + QVariantList{account.superior, level, accountClass, account.type, twin});
    if (twin)
        db().exec(QStringLiteral("UPDATE %1 SET IDC_DOC = ? WHERE ID_CTC = ?")
                      .arg(mirror(QStringLiteral("DAT_CTC"))),
                  {id, twin});
    return id;
}

// Rows with key 0 or below survive in both databases.
void ClearAccounts() {
    for (const QString& table : {QStringLiteral("DAT_CTC"), mirror(QStringLiteral("DAT_CTC"))})
        db().exec(QStringLiteral("DELETE FROM %1 WHERE ID_CTC > 0").arg(table));
}

// Each superior is added before its children, because AddAccount reads it back. Only the three top
// accounts give a class and the rest inherit it: 4101 gets class 6 from 4 through 41, and level 3.
SmallChart AddSmallChart() {
    SmallChart c{};
    auto general = [](qint64 code, const char* name, int superior, int accountClass = 0) {
        return AddAccount({.code = code,
                           .name = QString::fromUtf8(name),
                           .superior = superior,
                           .accountClass = accountClass,
                           .type = 1});
    };
    auto detail = [](qint64 code, const char* name, int superior, const char* state = "AC") {
        return AddAccount({.code = code,
                           .name = QString::fromUtf8(name),
                           .state = QString::fromLatin1(state),
                           .superior = superior});
    };
    c.assets = general(1, "Activos", 0, 1);
    c.currentAssets = general(11, "Activos Corrientes", c.assets);
    c.cash = detail(1101, "Caja General", c.currentAssets);
    c.bank = detail(1102, "Banco Caribal", c.currentAssets);
    c.liabilities = general(2, "Pasivos", 0, 2);
    c.currentLiabilities = general(21, "Pasivos Corrientes", c.liabilities);
    c.payables = detail(2101, "Cuentas por Pagar", c.currentLiabilities);
    c.income = general(4, "Ingresos", 0, 6);
    c.salesIncome = general(41, "Ingresos por Ventas", c.income);
    c.sales = detail(4101, "Ventas", c.salesIncome);
    // The one account here created with state IC, for tests that need an account in another state
    // than AC.
    c.formerSales = detail(4102, "Ventas Anteriores", c.salesIncome, "IC");
    return c;
}

// The braces fill SaleAccounts by position, so the order of these calls must match its fields. The
// chart must come from AddSmallChart, whose keys serve as superiors.
SaleAccounts AddSaleAccounts(const SmallChart& chart) {
    return {
        AddAccount(
            {.code = 1201, .name = "Ctas por Cobrar Clientes", .superior = chart.currentAssets}),
        AddAccount({.code = 2201,
                    .name = "Ctas por Pagar Clientes",
                    .superior = chart.currentLiabilities}),
        AddAccount({.code = 2202, .name = "ITBIS Cobrado", .superior = chart.currentLiabilities})};
}

int AddSupplier(const NewSupplier& supplier) {
    return insert(QStringLiteral("INSERT INTO DAT_PVD (NOM_PVD, DCL_PVD) VALUES (?, ?)"),
                  {supplier.name, supplier.taxId});
}

// The twin link is stored as given; no mirror row is created here.
int AddCustomer(const NewCustomer& customer) {
    return insert(
        QStringLiteral(
            "INSERT INTO DAT_CLT (NOM_CLT, DCL_CLT, NCTP_CLT, IDC_DOC) VALUES (?, ?, ?, ?)"),
        {customer.name, customer.taxId, customer.receiptType, customer.twinLink});
}

// Deleting first leaves exactly one company row however often this is called.
void SetCompany(const NewCompany& company) {
    db().exec(QStringLiteral("DELETE FROM DAT_CMP"));
    db().exec(QStringLiteral("INSERT INTO DAT_CMP (NOM_CMP, RNC_CMP, DIR_CMP, TEL1_CMP, TEL2_CMP) "
                             "VALUES (?, ?, ?, ?, ?)"),
              {company.name, company.taxId, company.address, company.phone1, company.phone2});
}

// Each call adds its own make and model rows, even for a repeated name.
int AddVehicle(const NewVehicle& v) {
    const int make = insert(QStringLiteral("INSERT INTO DAT_MCV (NOM_MCV) VALUES (?)"), {v.make});
    const int model = insert(QStringLiteral("INSERT INTO DAT_MDL (NOM_MDL) VALUES (?)"), {v.model});
    return insert(QStringLiteral("INSERT INTO DAT_VHC (PLC_VHC, COD_MCV, COD_MDL, CLR_VHC, "
                                 "ANO_VHC, KLM_VHC) VALUES (?, ?, ?, ?, 2015, 80000)"),
                  {v.plate, make, model, v.colour});
}

// An id of 0 becomes NULL, so the server picks the key; any other id is used as it is. The amounts
// are fixed and agree with each other: 1000 + 250.5 = 1250.5, and 1.18 times that is 1475.59.
int AddOrder(const NewOrder& o) {
    data::Connection& db = TestInstallation::get().connection();
    db.exec(QStringLiteral(
                "INSERT INTO DAT_ORD (ID_ORD, IDC_DOC, FCH_ORD, COD_VHC, COD_CLT, COD_CLT2, "
                "EST_ORD, TPE_ORD, COD_USR1, COD_VND, EST_AUD, STOT1_ORD, STOT2_ORD, TOT_ORD) "
                "VALUES (NULLIF(?, 0), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1000, 250.5, 1475.59)"),
            {o.id, o.twin, QDate(2026, 12, 1), o.vehicle, o.billed, o.owner, o.state, o.delivery,
             o.user1, o.salesman, o.side});
    // The highest key is the new order's only while generated keys keep growing and nobody else
    // inserts in between.
    const int id =
        o.id ? o.id : db.scalar(QStringLiteral("SELECT MAX(ID_ORD) FROM DAT_ORD")).toInt();
    // Here the caller chooses the twin's key, so both links can be written at once, with no update
    // afterwards.
    if (o.twin)
        db.exec(QStringLiteral("INSERT INTO %1 (ID_ORD, IDC_DOC, EST_ORD, COD_VHC) VALUES "
                               "(?, ?, ?, 0)")
                    .arg(MirrorTable(QStringLiteral("DAT_ORD"))),
                {o.twin, id, o.state});
    return id;
}

int AddBankAccount(const NewBankAccount& bankAccount) {
    return insert(
        QStringLiteral(
            "INSERT INTO DAT_CBN (NOM_CBN, CTA_CBN, COD_CTC, COD_BAN) VALUES (?, ?, ?, ?)"),
        {bankAccount.name, bankAccount.number, bankAccount.account, bankAccount.bank});
}

QString MirrorTable(const QString& table) {
    return data::Connection::qualified(TestInstallation::get().mirrorDatabase(), table);
}

// The main row must already exist. The column list and the values must match in number: "A, B"
// with two values gives (IDC_DOC, A, B) VALUES (?, ?, ?), the first mark being the main key. An
// empty list inserts the link alone.
int AddTwin(const QString& table, const QString& key, int id, const QString& columns,
            const QVariantList& values) {
    data::Connection& db = TestInstallation::get().connection();
    db.exec(QStringLiteral("INSERT INTO %1 (IDC_DOC%2) VALUES (?%3)")
                .arg(MirrorTable(table), columns.isEmpty() ? QString() : ", " + columns,
                     QStringLiteral(", ?").repeated(int(values.size()))),
            QVariantList{id} + values);
    const int twin =
        db.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, MirrorTable(table))).toInt();
    // Completes the pair by replacing whatever link the main row held.
    db.exec(QStringLiteral("UPDATE %1 SET IDC_DOC = ? WHERE %2 = ?").arg(table, key), {twin, id});
    return twin;
}

void InstallReports(const QStringList& projects) {
    const QDir reports(TestInstallation::get().programFolder() + QStringLiteral("/Datos/Reportes"));
    if (!reports.mkpath(QStringLiteral(".")))
        throw data::DataError(QStringLiteral("No se pudo crear %1").arg(reports.path()));
    for (const QString& project : projects) {
        const QString file = project + QStringLiteral(".rav");
        const QString source = QStringLiteral(TALLORA_SOURCE_DIR "/reports/") + file;
        // QFile::copy does not overwrite, so a report left by an earlier test has to go first.
        // Removing a file that is not there does no harm.
        QFile::remove(reports.filePath(file));
        if (!QFile::copy(source, reports.filePath(file)))
            throw data::DataError(QStringLiteral("No se pudo copiar %1").arg(source));
    }
}

void InstallAllReports() {
    QStringList projects;
    for (const QFileInfo& file : QDir(QStringLiteral(TALLORA_SOURCE_DIR "/reports"))
                                     .entryInfoList({QStringLiteral("*.rav")}, QDir::Files))
        projects << file.completeBaseName();
    InstallReports(projects);
}

// Gives one text for a whole table, so two states can be compared as strings. The order must be
// complete enough to fix the row sequence, or equal contents could compare as different. An empty
// table gives an empty string.
QString WholeRows(const QString& table, const QString& orderBy) {
    data::Command q(TestInstallation::get().connection(),
                    QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(table, orderBy));
    q.exec();
    QStringList values;
    while (q.next())
        for (int c = 0; c < q.columnCount(); ++c)
            values << q.columnName(c) + QLatin1Char('=') + q.value(c).toString();
    return values.join(QLatin1Char(' '));
}

// The trigger makes the server itself refuse the write, so the code under test meets a real
// database error. It fires per row, so a statement that touches no row still succeeds. MySQL waits
// for open transactions using the table before creating a trigger, so create this object outside
// them.
RefusedWrite::RefusedWrite(const QString& table, const char* event) {
    admin_ = TestInstallation::get().adminConnection();
    // The trigger lives in the database of the table it watches.
    const QString database = table.contains(QLatin1Char('.'))
                                 ? table.section(QLatin1Char('.'), 0, 0).remove(QLatin1Char('`'))
                                 : TestInstallation::get().mainDatabase();
    name_ = data::Connection::qualified(database, QStringLiteral("prueba_falla_escritura"));
    // The trigger name is the same throughout a database, so one left by an interrupted run is
    // cleared here. For the same reason a second RefusedWrite in that database replaces the first.
    admin_->exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name_));
    admin_->exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW SIGNAL "
                                "SQLSTATE '45000' SET MESSAGE_TEXT = 'Falla de prueba'")
                     .arg(name_, QString::fromLatin1(event), table));
}

// Writes are accepted again once the object goes out of scope, so a retry belongs after its block.
RefusedWrite::~RefusedWrite() {
    admin_->exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name_));
}

} // namespace tallora::testing
