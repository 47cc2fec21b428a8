/*
 * Pairs an account id from the settings with the words that tell the user where to set it.
 * ParameterAccount and BankLedgerAccount build such a pair from an id the caller holds, and
 * ReadParameterAccount reads the id from the parameter row first. None of them tests for an unset
 * account: that waits until RequireAccount, which turns an id of 0 into an UnsetAccount carrying
 * those words. The label table supplies the names shown and also limits which columns can be read.
 */
#include "posting/SettingAccounts.h"

#include "common/ParameterRow.h"
#include "data/Command.h"

#include <cstring>

// The text is appended straight after the verb, so `setting` has to read on from it, as "la Cuenta
// ..." does.
UnsetAccount::UnsetAccount(const QString& setting)
    : DataError(QStringLiteral("Tiene que especificar ") + setting) {}

int RequireAccount(const SettingAccount& account) {
    // Only 0 counts as unset; a negative id is returned as it is.
    if (account.id == 0)
        throw UnsetAccount(account.setting);
    return account.id;
}

namespace {

// RPD2_CTC takes the discounts of receipts that carry a retention type; it
// stands on the receivables page beside the ordinary discount account.
const ParameterAccountLabel labels[] = {
    {"&Contabilidad", "Cta. Caja Chica:", "CCC_CTC"},
    {"&Contabilidad", "Cta. Caja General:", "CCG_CTC"},
    {"&Contabilidad", "Cta. Prestamo Empleado:", "CPE_CTC"},
    {"&Contabilidad", "Cta. Resultados del Periodo:", "RDP_CTC"},
    {"&Contabilidad", "Cta. de Ajustes:", "CDA_CTC"},
    {"&Contabilidad", "Cta. ISR Retenido:", "ISR2_CTC"},
    {"&Banco", "Prestamos a Corto Plazo:", "PBC1_CTC"},
    {"&Banco", "Prestamos a Largo Plazo:", "PBC2_CTC"},
    {"&Banco", "Gastos Financieros:", "GFN_CTC"},
    {"C&ontrol de Activos", "Activos Deducciones Acumuladas:", "ADA_CTC"},
    {"&Facturacion", "Cta. ITBIS Cobrado:", "IMP_CTC"},
    {"&Facturacion", "Cta. Ingresos Ventas de Contado:", "IVD_CTC"},
    {"&Facturacion", "Cta. Ingresos Ventas a Credito:", "IVC_CTC"},
    {"&Facturacion", "Nta. de Credito:", "NTC_CTC"},
    {"&Facturacion", "Nta. de Debito:", "NTD_CTC"},
    {"&Facturacion", "Devoluciones por Ventas:", "DPV_CTC"},
    {"C&lientes", "Cta. Ctas por Cobrar Clientes:", "CXC_CTC"},
    {"C&lientes", "Cta. Descuentos de Ventas:", "RPD_CTC"},
    {"C&lientes", "Cta. Descuentos con Retencion:", "RPD2_CTC"},
    {"C&lientes", "Ctas por Pagar Clientes:", "CCLT_CTC"},
    {"C&lientes", "Cheques Devueltos:", "DVC_CTC"},
    {"&Proveedores 1", "Compras Locales:", "CPP1_CTC"},
    {"&Proveedores 1", "Compras Internacionales:", "CPP2_CTC"},
    {"&Proveedores 1", "Ctas por Pagar Locales:", "CXP1_CTC"},
    {"&Proveedores 1", "Ctas por Pagar Internacionales:", "CXP2_CTC"},
    {"&Proveedores 1", "Cta. ITBIS Pagado:", "IMP2_CTC"},
    {"&Proveedores 1", "Cta. Descuentos por Compras:", "DPP_CTC"},
    {"&Proveedores 1", "Cta. ITBIS Retenido:", "IMP3_CTC"},
    {"&Proveedores 2", "Devoluciones Locales:", "DVP1_CTC"},
    {"&Proveedores 2", "Devoluciones Internacionales:", "DVP2_CTC"},
    {"&Proveedores 2", "CXC Empleados 1:", "CCE1_CTC"},
    {"&Proveedores 2", "CXC Empleados 2:", "CCE2_CTC"},
    {"&Inventario", "Costo de Ventas:", "CDV_CTC"},
    {"&Inventario", "Compras:", "CPS_CTC"},
    {"&Inventario", "Inventario:", "INV_CTC"},
};

} // namespace

// The span refers to the static array, so it stays valid after the call and copies nothing.
std::span<const ParameterAccountLabel> ParameterAccountLabels() {
    return labels;
}

SettingAccount ParameterAccount(const char* column, int id) {
    // Stays in use when no label matches, so the message then names the column itself.
    QString label = QString::fromLatin1(column);
    // The last character is cut off whatever it is, so each label in the table must end in its
    // colon: IMP_CTC is shown as "Cta. ITBIS Cobrado".
    for (const ParameterAccountLabel& l : labels)
        if (std::strcmp(l.column, column) == 0)
            label = QString::fromUtf8(l.label).chopped(1); // without its colon
    return {id, QStringLiteral("la Cuenta \"%1\" en los Parametros de Contabilidad").arg(label)};
}

SettingAccount BankLedgerAccount(int id) {
    return {id, QStringLiteral("la Cuenta del Catalogo de la Cuenta de Banco")};
}

SettingAccount ReadParameterAccount(tallora::data::Connection& db, const char* column) {
    // The column is one of the labels' (our own constants), never typed text.
    for (const ParameterAccountLabel& l : labels)
        if (std::strcmp(l.column, column) == 0)
            return ParameterAccount(
                column, ParameterRow::only(db, {QString::fromLatin1(column)}).account(column));
    // Reached only when no label has this column, before anything is read. A new parameter account
    // therefore needs its entry in `labels` before it can be read here.
    throw tallora::data::DataError(
        QStringLiteral("%1 no es una cuenta de los Parametros").arg(QString::fromLatin1(column)));
}
