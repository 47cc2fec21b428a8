#pragma once
// Fixtures: the rows tests need, written in one call each on the test
// installation (TestInstallation), so that a test says what it needs and not
// how the tables keep it. Each builder takes a struct of named values with
// defaults and returns the new row's key in the main database.
//
//   ClearUsers();
//   const int ana = AddUser({.login = "ANA", .name = "Ana Diaz", .rights = {"CDAC_EST"}});
//   ClearAccounts();
//   const SmallChart chart = AddSmallChart();          // every account with its mirror twin
//   const int petty = AddAccount({.code = 1103, .name = "Caja Chica",
//                                 .superior = chart.currentAssets});
//   const int supplier = AddSupplier({.name = "Pinturas del Cibao"});
//   const int customer = AddCustomer();
//   const int bankAccount = AddBankAccount({.account = chart.bank});
//   const int order = AddOrder({.vehicle = AddVehicle(), .billed = customer});
//   InstallReports({"rptCTC"});                        // reports/rptCTC.rav in Datos/Reportes

#include "data/Connection.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>

namespace tallora::testing {

// The password AddUser gives when none is named.
inline constexpr const char* UserPassword = "pw";

struct NewUser {
    QString login;                                        // USN_USR
    QString name = {};                                    // NMR_USR
    QString password = QString::fromLatin1(UserPassword); // kept as its Argon2id hash
    int group = 2;                                        // COD_USG; 1 is the administrators
    QStringList rights = {}; // DAT_USR right columns set to 1 ("CDAC_EST")
    QString masterKey = {};  // kept as its keyed hash; empty: none
};
int AddUser(const NewUser& user);
// Every user but the general administrator (user 1).
void ClearUsers();

struct NewAccount {
    qint64 code;          // IDN_CTC; IDO_CTC is the code padded to 19 digits
    QString name = {};    // NOM_CTC; empty: "Cuenta <code>"
    QString state = "AC"; // EST_CTC: AC active, IC inactive, CE closed
    int superior = 0;     // CTS_CTC, the superior's ID_CTC; 0 is the chart's root
    int accountClass = 0; // CSE_CTC; 0: the superior's class (1, Activos, under the root)
    int type = 2;         // TIP_CTC: 1 General, 2 Detalle
    bool twin = true;     // a twin in the mirror database, the two linked by IDC_DOC
};
// The level (NIV_CTC) is the superior's plus one; a twin hangs from the
// superior's twin.
int AddAccount(const NewAccount& account);
// Every account but the chart's root, in both databases.
void ClearAccounts();

// A small chart, each account with its twin:
//   1 Activos / 11 Activos Corrientes / 1101 Caja General, 1102 Banco Caribal
//   2 Pasivos / 21 Pasivos Corrientes / 2101 Cuentas por Pagar
//   4 Ingresos / 41 Ingresos por Ventas / 4101 Ventas, 4102 Ventas Anteriores (inactive)
struct SmallChart {
    int assets, currentAssets, cash, bank;
    int liabilities, currentLiabilities, payables;
    int income, salesIncome, sales, formerSales;
};
SmallChart AddSmallChart();

// The accounts a sale posts to beside the small chart's: 1201 Ctas por
// Cobrar Clientes, 2201 Ctas por Pagar Clientes and 2202 ITBIS Cobrado.
struct SaleAccounts {
    int receivables, customerCredit, itbis;
};
SaleAccounts AddSaleAccounts(const SmallChart& chart);

struct NewSupplier {
    QString name = QStringLiteral("Repuestos y Pinturas del Cibao"); // NOM_PVD
    QString taxId = QStringLiteral("101000011");                     // DCL_PVD, RNC or cedula
};
int AddSupplier(const NewSupplier& supplier = {});

struct NewCustomer {
    QString name = QStringLiteral("Ana Diaz");     // NOM_CLT
    QString taxId = QStringLiteral("00100000011"); // DCL_CLT
    int receiptType = 2;                           // NCTP_CLT, the NCF type of its invoices
    int twinLink = 0;                              // IDC_DOC as stored; no twin is made
};
int AddCustomer(const NewCustomer& customer = {});

// The company the documents are printed for: the one DAT_CMP row, replaced.
struct NewCompany {
    QString name = QStringLiteral("Taller La Ceiba");                       // NOM_CMP
    QString taxId = QStringLiteral("101234567");                            // RNC_CMP
    QString address = QStringLiteral("Calle Las Palmas 12, Los Almendros"); // DIR_CMP
    QString phone1 = QStringLiteral("(809)555-0101");                       // TEL1_CMP
    QString phone2 = QStringLiteral("(809)555-0102");                       // TEL2_CMP
};
void SetCompany(const NewCompany& company = {});

struct NewBankAccount {
    QString name = QStringLiteral("Cuenta Corriente"); // NOM_CBN
    QString number = QStringLiteral("100-200300-4");   // CTA_CBN
    int account = 0;                                   // COD_CTC, its ledger account
    int bank = 0;                                      // COD_BAN
};
int AddBankAccount(const NewBankAccount& bankAccount = {});

// A vehicle with its make and model (each a new row of DAT_MCV and DAT_MDL),
// as the shop puts them in from outside the suite.
struct NewVehicle {
    QString plate = QStringLiteral("A123456");  // PLC_VHC
    QString make = QStringLiteral("Marca A");   // DAT_MCV.NOM_MCV
    QString model = QStringLiteral("Modelo 1"); // DAT_MDL.NOM_MDL
    QString colour = QStringLiteral("Rojo");    // CLR_VHC
};
int AddVehicle(const NewVehicle& vehicle = {});

// A work order (from outside the suite too) dated 1 December 2026, with
// sub-totals 1000.00 and 250.50 and the total 1475.59.
struct NewOrder {
    int id = 0;                            // 0: the next key
    int twin = 0;                          // a twin order in the mirror database with this key
    int vehicle = 0;                       // COD_VHC
    int billed = 0;                        // COD_CLT
    int owner = 0;                         // COD_CLT2
    QString state = "PR";                  // EST_ORD
    QDate delivery = QDate::currentDate(); // TPE_ORD
    int user1 = 1;                         // COD_USR1
    int salesman = 0;                      // COD_VND
    QString side = "A";                    // EST_AUD
};
int AddOrder(const NewOrder& order = {});

// A row of `table` in the mirror database linked to row `id` of the main
// database both ways (each IDC_DOC holds the other's key), with `columns`
// ("NOM_CBN, COD_CTC") set to `values`; returns the twin's key (`key` column).
int AddTwin(const QString& table, const QString& key, int id, const QString& columns = {},
            const QVariantList& values = {});
// `table` qualified with the mirror database's name.
QString MirrorTable(const QString& table);

// Copies report projects of reports/ (names without ".rav") into the test
// installation's Datos/Reportes, as the build puts them beside the programs.
void InstallReports(const QStringList& projects);
// Every report project of reports/, as the build installs them.
void InstallAllReports();

// Every row of `table` (our own name; "db.table" qualified when needed) as
// "COLUMN=value ..." text in `orderBy` order: a whole table in one comparable string.
QString WholeRows(const QString& table, const QString& orderBy);

// A write that the server refuses while the object lives: a trigger on
// `table` (qualified, in either database) failing every `event` ("INSERT",
// "UPDATE", "DELETE") with "Falla de prueba". The failure a test injects to
// see that a save or delete leaves nothing half written.
//
//   { RefusedWrite refused(MirrorTable("ATR_EXT"), "INSERT"); ... }
class RefusedWrite {
public:
    RefusedWrite(const QString& table, const char* event);
    ~RefusedWrite();
    RefusedWrite(const RefusedWrite&) = delete;
    RefusedWrite& operator=(const RefusedWrite&) = delete;

private:
    std::unique_ptr<data::Connection> admin_;
    QString name_;
};

} // namespace tallora::testing
