/*
 * Fills the inventory's shared data module and keeps the scale's settings row in step with its
 * local file. Opening runs in a fixed order: the scale file, the shared datasets, the lookup
 * fields that need those datasets, and last three datasets created without a query. The settings
 * row lives in a hash that other code can read without touching the file; saving writes to the
 * file and then reloads the hash. Closing takes the three extra datasets first, then the shared
 * ones, then the file.
 */
#include "inventory/DAT_INV.h"

#include "common/DocumentLines.h"
#include "common/INC_SIS.h"
#include "common/MainForm.h"
#include "data/DataError.h"
#include "services/vehicles/VehicleReference.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tallora::inventory {

using tallora::data::Dataset;
using tallora::data::TableOptions;

TInv_Dat::~TInv_Dat() = default;

// A missing scale file or settings table throws DataError here before the shared datasets are
// opened.
void TInv_Dat::openTables(TfrmInc_SIS& splash) {
    splash.Progreso(); // the connection
    openScaleSettings(splash);

    auto& db = SIS_BD();
    // Line tables take the column that holds their document's key, for example COD_FPT for
    // FPT_DTA.
    auto stored = [](const char* keyColumn) {
        return TableOptions{.filter = StoredOnly(QString::fromLatin1(keyColumn))};
    };
    // An entry gives the member to fill and either a table with an optional filter or, with both
    // left empty, a whole SELECT. DAT_SPT is opened twice, for COD_TIP 1 and 2, each with its own
    // SPT_DTA dataset. In REF_ORD an order with ID_ORD 15 and IDC_DOC 0 starts with "[-15]-", and
    // one with IDC_DOC 120 with "[120]-"; IFNULL is needed because CONCAT with a NULL part gives
    // NULL.
    const std::vector<Opening> openings{
        {&DAT_VHC2, {}, {}, vehicles::VehicleReferencesSql()},
        {&DAT_ALM, "DAT_ALM"},
        {&DAT_FAM, "DAT_FAM"},
        {&DAT_UND, "DAT_UND"},
        {&DAT_EVS, "DAT_EVS"},
        {&DAT_MND, "DAT_MND"},
        {&IMP_TIP, "IMP_TIP"},
        {&DAT_PVD, "DAT_PVD"},
        {&FDC_CLF, "FDC_CLF"},
        {&FDC_ORG, "FDC_ORG"},
        {&DAT_CND, "DAT_CND"},
        {&CNS2_CTC,
         {},
         {},
         QStringLiteral("SELECT DAT_CTC.ID_CTC, DAT_CTC.IDN_CTC, DAT_CTC.NOM_CTC FROM DAT_CTC "
                        "WHERE DAT_CTC.ID_CTC > 0 ORDER BY DAT_CTC.IDO_CTC")},
        {&DAT_TPG, "DAT_TPG"},
        {&ATR_CSA, "ATR_CSA"},
        {&ATR_CLS, "ATR_CLS"},
        {&DAT_ATR, "DAT_ATR"},
        // No article is being edited yet.
        {&ATR_DTA, "ATR_DTA", {.filter = QStringLiteral("COD_ATR = 0")}},
        {&DAT_AJR, "DAT_AJR"},
        {&DAT_ORD,
         {},
         {},
         QStringLiteral("SELECT DAT_ORD.ID_ORD AS COD_ORD, CONCAT('[', If(DAT_ORD.IDC_DOC = 0, "
                        "-DAT_ORD.ID_ORD, DAT_ORD.IDC_DOC), ']-', IFNULL(") +
             vehicles::VehicleReferenceSql("DAT_VHC", "DAT_MCV", "DAT_MDL") +
             QStringLiteral(", '')) AS REF_ORD FROM DAT_ORD LEFT JOIN DAT_VHC ON DAT_VHC.ID_VHC = "
                            "DAT_ORD.COD_VHC") +
             vehicles::VehicleJoinsSql("DAT_VHC", "DAT_MCV", "DAT_MDL")},
        {&DAT_FPT, "DAT_FPT"},
        {&FPT_DTA, "FPT_DTA", stored("COD_FPT")},
        {&DAT_EPT, "DAT_EPT"},
        {&EPT_DTA, "EPT_DTA", stored("COD_EPT")},
        {&EPT_CTA, "EPT_CTA", stored("COD_EPT")},
        {&DAT_EEPT, "DAT_EEPT"},
        {&EEPT_DTA, "EEPT_DTA", stored("COD_EEPT")},
        {&DAT_SPT, "DAT_SPT", {.filter = QStringLiteral("COD_TIP = 1")}},
        {&SPT_DTA, "SPT_DTA", stored("COD_SPT")},
        {&DAT_SPT2, "DAT_SPT", {.filter = QStringLiteral("COD_TIP = 2")}},
        {&SPT_DTA2, "SPT_DTA", stored("COD_SPT")},
        {&DAT_SEPT, "DAT_SEPT"},
        {&SEPT_DTA, "SEPT_DTA", stored("COD_SEPT")},
        {&DAT_PSC, "DAT_PSC"},
    };
    // Must run before the lookups below, which dereference DAT_ATR and the lists it opens.
    openDatasets(splash, openings);
    // An article shows its kind, family, units and automatic-load position by name.
    auto lookup = [](Dataset& ds, const char* name, const char* key, Dataset& list,
                     const char* listKey, const char* result) {
        // The new field takes the row of `list` whose listKey equals the article's key: CSA_ATR
        // shows DSC_CSA of the ATR_CSA row whose ID_CSA is the article's COD_CSA.
        ds.addLookupField(QString::fromLatin1(name), {QString::fromLatin1(key)}, list,
                          {QString::fromLatin1(listKey)}, QString::fromLatin1(result));
    };
    lookup(*DAT_ATR, "CSA_ATR", "COD_CSA", *ATR_CSA, "ID_CSA", "DSC_CSA");
    lookup(*DAT_ATR, "FAM_ATR", "COD_FAM", *DAT_FAM, "ID_FAM", "NOM_FAM");
    lookup(*DAT_ATR, "UND_ATR", "COD_UND", *DAT_UND, "ID_UND", "NOM_UND");
    lookup(*DAT_ATR, "UND2_ATR", "COD_UND2", *DAT_UND, "ID_UND", "NOM_UND");
    lookup(*DAT_ATR, "PSC_AJR", "AJR_CAM", *DAT_PSC, "ID_PSC", "NOM_PSC");
    // Given a connection but no query, so closeTables has to test whether they were opened.
    DAT_CMP = std::make_unique<Dataset>(db);
    ATR_EVS = std::make_unique<Dataset>(db);
    SPT_DTA3 = std::make_unique<Dataset>(db);
}

void TInv_Dat::openScaleSettings(TfrmInc_SIS& splash) {
    // The file ships with the program; without it no scale can be used.
    const QString path = mainForm().Wdir + QStringLiteral("/Datos/BD/SIS_BD_LPM.mdb");
    // Tested first, so a missing file is reported with its path and not as a missing table.
    if (!QFileInfo::exists(path))
        throw tallora::data::DataError(
            QStringLiteral("No se encuentra el archivo de la balanza: ") + path);
    SIS_BD_LPM = std::make_unique<tallora::data::LocalSettings>(path);
    splash.Progreso();
    // Each table is only probed with a SELECT, whose rows are dropped; the values of DAT_LPM are
    // read afterwards by readScaleSettings.
    for (const char* table :
         {"PMT_PRT", "PMT_BPS", "PMT_BDD", "PMT_PRD", "PMT_BDP", "PMT_CTF", "DAT_LPM"}) {
        QSqlQuery q(SIS_BD_LPM->handle());
        if (!q.exec(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table)))
            throw tallora::data::DataError(QStringLiteral("El archivo de la balanza no tiene la "
                                                          "tabla ") +
                                           QString::fromLatin1(table));
        splash.Progreso();
    }
    readScaleSettings();
}

void TInv_Dat::readScaleSettings() {
    // The settings row is the first one.
    QSqlQuery q(SIS_BD_LPM->handle());
    // Cleared before the query, so a failed or empty read leaves no stale settings behind.
    DAT_LPM.clear();
    if (q.exec(QStringLiteral("SELECT * FROM DAT_LPM ORDER BY ID_LPM LIMIT 1")) && q.next()) {
        // Keys are stored in upper case, so a lookup such as "ID_LPM" works whatever case the
        // file's columns have.
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            DAT_LPM.insert(record.fieldName(i).toUpper(), q.value(i));
    }
}

// Needs ID_LPM in the hash, so the settings must have been read before.
void TInv_Dat::saveScaleSettings(const QHash<QString, QVariant>& row) {
    // The same array builds the SET text and the bound values, which keeps the placeholders and
    // their values in one order.
    static const char* const columns[] = {"MPS_PMT",  "PPB_PMT",  "PPB2_PMT", "CRLF_PMT",
                                          "PRT1_PMT", "BPS1_PMT", "BDD1_PMT", "PRD1_PMT",
                                          "BDP1_PMT", "CTF1_PMT", "COD_EDM"};
    QStringList assignments;
    for (const char* column : columns)
        assignments << QString::fromLatin1(column) + QStringLiteral(" = ?");
    QSqlQuery q(SIS_BD_LPM->handle());
    q.prepare(QStringLiteral("UPDATE DAT_LPM SET %1 WHERE ID_LPM = ?")
                  .arg(assignments.join(QStringLiteral(", "))));
    // A column missing from `row` binds an invalid QVariant and is stored as NULL, so `row` should
    // hold all the columns listed.
    for (const char* column : columns)
        q.addBindValue(row.value(QString::fromLatin1(column)));
    q.addBindValue(DAT_LPM.value(QStringLiteral("ID_LPM")));
    // A failed update throws before the reload, and DAT_LPM keeps the values it had.
    if (!q.exec())
        throw tallora::data::DataError(QStringLiteral("No se pudo guardar la configuracion de "
                                                      "la Balanza: ") +
                                       q.lastError().text());
    readScaleSettings();
}

void TInv_Dat::closeTables() {
    // The pointers are still null when opening failed early, hence the test before isOpen.
    for (Dataset* ds : {DAT_CMP.get(), ATR_EVS.get(), SPT_DTA3.get()})
        if (ds && ds->isOpen())
            ds->close();
    closeOpened();
    SIS_BD_LPM.reset();
}

} // namespace tallora::inventory
