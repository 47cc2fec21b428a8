#pragma once
// The accounts postings take from settings (the parameter row, payroll's
// parameters, a bank account, an asset class, a payment type), each with the
// setting that gives it, so that a posting to an account left unset (0) is
// refused naming what to fill, before anything is written:
//
//   const NoteParameters p = ...;
//   entry.add(ParameterAccount("DPV_CTC", p.DPV_CTC), N, Money());  // JournalEntry
//   entry.post(db);  // throws UnsetAccount: Tiene que especificar la Cuenta
//                    //   "Devoluciones por Ventas" en los Parametros de Contabilidad
//
// A check made before the entry is built (payroll's, its lines long before
// its entry) refuses the same way with RequireAccount.

#include "data/Connection.h"
#include "data/DataError.h"

#include <QString>
#include <span>

// An account as a setting gives it: its key (DAT_CTC.ID_CTC, 0 when unset)
// and what the user fills to set it, the end of "Tiene que especificar ...".
struct SettingAccount {
    int id = 0;
    QString setting;
};

// The refusal of a posting to an account left unset: "Tiene que especificar "
// and the setting.
class UnsetAccount : public tallora::data::DataError {
public:
    explicit UnsetAccount(const QString& setting);
};

// `account.id` when it is set; otherwise throws UnsetAccount.
int RequireAccount(const SettingAccount& account);

// One posting account of the parameter rows DAT_PMT and DAT_PMT2: the page
// of the accounting parameters window that shows it, its label there and its
// column.
struct ParameterAccountLabel {
    const char* page;
    const char* label;
    const char* column;
};
// Every one, in the order of the pages and of the rows on each.
std::span<const ParameterAccountLabel> ParameterAccountLabels();

// Column `column` ("DPV_CTC") of the parameter row, holding `id`, named by its
// label: la Cuenta "Devoluciones por Ventas" en los Parametros de Contabilidad.
SettingAccount ParameterAccount(const char* column, int id);
// The same read from the first parameter row of the connection's database.
SettingAccount ReadParameterAccount(tallora::data::Connection& db, const char* column);

// The ledger account `id` of a bank account (DAT_CBN.COD_CTC), set in the
// bank account's window: la Cuenta del Catalogo de la Cuenta de Banco.
SettingAccount BankLedgerAccount(int id);
