/*
 * Opens the datasets that the accounting windows share and adds the lookup fields their grids
 * display. openTables works in two stages: a table of openings fills the module's dataset members,
 * then the lookup fields are attached, which needs both the showing dataset and the one it looks
 * into. The windows use these same dataset objects, so a filter, order or field set here affects
 * every window that reads them.
 */
#include "accounting/DAT_CON.h"

#include "common/DocumentLines.h"
#include "common/INC_SIS.h"
#include "services/accounts/AccountPicker.h"

namespace tallora::accounting {

using tallora::data::Dataset;
using tallora::data::TableOptions;

TCon_Dat::~TCon_Dat() = default;

// Call it with the connection already open; the first progress step stands for that connection.
void TCon_Dat::openTables(TfrmInc_SIS& splash) {
    splash.Progreso(); // the connection is open

    // Each dataset: its table (or statement), its settings and the change
    // flags its posts and deletes set.
    const QString accounts =
        QStringLiteral("SELECT DAT_CTC.ID_CTC, DAT_CTC.IDN_CTC, DAT_CTC.NOM_CTC FROM DAT_CTC");
    // Change flags shared by the journal entries and by DAT_BDT and DAT_CRE, so a post in any of
    // the three marks both journal tables as changed.
    const QStringList journal{QStringLiteral("DAT_DRO"), QStringLiteral("DRO_CTA")};
    // Line tables show stored documents' lines only; an editor filters its
    // dataset to its own working set instead.
    auto stored = [](const char* keyColumn) {
        // The key column is the one that ties a line to its document, such as COD_RPI for RPI_DTA.
        return TableOptions{.filter = StoredOnly(QString::fromLatin1(keyColumn))};
    };
    // Each entry gives the member to fill, the table, its options, a statement and the change
    // flags; an entry with a statement leaves the table empty. The flags may name other tables
    // than the one opened: a post on DAT_RPI also marks its lines, the fiscal numbers, the journal
    // and the cheque tables. CNS_CTC and CNS2_CTC list the same accounts, but only the second
    // leaves out ids of 0 or less. NCF_TIP and NCF_TIP2 read one table: type 5 appears only in the
    // second, type 9 only in the first.
    const std::vector<Opening> openings{
        {&CTC_TIP, "CTC_TIP"},
        {&CTC_CSE, "CTC_CSE"},
        {&DAT_CTC, "DAT_CTC", {.filter = "ID_CTC>0", .orderBy = "IDO_CTC"}, {}, {"DAT_CTC"}},
        {&CNS_CTC, {}, {}, accounts + QStringLiteral(" ORDER BY DAT_CTC.IDO_CTC")},
        {&CNS2_CTC,
         {},
         {},
         accounts + QStringLiteral(" WHERE (((DAT_CTC.ID_CTC)>0)) ORDER BY DAT_CTC.IDO_CTC")},
        {&DAT_DRO, "DAT_DRO", {}, {}, journal},
        {&DRO_CTA, "DRO_CTA", stored("COD_DRO")},
        {&DAT_BDT, "DAT_BDT", {}, {}, journal},
        {&DAT_CRE, "DAT_CRE", {}, {}, journal},
        {&NCF_CTL, "NCF_CTL"},
        {&DAT_CMP, "DAT_CMP"},
        {&DAT_PMT, "DAT_PMT", {}, {}, {"DAT_PMT"}},
        {&DAT_PMT2, "DAT_PMT2", {}, {}, {"DAT_PMT"}},
        {&DAT_CLT, {}, {}, QStringLiteral("SELECT ID_CLT, NOM_CLT FROM DAT_CLT")},
        {&DAT_PVD, {}, {}, QStringLiteral("SELECT ID_PVD, NOM_PVD, DCL_PVD FROM DAT_PVD")},
        {&DAT_CGC, "DAT_CGC"},
        {&CGC_DTA, "CGC_DTA", stored("COD_CGC")},
        {&DAT_TPG, "DAT_TPG"},
        {&DAT_CBN, {}, {}, QStringLiteral("SELECT ID_CBN, NOM_CBN, CTA_CBN, COD_CTC FROM DAT_CBN")},
        {&IMP_TIP, "IMP_TIP"},
        {&DAT_RGM,
         "DAT_RGM",
         {},
         {},
         {"DAT_RGM", "RGM_DTA", "NCF_CTL", "DAT_DRO", "DRO_CTA", "DAT_CHQ", "CHQ_CTA"}},
        {&RGM_DTA, "RGM_DTA", stored("COD_RGM")},
        {&DAT_RPI,
         "DAT_RPI",
         {},
         {},
         {"DAT_RPI", "RPI_DTA", "NCF_CTL", "DAT_DRO", "DRO_CTA", "DAT_CHQ", "CHQ_CTA"}},
        {&RPI_DTA, "RPI_DTA", stored("COD_RPI")},
        {&DAT_MES, "DAT_MES"},
        {&DAT_RBS, "DAT_RBS", {}, {}, {"DAT_RBS", "RBS_DTA"}},
        {&RBS_DTA, "RBS_DTA", stored("COD_RBS")},
        {&DAT_RBS2, "DAT_RBS2", {}, {}, {"DAT_RBS2", "RBS2_DTA"}},
        {&RBS2_DTA, "RBS2_DTA", stored("COD_RBS")},
        {&DAT_IT1, "DAT_IT1", {}, {}, {"DAT_RBS2", "RBS2_DTA"}},
        {&NCF_TIP, "NCF_TIP", {.filter = "ID_TNCF<>5"}},
        {&NCF_TIP2, "NCF_TIP", {.filter = "ID_TNCF<=5"}},
        {&DAT_NCF, "DAT_NCF", {}, {}, {"DAT_NCF", "NCF_CTL"}},
        {&NCF_CTL, "NCF_CTL"}, // opened again, as the program always did
        {&DAT_CJS, "DAT_CJS"},
        {&DAT_DCJ, "DAT_DCJ"},
        {&DAT_RCJ, "DAT_RCJ"},
    };
    // Has to run before anything below, which dereferences the members it fills.
    openDatasets(splash, openings);

    // Display fields of the chart: the superior's code and name, class and type.
    AddChartDisplayFields(*DAT_CTC, *CNS_CTC, *CTC_CSE, *CTC_TIP);
    // The journal lines show their account's code and name.
    DRO_CTA->addLookupField(QStringLiteral("IDN_CTA"), {QStringLiteral("COD_CTC")}, *CNS2_CTC,
                            {QStringLiteral("ID_CTC")}, QStringLiteral("IDN_CTC"));
    // The account's name, found by the same key as its code above. A line whose COD_CTC is 0 has
    // no match, as CNS2_CTC holds only ids above 0.
    DRO_CTA->addLookupField(QStringLiteral("CTA_DRO"), {QStringLiteral("COD_CTC")}, *CNS2_CTC,
                            {QStringLiteral("ID_CTC")}, QStringLiteral("NOM_CTC"));
    // A 606 class's accounts show their code and name.
    CGC_DTA->addLookupField(QStringLiteral("IDN_CTC"), {QStringLiteral("COD_CTC")}, *CNS2_CTC,
                            {QStringLiteral("ID_CTC")}, QStringLiteral("IDN_CTC"));
    // This field and the one before it keep the names they have in the chart of accounts, so grids
    // can use the same column names for class accounts and register lines.
    CGC_DTA->addLookupField(QStringLiteral("NOM_CTC"), {QStringLiteral("COD_CTC")}, *CNS2_CTC,
                            {QStringLiteral("ID_CTC")}, QStringLiteral("NOM_CTC"));
    // Both helpers take the whole module and dereference its datasets, so they belong after
    // openDatasets().
    AddFiscalAndPettyCashFields(*this);
    AddRegisterFields(*this);
    // The IT-1 returns show their month's name.
    DAT_IT1->addLookupField(QStringLiteral("MES_IT1"), {QStringLiteral("COD_MES")}, *DAT_MES,
                            {QStringLiteral("ID_MES")}, QStringLiteral("DSC_MES"));
}

// Counterpart of openTables(); the closing is left entirely to closeOpened().
void TCon_Dat::closeTables() {
    closeOpened();
}

// Display fields of the fiscal-number series and of the petty-cash documents.
void AddFiscalAndPettyCashFields(TCon_Dat& data) {
    // Uses NCF_TIP and not NCF_TIP2, whose filter stops at 5: a series of type 9 has its
    // description only in the first.
    data.DAT_NCF->addLookupField(QStringLiteral("TIP_NCF"), {QStringLiteral("COD_TIP")},
                                 *data.NCF_TIP, {QStringLiteral("ID_TNCF")},
                                 QStringLiteral("DSC_TNCF"));
    // The cash box's name, found through the document's COD_CJS.
    data.DAT_DCJ->addLookupField(QStringLiteral("CJS_DCJ"), {QStringLiteral("COD_CJS")},
                                 *data.DAT_CJS, {QStringLiteral("ID_CJS")},
                                 QStringLiteral("NOM_CJS"));
    // The account's code and, in the next field, its name, both found through COD_CTC. Documents
    // store only the key, so a renamed account needs no change in them.
    data.DAT_DCJ->addLookupField(QStringLiteral("IDN_CTC"), {QStringLiteral("COD_CTC")},
                                 *data.CNS2_CTC, {QStringLiteral("ID_CTC")},
                                 QStringLiteral("IDN_CTC"));
    data.DAT_DCJ->addLookupField(QStringLiteral("CTC_DCJ"), {QStringLiteral("COD_CTC")},
                                 *data.CNS2_CTC, {QStringLiteral("ID_CTC")},
                                 QStringLiteral("NOM_CTC"));
    // The same cash box name as for DAT_DCJ, under a field name of its own.
    data.DAT_RCJ->addLookupField(QStringLiteral("CJS_RCJ"), {QStringLiteral("COD_CJS")},
                                 *data.DAT_CJS, {QStringLiteral("ID_CJS")},
                                 QStringLiteral("NOM_CJS"));
}

// Display fields of the registers: their fiscal number and supplier, and
// their lines' account code and name.
void AddRegisterFields(TCon_Dat& data) {
    // The lines of both register kinds get the same two fields, so their editors can show an
    // account under the same column names, IDN_CTC and NOM_CTC.
    for (auto [lines, key] :
         {std::pair{data.RGM_DTA.get(), "COD_RGM"}, std::pair{data.RPI_DTA.get(), "COD_RPI"}}) {
        Q_UNUSED(key);
        lines->addLookupField(QStringLiteral("IDN_CTC"), {QStringLiteral("COD_CTC")},
                              *data.CNS2_CTC, {QStringLiteral("ID_CTC")},
                              QStringLiteral("IDN_CTC"));
        lines->addLookupField(QStringLiteral("NOM_CTC"), {QStringLiteral("COD_CTC")},
                              *data.CNS2_CTC, {QStringLiteral("ID_CTC")},
                              QStringLiteral("NOM_CTC"));
    }
    // The register stores only the key COD_NCCL; the fiscal number itself is NCF_NCF in the
    // NCF_CTL row with that ID_NCCL.
    data.DAT_RGM->addLookupField(QStringLiteral("NCCL_RGM"), {QStringLiteral("COD_NCCL")},
                                 *data.NCF_CTL, {QStringLiteral("ID_NCCL")},
                                 QStringLiteral("NCF_NCF"));
    // TfrmMan_RPI shows this field as a column and InformalSupplierRegister names it too, so
    // renaming it means changing all three places.
    data.DAT_RPI->addLookupField(QStringLiteral("NCCL_RPI"), {QStringLiteral("COD_NCCL")},
                                 *data.NCF_CTL, {QStringLiteral("ID_NCCL")},
                                 QStringLiteral("NCF_NCF"));
    // The supplier column of the same list. The editor's combo uses the same pair, ID_PVD and
    // NOM_PVD, so both show the same name.
    data.DAT_RPI->addLookupField(QStringLiteral("PVD_RPI"), {QStringLiteral("COD_PVD")},
                                 *data.DAT_PVD, {QStringLiteral("ID_PVD")},
                                 QStringLiteral("NOM_PVD"));
    // The purchase register 606: its month's name and its lines' class.
    data.DAT_RBS->addLookupField(QStringLiteral("MES_RBS"), {QStringLiteral("COD_MES")},
                                 *data.DAT_MES, {QStringLiteral("ID_MES")},
                                 QStringLiteral("DSC_MES"));
    // Follows the COD_CGC that the class combo of TfrmMan_RRBS2 sets, and shows the same DSC_CGC
    // text as that combo's list.
    data.RBS_DTA->addLookupField(QStringLiteral("CGC_RBS"), {QStringLiteral("COD_CGC")},
                                 *data.DAT_CGC, {QStringLiteral("ID_CGC")},
                                 QStringLiteral("DSC_CGC"));
}

} // namespace tallora::accounting
