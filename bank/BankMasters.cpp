/*
 * Fills the tables that describe the bank's masters to the shared master windows: columns,
 * captions, references and hooks. Banks need data alone, while accounts and concepts add a newRow
 * hook for defaults and an editor hook that makes their own form. The tables are globals filled
 * before main runs, and the forms receive the one they serve as `master`.
 */
#include "bank/BankMasters.h"

#include "bank/BAN_MCBN2.h"
#include "bank/BAN_MCCT2.h"
#include "data/Dataset.h"

namespace tallora::bank {

using Kind = MasterField::Kind;

// The references and their message come from BankMaster() during static initialization, so that
// function must not depend on a global of another source file, which may not be constructed yet.
const MasterTable Banks{
    .table = "DAT_BAN",
    .key = "ID_BAN",
    .nameColumn = "NOM_BAN",
    .listCaption = "Mantenimiento - Bancos",
    .editCaption = "Bancos",
    .plural = "Bancos",
    .searchCaption = "Buscar - Banco",
    .searchLabel = "ID. Banco:",
    .fields = {{"NOM_BAN", "Nombre:", 180, Kind::Text, true},
               {"DCL_BAN", "RNC:", 0},
               {"WEB_BAN", "Web:", 150, Kind::Text, true},
               {"EMAIL_BAN", "E-Mail:", 150, Kind::Text, true},
               {"DSC_BAN", "Descripcion:", 220, Kind::Memo}},
    // Its accounts, loans and returned checks (common/NamedMasters.h).
    .references = BankMaster().references,
    .referencedMessage = BankMaster().referencedMessage,
    .deleteQuestion = "Esta seguro que quiere eleminar este Banco?",
    .createdLog = {},
    .modifiedLog = {},
    .objectSuffix = "Ban",
    .required = {{"DCL_BAN", "Tiene que especificar el RNC del Banco"}},
};

// COD_CTC and COD_MND of this table steer the postings: ReadBankAccount takes from them the ledger
// account and whether the account is foreign.
const MasterTable BankAccounts{
    .table = "DAT_CBN",
    .key = "ID_CBN",
    .nameColumn = "NOM_CBN",
    .listCaption = "Mantenimiento - Cuentas de Banco",
    .editCaption = "Cuentas de Banco",
    .plural = "Cuentas",
    .searchCaption = "Buscar - Cuenta",
    .searchLabel = "ID. Cuenta:",
    .fields = {{"BAN_CBN", "Banco:", 150},
               {"NOM_CBN", "Nombre:", 150},
               {"CTA_CBN", "No. Cuenta:", 110},
               {"EJE_CBN", "Ejecutivo:", 120},
               {"TEJE_CBN", "Telefono:", 90},
               {"CEJE_CBN", "Celular:", 90},
               {"FEJE_CBN", "Fax:", 90},
               {"TIP_CBN", "Tipo:", 40},
               {"DSC_CBN", "Descripcion:", 150}},
    // Its ledger rows and documents (common/NamedMasters.h).
    .references = BankAccountMaster().references,
    .referencedMessage = BankAccountMaster().referencedMessage,
    .deleteQuestion = "Esta seguro que quiere eleminar esta Cuenta?",
    .createdLog = {},
    .modifiedLog = {},
    .objectSuffix = "CBN",
    .questionColumns = {"NOM_CBN", "CTA_CBN"},
    .foreignKeys = {{"COD_BAN", "DAT_BAN", "ID_BAN"}, {"COD_CTC", "DAT_CTC", "ID_CTC"}},
    .newRow =
        [](tallora::data::Dataset& cbn) {
            // COD_MND 0 starts a new account as not foreign; the postings treat any other value as
            // a foreign currency.
            cbn.setValue("TIP_CBN", QStringLiteral("CC"));
            cbn.setValue("COD_MND", 0);
        },
    .editor = [](TfrmMen& main, const MasterTwins& twins, const MasterTable& master,
                 tallora::data::Dataset& dataset) -> EditWindow* {
        return new TfrmMan_CBN2(main, twins, master, dataset);
    },
};

namespace {

// The two kinds of concept differ only in names and texts.
MasterTable Concepts(const char* suffix, const char* kind, const char* lineTable,
                     const char* lineColumn) {
    // From the suffix CCT come DAT_CCT, ID_CCT, NOM_CCT and DSC_CCT, so the suffix must match the
    // database's names exactly.
    const QString s = QString::fromLatin1(suffix);
    const QString k = QString::fromLatin1(kind);
    return {
        .table = QStringLiteral("DAT_") + s,
        .key = QStringLiteral("ID_") + s,
        .nameColumn = QStringLiteral("NOM_") + s,
        .listCaption = QStringLiteral("Mantenimiento - Notas de %1 - Cuentas").arg(k),
        .editCaption = QStringLiteral("Notas de %1 - Cuentas").arg(k),
        .plural = "Cuentas",
        .searchCaption = QStringLiteral("Buscar - Cuenta de %1").arg(k),
        .searchLabel = QStringLiteral("ID. Cuentas de %1:").arg(k),
        .fields = {{QStringLiteral("NOM_") + s, "Nombre:", 180, Kind::Text, true},
                   {QStringLiteral("DSC_") + s, "Descripcion", 260, Kind::Memo}},
        .references = {{QString::fromLatin1(lineTable), QString::fromLatin1(lineColumn)}},
        .referencedMessage = "Este Cuenta no se puede eliminar, porque\r\ntiene referencias "
                             "relacionadas",
        .deleteQuestion = "Esta seguro que quiere eleminar esta Cuenta?",
        .createdLog = {},
        .modifiedLog = {},
        .objectSuffix = s,
        .foreignKeys = {{"COD_CTC", "DAT_CTC", "ID_CTC"}},
        .newRow = [](tallora::data::Dataset& row) { row.setValue("COD_CTC", 0); },
        .editor = [](TfrmMen& main, const MasterTwins& twins, const MasterTable& master,
                     tallora::data::Dataset& dataset) -> EditWindow* {
            // Both kinds share one form, which is told by `master` which table it edits. The hook
            // captures nothing, so it does not depend on the locals `s` and `k`, gone when it
            // runs.
            return new TfrmMan_CCT2(main, twins, master, dataset);
        },
    };
}

} // namespace

// The same suffixes, line tables and concept columns are used by CreditNote and DebitNote in
// BankPosting.cpp, so a rename has to be made in both places.
const MasterTable CreditConcepts = Concepts("CCT", "Credito", "NCB_DTA", "COD_CCT");
const MasterTable DebitConcepts = Concepts("DCT", "Debito", "NDB_DTA", "COD_DCT");

} // namespace tallora::bank
