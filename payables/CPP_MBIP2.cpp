/*
 * Configures the shared opening-balance editor for suppliers: a single settings object names the
 * dataset, the boxes in display order, the rules for origin, value and currency, and the way the
 * journal entry finds its payables account, while the base class does the editing and saving.
 */
#include "payables/CPP_MBIP2.h"

#include "data/Dataset.h"
#include "payables/CPP_MBIP.h"
#include "payables/DAT_CPP.h"
#include "posting/JournalTags.h"

namespace tallora::payables {

using namespace tallora;

// The datasets of main.data() are dereferenced while the base class is being built, so the data
// module must already hold them when this window is created.
TfrmMan_BIP2::TfrmMan_BIP2(PayablesContext main, QWidget* parent)
    : OpeningBalanceEditor(
          *main.data().PVD_BIP,
          {.suffix = QStringLiteral("BIP"),
           .size = {460, 330},
           .boxes = {Code(),
                     Lookup(QStringLiteral("cbxProveedor"), QStringLiteral("Proveedor:"),
                            QStringLiteral("COD_PVD"), *main.data().DAT_PVD,
                            QStringLiteral("ID_PVD"), QStringLiteral("NOM_PVD")),
                     Date(), Value(),
                     Lookup(QStringLiteral("cbxOrigen"), QStringLiteral("Origen:"),
                            QStringLiteral("COD_ORG"), *main.data().FDC_ORG,
                            QStringLiteral("ID_ORG"), QStringLiteral("DSC_ORG")),
                     Lookup(QStringLiteral("cbxMoneda"), QStringLiteral("Moneda:"),
                            QStringLiteral("COD_MND"), *main.data().DAT_MND,
                            QStringLiteral("ID_MND"), QStringLiteral("DSC_MND")),
                     Rate(), Notes()},
           .partyColumn = QStringLiteral("COD_PVD"),
           // A balance that posts nothing, or posts 0, would owe what the books do not show.
           .choiceColumn = QStringLiteral("COD_ORG"),
           .choices = {1, 2},
           .choiceMessage = QStringLiteral("Tiene que especificar el Origen"),
           .valueRequired = true,
           .currency = {QStringLiteral("COD_MND")},
           .tag = JournalTag::SupplierOpeningBalance,
           .detail = QStringLiteral("Cta. por Pagar del Proveedor:"),
           .detailBox = QStringLiteral("cbxProveedor"),
           // Local (1) or international (2).
           .partyAccount =
               [](data::Connection&, const ParameterRow& pmt, data::Dataset& bip) {
                   // Origin 1 takes the account in CXP1_CTC and any other value falls through to
                   // CXP2_CTC, which fits because choices lists just 1 and 2. A third origin would
                   // need a change in both places, or its balances would post to the international
                   // account.
                   const char* column = bip.field("COD_ORG").asInt() == 1 ? "CXP1_CTC" : "CXP2_CTC";
                   return ParameterAccount(column, pmt.account(column));
               },
           .partyDebit = false,
           .mirror = &OpeningBalanceMirror},
          parent) {}

} // namespace tallora::payables
