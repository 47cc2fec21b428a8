/*
 * Opens the datasets the bank windows share, moving the splash gauge along, and then ties them
 * together with lookup fields. One table of openings drives the first part: each item points at a
 * member, which is set by the time openDatasets returns. The lookups dereference those members, so
 * they have to come second. Through them a row that stores only keys can show names and numbers
 * from other datasets.
 */
#include "bank/DAT_BAN.h"

#include "common/DocumentLines.h"
#include "common/INC_SIS.h"

namespace tallora::bank {

using tallora::data::Dataset;
using tallora::data::TableOptions;

TBan_Dat::~TBan_Dat() = default;

void TBan_Dat::openTables(TfrmInc_SIS& splash) {
    // Two steps after the connection and two after each dataset.
    splash.Progreso();
    splash.Progreso();

    // Line tables show stored documents' lines only; an editor filters its
    // dataset to its own working set instead.
    auto stored = [](const char* keyColumn) {
        // The argument is the column that points at the parent document, such as COD_CHQ in
        // CHQ_CTA, not the line's own key.
        return TableOptions{.filter = StoredOnly(QString::fromLatin1(keyColumn))};
    };
    // These lists end an opening and name the tables its dataset's posts and deletes mark as
    // changed. They reach past the dataset's own table where a save writes elsewhere too: a check
    // also writes a journal entry, hence DAT_DRO and DRO_CTA.
    const QStringList banks{"DAT_BAN"};
    const QStringList accounts{"DAT_CBN", "DAT_CTC"};
    const QStringList checks{"DAT_CHQ", "DAT_DRO", "DRO_CTA"};
    const QStringList checkLines{"CHQ_CTA"};
    const QStringList deposits{"DAT_DPO", "DAT_DRO", "DRO_CTA"};
    const QStringList debitLines{"NDB_DTA"};
    // An item gives the member, the table, the options, a query and the changed tables; what is
    // left out stays empty. CNS_CTC has no table name and gives a query instead, which leaves out
    // ledger accounts with a key of 0 or less and sorts by IDO_CTC.
    const std::vector<Opening> openings{
        {&DAT_BAN, "DAT_BAN", {}, {}, banks},
        {&DAT_MND, "DAT_MND"},
        {&LBN_TIP, "LBN_TIP"},
        {&DAT_CBN, "DAT_CBN", {}, {}, accounts},
        {&CBN_BIB, "cbn_bib"},
        {&CNS_CTC,
         {},
         {},
         QStringLiteral("SELECT DAT_CTC.ID_CTC, DAT_CTC.IDN_CTC, DAT_CTC.NOM_CTC FROM DAT_CTC "
                        "WHERE DAT_CTC.ID_CTC > 0 ORDER BY DAT_CTC.IDO_CTC")},
        {&DAT_CHQ, "DAT_CHQ", {}, {}, checks},
        {&CHQ_CTA, "CHQ_CTA", stored("COD_CHQ"), {}, checkLines},
        {&DAT_TCE, "DAT_TCE", {}, {}, checks},
        {&TCE_CTA, "TCE_CTA", stored("COD_TCE"), {}, checkLines},
        {&DPO_TIP, "DPO_TIP", {}, {}, debitLines},
        {&DAT_DPO, "DAT_DPO", {}, {}, deposits},
        {&DAT_PVD, "DAT_PVD"},
        {&DAT_DPT, "DAT_DPT", {}, {}, deposits},
        {&DAT_CCT, "DAT_CCT", {}, {}, {"DAT_CCT"}},
        {&DAT_NCB, "DAT_NCB", {}, {}, {"DAT_NCB"}},
        {&NCB_DTA, "NCB_DTA", stored("COD_NCB"), {}, {"NCB_DTA"}},
        {&DAT_DCT, "DAT_DCT", {}, {}, {"DAT_DCT"}},
        {&DAT_NDB, "DAT_NDB", {}, {}, {"DAT_NDB"}},
        {&NDB_DTA, "NDB_DTA", stored("COD_NDB"), {}, debitLines},
        {&PBC_TIP, "PBC_TIP", {}, {}, debitLines},
        {&DAT_PBC, "DAT_PBC", {}, {}, deposits},
        {&DAT_TPG, "DAT_TPG"},
        {&DAT_PDP, "DAT_PDP", {}, {}, deposits},
    };
    // The 2 is the gauge steps for each dataset. A dataset added to the class needs an item above,
    // or its pointer is still unset when a lookup below uses it.
    openDatasets(splash, openings, 2);

    // Adds to `on` a field `name` that finds the row of `from` whose `fromKey` equals `key` and
    // shows its `display` column. With the first call below, an account whose COD_BAN is 3 shows
    // in BAN_CBN the NOM_BAN of the bank whose ID_BAN is 3.
    const auto show = [](Dataset& on, const char* name, const char* key, Dataset& from,
                         const char* fromKey, const char* display) {
        on.addLookupField(QString::fromLatin1(name), {QString::fromLatin1(key)}, from,
                          {QString::fromLatin1(fromKey)}, QString::fromLatin1(display));
    };
    // An account shows its bank, ledger account and currency.
    show(*DAT_CBN, "BAN_CBN", "COD_BAN", *DAT_BAN, "ID_BAN", "NOM_BAN");
    show(*DAT_CBN, "IDN_CTC", "COD_CTC", *CNS_CTC, "ID_CTC", "IDN_CTC");
    // Here CTC_CBN holds the ledger account's name. The fields of the same name on CBN_BIB,
    // DAT_CHQ and DAT_TCE hold its key, COD_CTC, so code that reads CTC_CBN must know which
    // dataset it is on.
    show(*DAT_CBN, "CTC_CBN", "COD_CTC", *CNS_CTC, "ID_CTC", "NOM_CTC");
    show(*DAT_CBN, "MND_CBN", "COD_MND", *DAT_MND, "ID_MND", "DSC_MND");
    // Documents on an account show its ledger account, name and number.
    show(*CBN_BIB, "CTC_CBN", "COD_CBN", *DAT_CBN, "ID_CBN", "COD_CTC");
    show(*CBN_BIB, "CBNN_BIB", "COD_CBN", *DAT_CBN, "ID_CBN", "NOM_CBN");
    show(*CBN_BIB, "CBNC_BIB", "COD_CBN", *DAT_CBN, "ID_CBN", "CTA_CBN");
    show(*DAT_CHQ, "CTC_CBN", "COD_CBN", *DAT_CBN, "ID_CBN", "COD_CTC");
    show(*DAT_CHQ, "CBNN_CHQ", "COD_CBN", *DAT_CBN, "ID_CBN", "NOM_CBN");
    show(*DAT_CHQ, "CBNC_CHQ", "COD_CBN", *DAT_CBN, "ID_CBN", "CTA_CBN");
    // Lines look up the ledger account they are posted to through their own COD_CTC, not the one
    // behind the document's bank account.
    show(*CHQ_CTA, "IDN_CTA", "COD_CTC", *CNS_CTC, "ID_CTC", "IDN_CTC");
    show(*CHQ_CTA, "CTA_CHQ", "COD_CTC", *CNS_CTC, "ID_CTC", "NOM_CTC");
    // Loans show their account, lender and type; payments their loan's number.
    show(*DAT_PBC, "CBNN_PBC", "COD_CBN", *DAT_CBN, "ID_CBN", "NOM_CBN");
    show(*DAT_PBC, "CBNC_PBC", "COD_CBN", *DAT_CBN, "ID_CBN", "CTA_CBN");
    show(*DAT_PBC, "BAN_PBC", "COD_BAN", *DAT_BAN, "ID_BAN", "NOM_BAN");
    show(*DAT_PBC, "TIP_PBC", "COD_TIP", *PBC_TIP, "ID_TPBC", "DSC_TPBC");
    // The loan's number comes from the open DAT_PBC dataset, while the bank account below is the
    // payment's own COD_CBN and does not go through the loan.
    show(*DAT_PDP, "NUM_PBC", "COD_PBC", *DAT_PBC, "ID_PBC", "NUM_PBC");
    show(*DAT_PDP, "CBNN_PDP", "COD_CBN", *DAT_CBN, "ID_CBN", "NOM_CBN");
    show(*DAT_PDP, "CBNC_PDP", "COD_CBN", *DAT_CBN, "ID_CBN", "CTA_CBN");
    show(*DAT_PDP, "TPG_PDP", "COD_TPG", *DAT_TPG, "ID_TPG", "DSC_TPG");
    show(*DAT_DPO, "CBNN_DPO", "COD_CBN", *DAT_CBN, "ID_CBN", "NOM_CBN");
    show(*DAT_DPO, "CBNC_DPO", "COD_CBN", *DAT_CBN, "ID_CBN", "CTA_CBN");
    show(*DAT_TCE, "CTC_CBN", "COD_CBN", *DAT_CBN, "ID_CBN", "COD_CTC");
    show(*DAT_TCE, "CBNN_TCE", "COD_CBN", *DAT_CBN, "ID_CBN", "NOM_CBN");
    show(*DAT_TCE, "CBNC_TCE", "COD_CBN", *DAT_CBN, "ID_CBN", "CTA_CBN");
    show(*TCE_CTA, "IDN_CTA", "COD_CTC", *CNS_CTC, "ID_CTC", "IDN_CTC");
    show(*TCE_CTA, "CTA_TCE", "COD_CTC", *CNS_CTC, "ID_CTC", "NOM_CTC");
    show(*DAT_DPT, "CBNN_DPT", "COD_CBN", *DAT_CBN, "ID_CBN", "NOM_CBN");
    show(*DAT_DPT, "CBNC_DPT", "COD_CBN", *DAT_CBN, "ID_CBN", "CTA_CBN");
    show(*DAT_DPT, "PVD_DPT", "COD_PVD", *DAT_PVD, "ID_PVD", "NOM_PVD");
    // The currency follows the card deposit's own COD_MND, not that of its bank account.
    show(*DAT_DPT, "MND_DPT", "COD_MND", *DAT_MND, "ID_MND", "DSC_MND");
    show(*DAT_NCB, "CBNN_NCB", "COD_CBN", *DAT_CBN, "ID_CBN", "NOM_CBN");
    show(*DAT_NCB, "CBNC_NCB", "COD_CBN", *DAT_CBN, "ID_CBN", "CTA_CBN");
    // The two kinds of note keep their concepts in separate tables: these lines look in DAT_CCT,
    // those of NDB_DTA in DAT_DCT. The same key number can therefore mean different concepts.
    show(*NCB_DTA, "CCT_NCB", "COD_CCT", *DAT_CCT, "ID_CCT", "NOM_CCT");
    show(*DAT_NDB, "CBNN_NDB", "COD_CBN", *DAT_CBN, "ID_CBN", "NOM_CBN");
    show(*DAT_NDB, "CBNC_NDB", "COD_CBN", *DAT_CBN, "ID_CBN", "CTA_CBN");
    show(*NDB_DTA, "DCT_NDB", "COD_DCT", *DAT_DCT, "ID_DCT", "NOM_DCT");
}

void TBan_Dat::closeTables() {
    closeOpened();
}

} // namespace tallora::bank
