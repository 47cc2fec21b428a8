/*
 * Opens the program's shared datasets in one pass and then ties some of them together with lookup
 * fields. A list pairs the address of a dataset member with what to open, openDatasets works
 * through it while the splash shows progress, and the lookups are added to the opened datasets.
 * The list order matters to a reader: code tables stand ahead of the tables that look up in them.
 */
#include "hr/DAT_RHM.h"

#include "common/DocumentLines.h"
#include "common/INC_SIS.h"

namespace tallora::hr {

using tallora::data::TableOptions;

TRHM_Dat::~TRHM_Dat() = default;

void TRHM_Dat::openTables(TfrmInc_SIS& splash) {
    // Two steps after the connection and two after each dataset.
    splash.Progreso();
    splash.Progreso();
    // Line tables show stored rows only; an editor shows its own working set.
    auto stored = [](const char* keyColumn) {
        // The argument is the line table's link to its parent row: COD_SLI for the lines of an
        // application, COD_EMP for those of an employee.
        return TableOptions{.filter = StoredOnly(QString::fromLatin1(keyColumn))};
    };
    // The photos are read by the employee editor, one row at a time.
    const QString employees = QStringLiteral(
        "SELECT ID_EMP, IDC_DOC, COD_SLI, NOM_EMP, APE_EMP, DIR_EMP, TEL1_EMP, TEL2_EMP, CEL_EMP, "
        "EML_EMP, CDL_EMP, FCHN_EMP, FCH_ENT, ING_HAB, ING_ESC, FRA_HAB, FRA_ESC, OTRO_IDMS, "
        "OTRO_HAB, OTRO_ESC, COD_DEP, COD_TIP, COD_TPG, SUBR_EMP, OTSU_EMP, COD_PEMP, CTA_EMP, "
        "CTA2_EMP, CTA3_EMP, TCT2_EMP, TCT3_EMP, COD_AFP, COD_ARS, EST_EMP, COD_EDM FROM DAT_EMP");
    // DAT_EMP is opened with its own column list, so a column added to the table stays invisible
    // here until it is named in `employees` too. DAT_EMP2 has no table name, just a query, and its
    // NOM_EMP is the full name: 'Ana' and 'Ruiz' give 'Ana Ruiz', where DAT_EMP's NOM_EMP holds
    // 'Ana'.
    const std::vector<Opening> openings{
        {&DAT_TCP, "DAT_TCP"},
        {&DAT_AFP, "DAT_AFP"},
        {&DAT_ARS, "DAT_ARS"},
        {&NMN_TIP, "NMN_TIP"},
        {&DEP_TIP, "DEP_TIP"},
        {&DAT_DEP, "DAT_DEP"},
        {&DAT_PEMP, "DAT_PEMP"},
        {&DAT_SLI, "DAT_SLI"},
        {&SLI_DTA1, "SLI_DTA1", stored("COD_SLI")},
        {&SLI_DTA2, "SLI_DTA2", stored("COD_SLI")},
        {&SLI_DTA3, "SLI_DTA3", stored("COD_SLI")},
        {&DAT_EMP, "DAT_EMP", {}, employees},
        {&DAT_EMP2,
         {},
         {},
         QStringLiteral("SELECT ID_EMP, CONCAT(NOM_EMP, ' ', APE_EMP) AS NOM_EMP, CDL_EMP FROM "
                        "DAT_EMP")},
        {&EMP_DTA1, "EMP_DTA1", stored("COD_EMP")},
        {&EMP_DTA2, "EMP_DTA2", stored("COD_EMP")},
        {&EMP_DTA3, "EMP_DTA3", stored("COD_EMP")},
        {&EMP_DTA4, "EMP_DTA4", stored("COD_EMP")},
        {&EMP_DTA5, "EMP_DTA5", stored("COD_EMP")},
        {&EVT_TIP, "EVT_TIP"},
        {&DAT_EVT, "DAT_EVT"},
        {&EMP_TPG, "EMP_TPG"},
    };
    openDatasets(splash, openings, 2);
    // The lookups dereference the members, so they must follow openDatasets.
    DAT_DEP->addLookupField(QStringLiteral("TIP_DEP"), {QStringLiteral("COD_TIP")}, *DEP_TIP,
                            {QStringLiteral("ID_TIP")}, QStringLiteral("DSC_TIP"));
    DAT_EMP->addLookupField(QStringLiteral("DEP_EMP"), {QStringLiteral("COD_DEP")}, *DAT_DEP,
                            {QStringLiteral("ID_DEP")}, QStringLiteral("NOM_DEP"));
    DAT_EMP->addLookupField(QStringLiteral("TIP_EMP"), {QStringLiteral("COD_TIP")}, *NMN_TIP,
                            {QStringLiteral("ID_TIP")}, QStringLiteral("DSC_TIP"));
    // A deduction line with COD_TCP 3 shows, as TCP_DDC, the DSC_TCP of the DAT_TCP row whose
    // ID_TCP is 3.
    EMP_DTA5->addLookupField(QStringLiteral("TCP_DDC"), {QStringLiteral("COD_TCP")}, *DAT_TCP,
                             {QStringLiteral("ID_TCP")}, QStringLiteral("DSC_TCP"));
}

} // namespace tallora::hr
