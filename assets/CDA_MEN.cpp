/*
 * Builds the fixed-assets main window and routes its menu items to the windows they open. Rights
 * are applied twice: applyRights enables or greys whole menus, and each handler asks mayDo again
 * before it opens anything, returning null when refused. The list and editor windows also receive
 * that check as a callback. The window owns one dataset of its own, the asset query, which has to
 * be opened before assetQuery or assetReport is used; the other datasets come from the shared data
 * module.
 */
#include "assets/CDA_MEN.h"

#include "assets/CDA_CACT.h"
#include "assets/CDA_MACT.h"
#include "assets/CDA_MADA.h"
#include "assets/CDA_MADA2.h"
#include "assets/CDA_MTDD.h"
#include "assets/DAT_CDA.h"
#include "common/DocumentLines.h"
#include "common/ProgramReport.h"
#include "data/Dataset.h"
#include "report/ReportEngine.h"

#include <QDate>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

namespace tallora::assets {

using namespace tallora;

TfrmMen_CDA::TfrmMen_CDA() : TfrmMen(ProgramId::Patrimonio, QStringLiteral("Control de Activos")) {
    setObjectName(QStringLiteral("frmMen_CDA"));
    menuBar()->setObjectName(QStringLiteral("menPATRIMONIO"));
    tmrPATRIMONIO2.setInterval(10000);

    Generar1 = menuBar()->addMenu(QStringLiteral("&Generar"));
    Depreciaciones1 = Generar1->addAction(QStringLiteral("&Depreciaciones"));
    Mantenimiento1 = menuBar()->addMenu(QStringLiteral("&Mantenimiento"));
    ActivosFijos1 = Mantenimiento1->addAction(QStringLiteral("&Activos Fijos"));
    TabladeDepreciaciones1 = Mantenimiento1->addAction(QStringLiteral("&Tabla de Depreciaciones"));
    Depreciaciones2 = Mantenimiento1->addAction(QStringLiteral("&Depreciaciones"));
    Consultas1 = menuBar()->addMenu(QStringLiteral("&Consultas"));
    ActivosFijos2 = Consultas1->addAction(QStringLiteral("&Activos Fijos"));
    // Has no handler: the item does nothing.
    Depreciaciones3 = Consultas1->addAction(QStringLiteral("&Depreciaciones"));

    // The handlers return the window they opened, or null, for callers in code; the lambdas drop
    // that result for the menu.
    connect(Depreciaciones1, &QAction::triggered, this, [this] { Depreciaciones1Click(); });
    connect(ActivosFijos1, &QAction::triggered, this, [this] { ActivosFijos1Click(); });
    connect(TabladeDepreciaciones1, &QAction::triggered, this,
            [this] { TabladeDepreciaciones1Click(); });
    connect(Depreciaciones2, &QAction::triggered, this, [this] { Depreciaciones2Click(); });
    connect(ActivosFijos2, &QAction::triggered, this, [this] { ActivosFijos2Click(); });

    setMinimumSize(500, 395);
    FormCreate();
}

TfrmMen_CDA::~TfrmMen_CDA() = default;

// An unchecked downcast: it holds only while this window's data module exists and is a TCDA_Dat,
// so it must not be called before the module is set.
TCDA_Dat& TfrmMen_CDA::data() const {
    return static_cast<TCDA_Dat&>(*dataModule());
}

// The table is built on the first call and shared from then on. A new AssetsMenu value needs a row
// here as well as a line in applyRights.
const ActionRights<AssetsMenu>& AssetsRights() {
    const QString maintenance = QStringLiteral("CAMT_EST");
    static const ActionRights<AssetsMenu> table{
        {AssetsMenu::Generar, {maintenance}},
        {AssetsMenu::Mantenimiento, {maintenance}},
        {AssetsMenu::Consultas, {QStringLiteral("CACN_EST")}},
    };
    return table;
}

void TfrmMen_CDA::applyRights(const UserRights& user) {
    const ActionRights<AssetsMenu>& rights = AssetsRights();
    Generar1->menuAction()->setEnabled(rights.allows(user, AssetsMenu::Generar));
    Mantenimiento1->menuAction()->setEnabled(rights.allows(user, AssetsMenu::Mantenimiento));
    Consultas1->menuAction()->setEnabled(rights.allows(user, AssetsMenu::Consultas));
}

bool TfrmMen_CDA::mayDo(AssetsMenu menu) const {
    return TfrmMen::mayDo(AssetsRights(), menu);
}

// Starts a new run on the shared DAT_ADA: the row is put in insert state with its defaults, then
// the editor is built over it, shown, and filled with a line for each active asset. The entry and
// source keys start at 0 and the total at zero, since nothing has been posted or charged yet.
TfrmMan_ADA2* TfrmMen_CDA::Depreciaciones1Click() {
    if (!mayDo(AssetsMenu::Generar))
        return nullptr;
    data::Dataset& run = *data().DAT_ADA;
    run.append();
    run.setValue("IDC_DOC", 0);
    run.setValue("COD_DRO", 0);
    run.setValue("FCH_ADA", QDate::currentDate());
    run.setValue("TOT_ADA", data::Money());
    run.setValue("NOT_ADA", QString());
    TfrmMan_ADA2* editor = nullptr;
    // If the editor cannot be built, no window is left to finish or cancel the insert, so it is
    // undone here; otherwise the shared dataset would stay in insert state for the next user of
    // it.
    try {
        editor = new TfrmMan_ADA2(*this);
    } catch (...) {
        run.cancel();
        throw;
    }
    editor->setWindowTitle(QStringLiteral("Depreciaciones - Creacion"));
    editor->requireRights([this] { return mayDo(AssetsMenu::Generar); });
    showChild(editor);
    editor->addActiveAssets();
    return editor;
}

TfrmMan_ACT* TfrmMen_CDA::ActivosFijos1Click() {
    if (!mayDo(AssetsMenu::Mantenimiento))
        return nullptr;
    // The rights callback captures this window, so the list asks for the current rights when it
    // needs them instead of keeping the answer given at opening.
    auto* list = new TfrmMan_ACT(*this);
    list->requireRights([this] { return mayDo(AssetsMenu::Mantenimiento); });
    list->setOpenedBy(ActivosFijos1);
    showChild(list);
    return list;
}

TfrmMan_TDD* TfrmMen_CDA::TabladeDepreciaciones1Click() {
    if (!mayDo(AssetsMenu::Mantenimiento))
        return nullptr;
    auto* list = new TfrmMan_TDD(*this);
    list->requireRights([this] { return mayDo(AssetsMenu::Mantenimiento); });
    list->setOpenedBy(TabladeDepreciaciones1);
    showChild(list);
    return list;
}

TfrmMan_ADA* TfrmMen_CDA::Depreciaciones2Click() {
    if (!mayDo(AssetsMenu::Mantenimiento))
        return nullptr;
    auto* list = new TfrmMan_ADA(*this);
    list->requireRights([this] { return mayDo(AssetsMenu::Mantenimiento); });
    list->setOpenedBy(Depreciaciones2);
    showChild(list);
    return list;
}

TfrmCon_ACT* TfrmMen_CDA::ActivosFijos2Click() {
    if (!mayDo(AssetsMenu::Consultas))
        return nullptr;
    auto* query = new TfrmCon_ACT(*this);
    query->setOpenedBy(ActivosFijos2);
    showChild(query);
    return query;
}

// Left joins keep assets without a class, exit type or run lines; for an asset with no lines the
// sum is NULL, which the If turns into 0. An asset worth 1000 with stored lines of 300 and 200
// shows 500 accumulated and 500 current; with none it shows 0 and 1000. The condition is pasted in
// as SQL, so its values belong in params, in the order of their placeholders.
void TfrmMen_CDA::openAssetQuery(const QString& condition, const QVariantList& params) {
    // The accumulated depreciation counts the lines of stored runs only: a
    // run being written keeps its lines under a negative key.
    QString sql =
        QStringLiteral("SELECT DAT_ACT.*, ACT_CLS.DSC_CLS AS CLS_ACT, ACT_SAL.DSC_SAL AS SAL_ACT, "
                       "If(ADA.VAL_ADA > 0, ADA.VAL_ADA, 0) AS VAL_ADA, "
                       "DAT_ACT.VAL_ACT - If(ADA.VAL_ADA > 0, ADA.VAL_ADA, 0) AS VAC_ACT, "
                       "CASE DAT_ACT.EST_ACT WHEN 'AC' THEN 'Activo' WHEN 'IC' THEN 'Inactivo' "
                       "ELSE 'Desconocido' END AS EST2_ACT "
                       "FROM DAT_ACT LEFT JOIN ACT_CLS ON ACT_CLS.ID_CLS = DAT_ACT.COD_CLS "
                       "LEFT JOIN ACT_SAL ON ACT_SAL.ID_SAL = DAT_ACT.COD_SAL "
                       "LEFT JOIN (SELECT COD_ACT, SUM(VAL_ADA) AS VAL_ADA FROM ADA_DTA WHERE ") +
        StoredOnly(QStringLiteral("COD_ADA")) +
        QStringLiteral(" GROUP BY COD_ACT) AS ADA ON ADA.COD_ACT = DAT_ACT.ID_ACT");
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    sql += QStringLiteral(" ORDER BY DAT_ACT.ID_ACT");
    // Created on first use and then reopened, so the reference given by assetQuery stays valid
    // from one search to the next.
    if (!DAT_ACT_)
        DAT_ACT_ = std::make_unique<data::Dataset>(connection());
    DAT_ACT_->openQuery(sql, {.params = params});
}

// Closes the query but keeps the dataset object; calling it before the first open does nothing.
void TfrmMen_CDA::closeAssetQuery() {
    if (DAT_ACT_)
        DAT_ACT_->close();
}

// Hands the report the dataset as it is now, with the last condition used. Open the query first:
// until then the pointer passed here is null.
std::unique_ptr<report::ReportEngine> TfrmMen_CDA::assetReport() const {
    return ProgramReport(Wdir, QStringLiteral("rptACT"),
                         {{QStringLiteral("DAT_PMT"), data().DAT_PMT.get()},
                          {QStringLiteral("DAT_ACT"), DAT_ACT_.get()}});
}

} // namespace tallora::assets
