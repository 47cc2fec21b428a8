/*
 * Holds the lists of which columns name which master row, and reads them from both ends.
 * ReferenceTo goes from a master to the tables that may name it and returns the refusal of the
 * first hit. The LockNamedMasters functions go from a table to the masters its columns name,
 * gather the ids per master and pass them to LockRows, which throws MasterGone when one is
 * missing. The same locking call fetches each master's kept columns, which a KeptRow built later
 * in that transaction can take without another query.
 */
#include "common/NamedMasters.h"

#include "data/Command.h"
#include "data/Connection.h"
#include "data/Dataset.h"

#include <QSet>
#include <algorithm>

using namespace tallora;
using data::Command;
using data::Connection;

namespace {

// One entry per table, all with the same column and flags. The message stays empty, so ReferenceTo
// falls back to the master's referencedMessage.
std::vector<MasterReference> ReferencesBy(const QString& column, const QStringList& tables,
                                          bool inMirrorToo, bool ownKeyInMirror = false) {
    std::vector<MasterReference> references;
    for (const QString& table : tables)
        references.push_back({table, column, {}, inMirrorToo, ownKeyInMirror});
    return references;
}

// Locks the rows `ids` of `master` in key order; throws MasterGone for the
// first that is gone.
void LockRows(Connection& db, const NamedMaster& master, QList<int> ids) {
    // Ascending order lets two saves that name the same rows ask for them in the same sequence, so
    // neither holds one row while waiting for the other's.
    std::sort(ids.begin(), ids.end());
    // std::unique drops only neighbouring duplicates, so it depends on the sort above: 7, 3, 7
    // becomes 3, 7, 7 and then 3, 7.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (ids.isEmpty())
        return;
    // The kept columns are passed along with the lock so that KeptRow can get them from
    // lockedValues instead of querying again.
    const QSet<int> found = db.lockRows({}, master.table, master.key, ids, master.keptColumns);
    // Walks the sorted ids, not the set, so the message is predictable: with 3 and 7 both gone,
    // the refusal names 3.
    for (int id : ids)
        if (!found.contains(id))
            throw MasterGone(master.goneMessage.arg(id));
}

// Lets callers pass a table name in another letter case than the lists use: "dat_fac" finds
// DAT_FAC.
bool SameTable(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// A table with two customer columns has two entries here. LockNamedMasters needs both, since an
// invoice with COD_CLT 9 and COD_CLT2 5 must lock customers 5 and 9. Leaving one out would also
// let a customer named only there be deleted.
const NamedMaster& CustomerMaster() {
    // The static is built at the first call and lives until the program ends, so the pointers in
    // NamedMasters() and the reference a KeptRow holds stay valid.
    static const NamedMaster master{
        QStringLiteral("DAT_CLT"),
        QStringLiteral("ID_CLT"),
        QStringLiteral("Este Cliente no se puede eliminar, porque\r\ntiene Referencias "
                       "relacionadas"),
        QStringLiteral("El Cliente con el ID: %1 ya no existe"),
        {
            // Invoices: the billed party and the vehicle's owner.
            {QStringLiteral("DAT_FAC"), QStringLiteral("COD_CLT"), {}, true},
            {QStringLiteral("DAT_FAC"), QStringLiteral("COD_CLT2"), {}, true},
            // Credit, debit and order notes, and the quotations order notes come from.
            {QStringLiteral("DAT_NTC"), QStringLiteral("COD_CLT"), {}, true},
            {QStringLiteral("DAT_NTC"), QStringLiteral("COD_CLT2"), {}, true},
            {QStringLiteral("DAT_NTD"), QStringLiteral("COD_CLT"), {}, true},
            {QStringLiteral("DAT_NTP"), QStringLiteral("COD_CLT"), {}, true},
            {QStringLiteral("DAT_CTZ"), QStringLiteral("COD_CLT"), {}, true},
            // Work orders: the billed party and the owner.
            {QStringLiteral("DAT_ORD"), QStringLiteral("COD_CLT"), {}, true},
            {QStringLiteral("DAT_ORD"), QStringLiteral("COD_CLT2"), {}, true},
            // Vehicles: the owner and the insurer.
            {QStringLiteral("DAT_VHC"), QStringLiteral("COD_CLT"), {}, true},
            {QStringLiteral("DAT_VHC"), QStringLiteral("COD_CLT2"), {}, true},
            // Receipts, opening balances, discounts and returned checks.
            {QStringLiteral("DAT_REC"), QStringLiteral("COD_CLT"), {}, true},
            {QStringLiteral("CLT_BIC"), QStringLiteral("COD_CLT"), {}, true},
            {QStringLiteral("DAT_RPD"), QStringLiteral("COD_CLT"), {}, true},
            {QStringLiteral("DAT_DVC"), QStringLiteral("COD_CLT"), {}, true},
        }};
    return master;
}

// COD_CTC and NOM_PVD are the only supplier columns KeptRow can give. A save that needs another
// must have it added to the list at the end.
const NamedMaster& SupplierMaster() {
    // Invoices, opening balances, payments, discounts, returns, informal
    // registers, stock entries, the purchase register's rows and the card
    // company of a card deposit.
    static const NamedMaster master{
        QStringLiteral("DAT_PVD"),
        QStringLiteral("ID_PVD"),
        QStringLiteral("Este Proveedor no se puede eliminar, porque\r\ntiene Referencias "
                       "relacionadas"),
        QStringLiteral("El Proveedor con el ID: %1 ya no existe"),
        ReferencesBy(QStringLiteral("COD_PVD"),
                     {"DAT_FDC", "PVD_BIP", "DAT_RPP", "DAT_DPP", "DAT_DVP", "DAT_RPI", "DAT_EPT",
                      "RBS_DTA", "DAT_DPT"},
                     true),
        // The account a card deposit charges the card company with, and its name.
        {QStringLiteral("COD_CTC"), QStringLiteral("NOM_PVD")}};
    return master;
}

// The order of the entries decides what the user reads, because ReferenceTo stops at the first
// hit: an article found in both FAC_DTA and ATR_EXT is refused for its invoices. No entry sets
// inMirrorToo, so only this database is searched.
const NamedMaster& ArticleMaster() {
    // Every document line and stock row that names an article, with the
    // reason its delete is refused.
    const auto Refused = [](const char* reason) {
        // fromLatin1 turns each byte into one character, so a reason with an accented letter in a
        // UTF-8 source would come out garbled; the reasons below are plain ASCII.
        return QStringLiteral("Este Producto no se puede eliminar, porque\r\n") +
               QString::fromLatin1(reason);
    };
    static const NamedMaster master{
        QStringLiteral("DAT_ATR"),
        QStringLiteral("ID_ATR"),
        QStringLiteral("Este Producto no se puede eliminar, porque\r\ntiene Referencias "
                       "relacionadas"),
        QStringLiteral("El Producto con el ID: %1 ya no existe"),
        {
            {"FAC_DTA", "COD_ATR", Refused("tiene Facturas Relacionadas")},
            {"EPT_DTA", "COD_ATR", Refused("tiene Entradas Relacionadas")},
            {"EEPT_DTA", "COD_ATR", Refused("tiene Entradas Especiales Relacionadas")},
            {"SPT_DTA", "COD_ATR", Refused("tiene Salidas Relacionadas")},
            {"SEPT_DTA", "COD_ATR", Refused("tiene Salidas Especiales Relacionadas")},
            {"FPT_DTA", "COD_ATR", Refused("tiene Formulas Relacionadas")},
            {"DVP_DTA", "COD_ATR", Refused("tiene Devoluciones Relacionadas")},
            {"ATR_EXT", "COD_ATR", Refused("tiene Movimientos de Inventario Relacionados")},
            {"ATR_HCV", "COD_ATR", Refused("tiene Historico de Costos Relacionado")},
            {"NTC_DTA", "COD_ATR", Refused("tiene Notas de Credito Relacionadas")},
            {"NTD_DTA", "COD_ATR", Refused("tiene Notas de Debito Relacionadas")},
            {"NTP_DTA", "COD_ATR", Refused("tiene Notas de Pedido Relacionadas")},
            {"ORD_DTA", "COD_ATR", Refused("tiene Ordenes Relacionadas")},
        }};
    return master;
}

// The two flags at the end make ReferenceTo try up to three queries per table: this database, the
// mirror through a twin, and the mirror by the employee's own key. An employee nobody names costs
// 24 queries for the 8 tables.
const NamedMaster& EmployeeMaster() {
    // Payroll lines, loans, advances, overtime, workshop workers, and the
    // purchase invoices charged to an employee.
    static const NamedMaster master{
        QStringLiteral("DAT_EMP"), QStringLiteral("ID_EMP"),
        QStringLiteral("Este Empleado no se puede eliminar, porque\r\ntiene Referencias "
                       "relacionadas"),
        QStringLiteral("El Empleado con el ID: %1 ya no existe"),
        ReferencesBy(QStringLiteral("COD_EMP"),
                     {"NMN_DTA", "NMN_DTA2", "NMN_DTA3", "DAT_PTEM", "ADEM_DTA", "NHE_DTA",
                      "DAT_AJR", "DAT_FDC"},
                     true, true)};
    return master;
}

// The DAT_CBN entry has no message of its own and so uses referencedMessage, which speaks of
// accounts; the other two must bring theirs.
const NamedMaster& BankMaster() {
    // A bank a loan or a returned check still names is kept too: the loan
    // would lose its lender, the check the bank it was drawn on.
    static const NamedMaster master{
        QStringLiteral("DAT_BAN"),
        QStringLiteral("ID_BAN"),
        QStringLiteral("Este Banco no se puede eliminar, porque\r\ntiene Cuentas relacionadas"),
        QStringLiteral("El Banco con el ID: %1 ya no existe"),
        {{"DAT_CBN", "COD_BAN"},
         {"DAT_PBC", "COD_BAN",
          "Este Banco no se puede eliminar, porque\r\ntiene Prestamos "
          "relacionados"},
         {"DAT_DVC", "COD_BAN",
          "Este Banco no se puede eliminar, porque\r\ntiene Cheques Devueltos relacionados"}}};
    return master;
}

// DAT_CBN is a master here and a referring table in BankMaster, so saving an account locks the
// bank it names, while saving a check locks the account.
const NamedMaster& BankAccountMaster() {
    // Its ledger rows, and every document of the account.
    static const NamedMaster master{
        QStringLiteral("DAT_CBN"),
        QStringLiteral("ID_CBN"),
        QStringLiteral("Esta Cuenta no se puede eliminar, porque\r\ntiene Transacciones "
                       "relacionadas"),
        QStringLiteral("La Cuenta de Banco con el ID: %1 ya no existe"),
        ReferencesBy(QStringLiteral("COD_CBN"),
                     {"CBN_LBN", "CBN_BIB", "DAT_CHQ", "DAT_DPO", "DAT_DPT", "DAT_TCE", "DAT_NCB",
                      "DAT_NDB", "DAT_PBC", "DAT_PDP", "DAT_REC", "DAT_DVC"},
                     false),
        // The ledger account and currency its documents post with, and the
        // name and number their entries tell.
        {QStringLiteral("COD_CTC"), QStringLiteral("COD_MND"), QStringLiteral("NOM_CBN"),
         QStringLiteral("CTA_CBN")}};
    return master;
}

const NamedMaster& AssetMaster() {
    // The lines of depreciation runs, in this database or, through its
    // twin, in the other; lines of runs being written count too.
    static const NamedMaster master{
        QStringLiteral("DAT_ACT"), QStringLiteral("ID_ACT"),
        QStringLiteral("Este Activo Fijo no se puede eliminar, porque\r\ntiene Depreciaciones "
                       "relacionadas"),
        QStringLiteral("El Activo Fijo con el ID: %1 ya no existe"),
        ReferencesBy(QStringLiteral("COD_ACT"), {"ADA_DTA"}, true)};
    return master;
}

const NamedMaster& BoxMaster() {
    // Its disbursements and replenishments (its delete reads its petty-cash
    // moves too).
    static const NamedMaster master{
        QStringLiteral("DAT_CJS"), QStringLiteral("ID_CJS"),
        QStringLiteral("Esta Caja no se puede eliminar, porque\r\ntiene Articulos relacionadas"),
        QStringLiteral("La Caja con el ID: %1 ya no existe"),
        ReferencesBy(QStringLiteral("COD_CJS"), {"DAT_DCJ", "DAT_RCJ"}, false)};
    return master;
}

// Here DAT_EMP is the referring table: saving an employee with COD_SLI 12 locks application 12,
// and COD_SLI 0 locks none.
const NamedMaster& ApplicationMaster() {
    // The employee hired from it.
    static const NamedMaster master{
        QStringLiteral("DAT_SLI"), QStringLiteral("ID_SLI"),
        QStringLiteral("Esta Solicitud de Empleo no se puede eliminar, porque\r\ntiene "
                       "Referencias relacionadas"),
        QStringLiteral("La Solicitud de Empleo con el ID: %1 ya no existe"),
        ReferencesBy(QStringLiteral("COD_SLI"), {"DAT_EMP"}, false)};
    return master;
}

const std::vector<const NamedMaster*>& NamedMasters() {
    // Both locking loops follow this order, so two saves that name a customer and an article both
    // ask for the customer first. A master left out of this list is skipped by those loops, and
    // its rows could vanish during a save.
    static const std::vector<const NamedMaster*> masters{
        &CustomerMaster(), &SupplierMaster(), &ArticleMaster(),
        &EmployeeMaster(), &BankMaster(),     &BankAccountMaster(),
        &AssetMaster(),    &BoxMaster(),      &ApplicationMaster()};
    return masters;
}

// Keeps a reference to `master`, which must outlive this object; the masters defined above do.
KeptRow::KeptRow(Connection& db, const NamedMaster& master, int id) : master_(master) {
    if (std::optional<QVariantList> kept =
            db.lockedValues({}, master.table, master.key, id, master.keptColumns)) {
        values_ = std::move(*kept);
        return;
    }
    // Reached when the transaction holds no kept values for the row. This read takes no lock, so
    // the row may change afterwards. The master must have kept columns, since they form the SELECT
    // list.
    Command q(db,
              QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                  .arg(master.keptColumns.join(QStringLiteral(", ")), master.table, master.key));
    q.bind(id).exec();
    // With no row, values_ stays empty, and that is what found() tests.
    if (!q.next())
        return;
    // Values go in keptColumns order because value() looks them up by position.
    for (qsizetype i = 0; i < master.keptColumns.size(); ++i)
        values_.append(q.value(int(i)));
}

// Finds the column's position in keptColumns and takes the value there: NOM_CBN of a bank account
// is position 2. A column that isn't kept gives index -1 and so a null value, just like a missing
// row; found() tells the two apart. The name must match in letter case.
QVariant KeptRow::value(const char* column) const {
    return values_.value(master_.keptColumns.indexOf(QLatin1String(column)));
}

// Checks the references in list order and stops at the first hit. It takes no lock itself, so the
// answer holds only while the caller keeps the master's row locked, as LockMasterRow does. `key`
// serves only the mirror query.
QString ReferenceTo(Connection& db, const QString& table, const QString& key,
                    const std::vector<MasterReference>& references,
                    const QString& referencedMessage, int id) {
    for (const MasterReference& r : references) {
        const QString message = r.message.isEmpty() ? referencedMessage : r.message;
        // The constant 1 is never null, so a valid result means that a row exists.
        if (db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                          .arg(Connection::quoted(r.table), Connection::quoted(r.column)),
                      {id})
                .isValid())
            return message;
        if (!r.inMirrorToo)
            continue;
        const QString mirror = db.mirrorDatabaseName();
        // In the mirror the row has another key, and IDC_DOC there holds this database's id. If
        // customer 5 has a twin with ID_CLT 8 and IDC_DOC 5, the query looks for rows with COD_CLT
        // 8. IN also covers several twins.
        if (db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 IN (SELECT %3 FROM %4 WHERE "
                                     "IDC_DOC = ?) LIMIT 1")
                          .arg(Connection::qualified(mirror, r.table), Connection::quoted(r.column),
                               Connection::quoted(key), Connection::qualified(mirror, table)),
                      {id})
                .isValid())
            return message;
        // Catches mirror rows that hold this database's key directly: for employee 5, a COD_EMP of
        // 5 there, which the twin query would miss.
        if (r.ownKeyInMirror && db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                              .arg(Connection::qualified(mirror, r.table),
                                                   Connection::quoted(r.column)),
                                          {id})
                                    .isValid())
            return message;
    }
    // Empty means that nothing names the row, so every reference needs a message, its own or the
    // shared one; a hit with neither would look like no hit.
    return {};
}

QString ReferenceTo(Connection& db, const NamedMaster& master, int id) {
    return ReferenceTo(db, master.table, master.key, master.references, master.referencedMessage,
                       id);
}

// Needs an open transaction, since the row lock lasts only until that ends. It waits while another
// transaction holds the row, then reports whether the row is still there.
bool LockMasterRow(Connection& db, const QString& table, const QString& key, int id) {
    return db
        .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ? FOR UPDATE")
                    .arg(Connection::quoted(key), Connection::quoted(table)),
                {id})
        .isValid();
}

void LockNamedMasters(Connection& db, const QString& table,
                      const std::function<QVariant(const QString& column)>& valueOf) {
    for (const NamedMaster* master : NamedMasters()) {
        QList<int> ids;
        for (const MasterReference& r : master->references) {
            if (!SameTable(r.table, table))
                continue;
            // A null, missing or non-numeric value converts to 0 and so names no master.
            const int id = valueOf(r.column).toInt();
            if (id > 0)
                ids << id;
        }
        // Called once per master, after all its columns are read, so that LockRows can sort them
        // together: COD_CLT 9 and COD_CLT2 5 are locked as 5, then 9. Locking inside the loop
        // would follow column order instead.
        LockRows(db, *master, ids);
    }
}

void LockNamedMasters(Connection& db, data::Dataset& row) {
    if (row.tableName().isEmpty() || !row.isEditing())
        return;
    LockNamedMasters(db, row.tableName(), [&row](const QString& column) {
        // A dataset may lack some of the table's columns; those yield an invalid QVariant, which
        // counts as naming nothing.
        return row.hasField(column) ? row.value(column) : QVariant();
    });
}

void LockNamedMastersOfRows(Connection& db, const QString& table, const QString& keyColumn,
                            int key) {
    LockNamedMastersOfRows(db, QStringList{table}, keyColumn, key);
}

// Every table given must have `keyColumn`, as it filters each of the SELECTs.
void LockNamedMastersOfRows(Connection& db, const QStringList& tables, const QString& keyColumn,
                            int key) {
    for (const NamedMaster* master : NamedMasters()) {
        QStringList reads;
        // Adds one SELECT per matching column, so a table that names a master twice contributes
        // two.
        for (const QString& table : tables)
            for (const MasterReference& r : master->references)
                if (SameTable(r.table, table))
                    reads << QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %1 > 0")
                                 .arg(Connection::quoted(r.column), Connection::quoted(table),
                                      Connection::quoted(keyColumn));
        // None of the tables names this master, and there would be no statement to run.
        if (reads.isEmpty())
            continue;
        QList<int> ids;
        // UNION drops ids repeated across the SELECTs, so an article on lines of two tables comes
        // back once.
        Command q(db, reads.join(QStringLiteral(" UNION ")));
        // Each SELECT has one placeholder, so the key is bound once per SELECT: three reads with
        // key 40 bind 40, 40, 40. The parentheses matter, as braces would make a list of two
        // values, the count and the key.
        q.bindAll(QVariantList(reads.size(), key)).exec();
        while (q.next())
            ids << q.value(0).toInt();
        // The read above doesn't lock the masters, so one may be deleted before this call;
        // LockRows then finds it gone and throws.
        LockRows(db, *master, ids);
    }
}
